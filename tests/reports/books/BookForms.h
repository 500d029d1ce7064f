#pragma once
// The book forms run as a user runs them, over the small year of BookFixture.h: the data module of
// a fresh program folder, the fixture year, and the prepared pages collected instead of a preview.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QThread>
#include <cstdlib>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "reports/BookFixture.h"
#include "reports/books/SOCAIFORM.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "support/TestEnv.h"

namespace vuk::test {

class Books : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
        if (serverMode()) {
            qputenv("VUK_DBA_PASSWORD", serverDbaPassword().toUtf8());
            dir.writeFile(
                "server.txt",
                ("SERVERIP:" + serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
        }
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        createBookFixture(dm->Cnn);
        dm->M_Nam = kBookYear;
        dm->M_HO_TEN = QStringLiteral("Nguyễn Thị Lập");
        dm->SetPNAM();
        dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = :V WHERE NAM = :NAM AND NAME = 'M_TEN_CQ1'",
                        {{"V", QStringLiteral("Sở Giáo dục và Đào tạo")}, {"NAM", kBookYear}});
        dm->qSysvar.close();
        dm->qSysvar.open();
        rpt::Report::setTemplateDir(dir.path() + "/REPORTS");
        TBASERPForm::setPreviewHandler(
            [this](TBASERPForm&, const rpt::PreparedReport& r) { shown.push_back(r); });
        QzMessageLog::instance().clear();
    }
    void TearDown() override
    {
        TBASERPForm::setPreviewHandler({});
        rpt::Report::setTemplateDir(QString());
    }

    virtual bool serverMode() const { return false; }
    static QStringList messages() { return QzMessageLog::instance().messages(); }

    // A book of one account for a quarter, as the dispatcher opens it.
    std::unique_ptr<TSOCAIFORM> book(int rid, const QString& tmp, const QString& tk, int quarter,
                                     qint16 loaiSl = 1)
    {
        auto f = std::make_unique<TSOCAIFORM>();
        f->rId = rid;
        f->ReportTmp = tmp;
        f->lLoaiSl = loaiSl;
        f->txtTitle->setText(QStringLiteral("Sổ cái"));
        f->TFMS1->txtTk->setText(tk);
        f->TFMS1->refreshObject();
        f->TFTG21->spnQui->setValue(quarter);
        return f;
    }

    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    std::vector<rpt::PreparedReport> shown;
};

// Another user of the server database the data module is connected to.
inline std::unique_ptr<fb::Connection> secondUser(const TVukDMDFORM& dm)
{
    auto other = std::make_unique<fb::Connection>();
    other->setHost(dm.Cnn.host());
    other->setDatabase(dm.Cnn.database());
    other->setUser(dm.Cnn.user());
    other->setPassword(serverDbaPassword());
    other->setRole(dm.Cnn.role());
    other->open();
    return other;
}

// What a bound on a first run against a second leaves beside its factor: far less than anything paid
// once costs. On a machine running more than half as much as it has cores (the whole suite in
// parallel) one scheduling delay can land on either run (120 ms at a load of 10 on 16 cores), so the
// room grows there. The load seen goes to `load`.
inline qint64 schedulingRoom(double& load)
{
    load = 0;
    const bool busy = getloadavg(&load, 1) == 1 && load > QThread::idealThreadCount() / 2.0;
    return busy ? 250 : 50;
}

inline QStringList allTexts(const rpt::PreparedReport& r)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) out << r.texts(p);
    return out;
}

}  // namespace vuk::test

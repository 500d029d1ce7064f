/*
 * Gives each test a new data module over a freshly written statement year and turns previews into
 * PreparedReport copies kept in a vector. SetUp seeds and commits the year before it sets the
 * working year and signer, then installs the template folder and preview handler. Both of these
 * are static state, so TearDown resets them. Tests open a form with open(), run it, then read the
 * collected reports with allTexts() and the log with messages().
 */
#pragma once
// The statement forms run as a user runs them, over the statement year of B03Fixture.h: the data
// module of a fresh program folder, the fixture year, the prepared pages collected instead of a preview.
#include <gtest/gtest.h>

#include <QSpinBox>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "reports/b03/B03Fixture.h"
#include "reports/framework/BASERPForm.h"
#include "reports/framework/FTG.h"
#include "support/TestEnv.h"

namespace vuk::test {

class Statements : public ::testing::Test {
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
        dm->Cnn.startTransaction();
        createStatementYear(dm->Cnn);
        dm->Cnn.commit();
        dm->M_Nam = kBookYear;
        dm->M_HO_TEN = QStringLiteral("Nguyễn Thị Lập");
        dm->SetPNAM();
        rpt::Report::setTemplateDir(dir.path() + "/REPORTS");
        // The handler captures this fixture, so TearDown must replace it before the fixture is
        // destroyed.
        TBASERPForm::setPreviewHandler(
            [this](TBASERPForm&, const rpt::PreparedReport& r) { shown.push_back(r); });
        // A second clear drops what the set-up logged, so a test sees only its own messages.
        QzMessageLog::instance().clear();
    }
    void TearDown() override
    {
        TBASERPForm::setPreviewHandler({});
        rpt::Report::setTemplateDir(QString());
    }
    virtual bool serverMode() const { return false; }
    static QStringList messages() { return QzMessageLog::instance().messages(); }
    static void answer(std::initializer_list<int> a)
    {
        // Answers queue up in the order given, behind those already waiting.
        for (int x : a) QzMessageLog::instance().answers.push_back(x);
    }
    // A report form as the dispatcher opens it, for a quarter.
    template <class Form>
    std::unique_ptr<Form> open(int rid, const QString& maBc, int quarter, const QString& tmp = {},
                               const QString& tmp2 = {})
    {
        auto f = std::make_unique<Form>();
        f->rId = rid;
        f->ReportTmp = tmp;
        f->ReportTmp2 = tmp2;
        f->lMA_Bc = maBc;
        f->txtTitle1->setText(QStringLiteral("Báo cáo thử"));
        f->TFTG21->spnQui->setValue(quarter);
        return f;
    }
    qint64 count(const QString& sql)
    {
        return dm->Cnn.selectOne(sql, {{"NAM", kBookYear}})->value(0).toInt64();
    }

    // Declared before dm, so the folder is destroyed after the data module that works in it.
    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    std::vector<rpt::PreparedReport> shown;
};

inline QStringList allTexts(const rpt::PreparedReport& r)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) out << r.texts(p);
    return out;
}

}  // namespace vuk::test

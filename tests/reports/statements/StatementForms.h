/*
 * Provides the test fixture that starts a data module in its own folder, loads the statement year
 * and captures output in memory. SetUp installs two process-wide handlers, which append prepared
 * reports to shown and merged documents to docs; TearDown takes them away again. Tests run a form
 * and then inspect those lists, with grouped and allTexts helping to compare the text.
 */
#pragma once
// The statement forms run as a user runs them over the year of StatementFixture.h: the data module
// of a fresh program folder, the prepared pages and the merged documents collected instead of a
// preview or a viewer.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/report/Report.h"
#include "reports/framework/BASERPForm.h"
#include "reports/statements/StatementDocs.h"
#include "reports/statements/StatementFixture.h"
#include "support/TestEnv.h"

namespace vuk::test {

struct ShownDocument {
    QString file, ext;
    QByteArray content;
};

class Statements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first so that a failed start below reports only its own messages.
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
        if (serverMode()) {
            // The password and server.txt have to be in place before the data module is created.
            qputenv("VUK_DBA_PASSWORD", serverDbaPassword().toUtf8());
            dir.writeFile(
                "server.txt",
                ("SERVERIP:" + serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
        }
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        // The year goes in through the module's own connection, so this has to follow
        // DataModuleCreate.
        createStatementFixture(dm->Cnn);
        dm->M_Nam = kBookYear;
        dm->M_HO_TEN = QStringLiteral("Nguyễn Thị Lập");
        dm->SetPNAM();
        // These are updates, so they change settings rows that already exist for the year and add
        // none.
        for (const auto& [name, value] :
             {std::pair{"M_TEN_CQ1", "Sở Giáo dục và Đào tạo"},
              std::pair{"M_TEN_CQ2", "Trường Tiểu học Ánh Dương"}, std::pair{"MSNS", "1099999"},
              std::pair{"TEN_KTT", "Trần Văn Kế"}, std::pair{"TEN_TTDV", "Lê Thị Trưởng"},
              std::pair{"NLB", "Người lập biểu"}})
            dm->Cnn.execute(
                "UPDATE SYSVAR SET VARVALUE = :V WHERE NAM = :NAM AND NAME = :N",
                {{"V", QString::fromUtf8(value)}, {"NAM", kBookYear}, {"N", QString::fromUtf8(name)}});
        // Reopened so that the dataset reads the values just written.
        dm->qSysvar.close();
        dm->qSysvar.open();
        rpt::Report::setTemplateDir(dir.path() + "/REPORTS");
        TBASERPForm::setPreviewHandler(
            [this](TBASERPForm&, const rpt::PreparedReport& r) { shown.push_back(r); });
        // The viewer would remove the document when it closes; the test reads it and removes it.
        statements::setDocumentHandler([this](const QString& file, const QString& ext) {
            // The content is read before the file is removed, so docs stays usable afterwards.
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            docs.push_back({file, ext, f.readAll()});
            f.close();
            if (keepDocuments)
                kept.push_back(file);
            else
                QFile::remove(file);
        });
        // Drops what the setup logged, leaving a test only the messages it causes.
        QzMessageLog::instance().clear();
    }
    void TearDown() override
    {
        // The handlers capture this fixture and would outlive it, so they must be cleared before
        // it is destroyed.
        TBASERPForm::setPreviewHandler({});
        statements::setDocumentHandler({});
        rpt::Report::setTemplateDir(QString());
        for (const QString& f : kept) QFile::remove(f);
    }

    virtual bool serverMode() const { return false; }
    static QStringList messages() { return QzMessageLog::instance().messages(); }

    // The text LibreOffice reads back from a document (converted to plain text), empty when it fails.
    static QString officeText(const QString& file, const QString& to)
    {
        // Holds a private office profile as well as the output. Being declared before the process,
        // it is deleted only after the process object is gone.
        QTemporaryDir out;
        QProcess p;
        p.start("soffice", {"-env:UserInstallation=file://" + out.path() + "/profile", "--headless",
                            "--convert-to", to, "--outdir", out.path(), file});
        // Waits up to three minutes. The exit code is not looked at; a failed conversion shows as
        // a missing output file below.
        if (!p.waitForFinished(180000)) return {};
        const QString base = QFileInfo(file).completeBaseName();
        // The part of the target before the first colon is the extension, so a filter such as
        // txt:Text gives txt.
        QFile f(out.path() + "/" + base + "." + to.section(':', 0, 0));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll());
    }

    // Declared before dm, so the folder outlives the data module.
    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    std::vector<rpt::PreparedReport> shown;
    std::vector<ShownDocument> docs;
    // Set this before the document is produced, because the handler checks it on arrival; kept
    // files last until TearDown.
    bool keepDocuments = false;
    QStringList kept;
};

// An amount as the documents and reports print it: 2.700.000.
inline QString grouped(qint64 v)
{
    // The sign is set aside first, or -500000 would become -.500.000. For 2700000 dots go in at 4
    // and then 1, giving 2.700.000.
    QString digits = QString::number(v < 0 ? -v : v);
    for (int i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, '.');
    return v < 0 ? "-" + digits : digits;
}

inline QStringList allTexts(const rpt::PreparedReport& r)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) out << r.texts(p);
    return out;
}

}  // namespace vuk::test

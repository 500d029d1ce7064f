#pragma once
// The statement forms run as a user runs them over the year of ObjectFixture.h: the data module of
// a fresh program folder and the prepared pages collected instead of a preview.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/fb/Statement.h"
#include "reports/books/BookForms.h"
#include "reports/framework/BASERPForm.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/objects/ObjectFixture.h"
#include "support/Rows.h"
#include "support/TestEnv.h"

namespace vuk::test {

class Statements : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        if (HasFatalFailure()) return;
        addObjectData(dm->Cnn);
        for (ds::Query* q : {&dm->qDmnh, &dm->qDm})
            if (q->isActive()) {
                q->close();
                q->open();
            }
    }

    // One row of a select over the fixture year, its columns as text joined by "|".
    std::string one(const QString& sql)
    {
        fb::Statement st(dm->Cnn, sql);
        st.execute();
        QStringList cells;
        if (st.fetch())
            for (int i = 0; i < int(st.columns().size()); ++i) cells << st.value(i).toString();
        return cells.join('|').toStdString();
    }
};

// The spreadsheet reopened by LibreOffice and saved as comma-separated values (cell values, not
// the texts shown); a null string when LibreOffice is not installed.
inline QString reopenAsCsv(const QString& file, const QString& outDir)
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) return {};
    QTemporaryDir profile;
    QProcess p;
    p.start(soffice,
            {"-env:UserInstallation=file://" + profile.path(), "--headless", "--convert-to",
             "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false", "--outdir", outDir, file});
    EXPECT_TRUE(p.waitForFinished(120000));
    QFile csv(outDir + "/" + QFileInfo(file).completeBaseName() + ".csv");
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly)) << csv.fileName().toStdString();
    return QString::fromUtf8(csv.readAll());
}

// The text pdftotext reads from a PDF; a null string when it is not installed.
inline QString pdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty()) return {};
    QProcess p;
    p.start(tool, {"-layout", pdf, "-"});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace vuk::test

// A copy of the standard database with the year 2026 made from it, and a few codes of the groups the
// standard rows leave empty (chapter-type-item, unit, programme), item groups, a posting voucher and
// the funding-source lists.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "data/WorkingYear.h"
#include "lookup/QzLookup.h"
#include "support/TestEnv.h"

// googletest finds PrintTo through the namespace of QString, so the overload has to sit in Qt's
// own one. With a Qt built without a namespace both macros expand to nothing.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

constexpr int kYear = 2026;

// Gives a test its own program directory and data module. SetUp leaves the module on kYear with
// both logs emptied, so a test sees just what its own steps cause.
class BudgetYear : public ::testing::Test {
protected:
    // Server mode: the loopback server of ./test.sh instead of the embedded engine.
    virtual QString host() const { return {}; }

    void SetUp() override
    {
        QzMessageLog::instance().clear();
        // SetUp runs on the finished object, so an override of host() decides here. The file and
        // the password are in place before the data module is created.
        if (!host().isEmpty()) {
            dir.writeFile("server.txt",
                          ("SERVERIP:" + host() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
            qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
        }
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a
        // data module that did not open.
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        // Both calls come before the statements below: the deletes there would otherwise miss rows
        // the procedures add for the year.
        dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", kYear}});
        dm->Cnn.executeProcedure("PCHECKCHUAN",
                                 {{"PNAM", kYear}, {"PCNNSTR", vuk::standardDatabasePath(*dm)}});
        for (const char* sql :
             {"INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '01', '01-011-01', "
              "'CLK', 'C')",
              "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '02', 'DV1', 'Đơn vị "
              "1', 'C')",
              "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '04', 'CT1', 'CTMT 1', "
              "'C')",
              "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '09', 'VT1', 'Vật tư "
              "1', 'C')",
              "DELETE FROM DMNMUC WHERE NAM = 2026",
              "INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (2026, 'N1', 'Lương', '+6001;')",
              "INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (2026, 'N2', 'Phụ cấp', '+6101;')",
              "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, TK) VALUES (2026, 'GS01', 'Dự toán', '461211')",
              // funding sources: 12 granted by estimate, 13 fees recorded as revenue and expenditure
              "DELETE FROM KBNKP WHERE NAM = 2026",
              "INSERT INTO KBNKP (ID, NAM, MA1, MA5) VALUES (-1, 2026, '+12;', '+13;')"})
            dm->Cnn.execute(QString::fromUtf8(sql));
        dm->M_Nam = kYear;
        dm->SetPNAM();
        // Whatever the setup itself reported is dropped, because tests compare the whole message
        // list.
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
    }

    static QStringList messages() { return QzMessageLog::instance().messages(); }
    qint64 count(const QString& sql) { return dm->Cnn.selectOne(sql)->value(0).toInt64(); }
    QString value(const QString& sql)
    {
        auto r = dm->Cnn.selectOne(sql);
        return r ? r->value(0).toString() : QStringLiteral("<none>");
    }
    static void show(QWidget* w)
    {
        w->show();
        w->activateWindow();
        // The assertion returns from show alone. The calling test is marked as failed but goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static QString focusName()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }

    // Declared before dm, so dm is destroyed first, while the directory object still exists.
    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

/*
 * Gives each payroll test its own data module in its own program directory, together with helpers
 * to run SQL, queue answers and act on modal dialogs. SetUp creates the module, seeds the year and
 * then drops the messages this caused, so a test sees only its own. The SQL helpers go through the
 * module's connection and therefore work only once it exists. Dialog steps are scheduled on the
 * event loop and must be registered before the call that opens the dialog.
 */
#pragma once
// A working year (2026) made from the standard rows, with the codes a payroll needs: a
// chapter-type-item (also the sheet's default), two departments, a bank, a unit, a programme and an
// off-balance account in the old spelling without the N (the chart ships N00911), which the rules
// still accept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "support/TestEnv.h"

namespace payrolltest {

constexpr int kYear = 2026;

class PayrollFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The logs are shared by the whole process, so entries and queued answers of an earlier
        // test would otherwise leak into this one.
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
        // Password and server file have to be in place before the data module is created below.
        if (serverMode()) {
            qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
            dir.writeFile("server.txt", ("SERVERIP:" + vuk::test::serverHost() +
                                         "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n")
                                            .toUtf8());
        }
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        dm->M_Nam = kYear;
        seedYear(kYear);
        // An UPDATE, so the variable's row must already exist; that is why the year is seeded
        // first.
        setSysvar("CLK_DV", "422490491");
        dm->SetPNAM();
        QzMessageLog::instance().clear();
    }

    // Override to return true to run the same tests against a server.
    virtual bool serverMode() const { return false; }
    void seedYear(int year)
    {
        exec("EXECUTE PROCEDURE PNAMMOI(:Y)", {{"Y", year}});
        const char* codes[][4] = {{"01", "422490491", "Quản lý hành chính", "C"},
                                  {"07", "PB1", "Phòng hành chính", "C"},
                                  {"07", "PB2", "Phòng kế toán", "C"},
                                  {"08", "NH1", "Ngân hàng Nông nghiệp", "C"},
                                  {"02", "DV1", "Đơn vị một", "C"},
                                  {"04", "CT1", "Chương trình một", "C"}};
        // :T is used twice, so the short name equals the full name.
        for (const auto& c : codes)
            exec(
                "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES (:Y, :G, :M, :T, "
                ":T, :C)",
                {{"Y", year}, {"G", c[0]}, {"M", c[1]}, {"T", c[2]}, {"C", c[3]}});
        exec(
            "INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, LOAI_TK, NH_KM, NH_CTK, TRONG_BANG) "
            "VALUES (:Y, '00911', 'Dự toán chi (ngoài bảng)', 'C', '22', '11', 2)",
            {{"Y", year}});
    }
    void exec(const QString& sql, const fb::Params& p = {}) { dm->Cnn.execute(sql, p); }
    // Needs a query that returns a row, as COUNT(*) does even on an empty table.
    qint64 count(const QString& sql, const fb::Params& p = {})
    {
        return dm->Cnn.selectOne(sql, p)->value(0).toInt64();
    }
    QString value(const QString& sql, const fb::Params& p = {})
    {
        auto r = dm->Cnn.selectOne(sql, p);
        return r ? r->value(0).toString() : QStringLiteral("<none>");
    }
    void setSysvar(const QString& name, const QString& v)
    {
        exec("UPDATE SYSVAR SET VARVALUE = :V WHERE NAM = 2026 AND NAME = :N", {{"V", v}, {"N", name}});
    }
    // A stored payroll row of `month` with the fields a sheet needs; returns its key.
    qint64 addRow(int month, const QString& msnv, const QString& name, int year = kYear)
    {
        // The key is drawn before the insert so that it can be returned and used to attach lines.
        const qint64 id = dm->Cnn.nextValue("G_ID");
        // Department, accounts, coefficient 2.34 and pay 1234567.89 are fixed. The pay is stored
        // as given, not calculated, and the copy test compares against this amount.
        exec(
            "INSERT INTO BLUONG (ID, NAM, THANG, MSNV, HO_TEN, NHOM_PB, MA_PB, HTLUONG, HSLUONG, NHOM_CLK, "
            "MA_CLK, "
            "TK_NO, TK_CO, HUONG, SO_NN, LUONG) VALUES (:ID, :Y, :T, :M, :H, '07', 'PB1', '1', 2.34, '01', "
            "'422490491', '661211', '3341', 100, 0, 1234567.89)",
            {{"ID", static_cast<long long>(id)}, {"Y", year}, {"T", month}, {"M", msnv}, {"H", name}});
        return id;
    }

    static QStringList messages() { return QzMessageLog::instance().messages(); }
    static void answer(int a) { QzMessageLog::instance().answers.push_back(a); }

    // Runs `step` on the next modal dialog of type T once it is up.
    template <class T>
    static void whenModal(std::function<void(T&)> step)
    {
        // Shared ownership keeps the function alive between timer shots, after this call has
        // returned.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [step, poll] {
            // Only a modal of type T on top counts. While another dialog is in front the check
            // repeats, so a step for a second window can wait while the first is still open.
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                step(*d);
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(0, *poll);
    }

    // Declared before `dm` and so destroyed after it: the module closes while its directory still
    // exists.
    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

}  // namespace payrolltest

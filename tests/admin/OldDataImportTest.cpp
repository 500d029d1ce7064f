/*
 * Runs the import of an older program's dBASE year folder against a program database and checks
 * the resulting rows, the report and the error texts. OldFolder writes the source files,
 * ImportFixture creates year 2011 in the database and wraps one import job in run(), and
 * yearState() turns the imported rows into text so that two moments can be compared. The year has
 * to exist in the database, and the folder on disk, before a job can succeed. Refused imports are
 * judged by the same text, because they must change nothing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <functional>

#include "AdminFixture.h"
#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/IMPF2FBFORM.h"
#include "admin/OldDataImport.h"
#include "controls/Qzutility.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "support/DbfWriter.h"

using namespace admintest;
using vuk::test::DbfRow;

namespace {

// The SQL texts, the folder path and the dates in the files spell 2011 out, so changing this
// constant alone would make the checks look at a different year from the one imported.
constexpr int kYear = 2011;

// Joins the cells of each fetched row with "|" and keeps the query's order, so callers that
// compare whole lists need an ORDER BY. NULL becomes "<NULL>", which keeps it distinct from an
// empty string.
QStringList rowsOf(fb::Connection& c, const QString& sql)
{
    fb::Statement st(c, sql);
    st.execute();
    QStringList rows;
    while (st.fetch()) {
        QStringList cells;
        for (int i = 0; i < int(st.columns().size()); ++i)
            cells << (st.value(i).isNull() ? QStringLiteral("<NULL>") : st.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows;
}

// The year's imported rows without their generated keys, for comparing two runs.
QStringList yearState(fb::Connection& c)
{
    QStringList out;
    out << rowsOf(c, "SELECT MA_HIEU, TEN_HIEU FROM DMTK WHERE NAM = 2011 ORDER BY 1");
    out << rowsOf(c, "SELECT STT_NH, MA_HIEU, TEN_HIEU, TEN_RG FROM DM WHERE NAM = 2011 ORDER BY 1, 2");
    // STT_REC is used only for the join and not selected, since a second import may generate other
    // keys. The sort skips DIEN_GIAI (column 4); the test lines already differ in TIEN, so their
    // order is still fixed.
    out << rowsOf(c,
                  "SELECT H.MA_CT, H.SO_CT, H.NGAY_CT, H.DIEN_GIAI, D.TK_NO, D.TK_CO, D.TIEN FROM CTKT_H H "
                  "JOIN CTKT_D D ON D.STT_REC = H.STT_REC WHERE H.NAM = 2011 ORDER BY 1, 2, 3, 5, 6, 7");
    out << rowsOf(c, "SELECT TK, THANG, DU_NO1, DU_CO1 FROM CDTK WHERE NAM = 2011 ORDER BY 1");
    out << rowsOf(c, "SELECT COUNT(*) FROM DMBT WHERE NAM = 2011");
    return out;
}

// The older program's year folder: catalogs, opening balances and two voucher files. Folder and
// file names are in mixed case on purpose (the writer always ends them in ".dbf").
struct OldFolder {
    // The folder is created at once because the write methods only add files to it. Its upper-case
    // "DATA" differs from the "data/" that the importer shows in its messages, so finding it
    // depends on a lookup that ignores case.
    explicit OldFolder(const QString& root) : root(root), year(root + "DATA/2011/") { QDir().mkpath(year); }

    void writeAll()
    {
        cdtk();
        dmtk();
        dm();
        cttm();
        cttg();
    }
    void cdtk()
    {
        // One debit and one credit of 5000000.50, so the opening balances add up. The files have
        // no month field; the import test expects both rows under THANG 1.
        vuk::test::writeDbf(year + "CDTK.DBF",
                            {{"TK", 'C', 8}, {"DU_NO1", 'N', 17, 2}, {"DU_CO1", 'N', 17, 2}},
                            {{{"111", "5000000.50", "0"}}, {{"4612", "0", "5000000.50"}}});
    }
    void dmtk()
    {
        // "Kỹ thuật" typed in TCVN3: 0xFC is ỹ, 0xCB is ậ.
        vuk::test::writeDbf(year + "dmtk.dbf",
                            {{"MA_HIEU", 'C', 8}, {"TEN_HIEU", 'C', 60}, {"LOAI_TK", 'C', 1}},
                            {{{"1113", "K\xFC thu\xCBt", "C"}}});
    }
    void dm()
    {
        // TEN_RG carries 40 characters, of which the import test expects 30 to remain, so this
        // record gives the report its one shortened string.
        vuk::test::writeDbf(
            year + "Dm.dbf",
            {{"STT_NH", 'C', 12}, {"MA_HIEU", 'C', 15}, {"TEN_HIEU", 'C', 150}, {"TEN_RG", 'C', 40}},
            {{{"02", "DVX", "\xA7\xAC\x6E v\xDE X", QByteArray(40, 'R')}}});
    }
    // An account passed in replaces 6612 on the second record only, which lets a test expect an
    // error that names record 2.
    void cttm(const QByteArray& badAccount = {})
    {
        // The memo file comes first because its returned block reference goes into the first
        // record. Its 300 characters are more than the 254 that the import keeps.
        const auto memo = vuk::test::writeDbt(year + "cttm.dbt", {QByteArray(300, 'd')});
        // Four records: two lines of voucher PC 1, one record flagged as deleted by the trailing
        // true, and one line of PT 1. XYZ is a field with no counterpart in the database, so it
        // must be listed as not taken.
        vuk::test::writeDbf(year + "cttm.dbf",
                            {{"MA_CT", 'C', 3},
                             {"SO_CT", 'C', 10},
                             {"NGAY_CT", 'D', 8},
                             {"DIEN_GIAI", 'M', 10},
                             {"TK_NO", 'C', 8},
                             {"TK_CO", 'C', 8},
                             {"TIEN", 'N', 18, 2},
                             {"XYZ", 'C', 4}},
                            {{{"PC", "1", "20110105", memo[0], "6612", "1111", "100.25", "x"}},
                             {{"PC", "1", "20110105", "",
                               badAccount.isEmpty() ? QByteArray("6612") : badAccount, "1111", "200.10", ""}},
                             {{"PC", "9", "20110106", "", "6612", "1111", "999", ""}, true},
                             {{"PT", "1", "20110107", "", "1111", "4612", "1000.05", ""}}});
    }
    // One voucher line of cttm whose memo reference and amount are the given raw values.
    void cttmOne(const QByteArray& memoRef, const QByteArray& amount)
    {
        vuk::test::writeDbt(year + "cttm.dbt", {QByteArray("d")});
        // DIEN_GIAI and TIEN are wider here than in cttm() so that a 17-digit block number and a
        // 36-digit amount fit in the record. The first record is valid, so errors point at record
        // 2.
        vuk::test::writeDbf(year + "cttm.dbf",
                            {{"MA_CT", 'C', 3},
                             {"SO_CT", 'C', 10},
                             {"NGAY_CT", 'D', 8},
                             {"DIEN_GIAI", 'M', 20},
                             {"TK_NO", 'C', 8},
                             {"TK_CO", 'C', 8},
                             {"TIEN", 'N', 40, 2}},
                            {{{"PC", "1", "20110105", "1", "6612", "1111", "1"}},
                             {{"PC", "2", "20110105", memoRef, "6612", "1111", amount}}});
    }
    void cttg()
    {
        // Type, number and date repeat voucher PC 1 of cttm, yet it must become a voucher of its
        // own because it comes from another file. The negative amount checks that the sign
        // survives.
        vuk::test::writeDbf(year + "CTTG.DBF",
                            {{"MA_CT", 'C', 3},
                             {"SO_CT", 'C', 10},
                             {"NGAY_CT", 'D', 8},
                             {"TK_NO", 'C', 8},
                             {"TK_CO", 'C', 8},
                             {"TIEN", 'N', 18, 2}},
                            {{{"PC", "1", "20110105", "6612", "1121", "-0.05"}}});
    }

    QString root, year;
};

// Gives each test a fresh program with year 2011 created and a complete source folder, and keeps
// the outcome of the latest run().
struct ImportFixture : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
        // Creates the working year; an import into a year that was not created is refused, as the
        // test with 2012 shows.
        p.dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", kYear}});
        target = fullBackupTarget(*p.dm);
        old.writeAll();
    }
    // Builds a new job for each call and copies its results into the fixture, since the job is
    // gone when the call returns. Each call overwrites the results of the one before.
    bool run(int year = kYear)
    {
        OldDataImport job(target, log);
        const bool ok = job.run(old.root, year);
        error = job.errorText();
        report = job.report();
        files = job.files();
        return ok;
    }
    fb::Connection& db() { return p.dm->Cnn; }

    Program p;
    FullBackupTarget target;
    // Initialised from p.dir, so it has to stay declared after p.
    OldFolder old{p.dir.file("JOZ50/")};
    AdminLog log;
    QString error;
    QStringList report;
    std::vector<OldDataImport::FileReport> files;
};

long long count(fb::Connection& c, const QString& sql)
{
    return c.selectOne(sql)->value(0).toInt64();
}

}  // namespace

TEST_F(ImportFixture, ImportsTheYearAndAddsUpToTheFiles)
{
    // Taken before the import: the folder has no file for DMBT, so the entries that came with the
    // new year must still be there afterwards.
    const long long standardEntries = count(db(), "SELECT COUNT(*) FROM DMBT WHERE NAM = 2011");
    ASSERT_TRUE(run()) << error.toStdString();
    EXPECT_TRUE(db().isOpen());

    EXPECT_EQ(db().selectOne("SELECT TEN_HIEU FROM DMTK WHERE NAM = 2011 AND MA_HIEU = '1113'")
                  ->value(0)
                  .toString(),
              QString::fromUtf8("Kỹ thuật"));
    const auto dm = db().selectOne(
        "SELECT TEN_HIEU, TEN_RG FROM DM WHERE NAM = 2011 AND STT_NH = '02' AND MA_HIEU = 'DVX'");
    EXPECT_EQ(dm->value(0).toString(), QString::fromUtf8("Đơn vị X"));
    EXPECT_EQ(dm->value(1).toString(), QString(30, u'R'));
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM DMBT WHERE NAM = 2011"), standardEntries);

    // One voucher per file, type, number and date; the deleted record stays out.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM CTKT_H WHERE NAM = 2011"), 3);
    // Two lines of PC 1 and one of PT 1 from cttm, plus one from CTTG.
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM CTKT_D WHERE NAM = 2011"), 4);
    // Debits count as plus and credits as minus. For 1111 that is 1000.05 - 100.25 - 200.10 =
    // 699.70, and for 6612 it is 100.25 + 200.10 - 0.05 = 300.30.
    EXPECT_EQ(rowsOf(db(),
                     "SELECT TK, SUM(N) FROM (SELECT TK_NO TK, TIEN N FROM CTKT_D WHERE NAM = 2011 UNION ALL "
                     "SELECT TK_CO, -TIEN FROM CTKT_D WHERE NAM = 2011) GROUP BY 1 ORDER BY 1"),
              QStringList({"1111|699.7000", "1121|0.0500", "4612|-1000.0500", "6612|300.3000"}));
    // The files carry no NGAY_HT, so it has to be filled from the voucher date NGAY_CT.
    EXPECT_EQ(
        db().selectOne("SELECT NGAY_HT FROM CTKT_H WHERE NAM = 2011 AND MA_CT = 'PT'")->value(0).toDate(),
        QDate(2011, 1, 7));
    // Only one source line has a memo, so exactly one voucher may have a text; empty memo
    // references must arrive as NULL.
    EXPECT_EQ(db().selectOne("SELECT DIEN_GIAI FROM CTKT_H WHERE NAM = 2011 AND DIEN_GIAI IS NOT NULL")
                  ->value(0)
                  .toString(),
              QString(254, u'd'));
    EXPECT_EQ(rowsOf(db(), "SELECT TK, THANG, DU_NO1, DU_CO1 FROM CDTK WHERE NAM = 2011 ORDER BY 1"),
              QStringList({"111|1|5000000.5000|0.0000", "4612|1|0.0000|5000000.5000"}));
    EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM IMP_DUKP"), 0);  // no DUKP file

    ASSERT_EQ(files.size(), 5u);
    const auto cttm =
        std::find_if(files.begin(), files.end(), [](const auto& f) { return f.file == "cttm.dbf"; });
    ASSERT_NE(cttm, files.end());
    EXPECT_EQ(cttm->read, 4);
    EXPECT_EQ(cttm->deleted, 1);
    EXPECT_EQ(cttm->staged, 3);
    EXPECT_EQ(cttm->cut, 1);
    EXPECT_EQ(cttm->notTaken, QStringList{"XYZ"});
    EXPECT_TRUE(report.join('\n').contains(
        QString::fromUtf8("Dm.dbf → IMP_DM: đọc 1, đã xóa 0, trống 0, nhận 1, 1 chuỗi bị cắt ngắn")))
        << report.join('\n').toStdString();
    EXPECT_TRUE(report.contains("CTKT_D: 4 dòng"));

    QFile cons(p.dm->M_Tmp + "ALTERCONS2.SQL");
    ASSERT_TRUE(cons.open(QIODevice::ReadOnly));
    EXPECT_TRUE(cons.readAll().contains(
        "ADD CONSTRAINT \"FK_CTKT_D_H\" FOREIGN KEY (\"STT_REC\") REFERENCES \"CTKT_H\" "
        "(\"STT_REC\") ON DELETE CASCADE;"));

    // Importing the same folder again must replace the year's rows. If it appended them, the three
    // vouchers would become six.
    const QStringList first = yearState(db());
    ASSERT_TRUE(run()) << error.toStdString();
    EXPECT_EQ(yearState(db()), first);
}

TEST_F(ImportFixture, RefusesBadFilesAndLeavesEverythingAsItWas)
{
    ASSERT_TRUE(run()) << error.toStdString();
    // The successful run above leaves both year rows and staging rows, so a refused import that
    // cleared or partly refilled either would show up.
    const QStringList before = yearState(db());
    const long long staged = count(db(), "SELECT COUNT(*) FROM IMP_CTK");
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* expected;
    };
    // Changes a file's bytes in place. The ASSERT inside leaves only this lambda, not the test.
    auto rewrite = [](const QString& path, const std::function<void(QByteArray&)>& f) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray b = file.readAll();
        f(b);
        // Emptying the file first matters when the new content is shorter, as in the truncated
        // case, where the old tail would otherwise remain.
        file.resize(0);
        file.write(b);
    };
    const std::vector<Case> cases = {
        {"text file",
         [&] {
             QFile f(old.year + "CDTK.dbf");
             f.open(QIODevice::WriteOnly);
             // Sixteen characters nine times make 144 bytes, more than the 32 bytes of a dBASE
             // header, so the refusal cannot rest on the file being too short for one.
             f.write(QByteArray("TK;DU_NO1\n111;5\n").repeated(9));
         },
         "CDTK.dbf không phải tệp dBASE"},
        {"truncated", [&] { rewrite(old.year + "cttm.dbf", [](QByteArray& b) { b.chop(20); }); },
         "cttm.dbf bị cắt cụt"},
        {"record length",
         [&] { rewrite(old.year + "CTTG.dbf", [](QByteArray& b) { b[10] = char(b[10] + 1); }); },
         "CTTG.dbf: độ dài bản ghi"},
        {"no key field",
         [&] {
             vuk::test::writeDbf(old.year + "Dm.dbf", {{"STT_NH", 'C', 2}, {"TEN_HIEU", 'C', 20}},
                                 {{{"02", "x"}}});
         },
         "Dm.dbf thiếu trường MA_HIEU"},
        {"binary field",
         [&] {
             // The file has no records, so the refusal has to come from the field description
             // alone.
             vuk::test::writeDbf(old.year + "dmtk.dbf", {{"MA_HIEU", 'C', 8}, {"BAC_TK", 'I', 4}}, {});
         },
         "BAC_TK kiểu I không đọc được"},
        {"unknown account", [&] { old.cttm("999"); },
         "File cttm.dbf, bản ghi 2: tài khoản 999 không có trong danh mục tài khoản năm 2011"},
        {"bad number",
         [&] {
             // "1.2.3" consists only of characters that may occur in a number, so it has to be
             // refused for its form.
             vuk::test::writeDbf(old.year + "CTTG.DBF", {{"NGAY_CT", 'D', 8}, {"TIEN", 'N', 8, 2}},
                                 {{{"20110101", "1.2.3"}}});
         },
         "bản ghi 1, trường TIEN"},
        // Block numbers whose offset overflows: one read the program's memory, one crashed it.
        {"memo pointer", [&] { old.cttmOne("36028797018963967", "1"); },
         "cttm.dbf, bản ghi 2, trường DIEN_GIAI: ghi chú nằm ngoài tệp ghi chú"},
        {"memo pointer far", [&] { old.cttmOne("18014398509481984", "1"); },
         "cttm.dbf, bản ghi 2, trường DIEN_GIAI: ghi chú nằm ngoài tệp ghi chú"},
        {"number too long", [&] { old.cttmOne("1", "123456789012345678901234567890123456"); },
         "File cttm.dbf, bản ghi 2, trường TIEN: số 123456789012345678901234567890123456 quá lớn cho cột "
         "TIEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites all five files, which undoes the damage of the previous case; otherwise its
        // error could hide the one expected now.
        old.writeAll();
        c.breakIt();
        EXPECT_FALSE(run());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
        EXPECT_TRUE(report.isEmpty());
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(yearState(db()), before);
        EXPECT_EQ(count(db(), "SELECT COUNT(*) FROM IMP_CTK"), staged);
    }
}

TEST_F(ImportFixture, RefusesAFolderWithoutDataAndAYearNotCreated)
{
    // There is no folder for 2010, and the error must name the path that was looked for.
    EXPECT_FALSE(run(2010));
    EXPECT_EQ(error,
              QString::fromUtf8("Thư mục: ") + old.root + QString::fromUtf8("data/2010/ không có dữ liệu"));

    // Gives 2012 a folder with data, so that the only thing left to refuse is the year missing
    // from the database.
    QDir().mkpath(old.root + "DATA/2012");
    QFile::copy(old.year + "CDTK.dbf", old.root + "DATA/2012/cdtk.dbf");
    EXPECT_FALSE(run(2012));
    EXPECT_EQ(error, QString::fromUtf8("Năm 2012 chưa được tạo, hãy dùng Tạo năm làm việc mới"));
    EXPECT_TRUE(db().isOpen());
}

TEST_F(ImportFixture, WindowRunsTheImportAndShowsTheReport)
{
    TIMPF2FBFORM form(*p.dm);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Nhận dữ liệu"));
    EXPECT_EQ(form.txtPath->text(), QDir::homePath() + "/");
    form.txtPath->setText(old.root);
    // Any working year can be taken, the recent ones too.
    form.spnNam->setValue(2026);
    EXPECT_EQ(form.spnNam->value(), 2026);
    form.spnNam->setValue(kYear);
    // The log is shared by the whole process, so older messages have to go before the exact
    // comparison below.
    QzMessageLog::instance().clear();
    form.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{QString::fromUtf8("Đã thực hiện xong")});
    // The box was given only the root; the form adds the data folder and the year itself.
    EXPECT_EQ(form.dbfPath, old.root + "data/2011/");
    EXPECT_TRUE(form.logText().contains(QString::fromUtf8("Đang Import CTTM vào Dữ liệu tạm...")));
    EXPECT_TRUE(form.logText().contains("CTKT_H: 3"));
    EXPECT_TRUE(BusySplashText().isEmpty());
}

TEST(OldDataImportServer, RefusedWhileAnotherUserIsAttached)
{
    VUK_REQUIRE_SERVER();
    auto p = serverProgram();
    ASSERT_TRUE(p->started.isEmpty()) << p->started.toStdString();
    p->dm->Cnn.executeProcedure("PNAMMOI", {{"PNAM", kYear}});
    OldFolder old(p->dir.file("old/"));
    old.writeAll();
    fb::Connection other;
    other.setHost(vuk::test::serverHost());
    other.setUser("SYSDBA");
    other.setPassword(vuk::test::serverDbaPassword());
    other.setDatabase(p->dir.mainDb());
    other.open();
    AdminLog log;
    OldDataImport job(fullBackupTarget(*p->dm), log);
    EXPECT_FALSE(job.run(old.root, kYear));
    EXPECT_TRUE(job.errorText().startsWith(QString::fromUtf8("Còn 1 người đang sử dụng phần mềm kế toán")))
        << job.errorText().toStdString();
    // The same job object is run again after its refusal, so a refused run must not leave it
    // unusable.
    other.close();
    EXPECT_TRUE(job.run(old.root, kYear)) << job.errorText().toStdString();
}

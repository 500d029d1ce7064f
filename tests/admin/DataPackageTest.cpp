#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <thread>

#include "../reports/BookFixture.h"
#include "../reports/b03/B03Fixture.h"
#include "AdminFixture.h"
#include "admin/ChepDLForm.h"
#include "admin/DataPackage.h"
#include "controls/Qzutility.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "support/FileSizeLimit.h"

using namespace admintest;
using datapkg::Period;

namespace {

QString runTool(const QString& program, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAll());
}

// The log's titles and texts without their time stamps.
QStringList logEntries(const TChepDLForm& f)
{
    QStringList out;
    for (const QString& line : f.logText().split('\n', Qt::SkipEmptyParts)) out << line.mid(20);
    return out;
}

// A report procedure that has not been written yet stands in with the parameters the package
// passes and the columns it reads; it returns no rows, except PF021A1, whose one row per report
// code shows the rows arriving by column name.
struct StandIn {
    const char* name;
    const char* ddl;
};
const StandIn kStandIns[] = {
    {"PF021A1",
     "CREATE PROCEDURE PF021A1 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 "
     "VARCHAR(20), "
     "PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 "
     "VARCHAR(20), "
     "PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), PCHECKGTGC SMALLINT, PCHECKTC SMALLINT) "
     "RETURNS (RCOUNT INTEGER, TIEN NUMERIC(18,2), MA_BC VARCHAR(20), MA_COT VARCHAR(20), TEN_CT "
     "VARCHAR(360), "
     "MA_HIEU VARCHAR(20), KIEUIN VARCHAR(3), STT INTEGER, CHITIET CHAR(1)) AS BEGIN "
     "MA_BC = PMA_BC; MA_COT = '01'; TEN_CT = 'Dòng một của ' || PMA_BC || ' – ' || EXTRACT(MONTH FROM "
     "PNGAY2); "
     "TIEN = 1234567890123.45; RCOUNT = 1; STT = 1; KIEUIN = 'B'; SUSPEND; END"},
    {"PF021A4",
     "CREATE PROCEDURE PF021A4 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_PS "
     "VARCHAR(20), "
     "PMA_LK VARCHAR(20), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV "
     "VARCHAR(20), "
     "PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), "
     "PCHECKGTGC SMALLINT, PCHECKTC SMALLINT) RETURNS (MA_BC VARCHAR(20), NHOM VARCHAR(20), TIEU_NHOM "
     "VARCHAR(20), "
     "MUC VARCHAR(20), TIEU_MUC VARCHAR(20), TIET VARCHAR(20), TEN_CT VARCHAR(360), SO_PS NUMERIC(18,2), "
     "SO_LK NUMERIC(18,2), INHOA SMALLINT, KIEUIN VARCHAR(3), TONG_PS NUMERIC(18,2), TONG_LK NUMERIC(18,2)) "
     "AS BEGIN IF (1 = 0) THEN SUSPEND; END"},
    {"PCDTK2",
     "CREATE PROCEDURE PCDTK2 (PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK "
     "VARCHAR(20), "
     "PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20) = NULL) RETURNS (TK VARCHAR(8), "
     "TEN_TK VARCHAR(100), DU_NO1 NUMERIC(18,2), DU_CO1 NUMERIC(18,2), PS_NO NUMERIC(18,2), PS_CO "
     "NUMERIC(18,2), "
     "LK_NO NUMERIC(18,2), LK_CO NUMERIC(18,2), DU_NO2 NUMERIC(18,2), DU_CO2 NUMERIC(18,2), LOAI_TK CHAR(1)) "
     "AS BEGIN IF (1 = 0) THEN SUSPEND; END"},
    {"PB03",
     "CREATE PROCEDURE PB03 (PLOAI SMALLINT, PSTT_NH VARCHAR(2), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, "
     "PMA_BC VARCHAR(20), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV "
     "VARCHAR(20), "
     "PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20)) RETURNS (MA_BC VARCHAR(20), MA_COT "
     "VARCHAR(20), "
     "MA_DT VARCHAR(20), TEN_DT VARCHAR(360), TEN_RG VARCHAR(100), TIEN NUMERIC(18,2)) AS BEGIN IF (1 = 0) "
     "THEN SUSPEND; END"},
    {"PBCPL02",
     "CREATE PROCEDURE PBCPL02 (PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK "
     "VARCHAR(20), "
     "PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 "
     "VARCHAR(20)) "
     "RETURNS (RCOUNT INTEGER) AS BEGIN RCOUNT = 0; SUSPEND; END"},
    {"TMPBCPL02",
     "CREATE GLOBAL TEMPORARY TABLE TMPBCPL02 (MA_NGANH VARCHAR(20), MA_HD VARCHAR(20), TEN_HD VARCHAR(360), "
     "DT_PS NUMERIC(18,4), DT_LK NUMERIC(18,4), CP_PS NUMERIC(18,4), CP_LK NUMERIC(18,4)) ON COMMIT DELETE "
     "ROWS"},
    {"PBQUY2",
     "CREATE PROCEDURE PBQUY2 (PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK "
     "VARCHAR(20), "
     "PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8), PMA_SO1 VARCHAR(20), "
     "PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20)) RETURNS (RCOUNT INTEGER) AS BEGIN RCOUNT = 0; SUSPEND; END"},
    {"TMPBCQUY",
     "CREATE GLOBAL TEMPORARY TABLE TMPBCQUY (MA_ME VARCHAR(20), MA_DT VARCHAR(20), TEN_DT VARCHAR(360), "
     "DU_NO1 NUMERIC(18,4), DU_CO1 NUMERIC(18,4), PS_NO NUMERIC(18,4), PS_CO NUMERIC(18,4), LK_NO "
     "NUMERIC(18,4), "
     "LK_CO NUMERIC(18,4), DU_NO2 NUMERIC(18,4), DU_CO2 NUMERIC(18,4), PS_TRICH NUMERIC(18,4), "
     "PS_THUKHAC NUMERIC(18,4), LK_TRICH NUMERIC(18,4), LK_THUKHAC NUMERIC(18,4)) ON COMMIT DELETE ROWS"},
    {"PBCNGUON",
     "CREATE PROCEDURE PBCNGUON (PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK "
     "VARCHAR(20), "
     "PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 "
     "VARCHAR(20)) "
     "RETURNS (TK VARCHAR(8), NOI_DUNG VARCHAR(360), DU_CO1 NUMERIC(18,2), PS_NO NUMERIC(18,2), PS_CO "
     "NUMERIC(18,2), "
     "DU_CO2 NUMERIC(18,2), LK_NO NUMERIC(18,2), LK_CO NUMERIC(18,2), PS_TRICH NUMERIC(18,2), "
     "PS_THUKHAC NUMERIC(18,2), LK_TRICH NUMERIC(18,2), LK_THUKHAC NUMERIC(18,2)) AS BEGIN IF (1 = 0) THEN "
     "SUSPEND; END"},
    {"PB07H2",
     "CREATE PROCEDURE PB07H2 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 "
     "VARCHAR(20), "
     "PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 "
     "VARCHAR(20), "
     "PMA_SO2 VARCHAR(20)) RETURNS (MA_BC VARCHAR(20), MA_COT VARCHAR(20), SO_PS NUMERIC(18,2)) AS BEGIN "
     "IF (1 = 0) THEN SUSPEND; END"},
    {"PF021H",
     "CREATE PROCEDURE PF021H (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PLOAI_DV SMALLINT, PMA_BC "
     "VARCHAR(20), "
     "PLISTCOT VARCHAR(100), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV "
     "VARCHAR(20), "
     "PMA_NV VARCHAR(20), PLISTTK VARCHAR(100), PLENLISTTK INTEGER, PMA_SO1 VARCHAR(20), PMA_SO2 "
     "VARCHAR(20), "
     "PMUC VARCHAR(20), PLAYTC SMALLINT) RETURNS (RCOUNT INTEGER) AS BEGIN RCOUNT = 0; SUSPEND; END"},
    {"PF022",
     "CREATE PROCEDURE PF022 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 "
     "VARCHAR(20), "
     "PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 "
     "VARCHAR(20), "
     "PMA_SO2 VARCHAR(20)) RETURNS (LOAI VARCHAR(3), KHOAN VARCHAR(3), MA_BC VARCHAR(20), MA_COT "
     "VARCHAR(20), "
     "TEN_CT VARCHAR(360), MA_HIEU VARCHAR(20), KIEUIN VARCHAR(3), STT INTEGER, CHITIET CHAR(1), "
     "SO_PS NUMERIC(18,2), SO_LK NUMERIC(18,2), SO_LK0 NUMERIC(18,2)) AS BEGIN IF (1 = 0) THEN SUSPEND; END"},
    {"PF024H1",
     "CREATE PROCEDURE PF024H1 (PLOAI SMALLINT, PSTT_NH VARCHAR(2), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, "
     "PMA_BC VARCHAR(20), PMA_DV2 VARCHAR(20), PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV "
     "VARCHAR(20), "
     "PMA_NV VARCHAR(20), PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20)) RETURNS (MA_BC VARCHAR(20), MA_COT "
     "VARCHAR(20), "
     "TEN_CT VARCHAR(360), MA_HIEU VARCHAR(20), KIEUIN VARCHAR(3), STT INTEGER, CHITIET CHAR(1), MA_DT "
     "VARCHAR(20), "
     "TEN_DT VARCHAR(360), TEN_RG VARCHAR(100), TIEN NUMERIC(18,2)) AS BEGIN IF (1 = 0) THEN SUSPEND; END"},
    {"PF024H2",
     "CREATE PROCEDURE PF024H2 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_DV2 VARCHAR(20), PMA_CLK "
     "VARCHAR(20), "
     "PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PLISTTK VARCHAR(100), PLENLISTTK "
     "INTEGER, "
     "PMA_SO1 VARCHAR(20), PMA_SO2 VARCHAR(20)) RETURNS (MA_DONG VARCHAR(20), TEN_DONG VARCHAR(360), "
     "MA_COT VARCHAR(20), TEN_RG VARCHAR(100), TIEN NUMERIC(18,2)) AS BEGIN IF (1 = 0) THEN SUSPEND; END"},
    {"PF026H",
     "CREATE PROCEDURE PF026H (PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_CLK "
     "VARCHAR(20), "
     "PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PTK VARCHAR(8), PMA_SO1 VARCHAR(20), "
     "PMA_SO2 VARCHAR(20), PMA_SO3 VARCHAR(20), PMA_TTE VARCHAR(3), PSTT_NH VARCHAR(2)) RETURNS (MA_DT "
     "VARCHAR(20), "
     "TEN_DT VARCHAR(360), PS_CO NUMERIC(18,2)) AS BEGIN IF (1 = 0) THEN SUSPEND; END"},
    {"TMPF0271",
     "CREATE GLOBAL TEMPORARY TABLE TMPF0271 (NHOM VARCHAR(20), TIEU_NHOM VARCHAR(20), MUC VARCHAR(20), "
     "TIEU_MUC VARCHAR(20), TIET VARCHAR(20), COT01 NUMERIC(18,4), COT02 NUMERIC(18,4), COT03 NUMERIC(18,4), "
     "COT04 NUMERIC(18,4), COT05 NUMERIC(18,4), COT06 NUMERIC(18,4), COT07 NUMERIC(18,4), COT08 "
     "NUMERIC(18,4), "
     "COT09 NUMERIC(18,4), COT10 NUMERIC(18,4), COT11 NUMERIC(18,4), COT12 NUMERIC(18,4)) ON COMMIT DELETE "
     "ROWS"},
    {"PF0271",
     "CREATE PROCEDURE PF0271 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 "
     "VARCHAR(20), "
     "PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 "
     "VARCHAR(20), "
     "PMA_SO2 VARCHAR(20)) RETURNS (RCOUNT INTEGER) AS BEGIN RCOUNT = 0; SUSPEND; END"},
    {"PF0272",
     "CREATE PROCEDURE PF0272 (PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, PMA_BC VARCHAR(20), PMA_DV2 "
     "VARCHAR(20), "
     "PMA_CLK VARCHAR(20), PMA_CTMT VARCHAR(20), PMA_DV VARCHAR(20), PMA_NV VARCHAR(20), PMA_SO1 "
     "VARCHAR(20), "
     "PMA_SO2 VARCHAR(20)) RETURNS (RCOUNT INTEGER) AS BEGIN RCOUNT = 0; SUSPEND; END"},
};

// DDL in a transaction of its own: the data module's default one may be open with a dataset.
void runDdl(fb::Connection& c, const QString& ddl)
{
    fb::Transaction t(c);
    t.start();
    c.execute(ddl, {}, &t);
    t.commit();
}

// Creates the stand-ins for what is missing; returns the names it created.
QStringList standInMissing(fb::Connection& c)
{
    QStringList made;
    for (const StandIn& s : kStandIns) {
        if (c.objectExists(s.name)) continue;
        runDdl(c, QString::fromUtf8(s.ddl));
        made << s.name;
    }
    return made;
}

// A program folder with the shipped export database, the fixture year as the working year and a unit
// code; the report procedures that are missing stand in.
struct Unit {
    explicit Unit(const QString& serverHost = {}, bool standIns = true)
        : p(serverHost.isEmpty() ? std::make_unique<Program>() : serverProgram())
    {
        p->dir.copyBuilt("EXP.FDB", "DATA/EXP.FDB");
        fb::Connection& c = p->dm->Cnn;
        vuk::test::createBookFixture(c);
        setUnitCode("DV-01.A_2");
        if (standIns) stoodIn = standInMissing(c);
        p->dm->M_Nam = vuk::test::kBookYear;
        p->dm->SetPNAM();
    }
    void setUnitCode(const QString& code)
    {
        p->dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = :V WHERE NAM = :N AND NAME = 'MSDVSDNS2'",
                           {{"V", code}, {"N", vuk::test::kBookYear}});
        p->dm->qSysvar.close();
    }
    std::unique_ptr<Program> p;
    QStringList stoodIn;
};

// Rows of each package table, counted by stock isql in the package's one entry.
QMap<QString, int> countRows(const QString& archivePath)
{
    QTemporaryDir out;
    const QStringList entries = archive::Zip::extract(archivePath, "*", out.path());
    if (entries.size() != 1) return {};
    QByteArray sql = "SET LIST ON;\n";
    for (const QString& t : datapkg::packageTables())
        sql += QString("SELECT '%1' AS T, COUNT(*) AS N FROM %1;\n").arg(t).toUtf8();
    const QString text = runTool("isql-fb", {"-user", "SYSDBA", "-q", entries[0]}, sql);
    QMap<QString, int> counts;
    QString table;
    for (const QString& line : text.split('\n')) {
        const QStringList w = line.simplified().split(' ');
        if (w.size() == 2 && w[0] == "T") table = w[1];
        if (w.size() == 2 && w[0] == "N") counts[table] = w[1].toInt();
    }
    return counts;
}

}  // namespace

TEST(DataPackage, PeriodsGiveTheirDatesAndNames)
{
    const struct {
        int quarter;
        QDate first, last;
        const char* archive;
    } cases[] = {
        {1, {2024, 1, 1}, {2024, 3, 31}, "K_DV1_20241.ZIP"},
        {2, {2024, 4, 1}, {2024, 6, 30}, "K_DV1_20242.ZIP"},
        {3, {2024, 7, 1}, {2024, 9, 30}, "K_DV1_20243.ZIP"},
        {4, {2024, 10, 1}, {2024, 12, 31}, "K_DV1_20244.ZIP"},
        {0, {2024, 1, 1}, {2024, 12, 31}, "K_DV1_20240.ZIP"},
    };
    for (const auto& c : cases) {
        const Period p{2024, c.quarter};
        EXPECT_EQ(p.first(), c.first) << c.quarter;
        EXPECT_EQ(p.last(), c.last) << c.quarter;
        EXPECT_EQ(datapkg::archiveName("DV1", p), c.archive);
        EXPECT_EQ(datapkg::copyName(p), QString("EXP2024%1.FDB").arg(c.quarter));
    }
    EXPECT_EQ((Period{2023, 1}).last(), QDate(2023, 3, 31));
    for (const char* ok : {"DV1", "1052437", "a-b_c.d"}) EXPECT_TRUE(datapkg::validUnitCode(ok)) << ok;
    for (const char* bad : {"", "../x", "a/b", "a\\b", "..", "a b", "x\ty", "mã"})
        EXPECT_FALSE(datapkg::validUnitCode(QString::fromUtf8(bad))) << bad;
}

TEST(DataPackage, RefusalsWriteNothing)
{
    Unit u;
    const QString out = u.p->dir.file("goi");
    QDir().mkpath(out);
    QFile blocker(u.p->dir.file("tep"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString noCode = QString(
        "Chưa khai báo mã đơn vị\rbạn vào chức năng \"Hệ thống\\Các tham số hệ thống\" "
        "để khai báo mã đơn vị");
    const struct {
        QString code;
        bool removeExp;
        QString path;
        QString message;
    } cases[] = {
        {"", false, out, noCode},
        {"../x", false, out, noCode},
        {"a/b", false, out, noCode},
        {"DV1", true, out, "Không thấy file:" + u.p->dir.file("DATA/EXP.FDB")},
        {"DV1", false, u.p->dir.file("tep/con"), "Đường dẫn không hợp lệ"},
        {"DV1", false, "tuong/doi", "Đường dẫn không hợp lệ"},
    };
    for (const auto& c : cases) {
        u.setUnitCode(c.code);
        if (c.removeExp) QFile::rename(u.p->dir.file("DATA/EXP.FDB"), u.p->dir.file("DATA/EXP.bak"));
        TChepDLForm f(*u.p->dm);
        f.txtPath->setText(c.path);
        QzMessageLog::instance().clear();
        EXPECT_FALSE(f.DoSaoLuu());
        EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{c.message}) << c.code.toStdString();
        EXPECT_TRUE(filesIn(out).isEmpty());
        EXPECT_TRUE(filesIn(u.p->dm->M_Tmp).isEmpty());
        EXPECT_TRUE(f.logText().isEmpty());
        if (c.removeExp) QFile::rename(u.p->dir.file("DATA/EXP.bak"), u.p->dir.file("DATA/EXP.FDB"));
    }
}

TEST(DataPackage, AFailingStepDeliversNothingAndAGoodRunReplacesBoth)
{
    Unit u;
    ASSERT_TRUE(u.p->started.isEmpty()) << u.p->started.toStdString();
    const QString out = u.p->dir.file("cap tren");
    TChepDLForm f(*u.p->dm);
    f.txtPath->setText(out);
    f.spnQui->setValue(2);

    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DoSaoLuu()) << f.logText().toStdString()
                              << QzMessageLog::instance().messages().join("|").toStdString();
    EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty());
    const QString pkg = out + "/K_DV-01.A_2_20242.ZIP";
    EXPECT_EQ(filesIn(out), (QStringList{"K_DV-01.A_2_20242.ZIP", "VUKBK.ZIP"}));
    EXPECT_EQ(archive::Zip::verify(pkg), QStringList{"EXP20242.FDB"});
    EXPECT_EQ(archive::Zip::verify(out + "/VUKBK.ZIP"), QStringList{"VUK.FBK"});
    const QString listing = runTool("unzip", {"-t", pkg});
    EXPECT_TRUE(listing.contains("testing: EXP20242.FDB") && listing.contains("No errors"))
        << listing.toStdString();
    EXPECT_EQ(logEntries(f).last(), "[Đã thực hiện xong!] ");
    EXPECT_TRUE(logEntries(f).contains("[Đang thực hiện copy file...] "));
    EXPECT_EQ(logEntries(f).filter("kết xuất báo cáo").size(), 21);  // step 20 runs without a line
    EXPECT_TRUE(filesIn(u.p->dm->M_Tmp).isEmpty());
    EXPECT_TRUE(f.runFolder().isEmpty());
    const QMap<QString, int> counts = countRows(pkg);
    EXPECT_EQ(counts.keys(), [] {
        QStringList t = datapkg::packageTables();
        t.sort();
        return t;
    }());
    if (u.stoodIn.contains("PF021A1")) {
        EXPECT_EQ(counts["EF021A1"], 6);  // one row per report code
    }
    const QByteArray firstPkg = fileBytes(pkg), firstBk = fileBytes(out + "/VUKBK.ZIP");

    // A step fails (its table is missing from the shipped export database): it is undone and named,
    // the others still run, nothing leaves.
    const QString exp = u.p->dir.file("DATA/EXP.FDB");
    ASSERT_TRUE(QFile::copy(exp, exp + ".good"));
    {
        fb::Connection c;
        c.setUser("SYSDBA");
        c.setDatabase(exp);
        c.open();
        runDdl(c, "DROP TABLE EB07H2");
    }
    // Work pending on the main connection stays pending.
    u.p->dm->StartTrans();
    u.p->dm->Cnn.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, 'M_THU', 'x')",
                         {{"N", vuk::test::kBookYear}});
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DoSaoLuu());
    const QString title = "Đang thực hiện kết xuất báo cáo B07-H phần II...";
    EXPECT_EQ(QzMessageLog::instance().messages(),
              QStringList{"Có lỗi trong việc sao lưu dữ liệu\r" + title});
    const QStringList log = logEntries(f);
    const int at = log.lastIndexOf("[" + title + "] ");
    ASSERT_GE(at, 0);
    EXPECT_TRUE(log[at + 1].startsWith("[" + title + "] Lỗi: ")) << log[at + 1].toStdString();
    EXPECT_TRUE(log.last().startsWith("[Đang thực hiện kết xuất báo cáo F02-7H phần II...]"));
    EXPECT_EQ(fileBytes(pkg), firstPkg);
    EXPECT_EQ(fileBytes(out + "/VUKBK.ZIP"), firstBk);
    EXPECT_EQ(filesIn(out).size(), 2);
    EXPECT_TRUE(filesIn(u.p->dm->M_Tmp).isEmpty());
    ASSERT_TRUE(u.p->dm->Cnn.inTransaction());
    u.p->dm->Cnn.rollback();
    EXPECT_FALSE(u.p->dm->Cnn.selectOne("SELECT 1 FROM SYSVAR WHERE NAME = 'M_THU'"));

    // Mended: a second good run replaces both files.
    ASSERT_TRUE(QFile::remove(exp) && QFile::rename(exp + ".good", exp));
    vuk::test::addVoucher(u.p->dm->Cnn, 99, QDate(2024, 8, 1), "PT99", "Thêm", {{"1111", "461211", 1000}});
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DoSaoLuu()) << f.logText().toStdString();
    EXPECT_NE(fileBytes(out + "/VUKBK.ZIP"), firstBk);
    EXPECT_EQ(archive::Zip::verify(pkg), QStringList{"EXP20242.FDB"});
    EXPECT_EQ(filesIn(out).size(), 2);
}

TEST(DataPackage, MissingReportProceduresStopTheRun)
{
    Unit u({}, false);
    const QStringList missing = [&] {
        QStringList m;
        for (const StandIn& s : kStandIns)
            if (QString(s.name).startsWith('P') && !u.p->dm->Cnn.objectExists(s.name)) m << s.name;
        return m;
    }();
    if (missing.isEmpty()) GTEST_SKIP() << "every report procedure is in the database";
    const QString out = u.p->dir.file("goi");
    TChepDLForm f(*u.p->dm);
    f.txtPath->setText(out);
    f.rbNam->setChecked(true);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DoSaoLuu());
    ASSERT_EQ(QzMessageLog::instance().messages().size(), 1);
    EXPECT_TRUE(QzMessageLog::instance().messages()[0].startsWith("Có lỗi trong việc sao lưu dữ liệu\r"));
    EXPECT_GE(logEntries(f).filter("] Lỗi: ").size(), 1);
    EXPECT_FALSE(QDir(out).exists() && !filesIn(out).isEmpty());
    EXPECT_TRUE(filesIn(u.p->dm->M_Tmp).isEmpty());
}

TEST(DataPackage, AFullDiskKeepsTheOlderFiles)
{
    Unit u;
    const QString out = u.p->dir.file("goi");
    TChepDLForm f(*u.p->dm);
    f.txtPath->setText(out);
    f.rbNam->setChecked(true);
    ASSERT_TRUE(f.DoSaoLuu()) << f.logText().toStdString();
    const QByteArray pkg = fileBytes(out + "/K_DV-01.A_2_20240.ZIP"), bk = fileBytes(out + "/VUKBK.ZIP");

    std::unique_ptr<vuk::test::FileSizeLimit> full;
    f.beforeDelivery = [&] { full = std::make_unique<vuk::test::FileSizeLimit>(1024); };
    f.afterDelivery = [&] { full.reset(); };
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DoSaoLuu());
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Có lỗi trong việc sao lưu dữ liệu"});
    EXPECT_EQ(fileBytes(out + "/K_DV-01.A_2_20240.ZIP"), pkg);
    EXPECT_EQ(fileBytes(out + "/VUKBK.ZIP"), bk);
    EXPECT_EQ(filesIn(out).size(), 2);
}

TEST(DataPackage, DiscImageHoldsBothArchives)
{
    Unit u;
    QTemporaryDir media;
    const QString image = media.filePath("goi.iso");
    TChepDLForm f(*u.p->dm);
    f.setBRType(2);
    EXPECT_FALSE(f.txtPath->isVisibleTo(&f));
    EXPECT_TRUE(f.cbDrives->isVisibleTo(&f));
    ASSERT_TRUE(f.activated());
    f.fillDevices({});
    EXPECT_EQ(f.cbDrives->currentText(), "Tệp ảnh đĩa ISO");
    f.askImagePath = [&] { return image; };
    f.spnQui->setValue(3);
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DoSaoLuu()) << f.logText().toStdString();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
    const QString listing = runTool("isoinfo", {"-J", "-l", "-i", image});
    EXPECT_TRUE(listing.contains("K_DV-01.A_2_20243.ZIP") && listing.contains("VUKBK.ZIP"))
        << listing.toStdString();
    QTemporaryDir back;
    runTool("xorriso", {"-osirrox", "on", "-indev", "stdio:" + image, "-extract", "/K_DV-01.A_2_20243.ZIP",
                        back.filePath("k.zip")});
    EXPECT_EQ(archive::Zip::verify(back.filePath("k.zip")), QStringList{"EXP20243.FDB"});
    const QStringList log = logEntries(f);
    const int done = log.indexOf("[Đã ghi xong!] Không có lỗi");
    ASSERT_GE(done, 0) << f.logText().toStdString();
    EXPECT_EQ(log.mid(done + 1),
              (QStringList{"[Bắt đầu kiểm tra kết quả ghi ra đĩa CD/DVD...] ",
                           "[Đang kiểm tra file:] K_DV-01.A_2_20243.ZIP", "[Đang kiểm tra file:] VUKBK.ZIP",
                           "[Đã kiểm tra xong] 0 lỗi"}));
    EXPECT_TRUE(log.contains("[Đang thực hiện sao lưu ra CD/DVD...] "));
    EXPECT_TRUE(filesIn(u.p->dm->M_Tmp).isEmpty());

    // Without the burning program the disc run shows the library's error only.
    TChepDLForm none(*u.p->dm);
    none.Burner.program = "/khong/co/xorriso";
    EXPECT_FALSE(none.Burner.activate());
}

TEST(DataPackage, TwoUsersOnTheServerPackTheirOwnQuarters)
{
    VUK_REQUIRE_SERVER();
    Unit u(vuk::test::serverHost());
    ASSERT_TRUE(u.p->started.isEmpty()) << u.p->started.toStdString();
    // Each user: a connection of its own to the server and a package copy of its own.
    struct Run {
        int quarter;
        fb::Connection main, exp;
        QStringList failed;
        QTemporaryDir dir;
    } runs[2];
    runs[0].quarter = 1;
    runs[1].quarter = 2;
    for (Run& r : runs) {
        r.main.setHost(vuk::test::serverHost());
        r.main.setUser("SYSDBA");
        r.main.setPassword(vuk::test::serverDbaPassword());
        r.main.setDatabase(u.p->dir.mainDb());
        r.main.open();
        QFile::copy(u.p->dir.file("DATA/EXP.FDB"), r.dir.filePath("EXP.FDB"));
        r.exp.setUser("SYSDBA");
        r.exp.setDatabase(r.dir.filePath("EXP.FDB"));
        r.exp.open();
    }
    // what the window reads from the working year
    datapkg::Inputs in;
    in.nhomHdsn = u.p->dm->GetSysvarString("NHOM_HDSN");
    std::vector<std::thread> threads;
    for (Run& r : runs)
        threads.emplace_back([&r, &in] {
            r.failed = datapkg::Exporter(r.main, r.exp, Period{vuk::test::kBookYear, r.quarter}, in,
                                         [](const QString&, const QString&) {})
                           .run();
        });
    for (std::thread& t : threads) t.join();
    for (Run& r : runs) {
        EXPECT_TRUE(r.failed.isEmpty()) << r.failed.join(", ").toStdString();
        if (!u.stoodIn.contains("PF021A1")) continue;
        // the stand-in names the period's last month in each line
        const auto row = r.exp.selectOne("SELECT MIN(TEN_CT), MAX(TEN_CT) FROM EF021A1");
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->value(0).toString().endsWith(QString::number(r.quarter * 3)));
        EXPECT_TRUE(row->value(1).toString().endsWith(QString::number(r.quarter * 3)));
    }
}

// The fixture year packed for quarter 2 and for the year: each table holds its report's rows for the
// period, and the trial balance's posting rows balance and carry the journal's debits of the period.
TEST(DataPackage, TheTablesHoldTheirReportsRowsForThePeriod)
{
    Unit u;
    fb::Connection& main = u.p->dm->Cnn;
    // an activity of the unit's group with revenue and costs in quarter 2, for B03
    const int y = vuk::test::kBookYear;
    main.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) VALUES (:NAM, '06', 'HD1', "
        "'Hoạt động dịch vụ', 'Dịch vụ', 'C')",
        {{"NAM", y}});
    vuk::test::addStatementLine(
        main, {9101, QDate(y, 4, 10), "1111", "5111", 3'000'000, 0, nullptr, nullptr, 1, "06", "HD1"});
    vuk::test::addStatementLine(main, {9102, QDate(y, 5, 5), "631", "1111", 1'200'000, 1, "06", "HD1"});
    datapkg::Inputs in;
    in.nhomHdsn = u.p->dm->GetSysvarString("NHOM_HDSN");
    for (int quarter : {2, 0}) {
        SCOPED_TRACE(quarter);
        const Period period{vuk::test::kBookYear, quarter};
        QTemporaryDir dir;
        const QString copy = dir.filePath("EXP.FDB");
        ASSERT_TRUE(QFile::copy(u.p->dir.file("DATA/EXP.FDB"), copy));
        fb::Connection exp;
        exp.setUser("SYSDBA");
        exp.setDatabase(copy);
        exp.open();
        const QStringList failed =
            datapkg::Exporter(main, exp, period, in, [](const QString&, const QString&) {}).run();
        ASSERT_TRUE(failed.isEmpty()) << failed.join(", ").toStdString();
        const fb::Params dates{{"N", vuk::test::kBookYear}, {"D1", period.first()}, {"D2", period.last()}};

        // the trial balance's posting rows with figures
        const auto tb = main.selectOne(
            "SELECT COUNT(*) AS N, SUM(PS_NO) AS SNO, SUM(PS_CO) AS SCO FROM PCDTK2(NULL, :N, :D1, :D2, "
            "NULL, NULL, NULL) "
            "WHERE COALESCE(ABS(DU_NO1), 0) + COALESCE(ABS(DU_CO1), 0) + COALESCE(ABS(PS_NO), 0) "
            "+ COALESCE(ABS(PS_CO), 0) + COALESCE(ABS(LK_NO), 0) + COALESCE(ABS(LK_CO), 0) > 0 AND LOAI_TK = "
            "'C'",
            dates);
        const auto e = exp.selectOne("SELECT COUNT(*) AS N, SUM(PS_NO) AS SNO, SUM(PS_CO) AS SCO FROM ECDTK");
        ASSERT_TRUE(tb && e);
        EXPECT_GT(e->value(0).toInt64(), 0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(e->value(i).toString(), tb->value(i).toString()) << i;
        const auto onBalance = exp.selectOne(
            "SELECT SUM(PS_NO) AS SNO, SUM(PS_CO) AS SCO FROM ECDTK WHERE TK NOT STARTING WITH 'N'");
        const auto journal = main.selectOne(
            "SELECT SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
            "WHERE H.NAM = :N AND H.NGAY_HT BETWEEN :D1 AND :D2 AND D.TK_NO NOT STARTING WITH 'N' "
            "AND D.TK_CO NOT STARTING WITH 'N'",
            dates);
        ASSERT_TRUE(onBalance && journal);
        EXPECT_EQ(onBalance->value(0).toDecimal(), onBalance->value(1).toDecimal());
        EXPECT_EQ(onBalance->value(0).toDecimal(), journal->value(0).toDecimal());

        // the settlement statements, each report code apart
        for (const char* code : {"F021A", "10H", "5H1", "5H0", "B07H1", "11H"}) {
            SCOPED_TRACE(code);
            fb::Params p = dates;
            p.set("C", QString::fromLatin1(code));
            const auto rep = main.selectOne(
                "SELECT COUNT(*) AS N, SUM(TIEN) AS T FROM PF021A1(:N, :D1, :D2, :C, NULL, NULL, NULL, NULL, "
                "NULL, NULL, "
                "NULL, NULL, NULL, NULL, NULL)",
                p);
            const auto got =
                exp.selectOne("SELECT COUNT(*) AS N, SUM(TIEN) AS T FROM EF021A1 WHERE MA_BC = :C",
                              {{"C", QString::fromLatin1(code)}});
            ASSERT_TRUE(rep && got);
            EXPECT_EQ(got->value(0).toInt64(), rep->value(0).toInt64());
            EXPECT_EQ(got->value(1).toString(), rep->value(1).toString());
        }
        // B03's cells with an activity
        const auto b03 = exp.selectOne("SELECT COUNT(*) FROM EB03");
        ASSERT_TRUE(b03);
        EXPECT_GT(b03->value(0).toInt64(), 0);
    }
}

// The standard data alone (no objects of groups 27 and 29, no lines for B07H1, B07H2 and 4H): the
// package is still delivered, those tables empty or uncoded.
TEST(DataPackage, TheStandardDataAloneIsPacked)
{
    Program p;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    p.dir.copyBuilt("EXP.FDB", "DATA/EXP.FDB");
    const int y = vuk::test::kBookYear;
    p.dm->Cnn.execute("EXECUTE PROCEDURE PNAMMOI(:NAM)", {{"NAM", y}});
    standInMissing(p.dm->Cnn);
    p.dm->M_Nam = y;
    p.dm->SetPNAM();
    QTemporaryDir dir;
    const QString copy = dir.filePath("EXP.FDB");
    ASSERT_TRUE(QFile::copy(p.dir.file("DATA/EXP.FDB"), copy));
    fb::Connection exp;
    exp.setUser("SYSDBA");
    exp.setDatabase(copy);
    exp.open();
    datapkg::Inputs in;
    in.nhomHdsn = p.dm->GetSysvarString("NHOM_HDSN");
    const QStringList failed =
        datapkg::Exporter(p.dm->Cnn, exp, Period{y, 0}, in, [](const QString&, const QString&) {}).run();
    EXPECT_TRUE(failed.isEmpty()) << failed.join(", ").toStdString();
    for (const char* sql : {"SELECT COUNT(*) FROM EB07H2 WHERE SO_PS <> 0 OR SO_LK <> 0",
                            "SELECT COUNT(*) FROM EF021A1 WHERE MA_BC = 'B07H1' AND TIEN <> 0",
                            "SELECT COUNT(*) FROM EF024H1 WHERE COALESCE(MA_DT, '') <> ''",
                            "SELECT COUNT(*) FROM EF024H2 WHERE COALESCE(MA_COT, '') <> ''",
                            "SELECT COUNT(*) FROM EF026H WHERE COALESCE(MA_DT, '') <> ''"}) {
        const auto n = exp.selectOne(sql);
        ASSERT_TRUE(n) << sql;
        EXPECT_EQ(n->value(0).toInt64(), 0) << sql;
    }
}

// A package run killed half-way, in a process of its own: the next start removes its run folder (the
// copy of the package database, the archives not yet delivered), and the delivery folder holds no
// package that is not whole.
TEST(DataPackage, TheNextStartRemovesWhatAKilledRunLeft)
{
    QTemporaryDir shared;
    const QString where = shared.filePath("program");
    const int ended = runInChild([&] {
        Unit u;
        if (!u.p->started.isEmpty()) ::_exit(4);
        // the child's program folder, for the start after the kill
        QFile f(where);
        if (!f.open(QIODevice::WriteOnly)) ::_exit(5);
        f.write(QFile::encodeName(u.p->dir.path()));
        f.close();
        TChepDLForm form(*u.p->dm);
        form.txtPath->setText(u.p->dir.file("cap tren"));
        form.spnQui->setValue(2);
        // killed as soon as the run's copy of the package database is there
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (const QString& run : QDir(u.p->dm->M_Tmp).entryList({"vukpkg-*"}, QDir::Dirs))
                if (!QDir(u.p->dm->M_Tmp + run).entryList({"EXP*.FDB"}, QDir::Files).isEmpty())
                    ::raise(SIGKILL);
        });
        poll.start(0);
        form.DoSaoLuu();
    });
    ASSERT_EQ(ended, SIGKILL);
    QFile f(where);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString folder = QFile::decodeName(f.readAll());
    ASSERT_NE(filesIn(folder + "/tmp").filter("vukpkg-").size(), 0);

    bool started = false;
    const QStringList said = startAgain(folder, &started);
    EXPECT_TRUE(started) << said.join("\n").toStdString();
    EXPECT_EQ(filesIn(folder + "/tmp"), QStringList());
    for (const QString& name : filesIn(folder + "/cap tren")) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.endsWith(".ZIP"));
        EXPECT_NO_THROW(archive::Zip::verify(folder + "/cap tren/" + name));
    }
    QDir(folder).removeRecursively();
}

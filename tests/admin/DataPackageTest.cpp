#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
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

// DDL in a transaction of its own: the data module's default one may be open with a dataset.
void runDdl(fb::Connection& c, const QString& ddl)
{
    fb::Transaction t(c);
    t.start();
    c.execute(ddl, {}, &t);
    t.commit();
}

// A program folder with the shipped export database, the fixture year as the working year and a unit
// code.
struct Unit {
    explicit Unit(const QString& serverHost = {})
        : p(serverHost.isEmpty() ? std::make_unique<Program>() : serverProgram())
    {
        p->dir.copyBuilt("EXP.FDB", "DATA/EXP.FDB");
        fb::Connection& c = p->dm->Cnn;
        vuk::test::createBookFixture(c);
        setUnitCode("DV-01.A_2");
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
    // what a file name cannot carry, each once, in the order met
    const struct {
        const char* code;
        QStringList faults;
    } faults[] = {
        {"DV1", {}},
        {"", {}},  // not declared: a message of its own
        {"../x/y", {"\"/\"", "\"..\""}},
        {"a\\b", {"\"\\\""}},
        {"Đơn vị 1", {"\"Đ\"", "\"ơ\"", "dấu cách", "\"ị\""}},
        {"x\ty", {"ký tự điều khiển"}},
    };
    for (const auto& c : faults)
        EXPECT_EQ(datapkg::unitCodeFaults(QString::fromUtf8(c.code)), c.faults) << c.code;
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
    auto badCode = [](const QString& code, const QString& faults) {
        return "Mã đơn vị \"" + code + "\" có ký tự không dùng được trong tên file: " + faults +
               "\rbạn vào chức năng \"Hệ thống\\Các tham số hệ thống\" để sửa mã đơn vị";
    };
    const struct {
        QString code;
        bool removeExp;
        QString path;
        QString message;
    } cases[] = {
        {"", false, out, noCode},
        {"../x", false, out, badCode("../x", "\"/\", \"..\"")},
        {"a/b", false, out, badCode("a/b", "\"/\"")},
        {"DV 1", false, out, badCode("DV 1", "dấu cách")},
        {"mã", false, out, badCode("mã", "\"ã\"")},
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
    // the backup window of the data module, with the engine's raw lines, never opens over the run
    bool backupWindow = false;
    const auto backupForm = u.p->dm->runBackupForm;
    u.p->dm->runBackupForm = [&](const QString& folder, int brtype, QString& error) {
        backupWindow = true;
        return backupForm(folder, brtype, error);
    };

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
    // the run tells its steps in its own log; the backup's lines stay out of a good run
    EXPECT_FALSE(backupWindow);
    EXPECT_TRUE(logEntries(f).filter("[Sao lưu]").isEmpty());
    EXPECT_TRUE(QRegularExpression("^\\d+ KB/s$").match(f.lblSpeed->text()).hasMatch())
        << f.lblSpeed->text().toStdString();
    EXPECT_EQ(logEntries(f).filter("kết xuất báo cáo").size(), 21);  // step 20 runs without a line
    EXPECT_TRUE(filesIn(u.p->dm->M_Tmp).isEmpty());
    EXPECT_TRUE(f.runFolder().isEmpty());
    const QMap<QString, int> counts = countRows(pkg);
    EXPECT_EQ(counts.keys(), [] {
        QStringList t = datapkg::packageTables();
        t.sort();
        return t;
    }());
    EXPECT_GT(counts["EF021A1"], 0);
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
    Unit u;
    // this program folder's own copy of the database loses the procedure of the last step
    runDdl(u.p->dm->Cnn, "DROP PROCEDURE PF0272");
    ASSERT_FALSE(u.p->dm->Cnn.objectExists("PF0272"));
    const QString out = u.p->dir.file("goi");
    TChepDLForm f(*u.p->dm);
    f.txtPath->setText(out);
    f.rbNam->setChecked(true);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DoSaoLuu());
    ASSERT_EQ(QzMessageLog::instance().messages().size(), 1);
    EXPECT_EQ(QzMessageLog::instance().messages()[0],
              "Có lỗi trong việc sao lưu dữ liệu\rĐang thực hiện kết xuất báo cáo F02-7H phần II...");
    EXPECT_EQ(logEntries(f).filter("] Lỗi: ").size(), 1);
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
    // the cause the log knows is shown too
    const QString cause =
        "Không ghi được file " + out + "/K_DV-01.A_2_20240.ZIP: ổ đĩa không còn đủ chỗ trống";
    EXPECT_EQ(QzMessageLog::instance().messages(),
              QStringList{"Có lỗi trong việc sao lưu dữ liệu\r" + cause});
    EXPECT_EQ(logEntries(f).last(), "[Lỗi] " + cause);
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
        // each package spent its own quarter: 1.500.000 in February, 700.000 in May
        const auto row = r.exp.selectOne("SELECT TIEN FROM EF021A1 WHERE MA_BC = 'F021A' AND MA_COT = '18'");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(0).toDecimal().toInt64(), r.quarter == 1 ? 1'500'000 : 700'000);
    }
}

// The fixture year with data for every step, packed for quarter 2 and for the year: each table whose
// report has lines holds that report's rows for the period, the trial balance's posting rows balance
// and carry the journal's debits of the period, and the funds, projects, programme fund and fees
// carry the figures worked out by hand. All the data added is of quarter 2, so the year's package
// shows the same figures.
//   opening 4311 C 2.000.000; 10/04 4211/4311 3.000.000 (appropriation), 15/05 4311/1111 1.200.000
//   04/05 1111/462121 5.000.000, 20/05 6621/1111 2.000.000 (project)
//   06/04 1111/461281 4.000.000, 25/05 661281/1111 1.500.000 (programme fund, kind F021H5H1)
//   10/04 1111/5111 3.000.000 and 05/05 631/1111 1.200.000 (activity HD1); 12/05 5111/3332 800.000
//   owed to the budget, 28/05 3332/1121 800.000 paid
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
    vuk::test::addOpening(main, 90, "4311", 0, 2'000'000);
    const struct {
        qint64 id;
        QDate date;
        const char *no, *co;
        qint64 tien;
    } more[] = {
        {9103, {y, 4, 10}, "4211", "4311", 3'000'000},  {9104, {y, 5, 15}, "4311", "1111", 1'200'000},
        {9105, {y, 5, 4}, "1111", "462121", 5'000'000}, {9106, {y, 5, 20}, "6621", "1111", 2'000'000},
        {9107, {y, 4, 6}, "1111", "461281", 4'000'000}, {9108, {y, 5, 25}, "661281", "1111", 1'500'000},
        {9109, {y, 5, 12}, "5111", "3332", 800'000},    {9110, {y, 5, 28}, "3332", "1121", 800'000},
    };
    for (const auto& m : more)
        vuk::test::addVoucher(main, m.id, m.date, QStringLiteral("CT%1").arg(m.id), "Thêm",
                              {{m.no, m.co, m.tien}});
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

        // Every table whose report has lines has rows; B07-H part II and F02-4H part I ship none.
        for (const QString& table : datapkg::packageTables()) {
            const auto n = exp.selectOne(QStringLiteral("SELECT COUNT(*) FROM ") + table);
            ASSERT_TRUE(n) << table.toStdString();
            if (table == "EB07H2" || table == "EF024H1")
                EXPECT_EQ(n->value(0).toInt64(), 0) << table.toStdString();
            else
                EXPECT_GT(n->value(0).toInt64(), 0) << table.toStdString();
        }
        auto text = [&](const char* sql) {
            QStringList rows;
            fb::Statement st(exp, QString::fromUtf8(sql));
            st.execute();
            while (st.fetch()) {
                QStringList cells;
                for (int i = 0; i < int(st.columns().size()); ++i) cells << st.value(i).toString();
                rows << cells.join('|');
            }
            return rows.join('\n').toStdString();
        };
        // The funds 431: 2.000.000 + 3.000.000 appropriated - 1.200.000 paid.
        EXPECT_EQ(text("SELECT COALESCE(MA_DT, ''), DU_CO1, PS_NO, PS_CO, LK_NO, LK_CO, DU_CO2, PS_TRICH, "
                       "PS_THUKHAC, LK_TRICH, LK_THUKHAC FROM EBCQUY"),
                  "|2000000.0000|1200000.0000|3000000.0000|1200000.0000|3000000.0000|3800000.0000|"
                  "3000000.0000|0.0000|3000000.0000|0.0000");
        // The programme fund 461281: received 4.000.000, used 1.500.000, left 2.500.000, as its account.
        EXPECT_EQ(text("SELECT SUM(COT01), SUM(COT03), SUM(COT04), SUM(COT07), SUM(COT08), SUM(COT11) "
                       "FROM EF021H"),
                  "0.0000|4000000.0000|4000000.0000|1500000.0000|1500000.0000|2500000.0000");
        // The project: received 5.000.000, used 2.000.000, 3.000.000 carried forward.
        EXPECT_EQ(
            text("SELECT MA_COT, SUM(SO_PS), SUM(SO_LK) FROM EF022P1 WHERE MA_COT IN ('03', '07', '11') "
                 "GROUP BY MA_COT ORDER BY MA_COT"),
            "03|5000000.0000|5000000.0000\n07|2000000.0000|2000000.0000\n11|3000000.0000|3000000.0000");
        EXPECT_EQ(text("SELECT SUM(COT07), SUM(COT08) FROM EF022P2"), "2000000.0000|2000000.0000");
        // The fees: collected 3.000.000, owed to the budget 800.000 and paid.
        EXPECT_EQ(text("SELECT SUM(COT02), SUM(COT04), SUM(COT06) FROM EF0271"),
                  "3000000.0000|800000.0000|800000.0000");
        EXPECT_EQ(text("SELECT SUM(COT06) FROM EF0272"), "800000.0000");
        // PL02: the activity's revenue 3.000.000 and costs 1.200.000.
        EXPECT_EQ(text("SELECT MA_HD, DT_PS, CP_PS, CL_PS FROM EPL02"),
                  "HD1|3000000.0000|1200000.0000|1800000.0000");
        // The funding accounts: the programme fund and the project as received.
        EXPECT_EQ(text("SELECT TK, DU_CO1, PS_CO, DU_CO2 FROM EBCNGUON WHERE TK IN ('461281', '462121') "
                       "ORDER BY TK"),
                  "461281|0.0000|4000000.0000|4000000.0000\n462121|0.0000|5000000.0000|5000000.0000");
        // Part IV of F02-1A: the rows of the report for the period.
        const auto a4 = main.selectOne(
            "SELECT COUNT(*) AS N, SUM(SO_PS) AS S FROM PF021A4(:N, :D1, :D2, 'F021A', '18', '19', NULL, "
            "NULL, "
            "NULL, NULL, NULL, NULL, NULL)",
            dates);
        const auto e4 =
            exp.selectOne("SELECT COUNT(*) AS N, SUM(SO_PS) AS S FROM EF021A2 WHERE MA_BC = 'F021A'");
        ASSERT_TRUE(a4 && e4);
        EXPECT_GT(e4->value(0).toInt64(), 0);
        EXPECT_EQ(e4->value(0).toInt64(), a4->value(0).toInt64());
        EXPECT_EQ(e4->value(1).toDecimal(), a4->value(1).toDecimal());
        // The period's journal turnover of the lines a condition keeps, and one figure of the package.
        auto turnover = [&](const char* where) {
            const auto r = main.selectOne(
                QStringLiteral("SELECT SUM(D.TIEN) FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                               "WHERE H.NAM = :N AND H.NGAY_HT BETWEEN :D1 AND :D2 AND (%1)")
                    .arg(QLatin1String(where)),
                dates);
            return r ? r->value(0).toDecimal() : num::Decimal();
        };
        auto packed = [&](const char* sql) {
            const auto r = exp.selectOne(QString::fromUtf8(sql));
            return r ? r->value(0).toDecimal() : num::Decimal();
        };
        // F02-4H part II: the spending on 661 and 662; F02-6H: the credits of 461; both uncoded while
        // groups 27 and 29 have no objects.
        const num::Decimal spent = turnover("D.TK_NO STARTING WITH '661' OR D.TK_NO STARTING WITH '662'");
        EXPECT_FALSE(spent.isZero());
        EXPECT_EQ(packed("SELECT SUM(TIEN) FROM EF024H2"), spent);
        EXPECT_EQ(text("SELECT COUNT(*), MAX(MA_DT) FROM EF026H"), "1|");
        EXPECT_EQ(packed("SELECT SUM(PS_CO) FROM EF026H"), turnover("D.TK_CO STARTING WITH '461'"));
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

// A run killed between moving the package and the backup into the folder, in a process of its own,
// leaves the new package beside the older backup: the next run into the folder names that pair and
// removes it before it delivers its own, so a disk that is then full leaves no pair at all, never
// one of two runs.
TEST(DataPackage, ARunKilledBetweenItsMovesLeavesNoMismatchedPair)
{
    QTemporaryDir shared;
    const QString out = shared.filePath("cap tren");
    const QString pkg = out + "/K_DV-01.A_2_20240.ZIP", bk = out + "/VUKBK.ZIP";
    const int ended = runInChild([&] {
        Unit u;
        if (!u.p->started.isEmpty()) ::_exit(4);
        TChepDLForm form(*u.p->dm);
        form.txtPath->setText(out);
        form.rbNam->setChecked(true);
        if (!form.DoSaoLuu()) ::_exit(5);
        QFile::rename(bk, bk + ".first");  // the older backup, kept aside to compare
        QFile::copy(bk + ".first", bk);
        form.moved = [&](const QString& target) {
            if (target == pkg) ::raise(SIGKILL);
        };
        form.DoSaoLuu();
    });
    ASSERT_EQ(ended, SIGKILL);
    ASSERT_EQ(fileBytes(bk), fileBytes(bk + ".first"));  // the older backup beside the new package
    QFile::remove(bk + ".first");
    EXPECT_TRUE(QFileInfo::exists(out + "/.VUKBK.ZIP.delivering"));

    Unit u;
    TChepDLForm f(*u.p->dm);
    f.txtPath->setText(out);
    f.rbNam->setChecked(true);
    std::unique_ptr<vuk::test::FileSizeLimit> full;
    f.beforeDelivery = [&] { full = std::make_unique<vuk::test::FileSizeLimit>(1024); };
    f.afterDelivery = [&] { full.reset(); };
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DoSaoLuu());
    const QString named = "[Chú ý] Lần chép trước vào thư mục " + out +
                          " bị ngắt giữa chừng: K_DV-01.A_2_20240.ZIP và VUKBK.ZIP không phải của cùng một "
                          "lần chép nên đã được xóa";
    EXPECT_TRUE(logEntries(f).contains(named)) << f.logText().toStdString();
    EXPECT_EQ(QzMessageLog::instance().messages(),
              QStringList{"Có lỗi trong việc sao lưu dữ liệu\rKhông ghi được file " + pkg +
                          ": ổ đĩa không còn đủ chỗ trống"});
    EXPECT_EQ(filesIn(out), QStringList());

    f.beforeDelivery = {};
    f.afterDelivery = {};
    ASSERT_TRUE(f.DoSaoLuu()) << f.logText().toStdString();
    EXPECT_EQ(filesIn(out), QStringList({"K_DV-01.A_2_20240.ZIP", "VUKBK.ZIP"}));
}

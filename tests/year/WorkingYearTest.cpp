/*
 * Checks the creation of a working year, the switch to it and the conversion of a year's budget
 * codes, run against real databases in a program directory made for the test. The fixture opens
 * the data module. The tests then change rows by SQL, call the functions under test and compare
 * whole years as sorted text rows. Messages and the answers to questions go through one
 * process-wide log, so an answer is queued before the call that asks, and the log is cleared
 * before messages are compared. A year must be created before its rows are edited or compared, and
 * the conversion works on the year last switched to.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "admin/StructureSync.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "data/WorkingYear.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

// The year-bound catalogs a year is made of.
const char* const kYearTables[] = {"DMNH", "DM",   "DMTK",  "DMTTE", "DMCT", "DMDTTT", "DMDV",   "DMCTGS",
                                   "DMBT", "DMKC", "DMKC2", "DK008", "NTNN", "DMNMUC", "SYSVAR", "KBNKP"};

// Googletest builds a new fixture for each test, so directory, databases and data module start
// afresh. The message log is a singleton and does not, which is why it is cleared by hand.
class WorkingYearTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can take an opened data
    // module for granted.
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        ASSERT_TRUE(dm.DataModuleCreate()) << messages().join("\n").toStdString();
        // Drops whatever opening the module logged, since later checks compare the complete
        // message list.
        QzMessageLog::instance().clear();
    }
    QStringList messages() const { return QzMessageLog::instance().messages(); }

    // Every row of the year, as text without NAM (and without the surrogate key of KBNKP), sorted.
    QStringList yearRows(int year, const QStringList& tables = {})
    {
        // A row becomes its table name and its values joined by "|", so one flat list holds rows
        // of several tables without mixing them up. Two years compare equal when they hold the
        // same rows the same number of times.
        QStringList rows;
        for (const char* t : kYearTables) {
            // An empty list means no filter: all the year tables are read.
            if (!tables.isEmpty() && !tables.contains(QLatin1String(t))) continue;
            // A table name cannot be a bound parameter, so it is put into the text from the
            // constant list above; the year is bound.
            fb::Statement q(dm.Cnn, QStringLiteral("SELECT * FROM %1 WHERE NAM = :N").arg(QLatin1String(t)));
            q.setParam("N", year);
            q.execute();
            while (q.fetch()) {
                QString r = QLatin1String(t);
                for (int i = 0; i < static_cast<int>(q.columns().size()); ++i) {
                    const QString c = q.columns()[i].name;
                    // NAM differs between the years by definition, and a copied KBNKP row gets its
                    // own ID, so either column would make equal years look different.
                    if (c == "NAM" || (c == "ID" && QLatin1String(t) == "KBNKP")) continue;
                    // NULL gets its own mark, so that it does not compare equal to an empty text.
                    r += "|" + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
                }
                rows << r;
            }
        }
        // The SELECT has no ORDER BY, so the order the server returns rows in must not count.
        rows.sort();
        return rows;
    }
    QString value(const QString& sql, const fb::Params& p = {})
    {
        const auto row = dm.Cnn.selectOne(sql, p);
        return row && !row->value(0).isNull() ? row->value(0).toString() : QStringLiteral("<none>");
    }
    // An ASSERT in a helper leaves the helper alone, not the calling test, so after a failure here
    // the test goes on and may report further failures.
    void createOk(int year)
    {
        QzMessageLog::instance().clear();
        const vuk::YearRun run = vuk::createWorkingYear(dm, year);
        ASSERT_TRUE(run.ok()) << messages().join("\n").toStdString();
        // The whole list is compared: one success message and nothing else, so an unexpected
        // warning fails too.
        ASSERT_EQ(messages(), QStringList{QStringLiteral("Đã thực hiện xong, đã tạo năm %1").arg(year)});
    }
    // Runs SQL on the standard database beside the main one.
    void onStandard(const QString& sql)
    {
        fb::Connection c;
        c.setDatabase(dir.file("DATA/CHUAN.FDB"));
        c.setUser("SYSDBA");
        c.open();
        c.execute(sql);
    }

    // Must stay above dm: dm's initializer uses the path, and members are destroyed in reverse
    // order, so the module goes before its directory.
    ProgramDir dir;
    TVukDMDFORM dm{dir.path() + "/"};
};

TEST_F(WorkingYearTest, NewYearIsTheStandardPlusLastYearsOwnDataAndARerunChangesNothing)
{
    // Kept to show at the end that creating years does not switch to them.
    const qint16 working = dm.M_Nam;
    createOk(2030);
    // A year made from nothing is the standard year.
    EXPECT_EQ(yearRows(2030), yearRows(0));

    // The unit's own data in 2030.
    dm.Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2030, '02', 'DV01', 'Phòng A', "
        "'C')");
    // Group 40 is the unit's own, so the new year must receive both the group and the code R1
    // under it.
    dm.Cnn.execute("INSERT INTO DMNH (NAM, STT_NH, TEN_NH) VALUES (2030, '40', 'Nhóm riêng')");
    dm.Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2030, '40', 'R1', 'Mã riêng', "
        "'C')");
    dm.Cnn.execute("INSERT INTO DMDTTT (NAM, MA_HIEU, TEN_HIEU) VALUES (2030, 'KH01', 'Công ty B')");
    dm.Cnn.execute("UPDATE SYSVAR SET VARVALUE = 'Trường A' WHERE NAM = 2030 AND NAME = 'M_TEN_CQ2'");
    dm.Cnn.execute("INSERT INTO KBNKP (ID, NAM, MA1) VALUES (GEN_ID(G_ID, 1), 2030, '+12;')");

    createOk(2031);
    // Taken between the two runs, so the next comparison shows what the second run alone changed.
    const QStringList once = yearRows(2031);
    createOk(2031);
    EXPECT_EQ(yearRows(2031), once);
    EXPECT_EQ(yearRows(2031), yearRows(2030));
    // The two extra rows are DV01 and R1, added to 2030 above.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DM WHERE NAM = 2031"),
              value("SELECT COUNT(*) + 2 FROM DM WHERE NAM = 0"));
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DM WHERE NAM = 2031 AND STT_NH = '40' AND MA_HIEU = 'R1'"),
              "Mã riêng");
    EXPECT_EQ(value("SELECT VARVALUE FROM SYSVAR WHERE NAM = 2031 AND NAME = 'M_TEN_CQ2'"), "Trường A");
    // 2031 has been created twice by now, so a count of 1 shows that the rerun did not add a
    // second copy of the row.
    EXPECT_EQ(value("SELECT COUNT(*) FROM KBNKP WHERE NAM = 2031"), "1");

    // What the user changes in the new year survives creating it again.
    dm.Cnn.execute(
        "UPDATE DM SET TEN_HIEU = 'Tên mới' WHERE NAM = 2031 AND STT_NH = '11' AND MA_HIEU = '6001'");
    dm.Cnn.execute("UPDATE SYSVAR SET VARVALUE = 'Trường C' WHERE NAM = 2031 AND NAME = 'M_TEN_CQ2'");
    dm.Cnn.execute("UPDATE DMTK SET TEN_HIEU = 'Tiền mặt tại quỹ' WHERE NAM = 2031 AND MA_HIEU = '111'");
    dm.Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2031, '02', 'DV02', 'Phòng B', "
        "'C')");
    const QStringList edited = yearRows(2031);
    createOk(2031);
    EXPECT_EQ(yearRows(2031), edited);
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DM WHERE NAM = 2031 AND STT_NH = '11' AND MA_HIEU = '6001'"),
              "Tên mới");
    // Earlier years and the working year are left alone.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DM WHERE NAM = 2030 AND MA_HIEU = 'DV02'"), "0");
    EXPECT_EQ(dm.M_Nam, working);
}

// The parameters window saves every parameter, the empty ones too; saved before the year was made, the
// empty catalogue groups took the year's groups away ("Khai báo nhóm chương, loại, khoản ... sai").
TEST_F(WorkingYearTest, ParametersSavedBeforeTheYearWasMadeKeepWhatWasTypedAndGetTheRest)
{
    // Text without characters is bound as NULL. The names are plain ASCII, while the values need
    // UTF-8 for their Vietnamese letters.
    for (const auto& [name, v] : {std::pair{"NLB", "Kế toán viên"}, std::pair{"NHOM_CLK", ""}})
        dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2032, :N, :V)",
                       {{"N", fb::Value(QString::fromLatin1(name))},
                        {"V", *v ? fb::Value(QString::fromUtf8(v)) : fb::Value()}});
    // A value of blanks is the other form of "empty": it must be filled from the standard just
    // like NULL.
    dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2032, 'NHOM_NV', '  ')");
    createOk(2032);
    const auto param = [&](const char* name, int year) {
        return value("SELECT VARVALUE FROM SYSVAR WHERE NAM = :Y AND NAME = :N",
                     {{"Y", fb::Value(year)}, {"N", fb::Value(QString::fromLatin1(name))}});
    };
    EXPECT_EQ(param("NLB", 2032), "Kế toán viên");
    for (const char* name : {"NHOM_CLK", "NHOM_NV"}) {
        EXPECT_NE(param(name, 0), "<none>") << name;
        EXPECT_EQ(param(name, 2032), param(name, 0)) << name;
    }
    // in a year that exists, a parameter emptied on purpose stays empty when the year is made again
    dm.Cnn.execute("UPDATE SYSVAR SET VARVALUE = NULL WHERE NAM = 2032 AND NAME = 'NHOM_NV'");
    createOk(2032);
    EXPECT_EQ(param("NHOM_NV", 2032), "<none>");
}

TEST_F(WorkingYearTest, StandardRowsComeFromTheStandardDatabaseWithoutReplacingLocalOnes)
{
    onStandard(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '03', '9', 'Nguồn mới', 'C')");
    onStandard("UPDATE DMTK SET TEN_HIEU = 'Đổi ở chuẩn' WHERE NAM = 0 AND MA_HIEU = '111'");
    onStandard("INSERT INTO MAPCHI2018 (LOAI_MA, MA_CU, MA_MOI) VALUES ('MUC', '6101', '6102')");
    // A local change to a standard row, made in the main database's year 0, which the new year
    // must take over.
    dm.Cnn.execute("UPDATE DMTK SET TEN_HIEU = 'Đổi ở đơn vị' WHERE NAM = 0 AND MA_HIEU = '112'");

    createOk(2030);
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DM WHERE NAM = 2030 AND STT_NH = '03' AND MA_HIEU = '9'"),
              "Nguồn mới");
    // The new row must also land in the main database's year 0, not just in the year being made.
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DM WHERE NAM = 0 AND STT_NH = '03' AND MA_HIEU = '9'"),
              "Nguồn mới");
    // A row both have keeps the main database's text.
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DMTK WHERE NAM = 0 AND MA_HIEU = '111'"), "Tiền mặt");
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DMTK WHERE NAM = 2030 AND MA_HIEU = '112'"), "Đổi ở đơn vị");
    EXPECT_EQ(value("SELECT MA_MOI FROM MAPCHI2018 WHERE LOAI_MA = 'MUC' AND MA_CU = '6101'"), "6102");
    EXPECT_EQ(value("SELECT COUNT(*) FROM KBNKP WHERE NAM = 0"),
              value("SELECT COUNT(*) FROM KBNKP WHERE NAM = 2030"));
}

TEST_F(WorkingYearTest, AFailingStepIsReportedAndTheOthersStillRun)
{
    // Step 1 fails: the procedure is missing. Step 2 brings the groups with the codes.
    dm.Cnn.execute("DROP PROCEDURE PCHECKCHUAN_DMNH");
    // The refresh fails: the standard database is missing.
    ASSERT_TRUE(QFile::remove(dir.file("DATA/CHUAN.FDB")));

    // Called directly, because createOk would assert success.
    const vuk::YearRun run = vuk::createWorkingYear(dm, 2030);
    // Failed steps stay in the list, so it has its full length even though two of them fail.
    ASSERT_EQ(run.steps.size(), 5u);
    EXPECT_FALSE(run.ok());
    EXPECT_EQ(run.failedSteps(), (QStringList{"Cập nhật dữ liệu chuẩn từ CHUAN.FDB", "PCHECKCHUAN_DMNH"}));
    const QStringList m = messages();
    // One message for each of the two failures plus the closing summary. The ASSERT protects the
    // indexing below.
    ASSERT_EQ(m.size(), 3) << m.join("\n").toStdString();
    EXPECT_TRUE(m[0].startsWith("Lỗi:")) << m[0].toStdString();
    EXPECT_TRUE(m[1].startsWith("Lỗi:")) << m[1].toStdString();
    EXPECT_EQ(m[2], "Có lỗi khi thực hiện: Cập nhật dữ liệu chuẩn từ CHUAN.FDB, PCHECKCHUAN_DMNH");
    // The year is still complete, compared with the year 0 rows already in the main database.
    EXPECT_EQ(yearRows(2030), yearRows(0));
    // A failed step must not leave its transaction open.
    EXPECT_FALSE(dm.Trans.inTransaction());
}

TEST_F(WorkingYearTest, SwitchingTheYearRebindsTheYearQueries)
{
    createOk(2030);
    // Gives 2030 a text of its own, so that reading it back below proves which year the lookup
    // uses.
    dm.Cnn.execute("UPDATE SYSVAR SET VARVALUE = 'Trường 2030' WHERE NAM = 2030 AND NAME = 'M_TEN_CQ2'");
    vuk::switchWorkingYear(dm, 2030);
    EXPECT_EQ(dm.M_Nam, 2030);
    EXPECT_TRUE(dm.Cnn.isOpen());
    for (ds::Query* q : dm.yearQueries())
        EXPECT_EQ(q->param("PNAM").toInt64(), 2030) << q->objectName().toStdString();
    EXPECT_EQ(dm.GetSysvarString("M_TEN_CQ2"), "Trường 2030");
}

TEST_F(WorkingYearTest, ConversionMapsTheCodesOnceAndRefusesASecondRun)
{
    auto& log = QzMessageLog::instance();
    // Outside 2018 and on "&Không" nothing happens.
    EXPECT_EQ(vuk::convertBudgetCodes2018(dm), vuk::ConvertResult::NotYear2018);
    EXPECT_EQ(messages(), QStringList{"Chức năng này chỉ thực hiện cho năm 2018"});

    // Two item codes whose new codes chain (6101 to 6102, 6102 to 6149): each is mapped once.
    onStandard("INSERT INTO MAPCHI2018 (LOAI_MA, MA_CU, MA_MOI) VALUES ('MUC', '6101', '6102')");
    onStandard("INSERT INTO MAPCHI2018 (LOAI_MA, MA_CU, MA_MOI) VALUES ('MUC', '6102', '6149')");
    createOk(2018);
    // Without the switch the conversion would stop with NotYear2018, as above.
    vuk::switchWorkingYear(dm, 2018);
    dm.Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) "
        "VALUES (2018, '01', '422460463', 'Quản lý hành chính', 'C')");
    dm.Cnn.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT) VALUES (1, 2018, 'PC')");
    const char* line =
        "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, NHOM_CLK, MA_CLK, NHOM_NO3, MA_NO3, TIEN) "
        "VALUES (2018, 1, %1, '01', '422460463', '11', '%2', 100)";
    // Each arg() fills the lowest placeholder left: first STT_REC0, then the item code.
    dm.Cnn.execute(QString::fromLatin1(line).arg(1).arg("6101"));
    dm.Cnn.execute(QString::fromLatin1(line).arg(2).arg("6102"));
    // A list of codes inside one text: two are mapped, while 6001 has no mapping here and must
    // stay as it is.
    dm.Cnn.execute(
        "INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (2018, 'N1', 'Nhóm', '+6101;+6102;+6001;')");
    const QStringList standardRows = yearRows(0);

    QzMessageLog::instance().clear();
    log.answers.push_back(mrNo);
    EXPECT_EQ(vuk::convertBudgetCodes2018(dm), vuk::ConvertResult::Declined);
    EXPECT_EQ(value("SELECT MA_CLK FROM CTKT_D WHERE STT_REC0 = 1"), "422460463");

    QzMessageLog::instance().clear();
    log.answers.push_back(mrYes);
    vuk::YearRun run;
    ASSERT_EQ(vuk::convertBudgetCodes2018(dm, {}, &run), vuk::ConvertResult::Done)
        << messages().join("\n").toStdString();
    EXPECT_EQ(run.steps.size(), 6u);
    EXPECT_EQ(messages(),
              (QStringList{"Có chắc chắn chuyển dữ liệu sang MLNS mới không?", "Đã thực hiện xong"}));
    // The leading 422 stays and 460463 becomes 340341, as the map's CLK row says.
    EXPECT_EQ(value("SELECT MA_CLK FROM CTKT_D WHERE STT_REC0 = 1"), "422340341");
    EXPECT_EQ(value("SELECT MA_NO3 FROM CTKT_D WHERE STT_REC0 = 1"), "6102");
    EXPECT_EQ(value("SELECT MA_NO3 FROM CTKT_D WHERE STT_REC0 = 2"), "6149");
    EXPECT_EQ(value("SELECT MUC FROM DMNMUC WHERE NAM = 2018 AND MA_HIEU = 'N1'"), "+6102;+6149;+6001;");
    // The new code carries its own name, not that of the old row, and MUC_OLD records the code it
    // came from.
    EXPECT_EQ(value("SELECT TEN_HIEU || '/' || MUC_OLD FROM DM WHERE NAM = 2018 AND STT_NH = '01' AND "
                    "MA_HIEU = '422340341'"),
              "Quản lý nhà nước/422460463");
    // Old codes are kept, marked unused unless they are also a new code.
    EXPECT_EQ(value("SELECT KHONG_SD FROM DM WHERE NAM = 2018 AND STT_NH = '01' AND MA_HIEU = '422460463'"),
              "1");
    // 6101 is just an old code, so it is marked; 6102 is also the new code of 6101, so it stays in
    // use.
    EXPECT_EQ(value("SELECT KHONG_SD FROM DM WHERE NAM = 2018 AND STT_NH = '11' AND MA_HIEU = '6101'"), "1");
    EXPECT_EQ(value("SELECT KHONG_SD FROM DM WHERE NAM = 2018 AND STT_NH = '11' AND MA_HIEU = '6102'"), "0");
    EXPECT_EQ(yearRows(0), standardRows);

    // A second run is refused, by the program and by the procedure itself.
    QzMessageLog::instance().clear();
    log.answers.push_back(mrYes);
    EXPECT_EQ(vuk::convertBudgetCodes2018(dm), vuk::ConvertResult::AlreadyConverted);
    EXPECT_EQ(messages().last(), "Dữ liệu năm này đã được chuyển sang MLNS mới");
    // Calls the procedure directly, past the program's own check.
    EXPECT_THROW(dm.Cnn.executeProcedure("PCONVERTML", {{"PNAM", 2018}}), fb::Error);
    // A second mapping would have moved this line on from 6102 to 6149.
    EXPECT_EQ(value("SELECT MA_NO3 FROM CTKT_D WHERE STT_REC0 = 1"), "6102");
}

TEST_F(WorkingYearTest, ConversionNeedsTheCodeMap)
{
    vuk::switchWorkingYear(dm, 2018);
    // Firebird refuses to drop a table that a procedure still uses, so the procedure goes first.
    dm.Cnn.execute("DROP PROCEDURE PCONVERTML");
    dm.Cnn.execute("DROP TABLE MAPCHI2018");
    QzMessageLog::instance().clear();
    QzMessageLog::instance().answers.push_back(mrYes);
    EXPECT_EQ(vuk::convertBudgetCodes2018(dm), vuk::ConvertResult::NoStructure);
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1],
              "TRước khi chạy chức năng này phải chạy lần lượt các chức năng sau:\r"
              "   1. \"Hệ thống\\Kiểm tra cấu trúc các bảng\"\r"
              "   2. \"Hệ thống\\Tạo năm làm việc mới\" để tạo năm 2018");
}

// A database made before the year procedures existed: year creation brings the structure in line
// first, then the code map's rows come with the standard rows.
TEST_F(WorkingYearTest, AnOlderDatabaseGetsTheStructureCheckBeforeTheYear)
{
    // The order matters: procedures go before the tables and exceptions they may depend on, as
    // Firebird refuses to drop an object still in use.
    for (const char* sql :
         {"DROP PROCEDURE PCONVERTML", "DROP PROCEDURE PCHECKCHUAN", "DROP PROCEDURE PNAMMOI",
          "DROP PROCEDURE PCHECKCHUAN_DM", "DROP PROCEDURE PCHECKCHUAN_DMNH", "DROP PROCEDURE PCOPYNAM_BANG",
          "DROP TABLE MAPCHI2018", "DROP TABLE TMPCONVERTML", "DROP EXCEPTION E_DA_CHUYEN_MLNS",
          "DROP EXCEPTION E_BANG_NAM"})
        dm.Cnn.execute(sql);
    int checks = 0;
    // Stands in for the program's structure check: it counts its calls and copies the standard
    // database's structure into the main one.
    dm.runStructureCheck = [&] {
        ++checks;
        fb::Connection standard;
        standard.setDatabase(dir.file("DATA/CHUAN.FDB"));
        standard.setUser("SYSDBA");
        standard.open();
        const StructureSync::Result r = StructureSync(standard, dm.Cnn).apply();
        EXPECT_TRUE(r.ok()) << r.errors.join("\n").toStdString();
    };
    createOk(2030);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(yearRows(2030), yearRows(0));
    EXPECT_EQ(value("SELECT MA_MOI FROM MAPCHI2018 WHERE LOAI_MA = 'CLK' AND MA_CU = '460463'"), "340341");
    // Once the map exists the check is not run again.
    createOk(2031);
    EXPECT_EQ(checks, 1);
}

}  // namespace

namespace {

// Over a server the standard database is read through a second attachment with the configured
// administrator password.
TEST(WorkingYearServerTest, YearCreationOverTheServerAndThroughAUserLogin)
{
    VUK_REQUIRE_SERVER();
    qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
    ProgramDir dir;
    dir.writeFile(
        "server.txt",
        ("SERVERIP:" + vuk::test::serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
    QzMessageLog::instance().clear();
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    // Makes sure the server is really in use; otherwise the rest would pass on the local path.
    ASSERT_FALSE(dm.localhost);
    QzMessageLog::instance().clear();
    const vuk::YearRun run = vuk::createWorkingYear(dm, 2030);
    EXPECT_TRUE(run.ok()) << QzMessageLog::instance().messages().join("\n").toStdString();
    const auto n = dm.Cnn.selectOne("SELECT COUNT(*) FROM DMTK WHERE NAM = 2030");
    ASSERT_TRUE(n);
    EXPECT_GT(n->value(0).toInt64(), 100);

    // The procedures' dynamic statements run with the rights of a per-user login's role.
    const QString login = "UD_NAM" + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    // Base 36 gives digits and lower-case letters, so the password needs no escaping inside the
    // quoted SQL.
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    dm.Cnn.execute("CREATE USER " + login + " PASSWORD '" + password + "'");
    // Drops the login however the test ends, a failed ASSERT included. Errors are swallowed
    // because an exception leaving a destructor would end the program. Declared after dm, it is
    // destroyed while the connection still exists.
    struct DropUser {
        fb::Connection& c;
        QString name;
        ~DropUser()
        {
            try {
                c.execute("DROP USER " + name);
            } catch (...) {
            }
        }
    } dropUser{dm.Cnn, login};
    dm.Cnn.execute("INSERT INTO SYSUSER (USERNAME) VALUES (:U)", {{"U", login}});
    // USERS takes the name without its first three characters: UD_NAM123456 is stored as
    // NAM123456.
    dm.Cnn.execute("INSERT INTO USERS (USERNAME) VALUES (:U)", {{"U", login.mid(3)}});
    dm.Cnn.executeProcedure("PGRANT");
    dm.Cnn.executeProcedure("PCHECKUSERS");
    fb::Connection user;
    user.setHost(vuk::test::serverHost());
    user.setDatabase(dir.mainDb());
    user.setUser(login);
    user.setPassword(password);
    user.setRole("VUK_USER");
    user.open();
    user.executeProcedure("PNAMMOI", {{"PNAM", 2031}});
    user.executeProcedure("PCHECKCHUAN", {{"PNAM", 2031}, {"PCNNSTR", vuk::standardDatabasePath(dm)}});
    // The user's run must give 2031 as many accounts as the administrator's run gave 2030.
    EXPECT_EQ(user.selectOne("SELECT COUNT(*) FROM DMTK WHERE NAM = 2031")->value(0).toInt64(),
              n->value(0).toInt64());
    user.close();
}

}  // namespace

// The standard databases as the build ships them: the standard rows of the standard year, the keys
// that refuse deleting a code still in use, and the procedures of the application core.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

// Firebird's ISC code for a violated foreign key; the next constant is its code for an exception
// raised from PSQL code. failCode() returns these numbers, so a test can tell which of the two
// guards refused a statement.
constexpr long kForeignKey = 335544466;
constexpr long kUserException = 335544517;
// The shipped rows carry year 0. Many statements below write NAM = 0 out as a literal, so changing
// this constant alone would leave them behind.
constexpr int kStandardYear = 0;

// GoogleTest builds a new fixture object for each test, so a test gets its own ProgramDir and
// connection and may delete or insert rows freely.
class StandardDb : public ::testing::Test {
protected:
    void SetUp() override { open(db, dir.mainDb()); }

    // Static and given the connection to open, so that tests can also use it on the menu and
    // backup databases with connections of their own.
    static void open(fb::Connection& c, const QString& path)
    {
        c.setDatabase(path);
        c.setUser("SYSDBA");
        c.open();
    }

    // Runs the query and returns its first column, one entry per row in the order the database
    // gave. Values are trimmed because CHAR columns come back padded with blanks, which would
    // break the comparisons with literals. No rows give an empty list.
    QStringList column(const QString& sql, const fb::Params& params = {})
    {
        fb::Statement st(db, sql);
        st.setParams(params);
        st.execute();
        QStringList out;
        while (st.fetch()) out << st.value(0).toString().trimmed();
        return out;
    }

    // Dereferences the row without a check, so the SQL must yield one; a SELECT COUNT(*) without
    // grouping does so even for an empty table.
    long long count(const QString& sql, const fb::Params& params = {})
    {
        return db.selectOne(sql, params)->value(0).toInt64();
    }

    // The ISC code of the error a statement raises, 0 when it succeeds.
    long failCode(const QString& sql, const fb::Params& params = {})
    {
        // A statement that returns 0 has really taken effect, and later statements of the same
        // test see the result. Exceptions of other types are not caught here and fail the test.
        try {
            db.execute(sql, params);
        } catch (const fb::Error& e) {
            return e.iscCode();
        }
        return 0;
    }

    // Declared before db because members are destroyed in reverse order: the connection goes
    // first, then the directory its database lies in.
    ProgramDir dir;
    fb::Connection db;
};

TEST_F(StandardDb, ChartOfAccountsIsCompleteAndConsistent)
{
    const QStringList codes =
        column("SELECT MA_HIEU FROM DMTK WHERE NAM = :NAM ORDER BY MA_HIEU", {{"NAM", kStandardYear}});
    // The set serves the lookups by exact code, of the names below and of each row's parent; the
    // list is kept for the prefix scan.
    const QSet<QString> all(codes.begin(), codes.end());
    for (const char* main :
         {"111",   "1111",   "1112",   "112",   "1121", "152",   "153",    "211",    "214",   "241",  "311",
          "312",   "331",    "332",    "3324",  "333",  "3332",  "334",    "336",    "33611", "337",  "341",
          "421",   "431",    "441",    "461",   "4611", "4612",  "46121",  "461211", "462",   "466",  "511",
          "5111",  "531",    "631",    "661",   "6612", "66121", "661211", "662",    "N001",  "N005", "N008",
          "N0081", "N00811", "N00812", "N0082", "N009", "N0091", "N0092"})
        EXPECT_TRUE(all.contains(main)) << main;

    fb::Statement st(db,
                     "SELECT MA_HIEU, LOAI_TK, BAC_TK, TRONG_BANG, TK_DU_NCL, TDDT, NH_DT, TDKM, NH_KM, "
                     "TDCTK, NH_CTK, TEN_HIEU FROM DMTK WHERE NAM = :NAM");
    st.setParam("NAM", kStandardYear);
    st.execute();
    while (st.fetch()) {
        const QString tk = st.value(0).toString();
        // off-balance accounts are written with a leading N: N001 is a first-level account
        const bool offBalance = tk.startsWith('N');
        // A parent is the code without its last character: 1111 needs 111, and N0081 needs N008.
        // Codes of three characters, or four with the leading N, are the roots and have none to
        // look for.
        if (tk.size() > (offBalance ? 4 : 3)) {
            EXPECT_TRUE(all.contains(tk.left(tk.size() - 1))) << "parent of " << tk.toStdString();
        }
        // The length comparison keeps an account from counting as its own child. Descendants at
        // any depth count, so 661 has children through 6612 as well as through 661211.
        const bool hasChildren = std::any_of(codes.begin(), codes.end(), [&](const QString& other) {
            return other.size() > tk.size() && other.startsWith(tk);
        });
        // LOAI_TK must be T for an account with accounts below it and C for one without.
        EXPECT_EQ(st.value(1).toString(), hasChildren ? "T" : "C") << tk.toStdString();
        // The level follows from the length of the code: 111 is level 1 and 661211 level 4. The
        // leading N is counted too, so N001 is stored with level 2.
        EXPECT_EQ(st.value(2).toInt64(), tk.size() - 2) << tk.toStdString();
        EXPECT_EQ(st.value(3).toInt64(), offBalance ? 2 : 1) << tk.toStdString();
        EXPECT_TRUE(QString("NCLTK").contains(st.value(4).toString())) << tk.toStdString();
        // The indices follow the SELECT list: 5, 7 and 9 are TDDT, TDKM and TDCTK, and the column
        // after each is its group. Reordering the list would silently pair the wrong columns.
        for (int flag : {5, 7, 9}) {  // a detail flag 'C' exactly when it names a group
            EXPECT_EQ(st.value(flag).toString() == "C", !st.value(flag + 1).isNull()) << tk.toStdString();
        }
        EXPECT_FALSE(st.value(11).toString().trimmed().isEmpty()) << tk.toStdString();
    }
}

TEST_F(StandardDb, SystemParametersPointAtTheAnalyticGroups)
{
    const QStringList names =
        column("SELECT NAME FROM SYSVAR WHERE NAM = :NAM ORDER BY NAME", {{"NAM", kStandardYear}});
    for (const char* read :
         {"M_TEN_CQ1", "M_TEN_CQ2", "M_TEN_CQ3", "NLB",       "TEN_NLB",  "KTT",      "TEN_KTT",
          "TTDV",      "TTDVCT",    "TEN_TTDV",  "TEN_TQ",    "DIA_CHI",  "MSDVSDNS", "MSDVSDNS2",
          "MSNS",      "MA_DBHC",   "MST",       "NHOM_TK",   "NHOM_CLK", "NHOM_DV",  "NHOM_CTMT",
          "NHOM_NV",   "NHOM_HDSN", "NHOM_MUCC", "NHOM_MUCT", "NHOM_NKP", "NHOM_NTN", "MCHUONG_BC",
          "INPHIEUTT", "LOAIDVX",   "PPGIA",     "NHOM_PB",   "NHOM_ATM", "DKLUONG",  "CLK_DV",
          "MLTT",      "NGAYLV",    "NGAYLVOD"})
        EXPECT_TRUE(names.contains(read)) << read;

    // The numeric reads look a name up by prefix in NAME order: a name that begins another one must be
    // shipped itself, or the lookup would return the longer name's value.
    for (const QString& a : names)
        for (const QString& b : names)
            if (a != b && b.startsWith(a)) {
                // TTDV begins TTDVCT, so it has to stand earlier in the list. The order checked is
                // the one ORDER BY gave in the database, which is the order a prefix lookup meets.
                EXPECT_LT(names.indexOf(a), names.indexOf(b)) << a.toStdString();
            }

    // Collects the offenders instead of counting them, so a failure names the variables. A NHOM_
    // variable is listed when its trimmed value is not the number of a group of the same year.
    const QStringList groups = column(
        "SELECT S.NAME FROM SYSVAR S WHERE S.NAM = :NAM AND S.NAME STARTING WITH 'NHOM_' AND NOT EXISTS "
        "(SELECT 1 FROM DMNH G WHERE G.NAM = S.NAM AND G.STT_NH = TRIM(S.VARVALUE))",
        {{"NAM", kStandardYear}});
    EXPECT_TRUE(groups.isEmpty()) << groups.join(", ").toStdString();
    // The fixed groups the reports read: funding sources and expenditure items.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM = 0 AND STT_NH IN ('11', '22')"), 2);
    // The group itself is not enough: at least one of its codes must have CHITIET = 'C'.
    EXPECT_GT(count("SELECT COUNT(*) FROM DM WHERE NAM = 0 AND STT_NH = '11' AND CHITIET = 'C'"), 0);
}

TEST_F(StandardDb, ShipsVoucherTypesCurrenciesAndOneAdministratorWithoutPassword)
{
    // Voucher types are checked by containment, so more may be shipped; the currencies and users
    // below are compared as whole lists, so an extra one fails.
    const QStringList types = column("SELECT MA_CT FROM DMCT WHERE NAM = 0");
    for (const char* t : {"PT", "PC", "D08", "KCP", "KCQ"}) EXPECT_TRUE(types.contains(t)) << t;
    EXPECT_EQ(column("SELECT MA_HIEU FROM DMTTE WHERE NAM = 0 ORDER BY MA_HIEU"),
              QStringList({"USD", "VND"}));

    EXPECT_EQ(column("SELECT USERNAME FROM USERS"), QStringList({"ADMIN"}));
    auto admin = db.selectOne("SELECT USERADMIN, USERPASS, DEV FROM USERS");
    EXPECT_EQ(admin->value(0).toInt64(), 1);
    // The password has to be NULL; a stored empty string would not pass.
    EXPECT_TRUE(admin->value(1).isNull());
    EXPECT_EQ(admin->value(2).toInt64(), 0);
    EXPECT_GT(count("SELECT COUNT(*) FROM DMDVSD"), 0);
}

TEST_F(StandardDb, MenuTreeHoldsTheMenuItems)
{
    // The menu lies in a database of its own, so it needs a second connection besides the
    // fixture's db.
    fb::Connection nam;
    open(nam, dir.namDb());
    // One scan yields three figures: the rows, those without a parent, and those whose PID matches
    // no ID. The last catches items that could not be reached from the top of the tree.
    auto row = nam.selectOne(
        "SELECT COUNT(*) AS N, SUM(IIF(PID IS NULL, 1, 0)) AS TOPS, "
        "SUM(IIF(PID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM MENU P WHERE P.ID = M.PID), 1, 0)) AS ORPHANS "
        "FROM MENU M");
    EXPECT_GT(row->value(0).toInt64(), 90);
    EXPECT_EQ(row->value(1).toInt64(), 5);  // Hệ thống, Số liệu, Mã hiệu, Báo biểu, Trợ giúp
    EXPECT_EQ(row->value(2).toInt64(), 0);
}

TEST_F(StandardDb, BackupHistoryTakesItsKeyFromTheGenerator)
{
    fb::Connection bk;
    open(bk, dir.bkhisDb());
    // ID is left out on purpose, so a value found in it afterwards must have been filled in by the
    // database.
    bk.execute("INSERT INTO HISTORY (NGAY, PATH, NAM) VALUES (CURRENT_DATE, 'D:\\DLVUKUNI', 2026)");
    EXPECT_FALSE(bk.selectOne("SELECT ID FROM HISTORY")->value(0).isNull());
}

// A voucher of the standard year using a debit account, a credit account with two details, a voucher
// type, a currency and the funding nature.
class Journal : public StandardDb {
protected:
    // The base SetUp has to run first, since it opens the connection these inserts use.
    void SetUp() override
    {
        StandardDb::SetUp();
        // The header goes in before its line, because the line refers to it through STT_REC.
        db.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (1, 0, 'PC', '41')");
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO2, MA_NO2, NHOM_NO3, MA_NO3, TK_CO, "
            "MA_TTE, NHOM_NV, MA_NV, TIEN) VALUES (0, 1, 2, '661211', '22', '12', '11', '6001', '1111', "
            "'VND', '03', '1', 1000000)");
    }
};

TEST_F(Journal, DeletingACodeStillUsedFailsWithTheForeignKeyError)
{
    struct Case {
        const char* sql;
        long code;
    };
    // The cases run in order on one database. The refused statements change nothing, so the
    // voucher keeps holding its codes, while the three that expect 0 really remove their rows.
    const Case cases[] = {
        {"DELETE FROM DMTK WHERE NAM = 0 AND MA_HIEU = '661211'", kForeignKey},
        {"DELETE FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1111'", kForeignKey},
        {"DELETE FROM DM WHERE NAM = 0 AND STT_NH = '11' AND MA_HIEU = '6001'", kForeignKey},
        {"DELETE FROM DM WHERE NAM = 0 AND STT_NH = '22' AND MA_HIEU = '12'", kForeignKey},
        {"DELETE FROM DM WHERE NAM = 0 AND STT_NH = '03' AND MA_HIEU = '1'", kForeignKey},
        {"UPDATE DM SET MA_HIEU = '6001X' WHERE NAM = 0 AND STT_NH = '11' AND MA_HIEU = '6001'", kForeignKey},
        {"DELETE FROM DMCT WHERE NAM = 0 AND MA_CT = 'PC'", kForeignKey},
        {"DELETE FROM DMTTE WHERE NAM = 0 AND MA_HIEU = 'VND'", kForeignKey},
        {"DELETE FROM DMNH WHERE NAM = 0 AND STT_NH = '11'", kForeignKey},  // group that has codes
        // Codes of the same group that no voucher uses go.
        {"DELETE FROM DM WHERE NAM = 0 AND STT_NH = '11' AND MA_HIEU = '6003'", 0},
        {"DELETE FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1113'", 0},
        {"DELETE FROM DMCT WHERE NAM = 0 AND MA_CT = 'PT'", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(failCode(c.sql), c.code) << c.sql;

    // A code of another year is not held by this year's voucher.
    db.execute("INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG) VALUES (2026, '11', 'Mục', 'Mục')");
    // The group row of 2026 has to exist before this one, since codes depend on their group: the
    // case above shows that a group with codes cannot be deleted. The year is part of the key, so
    // this 6001 is a different code from the one the voucher uses.
    db.execute("INSERT INTO DM (NAM, STT_NH, MA_HIEU, CHITIET) VALUES (2026, '11', '6001', 'C')");
    EXPECT_EQ(failCode("DELETE FROM DM WHERE NAM = 2026 AND STT_NH = '11' AND MA_HIEU = '6001'"), 0);
    // A line cannot name a code its year does not hold.
    EXPECT_EQ(failCode("UPDATE CTKT_D SET MA_NO3 = '6003' WHERE STT_REC0 = 2"), kForeignKey);
}

// The optimizer plans the books on the indices' selectivity, which the engine never recomputes by
// itself: the run after a bulk load brings it to what the lines hold.
TEST_F(Journal, StatisticsRunBringsTheJournalIndicesToTheirLines)
{
    // Reads the stored figure from the system table. For an index it is one divided by the number
    // of distinct keys, so 0.1 stands for ten different keys.
    const auto selectivity = [&](const char* index) {
        return db
            .selectOne("SELECT RDB$STATISTICS FROM RDB$INDICES WHERE RDB$INDEX_NAME = :I", {{"I", index}})
            ->value(0)
            .toDouble();
    };
    // Adds nine vouchers, I = 2 to 10, with keys 20 to 100 and one line each. Even numbers debit
    // 1111 and odd ones 1121, and the credit is 3311 throughout. With the fixture's voucher that
    // makes ten.
    db.execute(R"(EXECUTE BLOCK AS DECLARE I INTEGER = 2; BEGIN
        WHILE (I <= 10) DO BEGIN
          INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (:I * 10, 0, 'PC', :I);
          INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN)
            VALUES (0, :I * 10, :I * 10 + 1, IIF(MOD(:I, 2) = 0, '1111', '1121'), '3311', 1);
          I = I + 1; END END)");
    db.executeProcedure("PTHONGKE");
    // Ten vouchers of one line each; the debit side holds three accounts (661211, 1111, 1121) of one year.
    EXPECT_NEAR(selectivity("PK_CTKT_H"), 0.1, 1e-6);
    // Ten lines, each under a different header, give ten distinct keys and so 1/10.
    EXPECT_NEAR(selectivity("FK_CTKT_D_H"), 0.1, 1e-6);
    EXPECT_NEAR(selectivity("FK_CTKT_D_TK_NO"), 1.0 / 3, 1e-6);
    // The credit side holds two accounts, 1111 from the fixture's line and 3311 from the nine
    // added ones, hence 1/2.
    EXPECT_NEAR(selectivity("FK_CTKT_D_TK_CO"), 0.5, 1e-6);
}

TEST_F(Journal, DeletingAVoucherDeletesItsLines)
{
    db.execute("DELETE FROM CTKT_H WHERE STT_REC = 1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D"), 0);
    // The account was held by the voucher's line alone, so it can go once the line has gone with
    // its header.
    EXPECT_EQ(failCode("DELETE FROM DMTK WHERE NAM = 0 AND MA_HIEU = '661211'"), 0);
}

TEST_F(StandardDb, CodesNamedInCodeListsCannotBeDeleted)
{
    // Here the codes stand inside a text such as '+6000;+6100;', which a foreign key cannot cover.
    // The refusal therefore comes from code in the database and arrives as kUserException.
    db.execute("INSERT INTO KBNKP (ID, NAM, MA1, MA2) VALUES (1, 0, '+12;', '+13;')");
    db.execute("INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (0, 'N1', 'Nhóm 1', '+6000;+6100;')");
    EXPECT_EQ(failCode("DELETE FROM DM WHERE NAM = 0 AND STT_NH = '22' AND MA_HIEU = '13'"), kUserException);
    EXPECT_EQ(failCode("DELETE FROM DM WHERE NAM = 0 AND STT_NH = '11' AND MA_HIEU = '6100'"),
              kUserException);
    // Code 14 belongs to the same group but stands in neither list, so it goes. The next line
    // shows that a listed code may still have its name changed.
    EXPECT_EQ(failCode("DELETE FROM DM WHERE NAM = 0 AND STT_NH = '22' AND MA_HIEU = '14'"), 0);
    EXPECT_EQ(failCode("UPDATE DM SET TEN_HIEU = 'x' WHERE NAM = 0 AND STT_NH = '22' AND MA_HIEU = '13'"), 0);
}

TEST_F(StandardDb, GetMaxCtGivesTheHighestNumberOfTheTypeAndRefusesOtherTables)
{
    // The table name travels as an ordinary parameter value, and a null type asks for the highest
    // number over all voucher types.
    const auto maxSoCt = [&](const fb::Value& table, const fb::Value& type) {
        return db
            .selectOne("select maxSo_Ct as maxsoCt from getmaxct(:pnam, :pct, :pma_ct)",
                       {{"pnam", kStandardYear}, {"pct", table}, {"pma_ct", type}})
            ->value(0);
    };
    EXPECT_TRUE(maxSoCt("ctkt_h", "PC").isNull());
    // Keeps rising through the whole test, so STT_REC stays unique even after the loop below has
    // deleted rows.
    int key = 1;
    for (const char* so : {"9", "41", "A100", "7"})
        db.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (:K, 0, 'PC', :SO)",
                   {{"K", key++}, {"SO", so}});
    db.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (:K, 0, 'PT', '100')", {{"K", key++}});
    // SO_CT is text, yet the comparison is numeric: as text, 9 would beat 41. The odd spelling of
    // the table name shows that its case does not matter.
    EXPECT_EQ(maxSoCt("Ctkt_h", "PC").toInt64(), 41);  // "A100" is not a number
    EXPECT_EQ(maxSoCt("ctkt_h", nullptr).toInt64(), 100);
    EXPECT_TRUE(maxSoCt("ctkt_h", "BN").isNull());

    // numbers written every way a user might: only whole numbers of ASCII digits count
    const struct {
        // Blanks around a number and leading zeros are tolerated (" 15" counts as 15, "0012" as
        // 12), but a sign or a letter disqualifies the entry. The last case exceeds 32 bits, hence
        // the 64-bit field below.
        std::vector<const char*> numbers;
        qint64 highest;  // -1: none
    } cases[] = {
        {{"9", "10", "2"}, 10},
        {{"007", "12 ", " 15"}, 15},
        {{"0012", "3"}, 12},
        {{"12A", "5"}, 5},
        {{"1905770X", "ABCDEFGHIJ", "-7", "+8", "3"}, 3},
        {{"\u0663\u0664", "\uff19", "2"}, 2},  // Arabic-Indic and full-width digits
        {{"", "0"}, 0},
        {{"", "   "}, -1},
        {{"9999999999", "10"}, 9999999999},
    };
    for (const auto& c : cases) {
        // Clears the previous case's BN vouchers and leaves PC and PT alone, so the number 100 of
        // type PT remains as the floor for the query over all types.
        db.execute("DELETE FROM CTKT_H WHERE NAM = 0 AND MA_CT = 'BN'");
        for (const char* so : c.numbers)
            db.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (:K, 0, 'BN', :SO)",
                       {{"K", key++}, {"SO", QString::fromUtf8(so)}});
        const fb::Value got = maxSoCt("ctkt_h", "BN");
        EXPECT_EQ(got.isNull() ? -1 : got.toInt64(), c.highest) << c.numbers[0] << " ...";
        // With a null type the PT voucher's 100 wins over the smaller cases; 9999999999 is the one
        // case that exceeds it.
        EXPECT_EQ(maxSoCt("ctkt_h", nullptr).toInt64(), std::max<qint64>(c.highest, 100))
            << c.numbers[0] << " ...";
    }

    // The name is matched as a whole: other tables are refused, and so is a text that merely
    // begins with ctkt_h. Reaching ADD_FAILURE means the procedure accepted the name.
    for (const char* bad : {"DMTK", "CTKT_D", "ctkt_h where 1=1", "", "RDB$DATABASE"}) {
        try {
            maxSoCt(bad, "PC");
            ADD_FAILURE() << bad;
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.iscCode(), kUserException) << bad;
        }
    }
}

TEST_F(StandardDb, PostingVoucherIsLockedOnceAVoucherIsFiledUnderIt)
{
    db.execute(
        "INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NOCO, TK) VALUES (0, '01', 'CTGS 01', 'N', '1111')");
    // Asks the procedure whether a voucher is filed under the given number: 0 before the insert
    // below, 1 after it.
    const auto coCtgs = [&](const char* so) {
        return db
            .selectOne("select CO_CTGS from CHECKCTGSCTU(:PNAM, :PSO_CTGS)", {{"PNAM", 0}, {"PSO_CTGS", so}})
            ->value(0)
            .toInt64();
    };
    EXPECT_EQ(coCtgs("01"), 0);
    db.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, SO_CTGS) VALUES (1, 0, 'PC', '1', '01')");
    EXPECT_EQ(coCtgs("01"), 1);
    EXPECT_EQ(failCode("DELETE FROM DMCTGS WHERE NAM = 0 AND MA_HIEU = '01'"), kForeignKey);
}

TEST_F(StandardDb, UserRoleGetsEveryObjectAndFollowsTheUsers)
{
    db.executeProcedure("PGRANT");
    // Joins three searches into one list of names: tables and views without the D (delete)
    // privilege for VUK_USER, procedures without X (execute) and generators without G (usage).
    // System objects are left out, and an empty list means nothing was skipped.
    const QStringList missing = column(
        "SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
        "AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER = 'VUK_USER' AND "
        "P.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND P.RDB$PRIVILEGE = 'D') "
        "UNION ALL SELECT TRIM(X.RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES X WHERE COALESCE(X.RDB$SYSTEM_FLAG, "
        "0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER = 'VUK_USER' AND "
        "P.RDB$RELATION_NAME = X.RDB$PROCEDURE_NAME AND P.RDB$PRIVILEGE = 'X') "
        "UNION ALL SELECT TRIM(G.RDB$GENERATOR_NAME) FROM RDB$GENERATORS G WHERE COALESCE(G.RDB$SYSTEM_FLAG, "
        "0) = 0 AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P WHERE P.RDB$USER = 'VUK_USER' AND "
        "P.RDB$RELATION_NAME = G.RDB$GENERATOR_NAME AND P.RDB$PRIVILEGE = 'G')");
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();

    // Privilege M marks membership of a role. The lambda queries anew on every call, so it shows
    // the state after the latest PCHECKUSERS.
    const auto members = [&] {
        return column(
            "SELECT TRIM(RDB$USER) FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = 'VUK_USER' AND "
            "RDB$PRIVILEGE = 'M' AND RDB$USER STARTING WITH 'UD_' ORDER BY 1");
    };
    db.execute("INSERT INTO USERS (USERNAME, USERGROUP) VALUES ('KETOAN', 'KT')");
    // A login is matched to a user by its name behind UD_. UD_OTHER has no row in USERS and so
    // must not receive the role.
    for (const char* login : {"UD_ADMIN", "UD_KETOAN", "UD_OTHER"})  // the server's logins
        db.execute("INSERT INTO SYSUSER (USERNAME) VALUES (:U)", {{"U", login}});
    db.executeProcedure("PCHECKUSERS");
    EXPECT_EQ(members(), QStringList({"UD_ADMIN", "UD_KETOAN"}));

    // The login UD_KETOAN stays in SYSUSER, so what makes the second run take the role away is the
    // vanished USERS row.
    db.execute("DELETE FROM USERS WHERE USERNAME = 'KETOAN'");
    db.executeProcedure("PCHECKUSERS");
    EXPECT_EQ(members(), QStringList({"UD_ADMIN"}));

    db.executeProcedure("PDELSYSUSER");
    EXPECT_EQ(count("SELECT COUNT(*) FROM SYSUSER"), 0);
}

// Server mode: an ordinary user's server login works through the role, and only through it.
TEST_F(StandardDb, PerUserLoginWorksThroughTheRole)
{
    VUK_REQUIRE_SERVER();
    // The fixture's own connection to this database is closed before dba opens the same one
    // through the server.
    db.close();
    fb::Connection dba;
    dba.setHost(vuk::test::serverHost());
    dba.setDatabase(dir.mainDb());
    dba.setUser("SYSDBA");
    dba.setPassword(vuk::test::serverDbaPassword());
    dba.open();
    // Logins belong to the server, not to the test's database, so a random suffix keeps separate
    // runs from colliding over one name.
    const QString login = "UD_KT" + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
    // Base 36 yields digits and lower-case letters, so the password cannot contain a quote. That
    // matters because CREATE USER takes no parameters and the text is put straight into the
    // statement.
    const QString password = QString::number(QRandomGenerator::global()->generate64(), 36);
    dba.execute("CREATE USER " + login + " PASSWORD '" + password + "'");
    // Drops the login however the test ends, including by an early return. The object is declared
    // after dba and before user, so it runs once user is gone and while dba still exists. Errors
    // are swallowed because an exception leaving a destructor would end the program.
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
    } dropUser{dba, login};
    // Cuts off the three characters UD_, so a login UD_KT123456 is entered as user KT123456, the
    // name PCHECKUSERS pairs it with.
    dba.execute("INSERT INTO USERS (USERNAME, USERGROUP) VALUES (:U, 'KT')", {{"U", login.mid(3)}});
    dba.execute("INSERT INTO SYSUSER (USERNAME) VALUES (:U)", {{"U", login}});
    // PGRANT gives the rights to the role and PCHECKUSERS gives the role to the login; both must
    // have run before user connects.
    dba.executeProcedure("PGRANT");
    dba.executeProcedure("PCHECKUSERS");

    fb::Connection user;
    user.setHost(vuk::test::serverHost());
    user.setDatabase(dir.mainDb());
    user.setUser(login);
    user.setPassword(password);
    user.setRole("VUK_USER");
    user.open();
    // Drawing the key, inserting the voucher and calling the procedure exercise the role's rights
    // on a generator, a table and a procedure in turn.
    const long long key = user.nextValue("G_ID");
    user.execute("INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT) VALUES (:K, 0, 'PC', '5')", {{"K", key}});
    EXPECT_EQ(user.selectOne("SELECT MAXSO_CT FROM GETMAXCT(0, 'ctkt_h', 'PC')")->value(0).toInt64(), 5);
    // The statistics run after an import by this login keeps the figures it may not change.
    EXPECT_NO_THROW(user.executeProcedure("PTHONGKE"));
    user.close();

    // A role is chosen when connecting, so clearing it takes a new connection. Opening must still
    // succeed; it is the first read of a table that has to be refused.
    user.setRole({});
    user.open();
    try {
        user.selectOne("SELECT COUNT(*) FROM DMTK");
        ADD_FAILURE() << "a login without the role reads the catalogs";
    } catch (const fb::Error& e) {
        EXPECT_TRUE(e.hasCode(335544352)) << e.message().toStdString();  // no permission
    }
}

}  // namespace

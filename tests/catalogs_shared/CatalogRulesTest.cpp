/*
 * Runs the catalog datasets of the data module against a database in a fresh program folder and
 * checks their defaults, refusals, deletions, filters and binding to the working year. A test
 * first calls start, then opens the datasets it needs and drives them as a form would: append or
 * edit, fill fields, post. Results are read from the dataset itself, from the message log and, by
 * plain SQL, from the tables. The log is one shared instance, so it is cleared before a step whose
 * messages are compared. Texts are compared whole and in order, so a changed wording or a changed
 * order of checks shows up here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"
#include "platform/fb/Error.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

// A fresh program folder and a started data module; the working year is `year`, which holds a copy of
// the standard groups (year 0) unless it is the standard year itself.
class CatalogTest : public ::testing::Test {
protected:
    // Has to be the first call of a test, since dm is null until then. The log is emptied at the
    // start so that a failed creation prints its own messages, and at the end so that the test
    // begins with none.
    void start(int year)
    {
        QzMessageLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        // Year 0 already holds the standard groups; copying it onto itself would insert each of
        // them a second time.
        if (year != 0) copyGroups(year);
        dm->M_Nam = static_cast<qint16>(year);
        // SetPNAM hands M_Nam to the datasets, so the year must be assigned before it is called.
        dm->SetPNAM();
        QzMessageLog::instance().clear();
    }
    void copyGroups(int year)
    {
        // The INSERT names no columns, so values go in by position: the SELECT has to keep the
        // column order of DMNH, with :Y standing where NAM belongs.
        dm->Cnn.execute(QStringLiteral("INSERT INTO DMNH SELECT :Y, STT_NH, STT_ME, TEN_NH, TEN_RG, LOAI_NH "
                                       "FROM DMNH WHERE NAM = 0"),
                        {{"Y", year}});
    }
    void sql(const QString& text, const fb::Params& p = {}) { dm->Cnn.execute(text, p); }
    qint64 count(const QString& text, const fb::Params& p = {})
    {
        // The first row is read without a test for its presence, so the query must yield one, as
        // COUNT(*) does even over an empty table.
        return dm->Cnn.selectOne(text, p)->value(0).toInt64();
    }
    static QStringList messages() { return QzMessageLog::instance().messages(); }
    static void clearMessages() { QzMessageLog::instance().clear(); }

    // Posting is refused with exactly this message and the row stays for correction.
    static void expectRefused(ds::Dataset& q, const QString& text)
    {
        clearMessages();
        // The state is remembered rather than assumed, so the check suits an edited row as well as
        // a new one.
        const ds::DatasetState before = q.state();
        EXPECT_THROW(q.post(), fb::Abort) << text.toStdString();
        EXPECT_EQ(messages(), QStringList{text});
        EXPECT_EQ(q.state(), before);
        // A failed EXPECT does not leave the helper, so without this test an empty log would lead
        // to an index out of range.
        if (!QzMessageLog::instance().calls.empty())
            EXPECT_EQ(QzMessageLog::instance().calls[0].caption, QStringLiteral("Chú ý"));
    }

    // Members are destroyed in reverse order, so dm is gone before the folder its module was
    // started in.
    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

void set(ds::Dataset& d, const char* field, const QString& value)
{
    d.field(QString::fromLatin1(field)).setString(value);
}

// --- accounts ---

TEST_F(CatalogTest, NewAccountDefaultsAndStoredLevelAndSide)
{
    // start copies the groups to 2031 but no accounts, so the codes below cannot clash with an
    // existing one.
    start(2031);
    ds::Query& q = dm->qDmtk;
    q.open();
    struct Case {
        const char* tk;
        int trongBang, bac;
    } cases[] = {
        {"0081", 2, 2},  // off the balance sheet: starts with 0
        {"N111", 2, 2},  // off the balance sheet: starts with N
        {"111", 1, 1},
        {" 1112 ", 1, 2},  // blanks do not count for the level
    };
    for (const Case& c : cases) {
        q.append();
        EXPECT_EQ(q.field("NAM").asInt(), 2031);
        EXPECT_EQ(q.field("TK_DU_NCL").asString(), "T");
        EXPECT_EQ(q.field("LOAI_TK").asString(), "C");
        for (const char* f :
             {"TDDT", "TDKM", "TDCTK", "TK_NT", "TDSL", "TINHTON", "TSCD", "LK_DAU", "TK_VAT"})
            EXPECT_EQ(q.field(f).asString(), "K") << f;
        set(q, "MA_HIEU", c.tk);
        set(q, "TEN_HIEU", "Tài khoản thử");
        ASSERT_NO_THROW(q.post()) << messages().join("|").toStdString();
        // The row is sought by the code exactly as typed. " 1112 " is found only because its
        // leading blank was stored, so blanks are ignored for the level but not removed from the
        // code.
        const auto row =
            dm->Cnn.selectOne("SELECT TRONG_BANG, BAC_TK FROM DMTK WHERE NAM = 2031 AND MA_HIEU = :T",
                              {{"T", QString::fromLatin1(c.tk)}});
        ASSERT_TRUE(row) << c.tk;
        EXPECT_EQ(row->value(0).toInt64(), c.trongBang) << c.tk;
        // In these cases the level is the trimmed length less two: 111 has three characters and
        // gives 1, 1112 and 0081 have four and give 2.
        EXPECT_EQ(row->value(1).toInt64(), c.bac) << c.tk;
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(CatalogTest, AccountChecksGiveTheFirstFailingText)
{
    start(2031);
    // A blank flag gives one message of two parts joined by \r: that the field is missing, then
    // this suffix with the letters allowed.
    const QString flag = QStringLiteral(" phải là C hoặc K");
    struct Case {
        std::function<void(ds::Dataset&)> change;
        QString text;
    } cases[] = {
        {[](ds::Dataset& d) { d.field("TK_DU_NCL").clear(); },
         "Dạng số dư phải là N-Dư nợ;C-Dư có,L-Lưỡng tính, T-Triệt tiêu hoặc K-Không có số dư"},
        {[](ds::Dataset& d) { d.field("MA_HIEU").clear(); }, "Chưa vào Số hiệu"},
        {[](ds::Dataset& d) { set(d, "TEN_HIEU", "   "); }, "Chưa vào Tên tài khoản"},
        {[](ds::Dataset& d) { d.field("TDDT").clear(); },
         "Chưa vào Theo dõi chi tiết thứ nhất\rTheo dõi chi tiết thứ nhất" + flag},
        {[](ds::Dataset& d) { set(d, "TDDT", "C"); }, "Chưa vào Nhóm chi tiết thứ nhất"},
        {[](ds::Dataset& d) { d.field("TDKM").clear(); },
         "Chưa vào Theo dõi chi tiết thứ 2\rTheo dõi chi tiết thứ 2" + flag},
        {[](ds::Dataset& d) { set(d, "TDKM", "C"); }, "Chưa vào Nhóm chi tiết thứ 2"},
        {[](ds::Dataset& d) { set(d, "TDCTK", "C"); }, "Chưa vào Nhóm chi tiết thứ 3"},
        {[](ds::Dataset& d) { d.field("TK_NT").clear(); },
         "Chưa vào Theo dõi ngoại tệ\rTheo dõi ngoại tệ" + flag},
        {[](ds::Dataset& d) { d.field("TDSL").clear(); },
         "Chưa vào Theo dõi số lượng\rTheo dõi số lượng" + flag},
        {[](ds::Dataset& d) { d.field("TINHTON").clear(); }, "Chưa vào Tính tồn\rTính tồn" + flag},
        // a detail flag without its group comes before a later blank flag
        {[](ds::Dataset& d) {
             set(d, "TDDT", "C");
             d.field("TK_NT").clear();
         },
         "Chưa vào Nhóm chi tiết thứ nhất"},
    };
    // Both account datasets go through the same cases, so a rule changed for one has to be changed
    // for the other.
    for (ds::Query* q : {&dm->qDmtk, &dm->qDmTkEdit}) {
        q->open();
        for (const Case& c : cases) {
            q->append();
            set(*q, "MA_HIEU", "3399");
            set(*q, "TEN_HIEU", "Tài khoản thử");
            // The row would be accepted as it stands, so the message is due to this one change.
            // Setting TDDT to C, for example, fails because the group it then requires, NH_DT, is
            // still blank.
            c.change(*q);
            expectRefused(*q, c.text);
            // A refused row stays in the dataset, so it has to be dropped before the next case
            // appends its own.
            q->cancel();
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMTK WHERE NAM = 2031"), 0);

    // Blank TSCD, LK_DAU and TK_VAT become 'K'; other letters are stored as typed.
    ds::Query& q = dm->qDmtk;
    q.append();
    set(q, "MA_HIEU", "3399");
    set(q, "TEN_HIEU", "Tài khoản thử");
    q.field("TSCD").clear();
    q.field("LK_DAU").clear();
    set(q, "TDSL", "X");
    set(q, "TDDT", "C");
    set(q, "NH_DT", "01");
    ASSERT_NO_THROW(q.post());
    const auto row =
        dm->Cnn.selectOne("SELECT TSCD, LK_DAU, TDSL FROM DMTK WHERE NAM = 2031 AND MA_HIEU = '3399'");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(0).toString(), "K");
    EXPECT_EQ(row->value(1).toString(), "K");
    EXPECT_EQ(row->value(2).toString(), "X");
    // The looked-up group columns come from qDmnh.
    EXPECT_EQ(q.field("TEN_RG1").asString(), "C/L/K");
    // Group 01 exists in 2031 because start copied it. The test never opens qDmnh itself, so these
    // columns must be filled without the caller doing so.
    EXPECT_EQ(q.field("LOAI_NH1").asInt(), 3);
}

TEST_F(CatalogTest, DuplicateAndUsedAccountsGoThroughTheConnectionsHandler)
{
    // The standard year is used because it already holds account 1111, which serves both as the
    // duplicate and as the account in use.
    start(0);
    ds::Query& q = dm->qDmtk;
    q.open();
    q.append();
    set(q, "MA_HIEU", "1111");
    set(q, "TEN_HIEU", "Trùng");
    // The module's own checks pass here and the database rejects the key, so the exception is
    // fb::Error and not the fb::Abort that expectRefused looks for.
    EXPECT_THROW(q.post(), fb::Error);
    EXPECT_EQ(messages(), QStringList{"Mã đã có"});
    EXPECT_EQ(q.state(), ds::DatasetState::Insert);
    q.cancel();

    // An account a posting voucher names cannot be deleted.
    sql("INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, TK) VALUES (0, 'GS01', 'Chứng từ ghi sổ', '1111')");
    clearMessages();
    ASSERT_TRUE(q.locate("MA_HIEU", {fb::Value("1111")}));
    // The voucher inserted above names 1111 in its TK column, and that reference blocks the
    // deletion.
    EXPECT_THROW(q.remove(), fb::Error);
    EXPECT_EQ(messages(), QStringList{"Không thể xóa được"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1111'"), 1);
}

// --- groups and codes ---

TEST_F(CatalogTest, NewGroupTakesTheFirstFreeNumber)
{
    start(2031);
    ds::Query& g = dm->qDmnh;
    g.open();
    // The standard groups hold 01..13, 22, 34.
    g.append();
    EXPECT_EQ(g.field("STT_NH").asString(), "00");
    EXPECT_EQ(g.field("LOAI_NH").asInt(), 3);
    EXPECT_EQ(g.field("NAM").asInt(), 2031);
    // Both names are blank, yet only the full one is reported: checks stop at the first failure.
    // The same row is then completed and posted.
    expectRefused(g, "Chưa vào Tên nhóm");
    set(g, "TEN_NH", "Nhóm thử");
    expectRefused(g, "Chưa vào Tên rút gọn");
    set(g, "TEN_RG", "Thử");
    ASSERT_NO_THROW(g.post());

    // Another form adds 0B meanwhile: the next new group still finds 0A, read afresh.
    sql("INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG) VALUES (2031, '0B', 'B', 'B')");
    g.append();
    // 00 was posted above and 01 to 09 are standard groups, so 0A is the lowest number left: in
    // the second place letters follow 9, and 0A comes before both 0B and 10.
    EXPECT_EQ(g.field("STT_NH").asString(), "0A");
    g.cancel();
}

TEST_F(CatalogTest, GroupWithCodesCannotBeDeleted)
{
    // Year 0 is needed because copyGroups brings the groups without their codes, and a group
    // without codes would not show this refusal.
    start(0);
    ds::Query& g = dm->qDmnh;
    g.open();
    ASSERT_TRUE(g.locate("STT_NH", {fb::Value("22")}));
    EXPECT_THROW(g.remove(), fb::Abort);
    // The connection's handler speaks first, then the group's own text.
    EXPECT_EQ(messages(), (QStringList{"Không thể xóa được", "Không thể xóa được vì đã có chi tiết"}));
    // The failed deletion must leave the group in the open dataset as well as in the table, which
    // the count below checks.
    EXPECT_TRUE(g.locate("STT_NH", {fb::Value("22")}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM = 0 AND STT_NH = '22'"), 1);
}

TEST_F(CatalogTest, DetailCodeRulesDefaultsAndParentLookup)
{
    start(0);
    // A child group of the C/L/K group, with one heading of its parent to point at.
    sql("INSERT INTO DMNH (NAM, STT_NH, STT_ME, TEN_NH, TEN_RG) VALUES (0, '0X', '01', 'Nhóm con', 'Con')");
    sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '01', 'P1', 'Mã cha', 'K')");
    ds::Query& g = dm->qDmnh;
    ds::Query& c = dm->qDm;
    g.open();
    c.open();
    // The full list is opened before any code is posted, so that finding the new code in it later
    // proves a refresh and not a first load.
    dm->qDmFull.open();
    ASSERT_TRUE(g.locate("STT_NH", {fb::Value("0X")}));
    // The code list follows the current group. P1 belongs to group 01, so the new group 0X shows
    // nothing.
    EXPECT_TRUE(c.isEmpty());

    c.append();
    EXPECT_EQ(c.field("STT_NH").asString(), "0X");
    // STT_NH1 is taken from the STT_ME of the current group, 01 for 0X; it tells in which group a
    // parent code is looked up.
    EXPECT_EQ(c.field("STT_NH1").asString(), "01");
    EXPECT_EQ(c.field("CHITIET").asString(), "C");
    EXPECT_EQ(c.field("NAM").asInt(), 0);

    struct Case {
        const char* ma;
        const char* ten;
        const char* chitiet;
        QString text;  // empty: accepted
    } cases[] = {
        {"", "Tên", "C", "Chưa vào Mã hiệu"},
        {"101", "", "C", "Chưa vào Tên hiệu"},
        {"101", "Tên", "", "Chưa vào Chi tiết\rChi tiết phải là C hoặc K"},
        {"101", "Tên", "C", "Chưa vào thuộc đối tượng"},
        {"100", "Tiêu đề", "K", ""},  // a heading (ends in 0) needs no parent
    };
    // The cases share one appended row: a refusal leaves it open, the next case overwrites its
    // three fields, and the last one posts it.
    for (const Case& k : cases) {
        set(c, "MA_HIEU", k.ma);
        set(c, "TEN_HIEU", k.ten);
        set(c, "CHITIET", k.chitiet);
        if (k.text.isEmpty())
            ASSERT_NO_THROW(c.post()) << messages().join("|").toStdString();
        else
            expectRefused(c, k.text);
    }
    EXPECT_TRUE(dm->qDmFull.locate("STT_NH;MA_HIEU", {fb::Value("0X"), fb::Value("100")}))
        << "the full list is refreshed after a code is posted";

    c.append();
    set(c, "MA_HIEU", "101");
    set(c, "TEN_HIEU", "Mã con");
    set(c, "MA_HIEU1", "P1");
    // Filling MA_HIEU1 is enough to fetch the parent's name, before the row is posted.
    EXPECT_EQ(c.field("TEN_HIEU1").asString(), "Mã cha");
    ASSERT_NO_THROW(c.post());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DM WHERE NAM = 0 AND STT_NH = '0X'"), 2);

    // The filters: only leaf codes, only the children of one parent.
    c.close();
    // A filter parameter is set while the dataset is closed and takes effect when it opens. Of the
    // two codes in 0X, 100 is stored with K, so only 101 is left.
    c.setParam("CHITIET", fb::Value("C"));
    c.open();
    EXPECT_EQ(c.recordCount(), 1);
    c.close();
    // A null parameter switches its filter off, so the parent filter is tried alone. Only 101
    // names P1; 100 was accepted without a parent.
    c.setParam("CHITIET", fb::Value());
    c.setParam("MA_HIEU1", fb::Value("P1"));
    c.open();
    ASSERT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c.field("MA_HIEU").asString(), "101");
    c.close();
    c.setParam("MA_HIEU1", fb::Value());
    c.open();

    // Duplicate code; a code a closing template uses cannot be deleted.
    clearMessages();
    c.append();
    set(c, "MA_HIEU", "100");
    set(c, "TEN_HIEU", "Trùng");
    // 100 ends in 0 and so needs no parent even with the default CHITIET of C. The row therefore
    // passes the module's checks and fails on the duplicate code.
    EXPECT_THROW(c.post(), fb::Error);
    EXPECT_EQ(messages(), QStringList{"Mã đã có"});
    c.cancel();
    sql("INSERT INTO DMKC2 (NAM, MA_HIEU, NHOM_SO1, MA_SO1) VALUES (0, 'KC1', '0X', '101')");
    clearMessages();
    ASSERT_TRUE(c.locate("MA_HIEU", {fb::Value("101")}));
    EXPECT_THROW(c.remove(), fb::Error);
    EXPECT_EQ(messages(), QStringList{"Không thể xóa được"});
}

TEST_F(CatalogTest, LeavingAnEditedCodeAsksWhetherToSave)
{
    start(0);
    ds::Query& full = dm->qDmFull;
    dm->qDmnh.open();
    ASSERT_TRUE(dm->qDmnh.locate("STT_NH", {fb::Value("03")}));
    full.open();
    ASSERT_TRUE(full.locate("STT_NH;MA_HIEU", {fb::Value("03"), fb::Value("1")}));
    full.edit();
    set(full, "TEN_RG", "Sửa 1");
    // This post only puts the change in the cache. The question whether to save comes when the
    // cursor leaves the row.
    full.post();
    // Pending cached change: "No" drops it, "Yes" saves and commits it.
    auto& log = QzMessageLog::instance();
    log.clear();
    // The answer has to be queued before the move, because the question is asked and answered
    // inside next().
    log.answers.push_back(mrNo);
    full.next();
    EXPECT_EQ(messages(), QStringList{"Có ghi lại không"});
    EXPECT_FALSE(full.updatesPending());
    // next() has moved the cursor, so the row must be found again before its old value can be
    // checked.
    ASSERT_TRUE(full.locate("STT_NH;MA_HIEU", {fb::Value("03"), fb::Value("1")}));
    EXPECT_NE(full.field("TEN_RG").asString(), "Sửa 1");

    full.edit();
    set(full, "TEN_RG", "Sửa 2");
    full.post();
    log.clear();
    log.answers.push_back(mrYes);
    full.next();
    EXPECT_FALSE(full.updatesPending());
    // No transaction may stay open: the answer "Yes" has to write the change and also commit it.
    EXPECT_FALSE(dm->Trans.inTransaction());
    EXPECT_EQ(dm->Cnn.selectOne("SELECT TEN_RG FROM DM WHERE NAM = 0 AND STT_NH = '03' AND MA_HIEU = '1'")
                  ->value(0)
                  .toString(),
              "Sửa 2");
}

// --- the other catalogs ---

TEST_F(CatalogTest, DuplicateCodesOfPayeesUnitsAndCurrenciesHaveTheirOwnText)
{
    start(0);
    // These rows go in by SQL before the datasets open; the currency USD needs none, as the
    // standard year holds it.
    sql("INSERT INTO DMDTTT (NAM, MA_HIEU, TEN_HIEU) VALUES (0, 'DT1', 'Người nhận')");
    sql("INSERT INTO DMDV (NAM, MA_HIEU, TEN_HIEU) VALUES (0, 'DV1', 'Đơn vị')");
    struct Case {
        ds::Query* q;
        const char* code;
        QString text;
    } cases[] = {
        {&dm->qDmdttt, "DT1", "Mã đối tượng thanh toán đã có"},
        {&dm->qDmdv, "DV1", "Mã đơn vị đã có"},
        {&dm->qDmtte, "USD", "Mã đơn vị đã có"},
    };
    for (const Case& c : cases) {
        c.q->open();
        clearMessages();
        c.q->append();
        EXPECT_EQ(c.q->field("NAM").asInt(), 0);
        set(*c.q, "MA_HIEU", c.code);
        set(*c.q, "TEN_HIEU", "Trùng");
        EXPECT_THROW(c.q->post(), fb::Abort) << c.code;
        // The connection's handler reports the duplicate first, then the catalog adds its own text
        // and ends with fb::Abort instead of the database error.
        EXPECT_EQ(messages(), (QStringList{"Mã đã có", c.text})) << c.code;
        EXPECT_EQ(c.q->state(), ds::DatasetState::Insert);
        c.q->cancel();
    }
}

TEST_F(CatalogTest, CurrencyAndPostingVoucherRequiredFields)
{
    start(0);
    ds::Query& t = dm->qDmtte;
    t.open();
    t.append();
    expectRefused(t, "Chưa vào Mã ngoại tệ");
    set(t, "MA_HIEU", "JPY");
    expectRefused(t, "Chưa vào Tên ngoại tệ");
    set(t, "TEN_HIEU", "Yên Nhật");
    ASSERT_NO_THROW(t.post());

    ds::Query& g = dm->qDmctgs;
    g.open();
    g.append();
    // The steps stand in the order in which the checks run, and values[i] below belongs to
    // steps[i], so the two arrays and the loop bound of 5 must change together.
    const std::pair<const char*, QString> steps[] = {
        {"MA_HIEU", "Chưa vào Số CTGS"},     {"TEN_HIEU", "Chưa vào Tên chứng từ ghi sổ"},
        {"NGAY_CTGS", "Chưa vào Ngày CTGS"}, {"NOCO", "Chưa vào Ghi nợ hay có"},
        {"TK", "Chưa vào Tài khoản"},
    };
    const QString values[] = {"GS02", "Chứng từ ghi sổ số 2", "31/03/2026", "N", "1111"};
    for (int i = 0; i < 5; ++i) {
        // Each pass posts while field i is still blank, then fills it. With MA_HIEU set, for
        // example, the second pass must complain about TEN_HIEU.
        expectRefused(g, steps[i].second);
        set(g, steps[i].first, values[i]);
    }
    ASSERT_NO_THROW(g.post());
    // The expected name is looked up rather than written out, so the test does not depend on what
    // the standard data calls account 1111.
    EXPECT_EQ(g.field("TEN_TK").asString(),
              dm->qDmtk.lookup({"MA_HIEU"}, {fb::Value("1111")}, "TEN_HIEU").toString());
}

TEST_F(CatalogTest, NewRowDefaultsOfTemplatesAndFundingLists)
{
    start(0);
    dm->qDmkc.open();
    dm->qDmkc.append();
    EXPECT_EQ(dm->qDmkc.field("TY_LE").asInt(), 100);
    EXPECT_EQ(dm->qDmkc.field("NAM").asInt(), 0);
    dm->qDmkc.cancel();
    dm->qDMKC2.open();
    dm->qDMKC2.append();
    EXPECT_EQ(dm->qDMKC2.field("TY_LE").asInt(), 100);
    dm->qDMKC2.cancel();

    ds::Query& k = dm->Qkbnkp;
    k.open();
    k.append();
    // The ID is given when the row is appended, not when it is posted, so it can be read here and
    // must be the one found in the table at the end.
    const qint64 id = k.field("ID").asInt64();
    EXPECT_GT(id, 0);
    k.post();
    k.append();
    EXPECT_GT(k.field("ID").asInt64(), id);
    k.cancel();
    EXPECT_EQ(count("SELECT COUNT(*) FROM KBNKP WHERE ID = :I AND NAM = 0", {{"I", id}}), 1);
}

TEST_F(CatalogTest, VoucherTypesOfANonAdministrator)
{
    start(0);
    sql("INSERT INTO USERS (USERNAME, HO_TEN, USERADMIN, USERGROUP) VALUES ('KT1', 'Kế toán 1', 0, 'KT')");
    sql("INSERT INTO UDMCT (USERNAME, MA_CT, ENABLED) VALUES ('KT1', 'PC', 1)");
    sql("INSERT INTO UDMCT (USERNAME, MA_CT, ENABLED) VALUES ('KT1', 'PT', 0)");
    sql("INSERT INTO UDMCT (USERNAME, MA_CT, ENABLED) VALUES ('KT1', 'D08', 1)");
    ds::Query& q = dm->qDmct;
    auto codes = [&] {
        // Parameters are read on opening, so the dataset is reopened for each list.
        q.close();
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) out << q.field("MA_CT").asString();
        return out;
    };
    // No user named: every type except the generated ones, in STT order.
    EXPECT_EQ(codes(), (QStringList{"PT", "PC", "BC", "BN", "RDT", "TTU", "PN", "PX", "TS", "CTK"}));
    q.setParam("PUSERNAME", fb::Value("KT1"));
    // PT is switched off for this user. D08 is switched on but is also absent from the
    // unrestricted list above, so a permission does not bring it in.
    EXPECT_EQ(codes(), QStringList{"PC"});
    // The user name stays set; the administrator flag alone lifts the restriction and brings back
    // all ten types.
    q.setParam("PUSERADMIN", fb::Value(1));
    EXPECT_EQ(codes().size(), 10);
}

TEST_F(CatalogTest, DatasetsFollowTheWorkingYear)
{
    start(0);
    const int groups0 = static_cast<int>(count("SELECT COUNT(*) FROM DMNH WHERE NAM = 0"));
    dm->qDmnh.open();
    dm->qDmtk.open();
    dm->qDmct.open();
    EXPECT_EQ(dm->qDmnh.recordCount(), groups0);
    EXPECT_GT(dm->qDmtk.recordCount(), 0);

    sql("INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG) VALUES (2032, '01', 'Một', '1')");
    dm->M_Nam = 2032;
    dm->SetPNAM();
    // SetPNAM must close what was open, or rows of the old year would stay on show under the new
    // one. qDm and qDmFull were not opened by this test and must not be opened by the change.
    for (ds::Query* q : {&dm->qDmnh, &dm->qDmtk, &dm->qDmct, &dm->qDm, &dm->qDmFull})
        EXPECT_FALSE(q->isActive()) << q->objectName().toStdString();
    dm->qDmnh.open();
    dm->qDmtk.open();
    dm->qDm.open();
    EXPECT_EQ(dm->qDmnh.recordCount(), 1);
    EXPECT_TRUE(dm->qDmtk.isEmpty());
    dm->qDm.append();
    EXPECT_EQ(dm->qDm.field("NAM").asInt(), 2032);
    // 2032 has the single group 01, which is therefore current when the code is appended.
    EXPECT_EQ(dm->qDm.field("STT_NH").asString(), "01");
    dm->qDm.cancel();

    // Reconnecting re-binds them as well.
    dm->M_Nam = 0;
    // SetPNAM is not called after this change of year: opening the connection has to pass M_Nam
    // on, otherwise qDmnh would still show the one group of 2032.
    dm->Cnn.close();
    dm->Cnn.open();
    dm->qDmnh.open();
    EXPECT_EQ(dm->qDmnh.recordCount(), groups0);
}

}  // namespace

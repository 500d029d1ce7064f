// The other-assets register (copy, list, search) and the movements window over a real database.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "AssetFixture.h"
#include "app/MainForm.h"
#include "assets/TDTSKHACFORM.h"
#include "assets/TSKHACFORM.h"
#include "assets/TimTSForm.h"
#include "controls/DBQZNavigator.h"
#include "forms/base/ViewTimForm.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"

using namespace assettest;

namespace {

// Fixture for the register tests. The four sample cards are not stored in SetUp: a test that needs
// them calls seed() before it creates the form, while the save test leaves them out because it
// reads TSKHAC without a WHERE clause and expects one row.
class OtherAssets : public AssetFixture {
protected:
    // Writes through the field's text form, so one helper serves codes, dates such as "2026-05-02"
    // and amounts such as "1234567.89".
    static void set(ds::Dataset& d, const char* field, const QString& v)
    {
        d.field(QString::fromLatin1(field)).setString(v);
    }
    // Four cards: A (cost 150, PB1, type 3, March), B (cost 60, PB2, type 8, June), C without a
    // TSKHAC row, D (cost 100, PB1 stored with trailing blanks, type 3, dated in 2025).
    void seed()
    {
        ids[0] = addCard(4, "A", "PB1", "3", "2026-03-01");
        addOther(ids[0], "100", "50");
        ids[1] = addCard(4, "B", "PB2", "8", "2026-06-01");
        // The empty share goes in as NULL, not 0, so B's cost is 60 only if the search counts a
        // missing share as 0.
        addOther(ids[1], "60", "");
        ids[2] = addCard(4, "C", "PB1", "3", "2026-07-01");
        // D differs from A in two ways that matter to the search: its date lies before the working
        // year 2026, and its department code carries two trailing blanks.
        ids[3] = addCard(4, "D", "PB1  ", "3", "2025-11-01");
        addOther(ids[3], "100", "0");
    }
    // Lists the register's codes in its own order, so the expected strings check order as well as
    // content. An empty register gives "". The walk runs to the end and therefore moves the
    // current card; locate one again before relying on it.
    QString found(TTSKHACFORM& f)
    {
        QStringList codes;
        for (f.mThets.first(); !f.mThets.eof(); f.mThets.next()) codes << f.mThets.field("MA_TS").asString();
        return codes.join(u',');
    }
    // IDs in the order A, B, C, D; all 0 until seed() has run.
    qint64 ids[4] = {};
};

TEST_F(OtherAssets, CopyGivesAnUnsavedCardWithTheVoucherDepartmentTypeAndDetailButNoCodeOrName)
{
    seed();
    TTSKHACFORM f;
    showActive(f);
    ASSERT_TRUE(f.mThets.locate("MA_TS", {fb::Value("A")}));
    f.DBQZNavigator1BtnCopyRecord();
    EXPECT_EQ(f.mThets.state(), ds::DatasetState::Insert);
    // The copy needs an ID of its own, since saving it under A's ID would collide with the card it
    // came from.
    EXPECT_NE(f.mThets.field("ID").asInt64(), ids[0]);
    EXPECT_EQ(f.mThets.field("LOAI_TS").asInt(), 4);
    EXPECT_EQ(f.mThets.field("SO_CT").asString(), "PT01");
    EXPECT_EQ(f.mThets.field("NGAY_CT").asDate(), QDate(2026, 3, 1));
    EXPECT_EQ(f.mThets.field("NGAY_HT").asDate(), QDate(2026, 3, 1));
    EXPECT_EQ(f.mThets.field("MA_PB").asString(), "PB1");
    EXPECT_EQ(f.mThets.field("MA_LTS").asString(), "3");
    EXPECT_TRUE(f.mThets.field("MA_TS").isNull());
    EXPECT_TRUE(f.mThets.field("TEN_TS").isNull());
    ASSERT_EQ(f.mTSKHAC.recordCount(), 1);
    EXPECT_EQ(f.mTSKHAC.field("NGUON_NS").asString(), "100.00");
    // The copied detail row must point at the new card. If it kept A's ID, the amounts would
    // belong to the original.
    EXPECT_EQ(f.mTSKHAC.field("ID_THE").asInt64(), f.mThets.field("ID").asInt64());
    // Still the four seeded cards: copying writes nothing to the database until the post below.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THETS"), 4);

    // The handlers are called directly, so the test moves the focus out of the entry boxes itself,
    // as a user's click on a button would.
    f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(shown(), "Chưa vào mã thẻ tài sản");
    set(f.mThets, "MA_TS", "A2");
    set(f.mThets, "TEN_TS", "Máy tính thứ hai");
    f.DBQZNavigator1->NoticeMs = 1;
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // In SQL, joining with || yields NULL if one part is NULL, so this single string also proves
    // that all four values were stored. The inner join adds that the new card has its own detail
    // row.
    EXPECT_EQ(
        value("SELECT T.SO_CT || '|' || T.MA_LTS || '|' || K.NGUON_NS || '|' || K.NGUON_KHAC FROM THETS T "
              "JOIN TSKHAC K ON K.ID_THE = T.ID WHERE T.MA_TS = 'A2'"),
        "PT01|3|100.00|50.00");
}

TEST_F(OtherAssets, SaveChecksTheStatusAndStoresEmptyAmountsAsZero)
{
    TTSKHACFORM f;
    showActive(f);
    f.DBQZNavigator1BtnInsert();
    // Only the first entry names std::pair; it fixes the element type of the list, and the other
    // braced entries convert to it.
    for (auto [field, v] : {std::pair{"SO_CT", "PT09"},
                            {"MA_TS", "M1"},
                            {"TEN_TS", "Máy chiếu"},
                            {"MA_PB", "PB1"},
                            {"MA_LTS", "3"}})
        set(f.mThets, field, v);
    f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    // The card itself is complete by now, so the refusal comes from the detail row, whose status
    // is still empty.
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages().last(), "Chưa vào hiện trạng");
    set(f.mTSKHAC, "HIEN_TRANG", "3");
    f.DBQZNavigator1->NoticeMs = 1;
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // None of the three amounts was entered. Had they been stored as NULL, the joined string would
    // be NULL instead of three zeros.
    EXPECT_EQ(value("SELECT NGUON_NS || '|' || NGUON_KHAC || '|' || GT_CONLAI FROM TSKHAC"),
              "0.00|0.00|0.00");

    // land, building and vehicle types are not offered here
    f.DBQZNavigator1BtnEdit();
    set(f.mThets, "MA_LTS", "4");
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages().last(), "Mã loại tài sản không có trong danh mục 4");
}

TEST_F(OtherAssets, SearchNarrowsTheRegisterToTheCardsFound)
{
    seed();
    TTSKHACFORM f;
    showActive(f);
    // Before a search the register holds all four cards, including C without detail and D of 2025.
    // The first case below loses both, which shows that even a search with default values narrows
    // the list.
    ASSERT_EQ(found(f), "D,A,B,C");
    struct Case {
        const char* comment;
        int test;  // 0 "=", 1 ">=", 2 "<=", 3 "Trong khoảng", 4 "Bỏ qua"
        const char *tien1, *tien2, *pb, *lts;
        // True keeps the dialog's own dates; false moves the start back to 1 January 2025, which
        // brings D of November 2025 into reach.
        bool wholeYear;
        const char* expected;
    };
    // The costs to compare with are A = 100 + 50 = 150 and B = 60 + nothing = 60. The reversed
    // range 100 to 50 would need a cost of at least 100 and at most 50 at once, so it finds
    // nothing. PB1 with type 3 also fits C and D, but C has no detail and D is outside the year,
    // which leaves A.
    const Case cases[] = {
        {"the year by default; C has no detail", 4, "", "", "", "", true, "A,B"},
        {"cost is both shares, an empty one 0", 0, "60", "", "", "", true, "B"},
        {"fractions are cut, not rounded", 1, "100,9", "", "", "", true, "A"},
        {"at most", 2, "150", "", "", "", true, "A,B"},
        {"a reversed range finds nothing", 3, "100", "50", "", "", true, ""},
        {"a range includes both ends", 3, "60", "150", "", "", true, "A,B"},
        {"department and type", 4, "", "", "PB1", "3", true, "A"},
        {"a stored code with trailing blanks", 4, "", "", "PB1", "", false, "D,A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        // A new dialog for each case, so dates and boxes start from their defaults and nothing
        // carries over from the case before.
        TTimTSForm s;
        s.cboLocTien->setCurrentIndex(c.test);
        s.txtTien1->setText(c.tien1);
        s.txtTien2->setText(c.tien2);
        s.txtMa_Pb->setText(c.pb);
        s.txtMa_Lts->setText(c.lts);
        if (!c.wholeYear) s.txtTu_Ngay->setDate(QDate(2025, 1, 1));
        // The form is shared by all cases, so each search must replace the previous one rather
        // than narrow it further: after the reversed range has emptied the register, the next case
        // finds A and B again.
        f.applySearch(s);
        EXPECT_EQ(found(f), c.expected);
    }
}

TEST_F(OtherAssets, SearchButtonListsWhatItFoundAndTheListLeavesTheRegisterOnTheChosenCard)
{
    seed();
    TTSKHACFORM f;
    showActive(f);
    // The answer is queued before the search button is used, because the script plays the user
    // while the dialog is up. The cast relies on the search dialog being the next one to take an
    // answer.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([](QDialog& d) {
        auto& s = static_cast<TTimTSForm&>(d);
        // the dialog offers only the types of this register
        EXPECT_FALSE(s.qDmLTs.locate("MA_HIEU", {fb::Value("4")}));
        EXPECT_TRUE(s.qDmLTs.locate("MA_HIEU", {fb::Value("3")}));
        s.txtMa_Pb->setText("PB1");
        s.accept();
        return int(QDialog::Accepted);
    }));
    // Starts at -1 so that a result list that never opens fails the check below instead of passing
    // as an empty one.
    int rows = -1;
    // Must be set up before the button handler runs: the list is modal, so the handler does not
    // return until something closes it.
    whenModal<TViewTimForm>([&](TViewTimForm& v) {
        rows = v.Grd1->dataset()->recordCount();
        EXPECT_EQ(v.Grd2->dataset(), &f.mTSKHAC);
        v.Grd1->dataset()->last();
        v.close();
    });
    f.DBQZNavigator1BtnSearch();
    // PB1 within the year leaves only A: C has no detail row and D is dated 2025.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(f.mThets.field("MA_TS").asString(), "A");
    EXPECT_EQ(f.txtMa_Ts->text(), "A");

    // a cancelled dialog leaves the register as it was
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());
    f.DBQZNavigator1BtnSearch();
    EXPECT_EQ(found(f), "A");

    // a card inserted after the search stays in the narrowed register
    f.DBQZNavigator1BtnInsert();
    // E is in PB2, outside the search for PB1, so its presence at the end shows that a new card
    // stays whether or not it meets the criteria.
    for (auto [field, v] : {std::pair{"SO_CT", "PT10"},
                            {"MA_TS", "E"},
                            {"TEN_TS", "Bàn họp"},
                            {"MA_PB", "PB2"},
                            {"MA_LTS", "8"}})
        set(f.mThets, field, v);
    set(f.mTSKHAC, "HIEN_TRANG", "1");
    f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    f.DBQZNavigator1->NoticeMs = 1;
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_EQ(found(f), "A,E");
}

// --- movements ---

class Movements : public AssetFixture {
protected:
    // Both cards exist before a test opens its window. A is stored first and is the card the
    // movements window starts on.
    void SetUp() override
    {
        AssetFixture::SetUp();
        a = addCard(4, "A", "PB1", "3");
        addOther(a, "100", "0");
        b = addCard(4, "B", "PB1", "8");
        addOther(b, "200", "0");
    }
    static void set(ds::Dataset& d, const char* field, const QString& v)
    {
        d.field(QString::fromLatin1(field)).setString(v);
    }
    qint64 a = 0, b = 0;
};

TEST_F(Movements, RowChecksShowTheLastFailingMessageAndKeepTheRowInEdit)
{
    TTDTSKHACFORM f;
    showActive(f);
    ASSERT_EQ(f.qTheTs.field("MA_TS").asString(), "A");
    EXPECT_EQ(f.qTheTs.field("TEN_LTS").asString(), "Máy móc, thiết bị");
    struct Case {
        ds::Query* q;
        const char *soCt, *ngay, *pb;
        const char* message;  // "" accepted
    };
    // Each row leaves out different values. With number, date and department all missing, only the
    // department message may appear; with one missing, its own message does. The disposal row
    // without a department is refused for its date alone, and the last two rows are accepted.
    const Case cases[] = {
        {&f.qDCTS, "", "", "", "Chưa vào phòng ban điều chuyển đến"},
        {&f.qDCTS, "DC01", "", "PB2", "Chưa vào ngày chứng từ"},
        {&f.qDCTS, "", "2026-05-02", "PB2", "Chưa vào số chứng từ"},
        {&f.qTLTS, "TL01", "", "", "Chưa vào ngày chứng từ"},
        {&f.qTLTS, "TL01", "2026-09-30", "", ""},
        {&f.qDCTS, "DC01", "2026-05-02", "PB2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q->objectName().toStdString() + " " + c.soCt + " " + c.ngay + " " + c.pb);
        f.appendRow(*c.q);
        for (auto [field, v] : {std::pair{"SO_CT", c.soCt}, {"NGAY_CT", c.ngay}})
            if (*v) set(*c.q, field, v);
        if (*c.pb) set(*c.q, "MA_PB", c.pb);
        QzMessageLog::instance().clear();
        const bool ok = f.postRow(*c.q);
        // An empty message marks an accepted row, so the post must succeed exactly when no message
        // is expected.
        EXPECT_EQ(ok, !*c.message);
        EXPECT_EQ(shown(), std::string(c.message));
        if (!ok) {
            EXPECT_TRUE(c.q->isEditing());
            // Drops the refused row, so the next case appends to a dataset that is no longer being
            // edited.
            c.q->cancel();
        }
    }
    // Read without a WHERE clause: it holds only if the refused transfers left nothing behind. The
    // card's ID was never set by the test, so the window must have filled it in.
    EXPECT_EQ(value("SELECT SO_CT || '|' || MA_PB || '|' || ID_THE FROM DCTS"),
              QString("DC01|PB2|%1").arg(a));
    EXPECT_GT(count("SELECT MIN(ID0) FROM DCTS"), 0);
    // a transfer leaves the card where it was, and a disposal keeps it in the registers
    EXPECT_EQ(value("SELECT MA_PB FROM THETS WHERE ID = :ID", {{"ID", static_cast<long long>(a)}}), "PB1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TLTS"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THETS WHERE LOAI_TS = 4"), 2);
}

TEST_F(Movements, TabsFollowTheCardAndWearIsStoredExactlyOncePerYear)
{
    // Stored for B before the window opens, so the increases tab must be empty on A and show TG1
    // only after moving to B.
    exec(
        "INSERT INTO TGTSKHAC (ID0, ID_THE, SO_CT, NGAY_CT, NGUON_NS) VALUES (NEXT VALUE FOR GEN_TS_ID, :ID, "
        "'TG1', '2026-04-01', 25)",
        {{"ID", static_cast<long long>(b)}});
    TTDTSKHACFORM f;
    showActive(f);
    EXPECT_TRUE(f.qTDTS.isEmpty());
    f.appendRow(f.qHaoMon);
    set(f.qHaoMon, "SO_HM", "1234567.89");
    EXPECT_FALSE(f.postRow(f.qHaoMon));
    EXPECT_EQ(messages().last(), "Chưa vào năm");
    set(f.qHaoMon, "NAM", "2026");
    ASSERT_TRUE(f.postRow(f.qHaoMon)) << messages().join("|").toStdString();
    EXPECT_EQ(value("SELECT SO_HM || '|' || NAM || '|' || ID_THE FROM HAOMON"),
              QString("1234567.89|2026|%1").arg(a));

    // a second row of the same year is refused by the database: the row stays for correction
    f.appendRow(f.qHaoMon);
    set(f.qHaoMon, "NAM", "2026");
    set(f.qHaoMon, "SO_HM", "10");
    // Cleared so that the count of 1 below covers only the message of the refused duplicate.
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.postRow(f.qHaoMon));
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HAOMON"), 1);
    // Goes on with the refused row itself: only its year changes, and the amount 10 typed earlier
    // is saved with it.
    f.qHaoMon.edit();
    set(f.qHaoMon, "NAM", "2027");
    EXPECT_TRUE(f.postRow(f.qHaoMon)) << messages().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM HAOMON"), 2);
    // an edit is written by the row's key
    f.qHaoMon.first();
    f.qHaoMon.edit();
    set(f.qHaoMon, "SO_HM", "99.01");
    ASSERT_TRUE(f.postRow(f.qHaoMon));
    // Ordered by year, 2026 then 2027. The edit changed the 2026 row to 99.01 and left the 10.00
    // of 2027 alone, so the update reached one row only.
    EXPECT_EQ(value("SELECT LIST(SO_HM, '|') FROM (SELECT SO_HM FROM HAOMON ORDER BY NAM)"), "99.01|10.00");

    f.DBQZNavigator1->BtnClick(nbNext);
    EXPECT_EQ(f.qTheTs.field("MA_TS").asString(), "B");
    EXPECT_TRUE(f.qHaoMon.isEmpty());
    ASSERT_EQ(f.qTDTS.recordCount(), 1);
    EXPECT_EQ(f.qTDTS.field("SO_CT").asString(), "TG1");
    f.DBQZNavigator1->BtnClick(nbPrior);
    EXPECT_EQ(f.qHaoMon.recordCount(), 2);
    EXPECT_FALSE(f.DBQZNavigator1->GetButtons(nbSearch)->isVisible());

    // The confirmation's answer has to be waiting before the delete asks for it.
    answer(mrYes);
    f.deleteRow(f.qHaoMon);
    EXPECT_EQ(count("SELECT COUNT(*) FROM HAOMON"), 1);
}

TEST_F(Movements, ACardWithMovementsCannotBeDeletedFromItsRegister)
{
    exec(
        "INSERT INTO TLTS (ID0, ID_THE, SO_CT, NGAY_CT) VALUES (NEXT VALUE FOR GEN_TS_ID, :ID, 'TL1', "
        "'2026-04-01')",
        {{"ID", static_cast<long long>(a)}});
    TTSKHACFORM f;
    showActive(f);
    ASSERT_TRUE(f.mThets.locate("ID", {fb::Value(static_cast<long long>(a))}));
    answer(mrYes);
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(messages().last(), "Không thể xóa được");
    // The detail row must survive as well: a delete that removed it and then failed on the card
    // would leave a card without amounts.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TSKHAC WHERE ID_THE = :ID", {{"ID", static_cast<long long>(a)}}),
              1);
}

TEST_F(Movements, MenuItemsOfTheUnitKindOneWindowOpenTheAssetWindows)
{
    vuk::app::TMainForm main(1);
    const std::pair<int, const char*> items[] = {{54, "TTSNHAFORM"},
                                                 {55, "TTSDATFORM"},
                                                 {56, "TTDTSKHACFORM"},
                                                 {105, "TTSOTOFORM"},
                                                 {106, "TTSKHACFORM"}};
    for (const auto& [item, form] : items) {
        SCOPED_TRACE(item);
        // Declared inside the loop, so an item that opens nothing leaves it empty and fails,
        // instead of passing on the name from the item before.
        QString opened;
        whenModal<QDialog>([&](QDialog& d) {
            opened = d.objectName();
            d.close();
        });
        ASSERT_TRUE(main.hasCommand(item));
        // A disabled item does not trigger, so the right is granted here first.
        main.setItemEnabled(item, true);
        main.item(item)->trigger();
        EXPECT_EQ(opened, form);
    }
}

// --- two users of one server ---

class AssetServer : public Movements {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Checked before the base SetUp, so without a server the test is skipped before any
        // database work starts.
        if (vuk::test::serverHost().isEmpty()) GTEST_SKIP() << "no Firebird test server: run ./test.sh";
        Movements::SetUp();
    }
};

TEST_F(AssetServer, TwoClientsEditOneCardNothingIsLockedWhileTypingAndTheLastSaveWins)
{
    // Guards the test's premise: on a local database the checks below would say nothing about
    // clients of a server.
    ASSERT_FALSE(dm->localhost);
    TTSKHACFORM one, two;
    for (TTSKHACFORM* f : {&one, &two}) {
        showActive(*f);
        ASSERT_TRUE(f->mThets.locate("MA_TS", {fb::Value("A")}));
        f->DBQZNavigator1->NoticeMs = 1;
    }
    // Leaves the card changed but unsaved. The window is activated first because two are open and
    // only the active one can take the keyboard focus.
    auto edit = [](TTSKHACFORM& f, const char* name) {
        f.activateWindow();
        f.DBQZNavigator1BtnEdit();
        f.mThets.field("TEN_TS").setString(QString::fromUtf8(name));
        f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    };
    edit(one, "Một sửa");
    edit(two, "Hai sửa");
    // another client writes the card while both are typing: no lock stands in its way
    fb::Connection other;
    other.setHost(dm->Cnn.host());
    other.setDatabase(dm->Cnn.database());
    other.setUser(dm->Cnn.user());
    other.setPassword(vuk::test::serverDbaPassword());
    other.setRole(dm->Cnn.role());
    other.open();
    // Runs while both windows hold unsaved edits. A lock held by either would make this update
    // wait or fail.
    other.execute("UPDATE THETS SET TEN_TS = 'Ba sửa' WHERE MA_TS = 'A'");
    EXPECT_TRUE(one.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_TRUE(two.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // The writes arrive as "Ba sửa", "Một sửa", "Hai sửa". Each save succeeds although the card
    // has changed since it was opened, and the last one stays.
    EXPECT_EQ(value("SELECT TEN_TS FROM THETS WHERE MA_TS = 'A'"), "Hai sửa");
}

}  // namespace

// The record navigator over a real dataset, and the small shared windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "controls/DBQZNavigator.h"
#include "controls/DbBrowser.h"
#include "controls/EInvalidDataset.h"
#include "controls/QZInpuBox.h"
#include "controls/Qzutility.h"
#include "forms/base/ViewDocForm.h"
#include "forms/base/ViewTimForm.h"
#include "platform/data/MemTable.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/ui/DataGrid.h"
#include "support/TestEnv.h"
#include "support/WholeText.h"

namespace {

// Gives a test its own database with the table TNAV and the rows A, B and C, each with the amount
// 10. The folder is declared before the connection, so the connection is destroyed first, while
// the folder object still exists.
struct Db {
    vuk::test::ProgramDir dir;
    fb::Connection cnn;
    Db()
    {
        cnn.setDatabase(dir.mainDb());
        cnn.setUser("SYSDBA");
        cnn.setPassword("x");
        cnn.open();
        cnn.execute(
            "CREATE TABLE TNAV (MA VARCHAR(10) NOT NULL PRIMARY KEY, TEN VARCHAR(40), TIEN NUMERIC(18,2))");
        for (const char* ma : {"A", "B", "C"})
            cnn.execute("INSERT INTO TNAV VALUES (:MA, 'Tên', 10)", {{"MA", fb::Value(QString(ma))}});
    }
    // Opens the table for editing. Without cached updates a post writes to the database directly;
    // with them the change stays pending in the dataset until it is applied. The query works on
    // cnn, so Db has to be declared before it and outlive it.
    std::unique_ptr<ds::Query> query(bool cached)
    {
        auto q = std::make_unique<ds::Query>(cnn);
        q->setSql("SELECT MA, TEN, TIEN FROM TNAV ORDER BY MA");
        q->setUpdateTable("TNAV");
        q->setKeyFields("MA");
        q->setCachedUpdates(cached);
        q->open();
        return q;
    }
    long long count() { return cnn.selectOne("SELECT COUNT(*) FROM TNAV")->value(0).toInt64(); }
    QString ten(const char* ma)
    {
        auto r = cnn.selectOne("SELECT TEN FROM TNAV WHERE MA = :MA", {{"MA", fb::Value(QString(ma))}});
        return r ? r->value(0).toString() : QString("<none>");
    }
};

// The log is shared by the whole program. Clearing it in the destructor also covers a test that an
// ASSERT ends early, so no scripted answer reaches the next one.
struct MessageLog {
    QzMessageLog& log = QzMessageLog::instance();
    MessageLog() { log.clear(); }
    ~MessageLog() { log.clear(); }
};

// A window with a box and a navigator, active, so key presses reach the buttons.
struct Host {
    QWidget w;
    QLineEdit* box = new QLineEdit(&w);
    TDBQZNavigator* nav = new TDBQZNavigator(&w);
    explicit Host(ds::Dataset* d)
    {
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(box);
        lay->addWidget(nav);
        // Keeps the stay of the "done" notice as short as possible, so waiting for it to go does
        // not slow the tests.
        nav->NoticeMs = 0;
        nav->setDataSource(d);
        nav->setVisibleButtons(
            {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbDelete, nbPost, nbCancel, nbClose});
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Focus the button and press Space on it, as a keyboard user does.
    void press(TQZNavigateBtn b)
    {
        nav->GetButtons(b)->setFocus();
        QTest::keyClick(nav->GetButtons(b), Qt::Key_Space);
    }
    bool enabled(TQZNavigateBtn b) const { return nav->GetButtons(b)->isEnabled(); }
};

TEST(DBQZNavigator, ButtonsDriveADatabaseTable)
{
    Db db;
    MessageLog m;
    auto q = db.query(false);
    Host h(q.get());
    EXPECT_EQ(h.nav->GetButtons(nbInsert)->text(), "&Mới (F4)");
    EXPECT_EQ(h.nav->GetButtons(nbPost)->toolTip(), "Ghi");
    // The cursor is on the first of three rows: there is nothing before it, but there are rows
    // after it. On row 3 it is the other way round for Next.
    EXPECT_FALSE(h.enabled(nbFirst));
    EXPECT_TRUE(h.enabled(nbNext));

    h.press(nbLast);
    EXPECT_EQ(q->recNo(), 3);
    EXPECT_FALSE(h.enabled(nbNext));
    h.press(nbPrior);
    EXPECT_EQ(q->recNo(), 2);
    h.press(nbFirst);
    EXPECT_EQ(q->recNo(), 1);
    h.press(nbNext);
    EXPECT_EQ(q->recNo(), 2);

    // Left and Right move between the visible buttons
    h.nav->GetButtons(nbNext)->setFocus();
    QTest::keyClick(h.nav->GetButtons(nbNext), Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), h.nav->GetButtons(nbLast));

    // Starting a new record moves the focus to this control, so the user can type at once.
    h.nav->setFocusControl(h.box);
    h.press(nbInsert);
    EXPECT_EQ(q->state(), ds::DatasetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), h.box);
    EXPECT_TRUE(h.enabled(nbCancel));
    q->field("MA").setString("D");
    q->field("TEN").setString("Mới");
    h.press(nbPost);
    // The query is not cached, so posting the new row stores it directly and the three rows become
    // four, without a message.
    EXPECT_EQ(db.count(), 4);
    EXPECT_FALSE(q->isEditing());
    EXPECT_TRUE(m.log.calls.empty());

    h.press(nbEdit);
    q->field("TEN").setString("Bỏ");
    // Cancelling gives up "Bỏ" and brings back the value saved before.
    h.press(nbCancel);
    EXPECT_FALSE(q->isEditing());
    EXPECT_EQ(q->field("TEN").asString(), "Mới");

    // Deleting asks first. Cancel leaves all four rows, and the OK that follows removes one.
    m.log.answers = {mrCancel};
    h.press(nbDelete);
    EXPECT_EQ(db.count(), 4);
    m.log.answers = {mrOk};
    h.press(nbDelete);
    EXPECT_EQ(db.count(), 3);
    ASSERT_EQ(m.log.calls.size(), 2u);
    EXPECT_EQ(m.log.calls[1].msg, "Bạn có chắc chắn xóa không?");
    // These are the captions that the message box gives to OK and Cancel, in its fixed order.
    EXPECT_EQ(m.log.calls[1].buttons, (QStringList{"&Quay ra", "&Hủy bỏ"}));
}

TEST(DBQZNavigator, LeavingAnUnsavedRecordAsksFirst)
{
    Db db;
    MessageLog m;
    auto q = db.query(false);
    Host h(q.get());
    std::vector<int> after;
    // Collects the buttons reported after their action, to show that the event comes even when the
    // move itself was refused.
    h.nav->AfterAction = [&](TDBQZNavigator&, TQZNavigateBtn b) { after.push_back(b); };
    q->edit();
    q->field("TEN").setString("Sửa");

    m.log.answers = {mrCancel};
    h.press(nbNext);
    EXPECT_EQ(q->recNo(), 1);  // the cursor did not move
    EXPECT_TRUE(q->isEditing());
    // The bar keeps the last answer, so a caller can learn afterwards why nothing moved.
    EXPECT_EQ(h.nav->getcheckedit(), mrCancel);
    EXPECT_EQ(after, std::vector<int>{nbNext});  // still runs
    ASSERT_EQ(m.log.calls.size(), 1u);
    EXPECT_EQ(m.log.calls[0].msg, "Có ghi lại không");
    // Cancel comes first because the message box sets its own order; the default is still Yes.
    EXPECT_EQ(m.log.calls[0].buttons, (QStringList{"&Hủy bỏ", "Có", "&Không"}));
    EXPECT_EQ(m.log.calls[0].defaultResult, mrYes);

    m.log.answers = {mrNo};
    // No drops the typed text and then moves, so row A keeps its old name in the database.
    h.press(nbNext);
    EXPECT_EQ(q->recNo(), 2);
    EXPECT_EQ(db.ten("A"), "Tên");

    q->edit();
    q->field("TEN").setString("Ghi");
    m.log.answers = {mrYes};
    h.press(nbLast);
    EXPECT_EQ(h.nav->getcheckedit(), mrYes);
    // Yes saves the row that is being left, which is B, before the cursor goes on to the last one.
    EXPECT_EQ(db.ten("B"), "Ghi");
    EXPECT_EQ(q->recNo(), 3);

    // an assigned event replaces the built-in action
    int posts = 0;
    h.nav->OnBtnPost = [&](TDBQZNavigator&) { ++posts; };
    q->edit();
    h.press(nbPost);
    EXPECT_EQ(posts, 1);
    // The handler just counts and posts nothing, so the record is still being edited.
    EXPECT_TRUE(q->isEditing());
}

TEST(DBQZNavigator, CachedSaveShowsTheNoticeAndRestoresOnFailure)
{
    Db db;
    MessageLog m;
    auto q = db.query(true);
    Host h(q.get());
    q->edit();
    q->field("TEN").setString("Cache");
    h.press(nbPost);
    // In cached mode the one button both posts the row and applies it: the database has the new
    // name and nothing is left pending.
    EXPECT_EQ(db.ten("A"), "Cache");
    EXPECT_FALSE(q->updatesPending());
    EXPECT_EQ(h.nav->noticeText(), " Đã thực hiện xong ");
    // After a save the focus is on the Insert button, ready for the next record. The first check
    // asks the window, the second the application, which also needs the window to be active.
    EXPECT_EQ(h.w.focusWidget(), h.nav->GetButtons(nbInsert));
    EXPECT_EQ(QApplication::focusWidget(), h.nav->GetButtons(nbInsert));
    QTRY_VERIFY(h.nav->noticeText().isEmpty());

    // a key that exists already: shown once, the typing stays pending
    q->append();
    q->field("MA").setString("B");
    int hooked = 0;
    // The connection reports a database error to this hook, which stands in for the program's own
    // error display.
    db.cnn.setOnError([&](const fb::Error&) { ++hooked; });
    const size_t shown = m.log.calls.size();
    h.nav->BtnClick(nbPost);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(m.log.calls.size(), shown) << "the connection's hook showed it; not a second time";
    EXPECT_TRUE(h.nav->noticeText().isEmpty());
    EXPECT_TRUE(q->updatesPending());
    EXPECT_EQ(db.count(), 3);
    // The failed save must not leave its transaction open. The row stays pending as an insert, so
    // after the key is changed from B to E the same button stores it as the fourth row.
    EXPECT_FALSE(db.cnn.inTransaction());
    EXPECT_EQ(q->updateStatus(), ds::UpdateStatus::Inserted);  // pending, ready for the next save
    q->edit();
    q->field("MA").setString("E");
    h.nav->BtnClick(nbPost);
    EXPECT_EQ(db.count(), 4);

    // a refusal that is not the database's is shown by the bar itself, the row stays being typed
    q->append();
    q->field("TEN").setString("Không mã");
    h.nav->BtnClick(nbPost);
    ASSERT_FALSE(m.log.calls.empty());
    EXPECT_EQ(m.log.calls.back().msg, "Chưa vào MA");
    EXPECT_EQ(q->state(), ds::DatasetState::Insert);
    q->cancel();

    // The cancelled row is gone, and the cursor goes back to a stored one. Deleting it also
    // reaches the database at once, although the query is cached.
    h.nav->BtnClick(nbFirst);
    m.log.answers = {mrOk};
    h.nav->BtnClick(nbDelete);
    EXPECT_EQ(db.count(), 3);
    EXPECT_FALSE(q->updatesPending());
}

TEST(DBQZNavigator, MovingTheHeaderWithUnsavedLinesAsksAndEachAnswerDoesWhatItSays)
{
    Db db;
    MessageLog m;
    db.cnn.execute(
        "CREATE TABLE TNAVL (ID INTEGER NOT NULL PRIMARY KEY, MA VARCHAR(10) NOT NULL, "
        "TEN VARCHAR(40))");
    db.cnn.execute("INSERT INTO TNAVL VALUES (1, 'A', 'Dòng A')");
    auto head = db.query(true);
    ds::Query lines(db.cnn);
    lines.setSql("SELECT ID, MA, TEN FROM TNAVL WHERE MA = :MA ORDER BY ID");
    lines.setUpdateTable("TNAVL");
    lines.setKeyFields("ID");
    lines.setCachedUpdates(true);
    // The lines belong to the header's current MA, so moving the header exchanges them for those
    // of another record. That is why unsaved changes in them have to be settled before the move.
    lines.setMasterSource(head.get(), "MA");
    lines.open();
    Host h(head.get());
    // Makes the bar watch the lines as well, so changes there count as unsaved even when the
    // header itself was not touched.
    h.nav->setDetailSources({&lines});
    // Posts the line into the cache: it is no longer being typed, but its change is pending and
    // the database still has the old text.
    auto editLine = [&](const char* text) {
        lines.edit();
        lines.field("TEN").setString(text);
        lines.post();
    };
    auto stored = [&] { return db.cnn.selectOne("SELECT TEN FROM TNAVL WHERE ID = 1")->value(0).toString(); };

    // Cancel, from the bar and from a move in code (a grid click): the header stays, the line too.
    editLine("Sửa 1");
    m.log.answers = {mrCancel};
    h.press(nbNext);
    EXPECT_EQ(head->recNo(), 1);
    m.log.answers = {mrCancel};
    // The button press above simply stays where it is, but a move made in code has to tell its
    // caller that it did not happen, and does so with Abort.
    EXPECT_THROW(head->next(), fb::Abort);
    EXPECT_EQ(head->recNo(), 1);
    EXPECT_EQ(lines.field("TEN").asString(), "Sửa 1");
    EXPECT_TRUE(lines.updatesPending());
    // One question for each of the two attempts, not one for the header and another for the lines.
    EXPECT_EQ(m.log.calls.size(), 2u);

    // No: the line's change is dropped and the header moves.
    m.log.answers = {mrNo};
    head->next();
    EXPECT_EQ(head->recNo(), 2);
    EXPECT_EQ(stored(), "Dòng A");
    EXPECT_FALSE(lines.updatesPending());

    // Yes: header and line are saved together, then the header moves.
    head->first();
    // Back on header A, the one that has a line. Nothing was unsaved on the way, so that move
    // asked nothing.
    editLine("Sửa 2");
    m.log.answers = {mrYes};
    h.press(nbNext);
    EXPECT_EQ(head->recNo(), 2);
    EXPECT_EQ(stored(), "Sửa 2");
    EXPECT_FALSE(lines.updatesPending());
    // Four questions so far: two answered with Cancel, one with No and one with Yes.
    EXPECT_EQ(m.log.calls.size(), 4u);

    // A line still being typed (not posted) asks the same; each answer does what it says.
    const struct {
        int answer;
        int recNo;           // where the header is afterwards
        const char* stored;  // the line in the database
        bool stillTyping;
    } typing[] = {{mrCancel, 1, "Sửa 2", true}, {mrNo, 2, "Sửa 2", false}, {mrYes, 2, "Gõ dở", false}};
    // The rows build on each other. Cancel and No both leave "Sửa 2" in the database, so Yes,
    // which stores "Gõ dở", has to come last.
    for (const auto& c : typing) {
        head->first();
        lines.edit();
        lines.field("TEN").setString("Gõ dở");
        m.log.answers = {c.answer};
        h.press(nbNext);
        EXPECT_EQ(head->recNo(), c.recNo) << c.answer;
        EXPECT_EQ(stored(), c.stored) << c.answer;
        EXPECT_EQ(lines.isEditing(), c.stillTyping) << c.answer;
        if (!c.stillTyping) EXPECT_FALSE(lines.updatesPending()) << c.answer;
        // After Cancel the line is still open. Giving it up here lets the next round start with
        // nothing unsaved.
        if (lines.isEditing()) lines.cancel();
        lines.cancelUpdates();
    }

    // Without a form to ask, a move that would drop lines is refused.
    head->first();
    // Takes away both ways of asking, the bar's list and the handler on the lines. The refusal is
    // then a DatasetError, not an Abort, and the changed text is kept.
    h.nav->setDetailSources({});
    lines.onMasterLeave = nullptr;
    editLine("Sửa 3");
    EXPECT_THROW(head->next(), ds::DatasetError);
    EXPECT_EQ(lines.field("TEN").asString(), "Sửa 3");
}

TEST(DBQZNavigator, StateRulesBookmarkAndCaptions)
{
    ds::MemTable t;
    // A table in memory is enough here, because the rules depend on the state of the dataset and
    // not on a database.
    t.addField("MA", fb::FieldType::String, 10);
    ds::MemTable closed;
    closed.addField("MA", fb::FieldType::String, 10);
    TDBQZNavigator nav;
    nav.NoticeMs = 0;
    int clicks = 0;
    nav.OnClick = [&](TDBQZNavigator&, TQZNavigateBtn) { ++clicks; };

    nav.setDataSource(&closed);
    // With a closed dataset just nbNewItem and nbClose are enabled, and the comparison is true for
    // exactly those two.
    for (int i = 0; i < kQZNavButtonCount; ++i)
        EXPECT_EQ(nav.GetButtons(TQZNavigateBtn(i))->isEnabled(), i == nbNewItem || i == nbClose) << i;
    nav.BtnClick(nbInsert);  // closed: nothing but OnClick
    EXPECT_EQ(clicks, 1);

    t.open();
    nav.setDataSource(&t);
    // An open but empty table has to allow its first record, while the buttons in the list below
    // stay off until there is a row.
    EXPECT_TRUE(nav.GetButtons(nbInsert)->isEnabled());
    for (TQZNavigateBtn b : {nbDelete, nbPost, nbEdit, nbNewItem, nbList, nbPrint, nbCopyRecord, nbPhuCap})
        EXPECT_FALSE(nav.GetButtons(b)->isEnabled()) << b;  // empty

    nav.BtnClick(nbInsert);
    t.field("MA").setString("1");
    nav.BtnClick(nbPost);
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(nav.noticeText(), " Đã thực hiện xong ");
    t.append();
    t.field("MA").setString("2");
    t.post();
    EXPECT_TRUE(nav.GetButtons(nbDelete)->isEnabled());

    // The mark is set on record "2". After a move to the first record it leads back there and is
    // used up, so BookMark() is 0 again.
    nav.BtnClick(nbSetBookmark);
    EXPECT_TRUE(nav.GetButtons(nbGotoBookMark)->isEnabled());
    nav.BtnClick(nbFirst);
    nav.BtnClick(nbGotoBookMark);
    EXPECT_EQ(t.field("MA").asString(), "2");
    EXPECT_EQ(nav.BookMark(), 0u);

    nav.setInsertDisabled(true);
    EXPECT_FALSE(nav.GetButtons(nbInsert)->isEnabled());
    t.edit();  // editing starts: the editing refresh enables it again
    EXPECT_TRUE(nav.GetButtons(nbInsert)->isEnabled());
    t.cancel();

    nav.BtnClick(nbSetBookmark);
    // Closing the dataset also drops the mark that was set just before.
    t.close();
    EXPECT_FALSE(nav.GetButtons(nbFirst)->isEnabled());
    EXPECT_EQ(nav.BookMark(), 0u);

    // The list goes by button position. Entries 8 and 12 replace the captions of Insert and Post,
    // and an empty entry keeps the built-in caption, as Edit and Close show.
    QStringList captions(13);
    captions[8] = "Thêm";
    captions[12] = "Lưu";
    nav.setCaptions(captions);
    EXPECT_EQ(nav.GetButtons(nbInsert)->text(), "Thêm");
    EXPECT_EQ(nav.GetButtons(nbPost)->text(), "Lưu");
    EXPECT_EQ(nav.GetButtons(nbEdit)->text(), "Sửa (F3)");
    EXPECT_EQ(nav.GetButtons(nbClose)->text(), "Thoát");
    nav.setShowCaption(false);
    EXPECT_TRUE(nav.GetButtons(nbPost)->text().isEmpty());
}

TEST(DBQZNavigator, ButtonsShareTheBarWidth)
{
    TDBQZNavigator nav;
    nav.setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    nav.setShowCaption(false);  // pictures only: the bar may be narrower than the captions need
    nav.resize(203, 25);
    nav.show();
    // 203 = 4 x 50 + 3: three of the four buttons are one pixel wider
    int total = 0, wider = 0;
    for (TQZNavigateBtn b : {nbFirst, nbPrior, nbNext, nbLast}) {
        total += nav.GetButtons(b)->width();
        // The comparison adds 1 for each button of 51 pixels: 3 x 51 + 50 = 203.
        wider += nav.GetButtons(b)->width() == 51;
    }
    EXPECT_EQ(total, 203);
    EXPECT_EQ(wider, 3);
    EXPECT_GE(nav.GetButtons(nbPost)->x(), 203);  // hidden buttons wait beyond the edge
}

// With captions the buttons are equal, as wide as the widest, where the bar holds that; a narrower
// bar, down to its least width, gives each button what its own caption needs and ends at its edge.
TEST(DBQZNavigator, CaptionsShowWholeOnABarNarrowerThanEqualButtons)
{
    // The same buttons as given to the bar below, from left to right, so the last one here is the
    // one that has to end at the bar's edge.
    const std::vector<TQZNavigateBtn> shown = {nbFirst, nbPrior,  nbNext, nbLast, nbInsert, nbNewItem,
                                               nbEdit,  nbDelete, nbPost, nbList, nbPrint,  nbClose};
    TDBQZNavigator nav;
    const QWidget& bar = nav;  // its size hints, as a layout asks them
    nav.setWindowTitle("Nút");
    nav.setVisibleButtons({nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbNewItem, nbEdit, nbDelete, nbPost,
                           nbList, nbPrint, nbClose});
    nav.resize(bar.sizeHint());
    nav.show();
    for (TQZNavigateBtn b : shown)
        EXPECT_EQ(nav.GetButtons(b)->width(), nav.GetButtons(nbFirst)->width()) << b;
    EXPECT_EQ(vuk::test::cutTexts(&nav), QStringList());

    const int least = bar.minimumSizeHint().width();
    // Without a gap between the least and the preferred width, the loop below would never see a
    // bar that is too narrow for equal buttons.
    ASSERT_LT(least, bar.sizeHint().width());
    // Tries the least width and one halfway to the preferred width.
    for (int width : {least, (least + bar.sizeHint().width()) / 2}) {
        nav.resize(width, 25);
        EXPECT_EQ(nav.width(), width);
        EXPECT_EQ(vuk::test::cutTexts(&nav), QStringList()) << width;
        const TQZNavButton* last = nav.GetButtons(shown.back());
        // QRect::right() is the last pixel inside the button, so a button that ends flush with the
        // bar gives width - 1.
        EXPECT_EQ(last->geometry().right(), width - 1) << width;
        // The buttons are no longer equal: Print has the shorter caption and takes less room than
        // List.
        EXPECT_LT(nav.GetButtons(nbPrint)->width(), nav.GetButtons(nbList)->width()) << width;
    }
}

// Runs f on the modal window that opens next.
void onNextModal(std::function<void(QWidget*)> f)
{
    // Has to be called before the window is opened. Execute() blocks, and the timer fires inside
    // the event loop that it runs. f is captured by value because this function has returned by
    // then, and f has to close the window, or Execute() would not come back.
    QTimer::singleShot(0, [f] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        f(w);
    });
}

TEST(SmallDialogs, InputBoxDefaultMaskAndClosing)
{
    TQZInpuBox box;
    box.FormCapTion = "Số liên cần in";
    box.LabelCaption = "Số liên";
    box.Value = "2";
    onNextModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Số liên cần in");
        EXPECT_EQ(w->findChild<QLabel*>("lbl")->text(), "Số liên");
        auto* e = w->findChild<QLineEdit*>("cxMaskEdit1");
        // The mask refuses the letter, and the digit goes behind the "2" already there, which
        // gives "23".
        QTest::keyClicks(e, "a3");  // only digits are taken
        w->findChild<QPushButton*>("cxButton1")->click();
    });
    EXPECT_TRUE(box.Execute());
    EXPECT_EQ(box.Value, "23");
    onNextModal([](QWidget* w) {
        QTest::keyClicks(w->findChild<QLineEdit*>("cxMaskEdit1"), "4");
        w->close();
    });
    // Closing the window without the button returns false, yet Value still takes over the typed
    // text. The next run therefore starts from "234".
    EXPECT_FALSE(box.Execute());
    EXPECT_EQ(box.Value, "234");
    // one Enter in the box accepts what it holds
    QString focused;
    onNextModal([&focused](QWidget* w) {
        w->activateWindow();
        // If the window never becomes active, it is closed so that Execute() returns and the
        // checks after it fail instead of hanging.
        if (!QTest::qWaitForWindowActive(w)) {
            w->close();
            return;
        }
        QWidget* f = QApplication::focusWidget();
        focused = f ? f->objectName() : QString();
        QTest::keyClicks(f, "5");
        QTest::keyClick(f, Qt::Key_Return);
    });
    EXPECT_TRUE(box.Execute());
    EXPECT_EQ(focused, "cxMaskEdit1");
    EXPECT_EQ(box.Value, "2345");
}

TEST(SmallDialogs, BrowserOpensAClosedQueryAndFilters)
{
    Db db;
    TDbBrowser browser;
    // No dataset has been assigned yet, and that is refused before a window opens.
    EXPECT_THROW(browser.Execute(), EInvalidDataset);
    ds::Query q(db.cnn);
    q.setSql("SELECT MA, TEN FROM TNAV ORDER BY MA");
    browser.DataSet = &q;
    browser.FormCapTion = "Xem";
    onNextModal([](QWidget* w) {
        auto* grid = w->findChild<ui::DataGrid*>("Grd");
        EXPECT_EQ(grid->visibleRowCount(), 3);
        // The filter ignores case, so "b" finds row B. It hides rows in the grid alone: the query
        // still counts three afterwards.
        grid->setColumnFilter("MA", "b");
        EXPECT_EQ(grid->visibleRowCount(), 1);
        w->findChild<QPushButton*>("btQuayRa")->click();
    });
    EXPECT_TRUE(browser.Execute());
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(q.recordCount(), 3);
}

TEST(SmallDialogs, ViewTimShowsEmptyTextAndSums)
{
    Db db;
    auto head = db.query(false);
    ds::Query lines(db.cnn);
    // No row has the key X, so this dataset is open but empty.
    lines.setSql("SELECT MA, TIEN FROM TNAV WHERE MA = 'X'");
    lines.open();
    TViewTimForm f;
    f.setDsSrc1(head.get());
    f.setDsSrc2(&lines);
    head->field("TIEN").setDisplayFormat(",0;(,0)");
    f.Grd1->setFooterSums({"TIEN"});
    // The form is never shown, so isVisible() would be false for everything in it. isVisibleTo()
    // asks whether the control would appear together with the form.
    EXPECT_FALSE(f.btChapNhan->isVisibleTo(&f));
    // Three rows of 10 make 30, shown without decimals because of the display format set on the
    // field.
    EXPECT_EQ(f.Grd1->footerText("TIEN"), "30");
    auto* empty = f.Grd2->findChild<QLabel*>("emptyText");
    EXPECT_EQ(empty->text(), "<Không có dữ liệu>");
    EXPECT_TRUE(empty->isVisibleTo(f.Grd2));
    EXPECT_FALSE(f.Grd1->findChild<QLabel*>("emptyText")->isVisibleTo(f.Grd1));
}

TEST(SmallDialogs, DocumentViewerRemovesTheDocumentWhenClosed)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("TABCDEFGHIJKLMNOPQRS.DOC");
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 Chứng từ}");
    }
    // The opener is a static member shared by all viewers, so it is saved here and put back at the
    // end.
    auto saved = TViewDocForm::openExternally;
    QStringList opened;
    // Notes the path and reports success, so the test starts no other program.
    TViewDocForm::openExternally = [&](const QUrl& u) {
        opened << u.toLocalFile();
        return true;
    };
    {
        TViewDocForm v;
        v.FileOffice = doc;
        v.FileExt = "DOC";
        EXPECT_EQ(v.btnIn->text(), "&In");
        EXPECT_EQ(v.cxButton1->text(), "Lưu file");
        EXPECT_EQ(v.cxButton2->text(), "&Xem");
        v.show();
        // What is expected depends on the machine: without an office program the document goes to
        // the opener, otherwise the viewer shows a PDF itself.
        if (TViewDocForm::officeProgram().isEmpty())
            EXPECT_EQ(opened, QStringList{doc});
        else
            EXPECT_FALSE(v.shownPdf().isEmpty());
        v.btHuyBo->click();
        // The form still exists at this point, so the document is removed by closing the form and
        // not by its destructor.
        EXPECT_FALSE(v.isVisible());
        EXPECT_FALSE(QFile::exists(doc));
    }
    TViewDocForm::openExternally = saved;
}

}  // namespace

// The keyboard of the base forms and the closing question of the entry form.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <vector>

#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "forms/base/BaseDmForm.h"
#include "forms/base/BaseForm.h"
#include "forms/base/BaseForm0.h"
#include "forms/base/FormKeys.h"
#include "forms/base/baseEditForm.h"
#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "support/TestEnv.h"

namespace {

// Gives a test a small table of three rows and an open query on it. The members are destroyed in
// reverse order: the query before its connection, the connection before the directory.
struct Db {
    vuk::test::ProgramDir dir;
    fb::Connection cnn;
    std::unique_ptr<ds::Query> q;
    Db()
    {
        cnn.setDatabase(dir.mainDb());
        cnn.setUser("SYSDBA");
        cnn.setPassword("x");
        cnn.open();
        cnn.execute("CREATE TABLE TBF (MA VARCHAR(10) NOT NULL PRIMARY KEY, TEN VARCHAR(40))");
        for (const char* ma : {"A", "B", "C"})
            cnn.execute("INSERT INTO TBF VALUES (:MA, 'Tên')", {{"MA", fb::Value(QString(ma))}});
        q = std::make_unique<ds::Query>(cnn);
        // The ordering makes A the current record after opening, which the tests rely on when they
        // read back row A or expect recNo() to be 1.
        q->setSql("SELECT MA, TEN FROM TBF ORDER BY MA");
        q->setUpdateTable("TBF");
        q->setKeyFields("MA");
        q->open();
    }
    QString ten(const char* ma)
    {
        auto r = cnn.selectOne("SELECT TEN FROM TBF WHERE MA = :MA", {{"MA", fb::Value(QString(ma))}});
        return r ? r->value(0).toString() : QString("<none>");
    }
    long long count() { return cnn.selectOne("SELECT COUNT(*) FROM TBF")->value(0).toInt64(); }
};

// Keyboard focus exists only in an active window, so the tests wait here before looking at it. The
// ASSERT needs a void function and leaves just this one; the calling test goes on after a failure.
void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// Lets the posted focus moves happen.
void settle()
{
    // Needed between a key press and a check of the focus, because a check made earlier could
    // still see the old widget.
    QCoreApplication::processEvents();
}

// The log is one shared instance, so it is cleared on both sides: neither calls nor prepared
// answers pass from one test to the next.
struct MessageLog {
    QzMessageLog& log = QzMessageLog::instance();
    MessageLog() { log.clear(); }
    ~MessageLog() { log.clear(); }
};

TEST(BaseForm, EnterDownUpMoveAndGridKeepsItsKeysAndEscCloses)
{
    int resets = 0;
    // The hook is in place just while the form is constructed. It captures a local variable by
    // reference, so it has to be taken out again before the test ends.
    vuk::forms::setSharedFilterReset([&] { ++resets; });
    TBaseForm f;
    vuk::forms::setSharedFilterReset({});
    EXPECT_EQ(resets, 1);  // a new form starts with the shared code list unfiltered
    EXPECT_EQ(f.btChapNhan->text(), "&Chấp nhận");
    EXPECT_EQ(f.btHuyBo->text(), "&Quay ra");
    auto* lay = new QVBoxLayout(f.clientArea());
    auto* a = new QLineEdit(f.clientArea());
    auto* b = new QLineEdit(f.clientArea());
    auto* list = new QComboBox(f.clientArea());
    list->addItems({"Một", "Hai"});
    auto* grid = new QTableView(f.clientArea());
    lay->addWidget(a);
    lay->addWidget(b);
    lay->addWidget(list);
    lay->addWidget(grid);
    showActive(&f);
    EXPECT_EQ(QApplication::focusWidget(), a);  // the first box, not "Chấp nhận" made before it

    // Two line edits stacked in a layout show the rule both ways: Enter and Down go to the next
    // box, Up to the previous one.
    QTest::keyClick(a, Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), b);
    QTest::keyClick(b, Qt::Key_Up);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), a);
    QTest::keyClick(a, Qt::Key_Down);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), b);
    // Alt+Down opens a drop-down list where it is, Down moves on
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    settle();
    EXPECT_TRUE(list->view()->isVisible());
    // The open list has the keyboard, so it is closed before the focus is checked; the focus must
    // then still be on the combo box.
    list->hidePopup();
    settle();
    EXPECT_EQ(QApplication::focusWidget(), list);

    // Enter belongs to the grid, so it must not move the focus on as it does in a box. Escape,
    // pressed next, still has to reach the form and close it.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), grid);

    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// The box is made by a member initializer, which is possible because the base constructor has
// already run and created clientArea().
struct EditForm : TbaseEditForm {
    QLineEdit* ten = new QLineEdit(clientArea());
    explicit EditForm(ds::Dataset* d)
    {
        (new QVBoxLayout(clientArea()))->addWidget(ten);
        setDsedit2(d);
        DBQZNavigator1->NoticeMs = 0;
    }
};

TEST(BaseEditForm, EscClosesAnUnchangedRecordWithoutAQuestion)
{
    Db db;
    MessageLog m;
    EditForm f(db.q.get());
    showActive(&f);
    f.ten->setFocus();
    QTest::keyClick(f.ten, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(m.log.calls.empty());
}

TEST(BaseEditForm, EscOnAnEditedRecordAsksCancelKeepsNoDiscards)
{
    Db db;
    MessageLog m;
    EditForm f(db.q.get());
    showActive(&f);
    f.ten->setFocus();
    // The edit goes to the dataset directly, without typing, so that nothing but the form's
    // closing question is under test.
    db.q->edit();
    db.q->field("TEN").setString("Mới");

    // Answers are queued before the key press, since the question is asked and answered while
    // keyClick runs. Cancel must leave both the form and the unsaved edit as they were.
    m.log.answers = {mrCancel};
    QTest::keyClick(f.ten, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(db.q->isEditing());
    // An ASSERT and not an EXPECT, because the lines after it index calls[0].
    ASSERT_EQ(m.log.calls.size(), 1u);
    EXPECT_EQ(m.log.calls[0].msg, "Có ghi lại không");
    EXPECT_EQ(m.log.calls[0].buttons, (QStringList{"&Hủy bỏ", "Có", "&Không"}));
    EXPECT_EQ(f.DBQZNavigator1->getcheckedit(), mrCancel);

    // No drops the edit and closes: the dataset leaves editing and shows the stored name again.
    m.log.answers = {mrNo};
    QTest::keyClick(f.ten, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(db.q->isEditing());
    EXPECT_EQ(db.q->field("TEN").asString(), "Tên");
}

TEST(BaseEditForm, ClosingQuestionYesWithoutPostButtonClosesWithoutSaving)
{
    Db db;
    MessageLog m;
    EditForm f(db.q.get());
    // Leaves out nbPost, so the form offers no way to save, which is the condition this test is
    // about.
    f.DBQZNavigator1->setVisibleButtons({nbFirst, nbNext, nbClose});
    showActive(&f);
    db.q->edit();
    db.q->field("TEN").setString("Mới");
    m.log.answers = {mrYes};
    // Calls the close handler itself instead of pressing Escape. The question it asks has its own
    // wording, with a question mark and the caption checked below.
    f.DBQZNavigator1BtnClose();
    ASSERT_EQ(m.log.calls.size(), 1u);
    EXPECT_EQ(m.log.calls[0].msg, "Có ghi lại không?");
    EXPECT_EQ(m.log.calls[0].caption, "Chú ý");
    EXPECT_FALSE(f.isVisible());
    // Read from the table, not from the dataset: the answer Yes has closed the form, but the new
    // name was not written.
    EXPECT_EQ(db.cnn.selectOne("SELECT TEN FROM TBF WHERE MA = 'A'")->value(0).toString(), "Tên");
}

TEST(BaseEditForm, FunctionKeysPressVisibleEnabledButtons)
{
    Db db;
    MessageLog m;
    EditForm f(db.q.get());
    showActive(&f);
    f.ten->setFocus();
    QTest::keyClick(f.ten, Qt::Key_PageDown);
    EXPECT_EQ(db.q->recNo(), 2);
    QTest::keyClick(f.ten, Qt::Key_PageUp);
    EXPECT_EQ(db.q->recNo(), 1);
    // The queued Cancel answers the delete question, so F6 is seen to ask without removing
    // anything.
    m.log.answers = {mrCancel};
    QTest::keyClick(f.ten, Qt::Key_F6);
    ASSERT_EQ(m.log.calls.size(), 1u);
    EXPECT_EQ(m.log.calls[0].msg, "Bạn có chắc chắn xóa không?");
    m.log.clear();
    // A key acts through its button: with the delete button hidden, F6 must not even ask. The row
    // count below covers both presses.
    f.DBQZNavigator1->GetButtons(nbDelete)->hide();
    QTest::keyClick(f.ten, Qt::Key_F6);
    EXPECT_TRUE(m.log.calls.empty());
    EXPECT_EQ(db.count(), 3);

    // From here the keys run through one whole edit: F3 starts it, F2 writes it to the table, and
    // F4 then begins a new record.
    QTest::keyClick(f.ten, Qt::Key_F3);
    EXPECT_EQ(db.q->state(), ds::DatasetState::Edit);
    db.q->field("TEN").setString("Sửa");
    QTest::keyClick(f.ten, Qt::Key_F2);
    EXPECT_FALSE(db.q->isEditing());
    EXPECT_EQ(db.cnn.selectOne("SELECT TEN FROM TBF WHERE MA = 'A'")->value(0).toString(), "Sửa");
    QTest::keyClick(f.ten, Qt::Key_F4);
    EXPECT_EQ(db.q->state(), ds::DatasetState::Insert);
}

TEST(BaseEditForm, SavingRerunsTheFieldChecksOfTheBoxStillFocused)
{
    Db db;
    MessageLog m;
    EditForm f(db.q.get());
    auto* ma = new QLineEdit(f.clientArea());
    f.clientArea()->layout()->addWidget(ma);
    ui::bindField(f.ten, *db.q, "TEN");
    ui::bindField(ma, *db.q, "MA");
    ui::FieldChecks checks(&f, vuk::forms::checkMessenger());
    // The check returns the message to show, and an empty text means the box passes.
    checks.addMessage(f.ten, [&] { return db.q->field("TEN").asString().isEmpty() ? "Chưa vào tên" : ""; });
    showActive(&f);
    f.ten->setFocus();
    f.ten->selectAll();
    QTest::keyClick(f.ten, Qt::Key_Delete);  // the box is emptied and F2 pressed without leaving it
    // Deleting the text has already put the dataset into editing through the binding, without a
    // call to edit().
    EXPECT_EQ(db.q->state(), ds::DatasetState::Edit);
    QTest::keyClick(f.ten, Qt::Key_F2);
    // The refused save leaves everything in place: the edit is still open, one message was shown,
    // and the table holds the old name.
    EXPECT_TRUE(db.q->isEditing());
    ASSERT_EQ(m.log.messages(), QStringList{"Chưa vào tên"});
    EXPECT_EQ(m.log.calls[0].caption, "Chú ý");
    EXPECT_EQ(db.ten("A"), "Tên");

    // The box still has the focus after the refusal, so typing continues in it. The check now
    // passes, and F2 works from the other box as well.
    QTest::keyClicks(f.ten, "Moi");
    QTest::keyClick(f.ten, Qt::Key_Return);  // Enter moves on once the check passes
    settle();
    EXPECT_EQ(QApplication::focusWidget(), ma);
    QTest::keyClick(ma, Qt::Key_F2);
    EXPECT_FALSE(db.q->isEditing());
    EXPECT_EQ(db.ten("A"), "Moi");
}

// A box whose exit check fails never holds the window: a click on "Thoát" asks as Esc does ("Có"
// meets the check, "Không" drops the edit and closes), and a click on "Quay ra" closes a dialog.
TEST(BaseEditForm, AClickOnCloseIsNeverHeldByAFailingExitCheck)
{
    Db db;
    MessageLog m;
    {
        // The inner scope destroys this form and its checks before the second half builds another
        // dialog with checks of its own.
        EditForm f(db.q.get());
        ui::bindField(f.ten, *db.q, "TEN");
        ui::FieldChecks checks(&f, vuk::forms::checkMessenger());
        checks.addMessage(f.ten,
                          [&] { return db.q->field("TEN").asString().isEmpty() ? "Chưa vào tên" : ""; });
        showActive(&f);
        f.ten->setFocus();
        f.ten->selectAll();
        QTest::keyClick(f.ten, Qt::Key_Delete);
        QWidget* close = f.DBQZNavigator1->GetButtons(nbClose);
        // the close given up, the box is checked where the focus lands next
        auto* other = new QLineEdit(f.clientArea());
        f.clientArea()->layout()->addWidget(other);
        // Clicking the button takes the focus out of the emptied box, yet the closing question
        // must be what appears, not the check's message.
        m.log.answers = {mrCancel};
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        EXPECT_TRUE(f.isVisible());
        // With the close given up, moving to another box runs the postponed check. Its message
        // comes second in the log, and the focus returns to the emptied box.
        QTest::mouseClick(other, Qt::LeftButton);
        settle();
        EXPECT_EQ(m.log.messages(), (QStringList{"Có ghi lại không", "Chưa vào tên"}));
        EXPECT_EQ(QApplication::focusWidget(), f.ten);
        m.log.clear();
        // Yes tries to save, which meets the failing check: the question is followed by its
        // message, the form stays open and the box has the focus.
        m.log.answers = {mrYes};
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        EXPECT_EQ(m.log.messages(), (QStringList{"Có ghi lại không", "Chưa vào tên"}));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f.ten);
        m.log.clear();
        // No drops the edit, so the check has nothing left to guard. The question alone is logged,
        // and the stored name is untouched.
        m.log.answers = {mrNo};
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        EXPECT_EQ(m.log.messages(), QStringList{"Có ghi lại không"});
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(db.ten("A"), "Tên");
    }
    m.log.clear();
    TBaseForm d;
    auto* box = new QLineEdit(d.clientArea());
    (new QVBoxLayout(d.clientArea()))->addWidget(box);
    ui::FieldChecks checks(&d, vuk::forms::checkMessenger());
    // The box is empty from the start, so the check would fail if leaving it ran the check. The
    // empty log at the end shows that the button closes without running it.
    checks.addMessage(box, [&] { return box->text().isEmpty() ? "Chưa vào mã" : ""; });
    showActive(&d);
    box->setFocus();
    QTest::mouseClick(d.btHuyBo, Qt::LeftButton);
    settle();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(m.log.calls.empty()) << m.log.messages().join("|").toStdString();
}

// A list form over the test's query, with one box in pnl2, the area where a descendant places its
// own boxes.
struct DmForm : TBaseDmForm {
    QLineEdit* box = new QLineEdit(pnl2);
    explicit DmForm(ds::Dataset* d)
    {
        setSrcDm(d);
        DBQZNavigator1->NoticeMs = 0;
    }
};

TEST(BaseDmForm, KeysWorkWhereverTheFocusIsAndEscCloses)
{
    Db db;
    MessageLog m;
    DmForm f(db.q.get());
    showActive(&f);
    EXPECT_EQ(QApplication::focusWidget(), f.GrdBaseDm->view());  // never "Mới (F4)" or "Xóa"
    EXPECT_EQ(f.GrdBaseDm->view()->model()->rowCount(), 3);
    f.GrdBaseDm->view()->setFocus();
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_PageDown);
    EXPECT_EQ(db.q->recNo(), 2);
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_PageUp);
    EXPECT_EQ(db.q->recNo(), 1);
    // F4 and F2 are pressed in the grid and still drive the navigator: the record begun there is
    // saved, and the table grows from three rows to four.
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_F4);
    EXPECT_EQ(db.q->state(), ds::DatasetState::Insert);
    db.q->field("MA").setString("D");
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_F2);
    EXPECT_EQ(db.count(), 4);
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_F3);  // "Sửa (F3)"
    EXPECT_EQ(db.q->state(), ds::DatasetState::Edit);
    // The edit F3 opened is cancelled first; a pending edit would be another case than the quiet
    // close this test expects from Escape.
    db.q->cancel();
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(m.log.calls.empty());
}

TEST(BaseDmForm, TheNewRowLineAddsThroughTheNavigatorAndFollowsItsInsertButton)
{
    Db db;
    MessageLog m;
    DmForm f(db.q.get());
    showActive(&f);
    QPushButton* line = f.GrdBaseDm->newRowLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text(), "Kích chuột vào đây để nhập mới");
    EXPECT_TRUE(line->isVisible());
    // the form's insert handler runs, as for the button
    int inserts = 0;
    // The handler appends the record itself and counts its calls, so the Insert state below
    // together with a count of 1 shows that the line went through the handler exactly once.
    f.DBQZNavigator1->OnBtnInsert = [&](TDBQZNavigator& n) {
        ++inserts;
        n.DataSource()->append();
    };
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(db.q->state(), ds::DatasetState::Insert);
    db.q->field("MA").setString("D");
    QTest::keyClick(f.GrdBaseDm->view(), Qt::Key_F2);
    EXPECT_EQ(db.count(), 4);
    // an insert that is disabled or not offered leaves the line inert or gone
    f.DBQZNavigator1->setInsertDisabled(true);
    EXPECT_FALSE(line->isEnabled());
    // Qt does not deliver clicks to a disabled button, so the counter has to stay at 1.
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(inserts, 1);
    // The new set leaves out the insert button, and the line has to disappear with it.
    f.DBQZNavigator1->setVisibleButtons({nbPost, nbClose});
    EXPECT_FALSE(line->isVisible());
}

// Each base dialog, with the area a descendant puts its boxes in.
struct DialogCase {
    const char* name;
    std::function<QDialog*()> make;
    std::function<QWidget*(QDialog*)> area;
    bool base = true;  // a base form: Enter in a box only moves on
};

// The factories keep a reference to db, so it has to outlive the returned list. The forms built
// from it share the one query, which is why the tests make and destroy them one at a time.
std::vector<DialogCase> baseDialogs(Db& db)
{
    return {
        {"TBaseForm0", [] { return new TBaseForm0; },
         [](QDialog* d) { return static_cast<TBaseForm0*>(d)->lcMain; }},
        {"TBaseForm", [] { return new TBaseForm; },
         [](QDialog* d) { return static_cast<TBaseForm*>(d)->clientArea(); }},
        {"TBaseDmForm", [&db] { return new DmForm(db.q.get()); },
         [](QDialog* d) { return static_cast<DmForm*>(d)->pnl2; }},
        {"TbaseEditForm", [&db] { return new EditForm(db.q.get()); },
         [](QDialog* d) { return static_cast<EditForm*>(d)->clientArea(); }},
    };
}

// Enter presses the focused button, never the dialog's default one; from a box it moves on and
// presses nothing.
TEST(DialogBases, EnterPressesTheFocusedButtonAndNothingElse)
{
    Db db;
    MessageLog m;
    std::vector<DialogCase> cases = baseDialogs(db);
    // A plain QDialog joins for the first half alone: its focused button must answer Enter too. In
    // a box, Qt's own dialog would press the default button, so the flag false skips that half.
    cases.push_back(
        {"QDialog", [] { return new QDialog; }, [](QDialog* d) { return static_cast<QWidget*>(d); }, false});
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> f(c.make());
        QWidget* area = c.area(f.get());
        // A widget can hold just one layout. EditForm has already set one on its area, so an
        // existing layout is reused and a new one made only where there is none.
        auto* lay = area->layout() ? area->layout() : new QVBoxLayout(area);
        auto* box = new QLineEdit(area);
        auto* focused = new QPushButton("Sửa", area);
        auto* byDefault = new QPushButton("Xóa", area);
        lay->addWidget(box);
        lay->addWidget(focused);
        lay->addWidget(byDefault);
        // Another button is made the default on purpose; without it the test could not tell the
        // focused button from the default one.
        byDefault->setDefault(true);
        int pressed = 0, defaults = 0;
        QObject::connect(focused, &QPushButton::clicked, [&] { ++pressed; });
        QObject::connect(byDefault, &QPushButton::clicked, [&] { ++defaults; });
        showActive(f.get());
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Return);
        settle();
        EXPECT_EQ(pressed, 1);
        if (!c.base) continue;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        settle();
        // This counter covers both presses, the one on the button and the one in the box. The
        // other has to stay at 1, so Enter in the box pressed neither button.
        EXPECT_EQ(defaults, 0);
        EXPECT_EQ(pressed, 1);
    }
}

// Enter, Down and Tab pass over the boxes that cannot be typed into, Up and Shift+Tab too, in every
// base; a click still puts the focus in a read-only box.
TEST(DialogBases, FocusMovesPassOverReadOnlyAndDisabledBoxes)
{
    Db db;
    MessageLog m;
    for (const DialogCase& c : baseDialogs(db)) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> f(c.make());
        QWidget* area = c.area(f.get());
        auto* lay = area->layout() ? area->layout() : new QVBoxLayout(area);
        auto* first = new QLineEdit(area);
        auto* fixed = new QLineEdit("Chọn ở danh mục", area);
        // Three kinds of box to pass over lie side by side between first and last: a read-only
        // line, a read-only spin box and a disabled line. One key press has to cross all of them.
        fixed->setReadOnly(true);
        auto* spin = new QSpinBox(area);
        spin->setReadOnly(true);
        auto* off = new QLineEdit(area);
        off->setEnabled(false);
        auto* last = new QLineEdit(area);
        for (QWidget* w : std::initializer_list<QWidget*>{first, fixed, spin, off, last}) lay->addWidget(w);
        showActive(f.get());
        // Shift+Tab reaches Qt as Key_Backtab with the Shift modifier, which is why it is not
        // written as Key_Tab.
        const struct {
            int key;
            Qt::KeyboardModifiers mods;
            bool forward;
        } moves[] = {{Qt::Key_Return, {}, true},
                     {Qt::Key_Down, {}, true},
                     {Qt::Key_Tab, {}, true},
                     {Qt::Key_Up, {}, false},
                     {Qt::Key_Backtab, Qt::ShiftModifier, false}};
        for (const auto& mv : moves) {
            SCOPED_TRACE(QKeySequence(mv.key).toString().toStdString());
            // Each move starts afresh from its own end, first for the forward keys and last for
            // the backward ones, so one failing move does not upset the next.
            QLineEdit* from = mv.forward ? first : last;
            from->setFocus();
            QTest::keyClick(from, Qt::Key(mv.key), mv.mods);
            settle();
            EXPECT_EQ(QApplication::focusWidget(), mv.forward ? last : first);
        }
        QTest::mouseClick(fixed, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), fixed);
        // Leaving a read-only box entered by a click follows the same rule: Enter skips the spin
        // box and the disabled line and lands on last.
        QTest::keyClick(fixed, Qt::Key_Return);
        settle();
        EXPECT_EQ(QApplication::focusWidget(), last);
        // Passing over a box must not be achieved by taking away its focus policy, or the click
        // above would stop working.
        EXPECT_EQ(fixed->focusPolicy(), Qt::StrongFocus);  // left as it was
        EXPECT_TRUE(m.log.calls.empty());
    }
}

// The program's question before a delete: "Không" is the default, and Enter on the button the user
// moved to answers with that button.
TEST(DialogBases, TheDeleteQuestionDefaultsToNoAndEnterAnswersWithTheFocusedButton)
{
    MessageLog m;
    // No answer is queued, so the question falls back to its default and the deletion is declined.
    EXPECT_FALSE(QzConfirmDelete());
    ASSERT_EQ(m.log.calls.size(), 1u);
    EXPECT_EQ(m.log.calls[0].buttons, (QStringList{"Có", "&Không"}));
    EXPECT_EQ(m.log.calls[0].defaultResult, mrNo);

    // The first half reads the log alone; here the dialog itself is built, to see which button has
    // the focus and what Enter does.
    std::unique_ptr<QDialog> box(
        ShowQzMessageDialog(mbNo, "Có chắc chắn xóa không?", mtConfirmation, {mbYes, mbNo}, kCaution));
    showActive(box.get());
    QPushButton* no = nullptr;
    QPushButton* yes = nullptr;
    // Sorts the buttons by their text: the one labelled "Có" is yes, and another label counts as
    // no. The ASSERT that follows makes sure both were found before they are used.
    for (QPushButton* b : box->findChildren<QPushButton*>()) (b->text() == "Có" ? yes : no) = b;
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(QApplication::focusWidget(), no);
    // Moves away from the default before pressing Enter, so the result mrYes can only come from
    // the focused button.
    yes->setFocus();
    QTest::keyClick(yes, Qt::Key_Return);
    EXPECT_EQ(box->result(), mrYes);
}

}  // namespace

// Number and date display, the field-exit checks, data-aware boxes and the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "platform/data/Query.h"
#include "platform/fb/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldChecks.h"
#include "platform/ui/Format.h"
#include "support/TestEnv.h"
#include "support/WholeText.h"

namespace {

fb::Decimal dec(const char* s)
{
    return fb::Decimal::fromString(QString::fromLatin1(s));
}

TEST(UiFormat, NumbersThroughDisplayFormats)
{
    struct Case {
        const char* value;
        QString format;
        const char* shown;
    } cases[] = {
        {"1234567", ui::kMoneyFormat, "1.234.567"},
        {"-1234", ui::kMoneyFormat, "(1.234)"},
        {"0", ui::kMoneyFormat, "0"},
        {"999.5", ui::kMoneyFormat, "1.000"},  // half away from zero
        {"-0.4", ui::kMoneyFormat, "0"},       // rounds to zero: no parentheses
        {"1234.5", ui::kQuantityFormat, "1.234,50"},
        {"-0.25", ui::kQuantityFormat, "(0,25)"},
        {"0.5", ui::kCoefficientFormat, "0,5000"},
        {"-1234", ",0", "-1.234"},  // no negative section: a minus sign
        {"2026", "0", "2026"},      // a year: no separators
        {"12.5", ",0.##", "12,5"},
        {"0", ",0;(,0);-", "-"},  // the zero section
        {"1234.50", "", "1234,50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::formatNumber(dec(c.value), c.format), QString::fromUtf8(c.shown))
            << c.value << " " << c.format.toStdString();
}

TEST(UiFormat, ParsesTypedAmountsExactly)
{
    struct Case {
        const char* typed;
        const char* value;  // nullptr: refused
    } cases[] = {
        {"1.234.567", "1234567"},
        {"1.234.567,5", "1234567.5"},
        {"(1.234)", "-1234"},
        {"-12,25", "-12.25"},
        {" 1234567 ", "1234567"},
        {",5", "0.5"},
        {"1.23", nullptr},
        {"12.3456", nullptr},
        {"1,2,3", nullptr},
        {"12a", nullptr},
        {"", nullptr},
        {"1..234", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = ui::parseNumber(QString::fromLatin1(c.typed));
        if (!c.value) {
            EXPECT_FALSE(got.has_value()) << c.typed;
        } else {
            ASSERT_TRUE(got.has_value()) << c.typed;
            EXPECT_EQ(*got, dec(c.value)) << c.typed;
        }
    }
    // what the screen shows reads back as the same amount
    EXPECT_EQ(ui::parseNumber(ui::formatNumber(dec("-98765432.1"), ui::kQuantityFormat)),
              dec("-98765432.10"));
    EXPECT_EQ(ui::formatDate(QDate(2026, 3, 5)), "05/03/2026");
    // one reading of a typed date: what a date box takes
    for (const char* typed : {"5/3/2026", "05032026", "5.3.26", "05/03/2026"})
        EXPECT_EQ(ui::parseDate(typed), QDate(2026, 3, 5)) << typed;
    EXPECT_FALSE(ui::parseDate("31/02/2026").isValid());
    // a box opened on an amount shows it as it is typed, every decimal kept
    const std::pair<const char*, const char*> typedForms[] = {
        {"8000000.00", "8.000.000"}, {"-1234.50", "-1.234,5"}, {"0.0045", "0,0045"}, {"999", "999"}};
    for (const auto& [value, typed] : typedForms) {
        EXPECT_EQ(ui::typedAmount(dec(value)), typed) << value;
        EXPECT_EQ(ui::parseNumber(ui::typedAmount(dec(value))), dec(value)) << value;
    }
}

TEST(UiFormat, StoredNumbersAndWholeAmounts)
{
    // a number kept as text, as the program writes it or as a user typed it
    const std::pair<const char*, const char*> stored[] = {
        {"2340000", "2340000"},   {" 1490000.50 ", "1490000.50"},
        {"2.340.000", "2340000"}, {"1.490.000,5", "1490000.5"},
        {"-12.5", "-12.5"},       {"2,340,000", nullptr},
        {"abc", nullptr},         {"", nullptr},
    };
    for (const auto& [text, value] : stored) {
        const auto got = ui::parseStoredNumber(text);
        if (!value)
            EXPECT_FALSE(got.has_value()) << text;
        else
            EXPECT_EQ(got, std::optional(dec(value))) << text;
    }
    // a bound of a search: blank or a whole amount; anything else says why
    const std::pair<const char*, const char*> whole[] = {
        {"", ""},
        {"1.500.000", ""},
        {"(1.500)", ""},
        {"1.500,5", "Số tiền chỉ nhận số nguyên"},
        {"1,5,0", "'1,5,0' không phải là giá trị hợp lệ của Số tiền"},
        {"1500000đ", "'1500000đ' không phải là giá trị hợp lệ của Số tiền"},
    };
    for (const auto& [text, refusal] : whole)
        EXPECT_EQ(ui::wholeAmountRefusal(QString::fromUtf8(text), "Số tiền"), QString::fromUtf8(refusal))
            << text;
}

// A form with two boxes and a button; the first box refuses "x".
struct CheckForm {
    QWidget w;
    QLineEdit* a = new QLineEdit(&w);
    QLineEdit* b = new QLineEdit(&w);
    QPushButton* button = new QPushButton("Ghi", &w);
    QStringList shown;
    ui::FieldChecks checks{&w, [this](const QString& m) { shown << m; }};
    int clicks = 0;

    CheckForm()
    {
        auto* lay = new QVBoxLayout(&w);
        lay->addWidget(a);
        lay->addWidget(b);
        lay->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        checks.addMessage(a, [this] { return a->text() == "x" ? QString("Chưa vào mã") : QString(); });
        checks.addMessage(b, [this] { return b->text().isEmpty() ? QString("Chưa vào tên") : QString(); });
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        a->setFocus();
    }
};

TEST(UiFieldChecks, FailedCheckKeepsFocusAndStopsTheClick)
{
    CheckForm f;
    f.a->setText("x");
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(QApplication::focusWidget(), f.a);
    EXPECT_EQ(f.shown, QStringList{"Chưa vào mã"});

    QTest::keyClick(f.a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.a);
    EXPECT_EQ(f.shown.size(), 2);

    EXPECT_FALSE(ui::FieldChecks::canLeave(f.a));  // Enter moving on, as the base forms do it
    EXPECT_EQ(f.shown.size(), 3);

    f.a->setText("A");
    QTest::keyClick(f.a, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.b);
    EXPECT_EQ(f.shown.size(), 3);  // the check ran once and passed
}

// A dialog (a cancelled picker) may hand the focus back to another box than the one whose check kept
// it, without that box being left: its check runs when the focus lands, and the click that follows
// does not act on the refused value.
TEST(UiFieldChecks, AFailedBoxIsCheckedWhereverTheFocusNextLands)
{
    CheckForm f;
    f.a->setText("x");
    QTest::keyClick(f.a, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.a);
    ASSERT_EQ(f.shown.size(), 1);
    {
        QDialog picker;
        auto* find = new QLineEdit(&picker);
        picker.show();
        picker.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&picker));
        find->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), find);
    }
    f.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.w));
    f.b->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), f.a);
    EXPECT_EQ(f.shown.size(), 2);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(f.shown.size(), 3);  // the click is a leave of its own, refused again
    QTest::qWait(20);

    // Mended, the box lets the focus go and forgets it failed.
    f.a->setText("A");
    f.b->setText("B");
    f.b->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), f.b);
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.shown.size(), 3) << f.shown.join(" | ").toStdString();
}

TEST(UiFieldChecks, PassingCheckLetsTheClickThrough)
{
    CheckForm f;
    f.a->setText("A");
    f.b->setText("B");
    QTest::mouseClick(f.button, Qt::LeftButton);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_TRUE(f.shown.isEmpty());
}

TEST(UiFieldChecks, RunAllStopsAtTheFirstFailingBoxInOrder)
{
    CheckForm f;
    f.a->setText("x");  // both fail: the first one wins
    f.button->setFocus();
    f.shown.clear();
    EXPECT_FALSE(f.checks.runAll());
    EXPECT_EQ(f.shown, QStringList{"Chưa vào mã"});
    EXPECT_EQ(QApplication::focusWidget(), f.a);
    f.a->setText("A");
    f.shown.clear();
    EXPECT_FALSE(f.checks.runAll());
    EXPECT_EQ(f.shown, QStringList{"Chưa vào tên"});
    EXPECT_EQ(QApplication::focusWidget(), f.b);
    f.b->hide();  // hidden boxes are not checked
    EXPECT_TRUE(f.checks.runAll());
}

// A catalog table in the program's database.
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
        cnn.execute(
            "CREATE TABLE TUI (MA VARCHAR(10) NOT NULL PRIMARY KEY, TEN VARCHAR(40), "
            "TIEN NUMERIC(18,2), NGAY DATE)");
        cnn.execute("INSERT INTO TUI VALUES ('A', 'Một', 1234567, '2026-03-05')");
        cnn.execute("INSERT INTO TUI VALUES ('B', 'Hai', -2500.5, NULL)");
        q = std::make_unique<ds::Query>(cnn);
        q->setSql("SELECT MA, TEN, TIEN, NGAY FROM TUI ORDER BY MA");
        q->setUpdateTable("TUI");
        q->setKeyFields("MA");
        q->open();
        q->field("TIEN").setDisplayFormat(ui::kMoneyFormat);
        q->field("TEN").setLabel("Tên");
    }
};

TEST(UiDbEdit, BoxesFollowTheCursorAndWriteBack)
{
    Db db;
    QWidget w;
    auto* ten = new QLineEdit(&w);
    auto* tien = new QLineEdit(&w);
    auto* ngay = new ui::DateBox(&w);
    ui::bindField(ten, *db.q, "TEN");
    ui::FieldBinding* money = ui::bindField(tien, *db.q, "TIEN");
    ui::bindField(ngay, *db.q, "NGAY");
    EXPECT_EQ(ten->text(), "Một");
    EXPECT_EQ(tien->text(), "1.234.567");
    EXPECT_EQ(ngay->text(), "05/03/2026");
    db.q->next();
    EXPECT_EQ(tien->text(), "(2.501)");
    EXPECT_EQ(ngay->text(), "");  // NULL shows an empty box

    QTest::keyClicks(ten, "x");
    EXPECT_EQ(db.q->state(), ds::DatasetState::Edit);
    EXPECT_EQ(db.q->field("TEN").asString(), "Haix");

    tien->setText("1.234,5");
    QTest::keyClicks(tien, "6");  // typing: not written until the box is left or saved
    EXPECT_EQ(db.q->field("TIEN").asDecimal(), dec("-2500.5"));
    EXPECT_TRUE(ui::commitEditor(tien));
    EXPECT_EQ(db.q->field("TIEN").asDecimal(), dec("1234.56"));

    QStringList errors;
    money->onError = [&](const QString& m) { errors << m; };
    tien->setText("1.2");
    QTest::keyClicks(tien, "3");
    EXPECT_FALSE(money->commit());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(db.q->field("TIEN").asDecimal(), dec("1234.56"));

    db.q->cancel();
    EXPECT_EQ(ten->text(), "Hai");
    EXPECT_EQ(tien->text(), "(2.501)");
}

// A name the user only reads, longer than its box, shows from its start, bound or set by the program.
TEST(UiDbEdit, LongNamesShowTheirStart)
{
    Db db;
    db.cnn.execute("UPDATE TUI SET TEN = 'Kinh phí thực hiện chế độ tự chủ' WHERE MA = 'B'");
    db.q->refresh();
    QWidget w;
    auto* ten = new QLineEdit(&w);
    ten->setFixedWidth(60);
    ten->setReadOnly(true);
    ui::bindField(ten, *db.q, "TEN");
    db.q->locate("MA", {fb::Value(QString("B"))});
    EXPECT_EQ(ten->text(), "Kinh phí thực hiện chế độ tự chủ");
    EXPECT_EQ(ten->cursorPosition(), 0);
    auto* shown = new QLineEdit(&w);
    ui::showText(shown, "Kinh phí thực hiện chế độ tự chủ");
    EXPECT_EQ(shown->cursorPosition(), 0);
}

// A refused amount is told once per action: Enter and the form's exit check that follows it are one;
// a Tab after it is another attempt and is told again, and typing again is a new mistake.
TEST(UiDbEdit, OneTypingOneMessage)
{
    Db db;
    QWidget w;
    auto* tien = new QLineEdit(&w);
    auto* ten = new QLineEdit(&w);
    ui::FieldBinding* money = ui::bindField(tien, *db.q, "TIEN");
    ui::bindField(ten, *db.q, "TEN");
    QStringList errors;
    money->onError = [&](const QString& m) { errors << m; };
    for (const char* typed : {"12a", "1,234", "99.999.999.999.999.999.999", "1,2,3"}) {
        SCOPED_TRACE(typed);
        errors.clear();
        tien->clear();
        QTest::keyClicks(tien, typed);
        QTest::keyClick(tien, Qt::Key_Return);
        EXPECT_FALSE(ui::FieldChecks::canLeave(tien));
        EXPECT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
        QTest::keyClick(tien, Qt::Key_Tab);
        EXPECT_FALSE(ui::commitEditor(tien));
        EXPECT_EQ(errors.size(), 2) << errors.join(" | ").toStdString();
        QTest::keyClicks(tien, "9");
        QTest::keyClick(tien, Qt::Key_Return);
        EXPECT_EQ(errors.size(), 3) << errors.join(" | ").toStdString();
    }
    errors.clear();
    tien->clear();
    QTest::keyClicks(tien, "12,5");
    EXPECT_TRUE(ui::commitEditor(tien));
    EXPECT_EQ(db.q->field("TIEN").asDecimal(), dec("12.5"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST(UiDataGrid, CaptionsFormatsSumsAndFilter)
{
    Db db;
    ui::DataGrid g;
    g.setDataset(db.q.get());
    g.setFooterSums({"TIEN"});
    auto* m = g.view()->model();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Tên");
    EXPECT_EQ(m->index(0, 2).data().toString(), "1.234.567");
    EXPECT_EQ(m->index(1, 3).data().toString(), "");
    EXPECT_EQ(g.footerSum("TIEN"), dec("1232066.5"));
    EXPECT_EQ(g.footerText("TIEN"), "1.232.067");

    db.q->edit();
    db.q->field("TIEN").setString("0.5");
    db.q->post();
    EXPECT_EQ(g.footerSum("TIEN"), dec("-2500"));

    g.setColumnFilter("TEN", "hai");
    EXPECT_EQ(g.visibleRowCount(), 1);
    EXPECT_EQ(db.q->recordCount(), 2);  // the dataset is untouched
    EXPECT_EQ(g.footerSum("TIEN"), dec("-2500.5"));
    g.setColumnFilter("TEN", "");

    // The sums sit under their columns, past the record indicator.
    g.resize(600, 300);
    g.show();
    QApplication::processEvents();
    auto* footer = g.findChild<QTableWidget*>(QStringLiteral("footer"));
    ASSERT_TRUE(footer);
    for (int c = 0; c < m->columnCount(); ++c) {
        const int under = g.view()->viewport()->mapTo(&g, QPoint(g.view()->columnViewportPosition(c), 0)).x();
        const int sum = footer->viewport()->mapTo(&g, QPoint(footer->columnViewportPosition(c), 0)).x();
        EXPECT_EQ(sum, under) << "column " << c;
    }
    g.hide();

    g.view()->setCurrentIndex(m->index(1, 0));
    EXPECT_EQ(db.q->recNo(), 2);
    db.q->first();
    EXPECT_EQ(g.view()->currentIndex().row(), 0);
}

// A total is wider than the lines it sums: its column shows it whole, when the grid is laid out and
// as lines are added and saved.
TEST(UiDataGrid, ATotalShowsWholeUnderItsColumn)
{
    Db db;
    db.cnn.execute("UPDATE TUI SET TIEN = 90000000");
    db.q->refresh();
    QDialog w;
    w.setWindowTitle("Dự toán");
    auto* lay = new QVBoxLayout(&w);
    auto* g = new ui::DataGrid(&w);
    lay->addWidget(g);
    g->setDataset(db.q.get());
    g->setFooterSums({"TIEN"});
    w.resize(700, 300);
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(g->footerText("TIEN"), "180.000.000");
    EXPECT_EQ(vuk::test::cutTexts(&w), QStringList());
    for (const char* ma : {"C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N"}) {
        db.q->append();
        db.q->field("MA").setString(ma);
        db.q->field("TIEN").setString("90000000");
        db.q->post();  // written at once
    }
    db.q->refresh();  // read again, as after a save
    QApplication::processEvents();
    EXPECT_EQ(g->footerText("TIEN"), "1.260.000.000");
    EXPECT_EQ(vuk::test::cutTexts(&w), QStringList());
}

// Every place an amount is typed reads it alike: a bound box, a grid cell, the field writer itself.
// What one takes the others take as the same amount; what one refuses the others refuse with the
// field's message, and the field keeps its value.
TEST(UiDataGrid, CellsAndBoxesReadAmountsAlike)
{
    Db db;
    db.q->field("TIEN").setLabel("Số tiền");
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* box = new QLineEdit(&w);
    auto* grid = new ui::DataGrid(&w);
    lay->addWidget(box);
    lay->addWidget(grid);
    ui::FieldBinding* bound = ui::bindField(box, *db.q, "TIEN");
    QStringList told;
    bound->onError = [&](const QString& m) { told << m; };
    ui::setInputErrorPresenter([&](const QString& m) { told << m; });
    grid->setDataset(db.q.get());
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableView* view = grid->view();
    const QModelIndex cell = view->model()->index(0, 2);

    struct Case {
        const char* typed;
        const char* value;  // nullptr: refused
    } cases[] = {
        {"300.000.000", "300000000"}, {"1.234,5", "1234.5"}, {"(1.500)", "-1500"}, {"2500000", "2500000"},
        {"300,000,000", nullptr},     {"1.23", nullptr},     {"12a", nullptr},     {"1,2,3", nullptr},
        {"1,234", nullptr},  // three decimals
    };
    enum Place { Box, Cell, Writer };
    for (const Case& c : cases)
        for (Place place : {Box, Cell, Writer}) {
            SCOPED_TRACE(std::string(c.typed) + " in place " + std::to_string(place));
            db.q->cancel();
            db.q->first();
            const fb::Decimal before = db.q->field("TIEN").asDecimal();
            told.clear();
            bool ok = false;
            if (place == Box) {
                box->setFocus();
                box->clear();
                QTest::keyClicks(box, c.typed);
                ok = ui::commitEditor(box);
            } else if (place == Cell) {
                view->setFocus();
                view->setCurrentIndex(cell);
                view->edit(cell);
                auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
                ASSERT_TRUE(editor);
                EXPECT_EQ(editor->text(), "1.234.567");  // opens as the user types it
                editor->selectAll();
                QTest::keyClicks(editor, c.typed);
                ok = ui::DataGrid::commitOpenCell(editor);
                // a refused text stays where it was typed
                if (!ok) EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
                if (!ok) EXPECT_EQ(view->indexWidget(cell), editor);
                QTest::keyClick(editor, Qt::Key_Escape);
            } else {
                db.q->edit();
                try {
                    ui::setTypedText(db.q->field("TIEN"), QString::fromLatin1(c.typed));
                    ok = true;
                } catch (const ds::FieldError& e) {
                    told << e.message();
                }
            }
            if (c.value) {
                EXPECT_TRUE(ok);
                EXPECT_TRUE(told.isEmpty()) << told.join(" | ").toStdString();
                EXPECT_EQ(db.q->field("TIEN").asDecimal(), dec(c.value));
            } else {
                EXPECT_FALSE(ok);
                ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
                if (QString::fromLatin1(c.typed) != "1,234")  // read, but more decimals than the column
                    EXPECT_EQ(told[0], ui::invalidValueMessage(c.typed, "Số tiền"));
                EXPECT_EQ(db.q->field("TIEN").asDecimal(), before);
            }
        }
    // a column shown without thousands separators opens without them
    db.q->cancel();
    db.q->field("TIEN").setDisplayFormat("0");
    view->setFocus();
    view->edit(cell);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(view->indexWidget(cell)));
    EXPECT_EQ(qobject_cast<QLineEdit*>(view->indexWidget(cell))->text(), "1234567");
    ui::setInputErrorPresenter({});
}

}  // namespace

// The estimate windows over a copy of the standard database with the year 2026 made from it: the save
// checks and their order, the insert with and without a previous estimate, the lines a save keeps,
// a save the database refuses, deletion, the menu commands and two users on one database.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "BudgetFixture.h"
#include "app/MainForm.h"
#include "budget/CKCForm.h"
#include "budget/DTGLForm.h"
#include "budget/Dtkp1Form.h"
#include "budget/Dtkp2Form.h"
#include "budget/Dtkp3Form.h"
#include "budget/EstimateLayouts.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "data/WorkingYear.h"
#include "lookup/QzLookup.h"
#include "platform/data/TableModel.h"
#include "platform/fb/Connection.h"
#include "platform/ui/DataGrid.h"
#include "support/PostingVoucherPicker.h"
#include "support/TestEnv.h"
#include "support/WholeText.h"

using vuk::budget::EstimateWindow;
using vuk::budget::TEstimateForm;

namespace {

// Keys as the user presses them, each to the widget that holds the focus then.
void press(const char* text)
{
    // The focus is looked up again for each character because the first one typed into a grid cell
    // opens an editor that takes the focus. Of "300.000.000" the "3" goes to the table and the
    // rest to the editor.
    for (const char* c = text; *c; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
}
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
    // A few rounds of events let queued work, such as a focus move posted by the key handler,
    // finish before the test looks at the result.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Shared steps for the estimate windows. A test opens a window with openKind, starts an insert,
// fills the header through the query and then calls the button handlers directly or sends keys.
// ItemEstimate does the first part of this for the tests that type into the line grid.
class Estimates : public BudgetYear {
protected:
    // A complete header of an estimate on 461211 (its second detail is the funding source).
    static void fillHeader(TEstimateForm& f, const QString& soCt = "QD1")
    {
        ds::Query& h = f.qHeader;
        // A header in insert state is already being edited and stays an insert; edit() is for a
        // header that is just being browsed.
        if (!h.isEditing()) h.edit();
        h.field("SO_CT").setString(soCt);
        // A window without the voucher box leaves SO_CTGS null. isVisibleTo asks whether the box
        // would show together with its window, so this works for a window that was not shown yet.
        if (f.txtSo_Ctgs->isVisibleTo(&f)) h.field("SO_CTGS").setString("GS01");
        h.field("NGAY_QD").setDate(QDate(kYear, 1, 5));
        // The posting date has to lie in kYear or the save is refused; 6 January 2026 does.
        h.field("NGAY_HT").setDate(QDate(kYear, 1, 6));
        h.field("TK").setString("461211");
        h.field("MA_CLK").setString("01-011-01");
        h.field("MA_NV").setString("1");
        h.field("MA_SO2").setString("12");
        // The optional codes are emptied as well, so a bad one left by an earlier case, such as
        // MA_DV = "NO", does not spoil the next save.
        for (const char* c : {"MA_DV", "NHOM_DV", "MA_CTMT", "NHOM_CTMT", "MA_SO1"}) h.field(c).clear();
        // The values went into the query and not through the boxes, so the window is refreshed
        // before a test looks at its boxes or saves.
        f.refreshObject();
    }

    // The estimate by item with its one untouched line on item 6101, the cursor in that line's Quí 1.
    struct ItemEstimate {
        TDtkp2Form f;
        QTableView* view = nullptr;
        ItemEstimate()
        {
            // The steps depend on each other: the window must be active before focus can be
            // tested, and the insert must exist before the header and its line are filled.
            f.openKind("1", "Nhập dự toán giao theo mục");
            show(&f);
            f.DBQZNavigator1BtnInsert();
            fillHeader(f);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();  // the insert's own focus move
            // A fresh insert in this window holds one untouched line, so the last line is that
            // one.
            f.qLines.last();
            f.qLines.edit();
            f.qLines.field("MUC").setString("6101");
            f.qLines.post();
            view = f.GrdBaseDm->view();
            view->setFocus();
            // The grid column is found by field name, and the cursor lands on the line just
            // posted. No editor is open yet; the first key typed opens it.
            view->setCurrentIndex(cell(f.qLines.recordCount() - 1, "QUI1"));
            // Messages from the preparation are dropped, so that tests can expect an empty list or
            // exactly one message.
            QzMessageLog::instance().clear();
        }
        QModelIndex cell(int row, const char* field) const
        {
            // columnOf turns the field name into the grid column, so tests hold no column numbers.
            return view->model()->index(row, f.GrdBaseDm->model()->columnOf(field));
        }
        fb::Value at(int row, const char* field) const
        {
            // Takes the value from the query and not from the text in the cell. This is how a test
            // tells a refused text, still showing in the editor, from an amount that was really
            // stored.
            return f.qLines.valueAt(row, f.qLines.field(field).index());
        }
        QLineEdit* editor() const
        {
            // Gives null when the current cell has no open editor, so callers check it before
            // using its text.
            return qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
        }
    };
};

// Starts from a complete header, spoils one thing per case and expects the save to stop at the
// first check that objects: one message, the focus in the box concerned, nothing stored and the
// window still editing. The same insert is used for all cases and must still be savable at the
// end.
TEST_F(Estimates, SaveChecksRunInOrderWithTheirMessageAndFocus)
{
    struct Case {
        const char* what;
        // Changes the complete header so that one check fails; a function because some cases set a
        // date or another account instead of a text.
        std::function<void(ds::Query&)> spoil;
        QString message;
        QString focus;
    };
    auto set = [](const char* f, const char* v) {
        // The inner lambda copies the two pointers. They point to string literals, which outlive
        // the vector of cases. A null v empties the field instead of writing a text.
        return
            [f, v](ds::Query& h) { h.field(f).setValue(v ? fb::Value(QString::fromUtf8(v)) : fb::Value()); };
    };
    // Some cases reach a check indirectly. Account 152 asks for the first detail, which fillHeader
    // leaves empty, so the message names "Vật tư" and the focus goes to txtMa_So1. The date of
    // another year is 31/12/2025, one day before the working year begins.
    const std::vector<Case> cases{
        {"decision number", set("SO_CT", nullptr), "Chưa vào số quyết định", "txtSo_Ct"},
        {"posting voucher", set("SO_CTGS", nullptr), "Chưa vào số CTGS", "txtSo_Ctgs"},
        {"decision date", set("NGAY_QD", nullptr), "Chưa vào ngày quyết định", "txtNgay_Ct"},
        {"posting date", set("NGAY_HT", nullptr), "Chưa vào ngày hạch toán", "txtNgay_Ht"},
        {"posting date of another year",
         [](ds::Query& h) { h.field("NGAY_HT").setDate(QDate(kYear - 1, 12, 31)); },
         "Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm 2026", "txtNgay_Ht"},
        {"chapter-type-item", set("MA_CLK", nullptr), "Chưa vào chương, loại, khoản", "txtMa_Clk"},
        // the group number and the code follow the text directly
        {"unknown chapter-type-item", set("MA_CLK", "XYZ"),
         "Mã chương, loại, khoản không có trong danh mục01 XYZ", "txtMa_Clk"},
        {"unknown unit", set("MA_DV", "NO"), "Mã đơn vị không có trong danh mục", "txtMa_Dv"},
        {"unknown programme", set("MA_CTMT", "NO"), "Mã chương trình, mục tiêu không có trong danh mục",
         "txtMa_Ctmt"},
        {"account", set("TK", nullptr), "Chưa vào tài khoản", "txtTk"},
        {"second detail of 461211", set("MA_SO2", nullptr), "Chưa vàoMã nguồn", "txtMa_So2"},
        {"first detail of 152", [](ds::Query& h) { h.field("TK").setString("152"); }, "Chưa vàoVật tư",
         "txtMa_So1"},
        {"funding nature", set("MA_NV", nullptr), "Chưa vào mã tính chất nguồn kinh phí", "txtMa_Nv"},
        {"unknown funding nature", set("MA_NV", "X"), "Mã tính chất nguồn kinh phí không có trong danh mục",
         "txtMa_Nv"},
        {"account not in the chart", set("TK", "9999"), "Tài khoản không có trong danh mục", "txtTk"},
        {"unknown funding source", set("MA_SO2", "ZZ"), "Mã nguồn không có trong danh mục", "txtMa_So2"},
        {"unknown posting voucher", set("SO_CTGS", "NOPE"), "Số chứng từ ghi sổ không có trong danh mục",
         "txtSo_Ctgs"},
    };
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    // The window is not reopened between cases: a refusal must leave it in a state that the next
    // fillHeader can repair.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillHeader(f);
        // away from the boxes: a save key inside a box runs that box's check first
        f.DBQZNavigator1->GetButtons(nbPost)->setFocus();
        c.spoil(f.qHeader);
        f.refreshObject();
        QzMessageLog::instance().clear();
        EXPECT_FALSE(f.DBQZNavigator1BtnPost());
        // Comparing the whole list proves that one message came and that the later checks did not
        // add theirs.
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(focusName(), c.focus);
        // The refusal must come before anything is written, so the table stays empty through all
        // the cases.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 0);
        EXPECT_TRUE(f.qHeader.isEditing());
    }
    // Once the header is complete again the insert saves, so the refusals before it left nothing
    // behind that blocks it.
    fillHeader(f);
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DBQZNavigator1BtnPost());
    // In the query below, || with a NULL gives NULL, so the two groups expected to be empty pass
    // through COALESCE. A missing group among the other three would make the whole text NULL and
    // fail the comparison.
    EXPECT_EQ(messages(), QStringList{"Dữ liệu đã được cập nhật"});
    // each group column carries the group of its code; the unused detail has none
    EXPECT_EQ(
        value("SELECT NHOM_CLK || '/' || NHOM_NV || '/' || NHOM_SO2 || '/' || COALESCE(NHOM_SO1, '-') || '/' "
              "|| COALESCE(NHOM_DV, '-') FROM DTKP1_H"),
        "01/03/22/-/-");
}

// The kind given to openKind and the window class decide which boxes exist, and a check for a
// hidden box must not block the save. The two blocks keep one window open at a time.
TEST_F(Estimates, KindsWithoutNumbersOrPostingVoucherSkipThoseChecks)
{
    {
        TDtkp1Form f;  // balance brought forward: no numbers, no dates
        f.openKind("0", "Nhập số dư dự toán theo nhóm mục");
        show(&f);
        EXPECT_FALSE(f.txtSo_Ct->isVisible());
        EXPECT_FALSE(f.txtNgay_Ht->isVisible());
        f.DBQZNavigator1BtnInsert();
        // For this kind the insert proposes no number, while the kind "1" starts with "1".
        EXPECT_TRUE(f.qHeader.field("SO_CT").isNull());
        fillHeader(f);
        // fillHeader has just written numbers and dates, so they are emptied again to make the
        // save meet them as null.
        for (const char* c : {"SO_CT", "SO_CTGS", "NGAY_QD", "NGAY_HT"}) f.qHeader.field(c).clear();
        EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    }
    {
        TCKCForm f;  // a commitment has no posting voucher
        f.openKind("1", "Nhập số cam kết chi");
        show(&f);
        EXPECT_FALSE(f.txtSo_Ctgs->isVisible());
        f.DBQZNavigator1BtnInsert();
        // The voucher box is hidden here, so fillHeader leaves SO_CTGS null; the query at the end
        // finds the commitment by exactly that.
        fillHeader(f);
        f.qHeader.field("DIEN_GIAI").setString("Cam kết chi lương");
        EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    }
    // LOAI_DT holds the kind that was passed to openKind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H WHERE LOAI_DT = '0' AND SO_CT IS NULL"), 1);
    EXPECT_EQ(value("SELECT DIEN_GIAI FROM CKC_H WHERE SO_CTGS IS NULL"), "Cam kết chi lương");
}

// Two inserts in one window: the first has no estimate to copy from and takes defaults, the second
// follows a saved estimate and takes over part of its header.
TEST_F(Estimates, InsertCarriesThePreviousEstimateAndStartsWithEveryItemGroup)
{
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    // With nothing stored before, the decision date is today's, the number starts at "1" and the
    // account stays empty.
    EXPECT_EQ(f.qHeader.field("NGAY_QD").asDate(), QDate::currentDate());
    EXPECT_EQ(f.qHeader.field("SO_CT").asString(), "1");
    EXPECT_TRUE(f.qHeader.field("TK").isNull());
    // One line for each of the two item groups the fixture put in DMNMUC, N1 and N2.
    ASSERT_EQ(f.qLines.recordCount(), 2);
    for (f.qLines.first(); !f.qLines.eof(); f.qLines.next()) {
        EXPECT_EQ(f.qLines.field("QUI1").asDecimal().toString(), "0.00");
        EXPECT_EQ(f.qLines.field("TONG").asDecimal().toString(), "0.00");
    }
    fillHeader(f);
    f.qHeader.field("MA_DV").setString("DV1");
    f.qLines.first();
    f.qLines.edit();
    f.qLines.field("QUI1").setString("1000000.25");
    f.qLines.field("QUI4").clear();  // an empty quarter leaves the total empty
    f.qLines.post();
    // The total is worked out as the line is posted. One empty quarter makes it null, although
    // QUI1 holds 1000000.25.
    EXPECT_TRUE(f.qLines.field("TONG").isNull());
    ASSERT_TRUE(f.DBQZNavigator1BtnPost());
    // The other line still has its starting 0.00, so the sum over both equals the amount typed in
    // the first.
    EXPECT_EQ(value("SELECT SUM(QUI1) FROM DTKP1_D"), "1000000.25");

    f.DBQZNavigator1BtnInsert();
    ds::Query& h = f.qHeader;
    // The number is proposed anew and not copied: the saved estimate had "QD1". Date, account,
    // unit and source come from that estimate.
    EXPECT_EQ(h.field("SO_CT").asString(), "1");
    EXPECT_EQ(h.field("NGAY_QD").asDate(), QDate(kYear, 1, 5));
    EXPECT_EQ(h.field("TK").asString(), "461211");
    EXPECT_EQ(h.field("MA_DV").asString(), "DV1");
    EXPECT_EQ(h.field("MA_SO2").asString(), "12");
    // Chapter-type-item and funding nature are not carried over and have to be entered again.
    EXPECT_TRUE(h.field("MA_CLK").isNull());
    EXPECT_TRUE(h.field("MA_NV").isNull());
    EXPECT_EQ(f.qLines.recordCount(), 2);
    // The detail boxes follow the carried account: 461211 uses the second detail and not the
    // first.
    EXPECT_TRUE(f.txtMa_So2->isVisible());
    EXPECT_FALSE(f.txtMa_So1->isVisible());
}

TEST_F(Estimates, AnEmptyItemGroupCatalogSavesTheHeaderAlone)
{
    // Removed before the window opens, so the insert finds no item group to make lines from.
    dm->Cnn.execute("DELETE FROM DMNMUC WHERE NAM = 2026");
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    f.DBQZNavigator1BtnInsert();
    EXPECT_EQ(f.qLines.recordCount(), 0);
    fillHeader(f);
    // An insert without lines is not an error: the header is written and the detail table stays
    // empty.
    ASSERT_TRUE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_D"), 0);
}

// The line grid's bar is named for the lines: no caption (nor its Alt key) shown twice in the
// window, and every button shows its whole caption.
TEST_F(Estimates, TheLineBarIsNoSecondCopyOfTheEstimatesButtons)
{
    TDtkp2Form f;
    f.openKind("1", "Nhập dự toán giao theo mục");
    show(&f);
    QStringList seen, twice;
    for (QPushButton* b : f.findChildren<QPushButton*>()) {
        // Hidden buttons and buttons without a caption cannot confuse the user, so they are left
        // out of the comparison.
        if (!b->isVisibleTo(&f) || b->text().isEmpty()) continue;
        QString caption = b->text();
        // The ampersand marks the Alt key and is not part of the visible words. Without it, two
        // captions that differ just in their marked letter count as the same.
        caption.remove(u'&');
        if (seen.contains(caption)) twice << caption;
        seen << caption;
    }
    EXPECT_TRUE(twice.isEmpty()) << twice.join(", ").toStdString();
    EXPECT_EQ(vuk::test::cutTexts(&f), QStringList());
}

// The twelve buttons of the estimate bar show whole on a screen of 960 pixels and at the window's
// least width, inside the window.
TEST_F(Estimates, EveryButtonShowsWholeAtTheScreenWidthAndTheLeastWidth)
{
    TDtkp2Form f;
    f.openKind("1", "Nhập dự toán giao theo mục");
    show(&f);
    // Checked first because a window does not shrink below its least width; were that above 960,
    // the first round would not test 960 at all.
    ASSERT_LE(f.minimumSizeHint().width(), 960);
    for (int width : {960, f.minimumSizeHint().width()}) {
        f.resize(width, f.height());
        QApplication::processEvents();
        // The width asked for must be the width obtained, or the checks below would run at another
        // size.
        EXPECT_EQ(f.width(), width);
        EXPECT_EQ(vuk::test::cutTexts(&f), QStringList()) << width;
        for (QPushButton* b : f.findChildren<QPushButton*>()) {
            if (!b->isVisibleTo(&f) || b->text().isEmpty()) continue;
            // Takes the button's rightmost pixel in window coordinates. A button 60 wide at x =
            // 900 ends at 959, which is still inside a window of 960.
            EXPECT_LT(b->mapTo(&f, QPoint(b->width() - 1, 0)).x(), f.width()) << b->text().toStdString();
        }
    }
}

// Follows five lines through a save: the untouched one, an item without amounts, two blank ones
// and an amount without an item. Only the amount without an item stops the save; the other four
// are dropped when it succeeds.
TEST_F(Estimates, TypedLinesDropBlankOnesAndNeedAnItem)
{
    TDtkp2Form f;
    f.openKind("1", "Nhập dự toán giao theo mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    ASSERT_EQ(f.qLines.recordCount(), 1);  // one untouched line
    fillHeader(f);
    // Adds a line and posts it. A null argument leaves its field as the new line came, which is
    // how the blank lines are made.
    auto line = [&](const char* muc, const char* qui1) {
        f.DBQZNavigator1BtnNewItem();
        if (muc) f.qLines.field("MUC").setString(muc);
        if (qui1) f.qLines.field("QUI1").setString(qui1);
        f.qLines.post();
    };
    line("6001", nullptr);  // item with zero amounts
    line(nullptr, nullptr);
    line(nullptr, nullptr);
    line(nullptr, "500");  // amount without item
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages(), QStringList{"Còn dòng Chưa vào mục"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP2_H"), 0);

    // The current line is still the one with 500 and no item, so giving it an item repairs the
    // estimate.
    f.qLines.edit();
    f.qLines.field("MUC").setString("6101");
    f.qLines.post();
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // One line is stored out of five. The item 6001 with zero amounts is left out too, and
    // NHOM_MUC is filled with the group of the item.
    EXPECT_EQ(value("SELECT LIST(MUC || ':' || NHOM_MUC || ':' || QUI1) FROM DTKP2_D"), "6101:11:500.00");

    // A stored estimate opened for editing passes the same line checks; an item missing from the
    // catalog is refused and named in the message.
    f.DBQZNavigator1BtnEdit();
    f.qLines.first();
    f.qLines.edit();
    f.qLines.field("MUC").setString("ZZZZ");
    f.qLines.post();
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages(), QStringList{"Mục ZZZZ không có trong danh mục"});
}

// The save fails in the database and not in the window's own checks. Header and lines must then be
// undone together, with the typing kept, so that the same save can be repeated once the cause is
// gone.
TEST_F(Estimates, ARefusedLineStoresNothingAndTheNextSaveWritesOnce)
{
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    fillHeader(f);
    f.qLines.first();
    f.qLines.edit();
    // An amount other than zero lets the end of the test prove that the typed data survived the
    // refusal.
    f.qLines.field("QUI2").setString("700");
    f.qLines.post();
    // another user removes an item group meanwhile: its line cannot be written
    dm->Cnn.execute("DELETE FROM DMNMUC WHERE NAM = 2026 AND MA_HIEU = 'N2'");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    // The text of a database error is not compared, just that one message came and that it is not
    // the one for success.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_FALSE(messages().contains("Dữ liệu đã được cập nhật"));
    // The header belongs to the same save as the refused line, so it must not stay behind alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 0);
    // The window still holds both lines and the typed number, ready for another attempt.
    EXPECT_EQ(f.qLines.recordCount(), 2);
    EXPECT_EQ(f.qHeader.field("SO_CT").asString(), "QD1");

    // With the item group back, the save is repeated without typing anything again.
    dm->Cnn.execute(
        "INSERT INTO DMNMUC (NAM, MA_HIEU, TEN_HIEU, MUC) VALUES (2026, 'N2', 'Phụ cấp', '+6101;')");
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // One header and two lines: the failed attempt added nothing to what the second one wrote.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_D"), 2);
    EXPECT_EQ(value("SELECT SUM(QUI2) FROM DTKP1_D"), "700.00");
}

TEST_F(Estimates, ACommitmentAVoucherQuotesCannotBeDeleted)
{
    TCKCForm f;
    f.openKind("1", "Nhập số cam kết chi");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    // The commitment gets its own number, which the query for the voucher must return.
    fillHeader(f, "CK01");
    f.qLines.first();
    f.qLines.edit();
    f.qLines.field("MUC").setString("6001");
    f.qLines.field("TIEN").setString("5000000");
    f.qLines.post();
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();

    // what the voucher form offers for a line on 461211 spending item 6001
    const QString offered =
        "select d.id, h.so_ct, d.tien from ckc_h h, ckc_d d where h.ct_id=d.ct_id and h.ngay_ht<=:PNGAY "
        "and (left(h.tk, char_length(CAST(:PTK AS DM_TK)))=:PTK) and (ma_clk = :pma_clk) and (ma_nv = "
        ":pma_nv) "
        "and (d.muc = :pmuc) and ((ma_ctmt = :pma_ctmt) or (CAST(:PMA_CTMT AS VARCHAR(20)) IS NULL))";
    // The account is matched by its beginning: :PTK is "4612", and the first four characters of
    // 461211 equal it. The commitment's 6 January lies before 1 March. The programme is null, so
    // the condition on it is met by its IS NULL half.
    auto row = dm->Cnn.selectOne(offered, {{"PNGAY", QDate(kYear, 3, 1)},
                                           {"PTK", QString("4612")},
                                           {"pma_clk", QString("01-011-01")},
                                           {"pma_nv", QString("1")},
                                           {"pmuc", QString("6001")},
                                           {"pma_ctmt", fb::Value()}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value("SO_CT").toString(), "CK01");
    // The voucher line below quotes the commitment by this line id as well as by its number.
    const qint64 lineId = row->value("ID").toInt64();
    dm->Cnn.execute("INSERT INTO CTKT_H (STT_REC, NAM) VALUES (1, 2026)");
    dm->Cnn.execute(
        "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TIEN, SO_CTCKC, REC0_CKC) "
        "VALUES (2026, 1, 2, 100, 'CK01', :ID)",
        {{"ID", lineId}});

    QzMessageLog::instance().clear();
    // The answer is queued before the call because the delete question takes it while the handler
    // runs.
    QzMessageLog::instance().answers.push_back(mrYes);
    f.DBQZNavigator1BtnDelete();
    // The first message is the question and the second the refusal after Yes.
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[1], "Không thể xóa được");
    // After the refusal both the window and the table still hold the commitment with its line.
    EXPECT_EQ(f.qHeader.recordCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CKC_D"), 1);

    // Deleting the voucher's header is enough here: the deletion that follows is no longer
    // refused. The question comes again, so another Yes is queued.
    dm->Cnn.execute("DELETE FROM CTKT_H");
    QzMessageLog::instance().answers.push_back(mrYes);
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CKC_H"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CKC_D"), 0);
    EXPECT_TRUE(f.qHeader.isEmpty());
}

// Goes through a line by keyboard alone, from the first quarter to a new line, then reopens a cell
// and saves from inside it.
TEST_F(Estimates, EnterAtTheEndOfTheLastLineKeepsItsQuartersAndAddsALine)
{
    ItemEstimate e;
    // Taken before the typing, because the last Enter adds a line and recordCount no longer points
    // to this one.
    const int row = e.f.qLines.recordCount() - 1;
    // Enter stores the amount and moves one cell on, so four rounds fill QUI1 to QUI4. The fourth
    // Enter has no quarter left and adds a line.
    for (int q = 0; q < 4; ++q) {
        press("300.000.000");
        press(Qt::Key_Return);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    // The line at index row was the last of row + 1 lines; one more makes row + 2.
    ASSERT_EQ(e.f.qLines.recordCount(), row + 2);
    for (const char* q : {"QUI1", "QUI2", "QUI3", "QUI4"})
        EXPECT_EQ(e.at(row, q).toDecimal(), fb::Decimal::fromString(u"300000000")) << q;
    // The new line adds nothing to the footers: QUI4 sums to one amount, and TONG to 4 x
    // 300.000.000 = 1.200.000.000.
    EXPECT_EQ(e.f.GrdBaseDm->footerText("QUI4"), "300.000.000");
    EXPECT_EQ(e.f.GrdBaseDm->footerText("TONG"), "1.200.000.000");
    // the cursor waits in "Mục" of the new line, ready for typing
    EXPECT_EQ(e.view->currentIndex(), e.cell(row + 1, "MUC"));
    EXPECT_TRUE(e.editor());
    // a cell opened on an amount shows it as it is typed
    e.view->setCurrentIndex(e.cell(row, "QUI2"));
    e.view->edit(e.view->currentIndex());
    ASSERT_TRUE(e.editor());
    EXPECT_EQ(e.editor()->text(), "300.000.000");
    // F2 in an open cell saves what it holds
    e.editor()->selectAll();
    // The point groups thousands and the comma starts the decimals, so this is stored as 25000.50.
    press("25.000,5");
    press(Qt::Key_F2);
    // The save from the open cell must first take over its text. The new blank line is dropped, so
    // the list below holds one entry.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP2_H"), 1) << messages().join("|").toStdString();
    EXPECT_EQ(value("SELECT LIST(MUC || ':' || QUI1 || ':' || QUI2 || ':' || QUI4) FROM DTKP2_D"),
              "6101:300000000.00:25000.50:300000000.00");
}

// Tries three ways of leaving a cell by key. With a text that is no amount, each must show one
// message and change neither value, cursor nor number of lines.
TEST_F(Estimates, ACellRefusesWhatIsNoAmountAndNothingChanges)
{
    ItemEstimate e;
    const int row = e.f.qLines.recordCount() - 1;
    const fb::Value before = e.at(row, "QUI1");
    for (Qt::Key leave : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Insert}) {
        SCOPED_TRACE(leave);
        QzMessageLog::instance().clear();
        // From the second key on, the editor is still open with the refused text, so it is
        // selected and typed over. The first time no editor exists yet and the typing opens it.
        if (e.editor()) e.editor()->selectAll();
        // The comma is the decimal sign here, so a text with two of them is no amount.
        press("300,000,000");
        press(leave);
        EXPECT_EQ(messages(), QStringList{"'300,000,000' không phải là giá trị hợp lệ của Quí 1"});
        EXPECT_EQ(e.at(row, "QUI1"), before);
        // A count still at row + 1 shows that Down and Insert did not add a line past the refusal.
        EXPECT_EQ(e.f.qLines.recordCount(), row + 1);
        // the text stays where it was typed, and so does the cursor
        EXPECT_EQ(e.view->currentIndex(), e.cell(row, "QUI1"));
        ASSERT_TRUE(e.editor());
        EXPECT_EQ(e.editor()->text(), "300,000,000");
        EXPECT_EQ(QApplication::focusWidget(), e.editor());
    }
    // The refusal does not lock the cell: once corrected, Enter stores the amount and moves on to
    // QUI2 as usual.
    e.editor()->selectAll();
    press("300.000.000");
    press(Qt::Key_Return);
    EXPECT_EQ(e.at(row, "QUI1").toDecimal(), fb::Decimal::fromString(u"300000000"));
    EXPECT_EQ(e.view->currentIndex(), e.cell(row, "QUI2"));
}

// A click away from a cell holding a text that is no amount is no leave: the message shows, the
// editor stays open with the text and the focus, and the click goes nowhere.
TEST_F(Estimates, AClickAwayFromARefusedCellKeepsItsTextAndFocus)
{
    struct Target {
        const char* what;
        std::function<QWidget*(ItemEstimate&, QPoint&)> at;  // the widget clicked and where
    } targets[] = {
        {"another cell",
         [](ItemEstimate& e, QPoint& p) {
             // visualRect is in viewport coordinates, so the click has to go to the viewport and
             // not to the view itself.
             p = e.view->visualRect(e.cell(e.f.qLines.recordCount() - 1, "QUI3")).center();
             return e.view->viewport();
         }},
        {"a line's indicator",
         [](ItemEstimate& e, QPoint& p) {
             QHeaderView* rows = e.view->verticalHeader();
             // The middle of the first row's section in the header, again measured in the header's
             // viewport.
             p = QPoint(rows->width() / 2, rows->sectionViewportPosition(0) + rows->sectionSize(0) / 2);
             return rows->viewport();
         }},
        {"another box",
         [](ItemEstimate& e, QPoint& p) {
             p = e.f.txtSo_Ct->rect().center();
             return static_cast<QWidget*>(e.f.txtSo_Ct);
         }},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.what);
        // A new window for each target, so that an editor or a focus left by one click does not
        // affect the next.
        ItemEstimate e;
        const int row = e.f.qLines.recordCount() - 1;
        // Remembered before the typing, so the cursor can be compared with where it stood and not
        // with where the click aimed.
        const QModelIndex typedIn = e.view->currentIndex();
        const fb::Value before = e.at(row, "QUI1");
        press("300,000,000");
        ASSERT_TRUE(e.editor());
        QPoint p;
        // The point is worked out once and used for both clicks, so the refused and the accepted
        // one hit the same place.
        QWidget* w = t.at(e, p);
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
        EXPECT_EQ(messages(), QStringList{"'300,000,000' không phải là giá trị hợp lệ của Quí 1"});
        EXPECT_EQ(e.at(row, "QUI1"), before);
        EXPECT_EQ(e.view->currentIndex(), typedIn);
        ASSERT_TRUE(e.editor());
        EXPECT_EQ(e.editor()->text(), "300,000,000");
        EXPECT_EQ(QApplication::focusWidget(), e.editor());

        // a good amount is written as the cell is clicked away from
        QzMessageLog::instance().clear();
        e.editor()->selectAll();
        press("300.000.000");
        QTest::mouseClick(w, Qt::LeftButton, {}, p);
        EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
        EXPECT_EQ(e.at(row, "QUI1").toDecimal(), fb::Decimal::fromString(u"300000000"));
        // editor() looks at the cell that is current after the click; whichever that is, the focus
        // must not be in an editor of it.
        EXPECT_NE(QApplication::focusWidget(), static_cast<QWidget*>(e.editor()));
    }
}

// The typed "60" is no complete item. F5 must close that typing in favour of the picked code, or
// the old text would be written over the pick when the cell is left.
TEST_F(Estimates, F5InATypedItemOpensThePickerOnceAndThePickedItemStays)
{
    ItemEstimate e;
    const int row = e.f.qLines.recordCount() - 1;
    e.view->setCurrentIndex(e.cell(row, "MUC"));
    QzLookupLog::instance().clear();
    // Queued before F5, because the picker asks for its answer as soon as it is called.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::pick("6001"));
    press("60");
    ASSERT_TRUE(e.editor());
    press(Qt::Key_F5);
    show(&e.f);  // the picker answered here took the activation with it
    ASSERT_EQ(QzLookupLog::instance().calls.size(), 1u);
    EXPECT_EQ(e.at(row, "MUC").toString().trimmed(), "6001");
    // the typing gave way to the item picked: moving on writes nothing over it
    press(Qt::Key_Return);
    // Leaving the cell keeps 6001 and does not call the picker a second time.
    EXPECT_EQ(e.at(row, "MUC").toString().trimmed(), "6001");
    EXPECT_EQ(QzLookupLog::instance().calls.size(), 1u);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

// A date that does not exist must be sent back to the user with the old value kept, not silently
// turned into another date.
TEST_F(Estimates, DatesAreRefusedNotReplaced)
{
    TDTGLForm f;
    f.openKind("1", "Nhập số dự toán giữ lại");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    fillHeader(f);
    f.txtNgay_Ct->setFocus();
    f.txtNgay_Ct->selectAll();
    // February has no 31st day, so the text has the right form but names no date.
    QTest::keyClicks(f.txtNgay_Ct, "31/02/2026");
    QzMessageLog::instance().clear();
    // Moving to the next box starts the check, which brings the focus back.
    f.txtNgay_Ht->setFocus();
    EXPECT_EQ(messages(), QStringList{"Ngày chứng từ không hợp lệ"});
    EXPECT_EQ(focusName(), "txtNgay_Ct");
    // The query still has the date from fillHeader, so the refused text did not reach it.
    EXPECT_EQ(f.qHeader.field("NGAY_QD").asDate(), QDate(kYear, 1, 5));
    // what every date box takes, these take
    for (QLineEdit* box : {f.txtNgay_Ct, f.txtNgay_Ht}) {
        SCOPED_TRACE(box->objectName().toStdString());
        QzMessageLog::instance().clear();
        box->setFocus();
        box->selectAll();
        // Eight digits without separators are accepted, and on leaving the box shows them as
        // 15/01/2026.
        QTest::keyClicks(box, "15012026");
        // The account box is a neutral place to go, so the check of either date box runs as it is
        // left.
        f.txtTk->setFocus();
        EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
        EXPECT_EQ(focusName(), "txtTk");
        EXPECT_EQ(box->text(), "15/01/2026");
    }
    // The dates must arrive in the query as well, not just look right in the boxes.
    EXPECT_EQ(f.qHeader.field("NGAY_QD").asDate(), QDate(kYear, 1, 15));
    EXPECT_EQ(f.qHeader.field("NGAY_HT").asDate(), QDate(kYear, 1, 15));
}

// This window applies the check of the posting year as the box is left, without waiting for the
// save.
TEST_F(Estimates, TheChapterEstimateChecksItsPostingDateOnLeaving)
{
    TDtkp3Form f;
    f.openKind("1", "Nhập dự toán giao theo loại khoản");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    // The total is a header field here and starts at zero.
    EXPECT_EQ(f.qHeader.field("TONG").asDecimal().toString(), "0.00");
    fillHeader(f);
    f.txtNgay_Ht->setFocus();
    f.txtNgay_Ht->selectAll();
    // A real date, but one day before 2026, so the year check refuses it and not the check for
    // valid dates.
    QTest::keyClicks(f.txtNgay_Ht, "31/12/2025");
    QzMessageLog::instance().clear();
    f.txtTk->setFocus();
    EXPECT_EQ(messages(), QStringList{"Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm 2026"});
    EXPECT_EQ(focusName(), "txtNgay_Ht");
}

// Covers two ways in which Enter could destroy data by accident: running from the header into a
// button, and confirming the delete question.
TEST_F(Estimates, EnterNeverDeletesAndTheDeleteQuestionDefaultsToNo)
{
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    fillHeader(f);
    ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    f.DBQZNavigator1BtnEdit();
    QzMessageLog::instance().clear();
    // Enter after the last header box goes on to the lines
    ASSERT_TRUE(f.txtMa_So2->isVisible());
    f.txtMa_So2->setFocus();
    QTest::keyClick(f.txtMa_So2, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on the grid or in a cell editor it has opened, which is a descendant of the
    // grid.
    EXPECT_TRUE(focus == f.GrdBaseDm->view() || f.GrdBaseDm->view()->isAncestorOf(focus))
        << focusName().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    // Enter on "Xóa" asks, and a second Enter answers the default: No
    QPushButton* del = f.DBQZNavigator1->GetButtons(nbDelete);
    del->setFocus();
    QTest::keyClick(del, Qt::Key_Return);
    // The calls are read here and not the messages, because a call also records the default
    // answer.
    ASSERT_EQ(QzMessageLog::instance().calls.size(), 1u);
    EXPECT_EQ(QzMessageLog::instance().calls[0].msg, "Có chắc chắn xóa không?");
    EXPECT_EQ(QzMessageLog::instance().calls[0].defaultResult, mrNo);
    // No answer was queued, so the question ended with its default and the estimate is still
    // stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 1);
}

// The window opens where an Enter makes nothing new, and every caption's key works: "Sửa (F3)" edits.
TEST_F(Estimates, OpensOnNoButtonThatCreatesAndF3EditsTheEstimate)
{
    {
        // The first window stores an estimate and is destroyed with its block, so the second one
        // opens on existing data.
        TDtkp1Form f;
        f.openKind("1", "Nhập dự toán giao theo nhóm mục");
        f.DBQZNavigator1BtnInsert();
        fillHeader(f);
        ASSERT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    }
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    // None of the buttons that add or delete may hold the focus at opening, nor may the grid's
    // line for new rows, checked next.
    for (TQZNavigateBtn b : {nbInsert, nbCopyRecord, nbDelete, nbNewItem})
        EXPECT_NE(focus, f.DBQZNavigator1->GetButtons(b)) << focusName().toStdString();
    EXPECT_NE(focus, f.GrdBaseDm->newRowLine());
    QzMessageLog::instance().clear();
    QTest::keyClick(focus, Qt::Key_Return);  // at most the stored estimate opens for editing
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_NE(f.qHeader.state(), ds::DatasetState::Insert) << focusName().toStdString();
    EXPECT_TRUE(QzMessageLog::instance().calls.empty()) << messages().join("|").toStdString();
    // Whether Enter opened the estimate for editing is left open, so the window is brought back to
    // browsing before F3 is tried.
    f.DBQZNavigator1DataCancel();
    ASSERT_EQ(f.qHeader.state(), ds::DatasetState::Browse);

    // The key goes to whatever has the focus and not to the edit button, as a user would press it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(f.qHeader.state(), ds::DatasetState::Edit);
    EXPECT_EQ(QApplication::focusWidget(), f.txtSo_Ct) << focusName().toStdString();
    // Neither key has stored anything new.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 1);
}

// Leaves the voucher box empty, adds a voucher inside the picker that opens, and expects the
// estimate to take both its number and its account.
TEST_F(Estimates, APostingVoucherAddedFromThePickerIsTakenByTheEstimate)
{
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    vuk::test::NewPostingVoucher v{"GS02", "Du toan giao", "C", "461211", QDate(kYear, 1, 2)};
    // The prepared answer also reports back through v, so v has to live until the picker has
    // closed.
    QzLookupLog::instance().answers.push_back(vuk::test::addPostingVoucherThroughPicker(v));
    f.txtSo_Ctgs->setFocus();
    f.txtSo_Ctgs->clear();
    // Enter in the empty box brings up the picker.
    QTest::keyClick(f.txtSo_Ctgs, Qt::Key_Return);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(v.editorAccepted) << messages().join("|").toStdString() << vuk::test::lookupCalls();
    EXPECT_FALSE(v.accountName.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    // The voucher must be in the catalog itself, not merely in the estimate.
    EXPECT_EQ(value("SELECT TK FROM DMCTGS WHERE NAM = 2026 AND MA_HIEU = 'GS02'"), "461211");
    EXPECT_EQ(f.qHeader.field("SO_CTGS").asString().trimmed(), "GS02");
    // No account was entered in the header; it comes from the new voucher.
    EXPECT_EQ(f.qHeader.field("TK").asString().trimmed(), "461211");
}

// Triggers each menu item and compares the class, kind and caption of the window that opens.
// LOAI_DT is not read here, just the kind the window keeps in fLoai_dt.
TEST_F(Estimates, TheMenuOpensEachWindowWithItsCaptionAndKind)
{
    struct Item {
        int id;
        const char* cls;
        const char* kind;
        const char* caption;
    };
    const Item items[] = {
        {116, "TDtkp2Form", "0", "Nhập số dư dự toán theo mục"},
        {64, "TDtkp2Form", "1", "Nhập dự toán giao theo mục"},
        {117, "TDtkp2Form", "2", "Nhập bổ sung, điều chỉnh dự toán theo mục"},
        {118, "TDtkp2Form", "3", "Nhập hủy dự toán theo mục"},
        {113, "TDtkp1Form", "0", "Nhập số dư dự toán theo nhóm mục"},
        {65, "TDtkp1Form", "1", "Nhập dự toán giao theo nhóm mục"},
        {114, "TDtkp1Form", "2", "Nhập bổ sung, điều chỉnh dự toán theo nhóm mục"},
        {115, "TDtkp1Form", "3", "Nhập hủy dự toán theo nhóm mục"},
        {31, "TDtkp3Form", "0", "Nhập số dư dự toán theo loại khoản"},
        {32, "TDtkp3Form", "1", "Nhập dự toán giao theo loại khoản"},
        {33, "TDtkp3Form", "2", "Nhập bổ sung, điều chỉnh dự toán theo loại khoản"},
        {34, "TDtkp3Form", "3", "Nhập hủy dự toán theo loại khoản"},
        {122, "TCKCForm", "1", "Nhập số cam kết chi"},
        {123, "TCKCForm", "2", "Nhập số điều chỉnh cam kết chi"},
        {124, "TDTGLForm", "1", "Nhập số dự toán giữ lại"},
    };
    vuk::app::TMainForm main(2);
    QString cls, kind, caption;
    QTimer closer;
    closer.setInterval(5);
    // A menu item opens its window modally, and trigger() does not return until it is closed. The
    // timer runs in the event loop of that window, notes what is shown and closes it; without it
    // the test would hang.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            cls = QString::fromLatin1(d->metaObject()->className());
            caption = d->windowTitle();
            // A dialog of another sort leaves kind empty, which then fails the comparison.
            if (auto* f = qobject_cast<TEstimateForm*>(d)) kind = f->fLoai_dt;
            d->reject();
        }
    });
    closer.start();
    for (const Item& it : items) {
        SCOPED_TRACE(it.id);
        // Emptied before each item, so one that opens no window cannot pass with the results of
        // the one before.
        cls.clear();
        kind.clear();
        caption.clear();
        // trigger() does nothing on a disabled action.
        main.setItemEnabled(it.id, true);
        main.item(it.id)->trigger();
        EXPECT_EQ(cls, it.cls);
        EXPECT_EQ(kind, it.kind);
        EXPECT_EQ(caption, QString::fromUtf8(it.caption));
    }
}

// Two users on one database: a second attachment stands for the other user.
TEST_F(Estimates, TwoUsersNeitherWaitsAndAConflictIsShownOnceWithTheTypingKept)
{
    TDtkp1Form f;
    f.openKind("1", "Nhập dự toán giao theo nhóm mục");
    show(&f);
    f.DBQZNavigator1BtnInsert();
    fillHeader(f);
    ASSERT_TRUE(f.DBQZNavigator1BtnPost());
    // The key of the stored estimate, used later to let the other user change this very row.
    const QString id = f.qHeader.field("CT_ID").asString();

    fb::Connection other;
    other.setDatabase(dir.mainDb());
    other.setUser("SYSDBA");
    other.open();

    f.DBQZNavigator1BtnEdit();
    f.qHeader.field("SO_CT").setString("QD2");
    EXPECT_FALSE(dm->Trans.inTransaction());  // nothing held while typing
    // the other user saves an estimate of another unit meanwhile: no wait
    other.execute(
        "INSERT INTO DTKP1_H (NAM, CT_ID, LOAI_DT, SO_CT, TK, MA_DV, NHOM_DV) "
        "VALUES (2026, -5, '1', 'B1', '461211', 'DV1', '02')");
    // The other user's row is a different one, so this save goes through and the table then holds
    // two estimates.
    ASSERT_TRUE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DTKP1_H"), 2);

    f.DBQZNavigator1BtnEdit();
    f.qHeader.field("SO_CT").setString("QD3");
    // Now the same row changes after the window opened it for editing, so the save below must not
    // overwrite it.
    other.execute("UPDATE DTKP1_H SET SO_CT = 'B2' WHERE CT_ID = " + id);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    // The conflict is told once. "QD3" stays in the window for the user to deal with, and the
    // other user's "B2" stays in the database.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(f.qHeader.field("SO_CT").asString(), "QD3");
    EXPECT_EQ(value("SELECT SO_CT FROM DTKP1_H WHERE CT_ID = " + id), "B2");
}

// Account and unit names are looked up by code. Shared and differing codes in turn would reveal a
// name carried over from the row before, and the rename reveals a name kept from an earlier
// window.
TEST_F(Estimates, EachEstimateShowsTheNamesOfItsOwnCodesAsTheCatalogsHoldThem)
{
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (2026, '02', 'DV2', 'Đơn vị 2', "
        "'C')");
    // the first and the last share their codes, the middle one has its own
    const char* rows[][3] = {{"E1", "461211", "DV1"}, {"E2", "461212", "DV2"}, {"E3", "461211", "DV1"}};
    // Used for the key and for the day as well: the first arg() replaces both places marked %1, so
    // E1 gets 2026-02-01 and E3 gets 2026-02-03. With the single zero in the pattern this works up
    // to 9.
    int id = 0;
    for (const auto& r : rows)
        dm->Cnn.execute(
            QStringLiteral("INSERT INTO DTKP2_H (NAM, CT_ID, SO_CT, NGAY_QD, LOAI_DT, TK, NHOM_DV, "
                           "MA_DV) VALUES (2026, %1, '%2', '2026-02-0%1', '1', '%3', '02', '%4')")
                .arg(++id)
                .arg(QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2])));
    // Starts from the first record, so it can be called again on the same window.
    auto shown = [](TEstimateForm& f) {
        QStringList out;
        for (f.qHeader.first(); !f.qHeader.eof(); f.qHeader.next())
            out << f.qHeader.field("SO_CT").asString() + ":" + f.qHeader.field("TEN_TK").asString() + ":" +
                       f.qHeader.field("TEN_DV").asString();
        return out;
    };
    // Reads the catalogs at the time of the call, so after the rename it expects the new name
    // without being changed.
    auto expected = [&] {
        QStringList out;
        for (const auto& r : rows)
            out << QString::fromLatin1(r[0]) + ":" +
                       value(QStringLiteral("SELECT TEN_HIEU FROM DMTK WHERE NAM = 2026 AND MA_HIEU = '%1'")
                                 .arg(QLatin1String(r[1]))) +
                       ":" +
                       value(QStringLiteral("SELECT TEN_HIEU FROM DM WHERE NAM = 2026 AND STT_NH = '02' AND "
                                            "MA_HIEU = '%1'")
                                 .arg(QLatin1String(r[2])));
        return out;
    };
    {
        TDtkp2Form f;
        f.openKind("1", "Nhập dự toán giao theo mục");
        EXPECT_EQ(shown(f), expected());
    }
    // renamed meanwhile: the next window shows the new name
    dm->Cnn.execute(
        "UPDATE DM SET TEN_HIEU = 'Đơn vị mới' WHERE NAM = 2026 AND STT_NH = '02' AND MA_HIEU = 'DV2'");
    // A second window is opened because the rename has to show in a new window, not in one already
    // open.
    TDtkp2Form g;
    g.openKind("1", "Nhập dự toán giao theo mục");
    EXPECT_EQ(shown(g), expected());
    // Entry 1 is E2, the estimate on DV2. Naming the new text outright makes sure that the rename
    // really took place.
    EXPECT_TRUE(shown(g)[1].endsWith(":Đơn vị mới"));
}

}  // namespace

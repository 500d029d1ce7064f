// The payroll sheet, its search, its row lists and the month dialog, opened directly (the unit kind of
// the run never shows their menu).
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "PayrollFixture.h"
#include "app/MainForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/DbBrowser.h"
#include "lookup/QzDbLookupForm.h"
#include "payroll/BLUONG0FORM.h"
#include "payroll/BLUONGForm.h"
#include "payroll/GETTHANGNAMFORM.h"
#include "payroll/PayrollLinesForm.h"
#include "payroll/TIMLUONGForm.h"

using namespace payrolltest;

namespace {

// Drives the payroll sheet as a user would and checks the message shown, the box that gets the
// focus and what reached BLUONG. Typing goes through three stages: a row being edited, a posted
// row pending in the sheet's dataset, and a stored row once the navigator's Post has saved the
// pending ones. Questions and pickers are answered from queues filled before the action that opens
// them, and modal windows by handlers set up beforehand. Later tests cover the allowance and
// deduction lists of a row, the dialog that opens or copies a month, and two sheets saving to one
// server.
class PayrollSheet : public PayrollFixture {
protected:
    void open(TBLUONGForm& f, int month = 1)
    {
        openPayrollMonth(f, month);
        f.show();
        f.activateWindow();
        // Qt delivers focus events only in the active window, and the checks made on leaving a box
        // depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    static void set(TBLUONGForm& f, const char* field, const QString& v)
    {
        // Writes to the dataset and not to the box, so no check for leaving a box runs and the
        // text is not cut or formatted by an input widget.
        f.mBLUONG.field(QString::fromLatin1(field)).setString(v);
    }
    // A new row that passes every check.
    static void newValidRow(TBLUONGForm& f, const QString& msnv = QStringLiteral("A1"))
    {
        // Starts a row in the sheet and leaves it in edit: nothing is posted or saved, so the
        // caller can still spoil a field first.
        f.DBQZNavigator1BtnInsert();
        set(f, "MSNV", msnv);
        set(f, "HO_TEN", QStringLiteral("Nguyễn Văn ") + msnv);
        set(f, "MA_PB", QStringLiteral("PB1"));
        set(f, "HSLUONG", QStringLiteral("2.34"));
        set(f, "TK_NO", QStringLiteral("661211"));
        set(f, "MA_NO3", QStringLiteral("6001"));
        set(f, "TK_CO", QStringLiteral("3341"));
    }
    qint64 rows() { return count("SELECT COUNT(*) FROM BLUONG"); }
    static void closeBrowser()
    {
        // Has to be called before the search, whose result browser is modal. Rejecting it leaves
        // the matching rows in the sheet.
        whenModal<TDbBrowserForm>([](TDbBrowserForm& b) { b.reject(); });
    }
};

TEST_F(PayrollSheet, EachSaveCheckRefusesWithItsMessageAndFocusAndSavesNothing)
{
    TBLUONGForm f;
    open(f);
    struct Case {
        const char* what;
        bool dkLuong;
        std::function<void(TBLUONGForm&)> spoil;
        QString message;
        // A pointer to a member, so that the table can name the box without having a form. It is
        // resolved with f.*c.box when the case runs.
        QLineEdit* TBLUONGForm::*box;
    };
    // Each case spoils a row that is otherwise valid, so that only one check can fail. Where
    // dkLuong is false the postings are not required. HTLUONG "2" makes the sheet ask for the
    // amount in TIENCONG instead of the coefficient.
    const Case cases[] = {
        {"code", false, [](TBLUONGForm& f) { set(f, "MSNV", ""); }, "Chưa vào mã cán bộ",
         &TBLUONGForm::txtMSNV},
        {"name", false, [](TBLUONGForm& f) { set(f, "HO_TEN", ""); }, "Chưa vào tên cán bộ",
         &TBLUONGForm::txtHo_Ten},
        {"department", false, [](TBLUONGForm& f) { set(f, "MA_PB", ""); }, "Chưa vào thuộc phòng ban",
         &TBLUONGForm::txtMa_Pb},
        {"coefficient", false, [](TBLUONGForm& f) { set(f, "HSLUONG", "0"); }, "Chưa vào hệ số lương",
         &TBLUONGForm::txtHSLUONG},
        {"amount", false,
         [](TBLUONGForm& f) {
             set(f, "HTLUONG", "2");
             set(f, "TIENCONG", "0");
         },
         "Chưa vào tiền công", &TBLUONGForm::txtTIENCONG},
        {"clk blank", false, [](TBLUONGForm& f) { set(f, "MA_CLK", ""); }, "Chưa vào chương, loại, khoản",
         &TBLUONGForm::txtMa_Clk},
        {"clk unknown", false, [](TBLUONGForm& f) { set(f, "MA_CLK", "999"); },
         "Mã chương, loại, khoản không có trong danh mục 01 999", &TBLUONGForm::txtMa_Clk},
        {"unit unknown", false, [](TBLUONGForm& f) { set(f, "MA_DV", "DV9"); },
         "Mã đơn vị không có trong danh mục", &TBLUONGForm::txtMa_Dv},
        {"programme unknown", false, [](TBLUONGForm& f) { set(f, "MA_CTMT", "CT9"); },
         "Mã chương trình, mục tiêu không có trong danh mục", &TBLUONGForm::txtMa_Ctmt},
        {"no accounts", true,
         [](TBLUONGForm& f) {
             set(f, "TK_NO", "");
             set(f, "TK_CO", "");
         },
         "Chưa vào định khoản nợ có", &TBLUONGForm::txtTk_No},
        {"on and off balance", true, [](TBLUONGForm& f) { set(f, "TK_CO", "N00911"); },
         "Định khoản nợ có không hợp lệ", &TBLUONGForm::txtTk_No},
        // 461211 carries a funding source (second) and an item (third); the source is given
        {"third credit detail", true,
         [](TBLUONGForm& f) {
             set(f, "TK_CO", "461211");
             set(f, "MA_CO2", "13");
         },
         "Chưa vào Mục, TM", &TBLUONGForm::txtMa_Co3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.lDKLuong = c.dkLuong ? "C" : "K";
        newValidRow(f);
        f.txtChuc_Vu->setFocus();  // a box with no exit check of its own
        c.spoil(f);
        QzMessageLog::instance().clear();
        EXPECT_FALSE(f.DBQZNavigator1BtnPost());
        EXPECT_EQ(messages(), QStringList{c.message});
        // The refusal has to move the focus by itself, since it was put on txtChuc_Vu before the
        // save.
        EXPECT_EQ(f.focusWidget(), f.*c.box)
            << (f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "none");
        EXPECT_TRUE(f.mBLUONG.isEditing());  // the typing stays
        EXPECT_EQ(rows(), 0);
        // Drops the refused row. Left in place, it would still be in edit when the next case
        // inserts its own.
        f.DBQZNavigator1DataCancel();
    }

    // with postings required, a blank second debit detail is never asked for
    f.lDKLuong = "C";
    newValidRow(f, "B2");
    QzMessageLog::instance().clear();
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("\n").toStdString();
    // The '-' stands for a MA_NO2 that is NULL; without COALESCE that NULL would empty the whole
    // expression. The digits are the three group codes, which newValidRow never sets, so they are
    // filled in on the way to the table.
    EXPECT_EQ(value("SELECT COALESCE(MA_NO2, '-') || NHOM_NO3 || NHOM_CLK || NHOM_PB FROM BLUONG"),
              "-110107");
    // without them a row with no accounts saves
    f.lDKLuong = "K";
    newValidRow(f, "C3");
    set(f, "TK_NO", "");
    set(f, "TK_CO", "");
    set(f, "MA_NO3", "");
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("\n").toStdString();
    // Only B2 and C3 are stored, so none of the refused rows slipped in with a later save.
    EXPECT_EQ(rows(), 2);
}

TEST_F(PayrollSheet, DaysOffBoxLocksTheFlagsWhenEmptyAndAMissingGroupIsNamed)
{
    TBLUONGForm f;
    open(f);
    newValidRow(f);
    // Types with real key strokes and leaves with Tab, because the rules for the days off are
    // applied on leaving the box. Writing the field with set() would not start them.
    auto leaveWith = [&](QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
        QCoreApplication::processEvents();
    };
    leaveWith(f.txtSO_NN, "15");
    EXPECT_TRUE(f.txtNN_BHXH->isEnabled());
    EXPECT_EQ(f.mBLUONG.field("NGAYLVOD").asInt(), 24);
    // Going back from 15 to 0 must undo what the first entry did: the boxes lock again and
    // NGAYLVOD falls from 24 to 0.
    leaveWith(f.txtSO_NN, "0");
    for (QLineEdit* e : {f.txtTLUONG_NN, f.txtNN_BHXH, f.txtNN_BHTN, f.txtNGAYLVOD})
        EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(f.mBLUONG.field("NGAYLVOD").asInt(), 0);
    // The boxes just locked cannot take the focus, so Tab passes over them to the first
    // contribution rate. The wait allows for a focus that moves a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.focusWidget() == f.txtTLBHXHCQ; }));

    // the unit's group is read at each exit
    setSysvar("NHOM_DV", "99");
    set(f, "MA_DV", "DV1");
    f.txtMa_Dv->setFocus();
    QzMessageLog::instance().clear();
    QTest::keyClick(f.txtMa_Dv, Qt::Key_F5);
    EXPECT_EQ(messages(),
              QStringList{"Khai báo nhóm đơn vị trong tham số hệ thống sai\nBạn phải khai báo lại nhóm "
                          "đơn vị trong phần Hệ thống\\Các tham số hệ thống"});
    // The wrong group is reported in place of the picker, not in addition to it.
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());
}

TEST_F(PayrollSheet, ThirdDetailOffersHeadingsOnlyForFundingAndEstimateAccounts)
{
    TBLUONGForm f;
    open(f);
    struct Case {
        int side;
        const char* account;
        bool headings;
    };
    // Side 0 is the debit account, side 1 the credit account. An expense account such as 661211
    // gets detail items alone, while the other three also get the headings above them.
    for (const Case& c : {Case{0, "661211", false}, Case{1, "N00911", true}, Case{1, "461211", true},
                          Case{1, "00911", true}}) {
        SCOPED_TRACE(c.account);
        newValidRow(f);
        set(f, c.side == 0 ? "TK_NO" : "TK_CO", QString::fromLatin1(c.account));
        // The account was set in the dataset, so the boxes that depend on it have to be brought up
        // to date before one of them can be used.
        f.refreshRowDisplay();
        QLineEdit* box = c.side == 0 ? f.txtMa_No3 : f.txtMa_Co3;
        ASSERT_FALSE(box->isHidden());
        bool sawHeading = false;
        int offered = 0;
        QzLookupLog::instance().clear();
        // Plays the user in the picker: walks through the whole list, notes whether a heading
        // (CHITIET 'K') is among the rows and leaves without choosing.
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
            ds::Dataset* list = static_cast<TQzDbLookupForm&>(d).DataSource();
            for (list->first(); !list->eof(); list->next()) {
                ++offered;
                if (list->field("CHITIET").asString() == "K") sawHeading = true;
            }
            d.reject();
            return int(QDialog::Rejected);
        }));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F5);  // F5 opens the box's own picker
        ASSERT_EQ(QzLookupLog::instance().calls.size(), 1u);
        EXPECT_EQ(QzLookupLog::instance().calls[0].caption, "Chọn Mục, TM cần nhập");
        // An empty list would also show no heading, so the cases that expect none mean something
        // only when rows were offered.
        EXPECT_GT(offered, 0);
        EXPECT_EQ(sawHeading, c.headings);
        f.DBQZNavigator1DataCancel();
    }
}

TEST_F(PayrollSheet, SearchBindsWhatIsTypedAndListsTheMatchingRows)
{
    addRow(1, "A1", "Nguyễn Văn An");
    // This code has exactly 20 characters. The search case types 25, A to Y, and finds the
    // employee only because the text is cut to 20 first.
    addRow(1, "ABCDEFGHIJKLMNOPQRST", "O'Brien Lê");
    const qint64 b = addRow(1, "B2", "Trần Thị Bình");
    exec("UPDATE BLUONG SET MA_PB = 'PB2' WHERE ID = :I", {{"I", static_cast<long long>(b)}});
    TBLUONGForm f;
    open(f);
    ASSERT_EQ(f.mBLUONG.recordCount(), 3);
    struct Case {
        const char* what;
        QString code, name, department;
        QStringList found;
    };
    // Names match on any part and without regard to case: "văn" finds Nguyễn Văn An, and "o'bri"
    // finds O'Brien although it holds an apostrophe. The text ' OR 1=1 -- is looked for as a name
    // like any other and so matches nobody; read as SQL it would list all three rows.
    const Case cases[] = {
        {"apostrophe", {}, "o'bri", {}, {"ABCDEFGHIJKLMNOPQRST"}},
        {"long code cut to 20", "ABCDEFGHIJKLMNOPQRSTUVWXY", {}, {}, {"ABCDEFGHIJKLMNOPQRST"}},
        {"department alone", {}, {}, "PB2", {"B2"}},
        {"injection", {}, "' OR 1=1 --", {}, {}},
        {"part of a name", {}, "văn", {}, {"A1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QzLookupLog::instance().clear();
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
            auto& t = static_cast<TTIMLUONGForm&>(d);
            t.txtMSNV->setText(c.code);
            t.TXTTEN_CB->setText(c.name);
            t.txtMa_Pb->setText(c.department);
            t.accept();
            return int(QDialog::Accepted);
        }));
        closeBrowser();
        f.DBQZNavigator1BtnSearch();
        QStringList found;
        // The matches are read from the sheet's own dataset, which the search narrows. The table
        // keeps its three rows, as the last check confirms.
        for (f.mBLUONG.first(); !f.mBLUONG.eof(); f.mBLUONG.next())
            found << f.mBLUONG.field("MSNV").asString();
        EXPECT_EQ(found, c.found);
        EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    }
    EXPECT_EQ(rows(), 3);
}

TEST_F(PayrollSheet, FailedSaveWritesNothingOnceShownAndDeletionTakesTheLines)
{
    TBLUONGForm f;
    open(f);
    for (const char* code : {"A1", "B2", "A1"}) {  // the third row repeats the first employee
        newValidRow(f, QString::fromLatin1(code));
        // Posting to the dataset only makes the row pending; the save below sends all three
        // together. That is why the repeated A1 also keeps the first A1 and B2 out of the table.
        f.mBLUONG.post();
    }
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(f.mBLUONG.pendingCount(), 3);  // the typing is all there for the next save
    // The last row is the repeated A1. Giving it the code C3 removes the clash, and the same three
    // pending rows then save in one go.
    f.mBLUONG.last();
    f.mBLUONG.edit();
    set(f, "MSNV", "C3");
    QzMessageLog::instance().clear();
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("\n").toStdString();
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(f.mBLUONG.pendingCount(), 0);

    // a stored row with its lines: deleted, then saved
    f.mBLUONG.first();
    const qint64 id = f.mBLUONG.field("ID").asInt64();
    dm->Cnn.executeProcedure(
        "MERPC", {{"PNAM", kYear}, {"PIDLUONG", static_cast<long long>(id)}, {"PTHANG", 1}, {"PMSNV", "A1"}});
    answer(mrYes);
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(rows(), 3);  // only with the save
    EXPECT_TRUE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(rows(), 2);
    // The sheet deleted just the pay row, and its allowance lines must go with it, or they would
    // point to an IDLUONG that no longer exists.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PHUCAP WHERE IDLUONG = :I", {{"I", static_cast<long long>(id)}}),
              0);
}

TEST_F(PayrollSheet, ClosingAsksWhileDeletionsArePendingAndNoDropsThem)
{
    addRow(1, "A1", "Nguyễn Văn An");
    TBLUONGForm f;
    open(f);
    answer(mrYes);
    f.DBQZNavigator1BtnDelete();
    // Cancel keeps the sheet open with the deletion still pending, so the second close asks again.
    // No then closes it and the stored row survives.
    answer(mrCancel);
    f.DBQZNavigator1BtnClose();
    EXPECT_TRUE(f.isVisible());
    answer(mrNo);
    f.DBQZNavigator1BtnClose();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(messages(), (QStringList{"Có chắc chắn xóa không", "Có ghi lại không?", "Có ghi lại không?"}));
    EXPECT_EQ(rows(), 1);
}

TEST_F(PayrollSheet, RowListsKeepOnlyTheValuesThatApply)
{
    addRow(1, "A1", "Nguyễn Văn An");
    TBLUONGForm f;
    open(f);
    const long long id = f.mBLUONG.field("ID").asInt64();
    auto setLine = [](ds::Query& q, const char* key, const char* code, const char* field, const QString& v) {
        ASSERT_TRUE(q.locate(QString::fromLatin1(key), {fb::Value(code)}));
        q.edit();
        q.field(QString::fromLatin1(field)).setString(v);
        q.post();
    };
    // The checks inside the handler run only if the list really opens; this flag makes the test
    // fail when it does not.
    bool shown = false;
    whenModal<TPhuCapForm>([&](TPhuCapForm& l) {
        shown = true;
        // The list offers a line for each allowance in the year's catalogue although the row has
        // none stored yet.
        EXPECT_EQ(l.qPhuCap.recordCount(), count("SELECT COUNT(*) FROM DMPC WHERE NAM = 2026"));
        setLine(l.qPhuCap, "MA_PC", "CV", "GIA_TRI", "0.5");
        setLine(l.qPhuCap, "MA_PC", "KV", "GIA_TRI", "0.3");
        l.DBQZNavigator1BtnPost();
        // KV was saved with 0.3 just before. Saving it as 0 must remove the stored line and not
        // keep one worth nothing, so CV alone is left at the end.
        setLine(l.qPhuCap, "MA_PC", "KV", "GIA_TRI", "0");
        l.DBQZNavigator1BtnPost();
        setLine(l.qPhuCap, "MA_PC", "TH", "GIA_TRI", "0.7");  // typed, not saved
        // Queued before close(), which asks about the unsaved 0.7. No drops that value and keeps
        // what was saved earlier.
        answer(mrNo);
        l.close();
    });
    f.DBQZNavigator1BtnPhuCap();
    EXPECT_TRUE(shown);
    EXPECT_EQ(value("SELECT LIST(MA_PC || '=' || GIA_TRI) FROM PHUCAP WHERE IDLUONG = :I", {{"I", id}}),
              "CV=0.5000");

    whenModal<TGiamTruForm>([&](TGiamTruForm& l) {
        setLine(l.qGiamTru, "MA_GTRU", "DP", "TIEN", "150000");
        l.close();  // unsaved: Yes saves
    });
    answer(mrYes);
    f.DBQZNavigator1BtnGiamTru();
    EXPECT_EQ(value("SELECT LIST(MA_GTRU || '=' || TIEN) FROM GIAMTRU WHERE IDLUONG = :I", {{"I", id}}),
              "DP=150000.00");

    // the list of a row not saved yet does not open
    newValidRow(f, "B2");
    QzMessageLog::instance().clear();
    // The row is posted but not saved, so it has no stored row for the lines to belong to. The
    // list answers with one message and writes nothing.
    f.mBLUONG.post();
    f.DBQZNavigator1BtnTNKhac();
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TNKHAC"), 0);
}

// --- the month dialog ---

TEST_F(PayrollSheet, OpeningAMonthFillsItFromTheMonthBeforeUnlessItHasTwoRows)
{
    seedYear(kYear - 1);
    addRow(12, "A1", "Nguyễn Văn An", kYear - 1);
    // February has nobody, April one row, June two rows of its own
    addRow(1, "A1", "Nguyễn Văn An");
    addRow(1, "B2", "Trần Thị Bình");
    addRow(3, "A1", "Nguyễn Văn An");
    addRow(3, "B2", "Trần Thị Bình");
    addRow(3, "C3", "Lê Văn Cường");
    addRow(4, "A1", "Nguyễn Văn An");
    addRow(5, "A1", "Nguyễn Văn An");
    addRow(5, "B2", "Trần Thị Bình");
    addRow(6, "A1", "Nguyễn Văn An");
    addRow(6, "D4", "Phạm Thị Dung");
    struct Case {
        int month;
        int rowsShown;
    };
    // April gains only the employees it lacks; June opens as it is
    for (const Case& c : {Case{2, 2}, Case{4, 3}, Case{6, 2}}) {
        SCOPED_TRACE(c.month);
        TBLUONG0FORM m;
        m.spnThang->setValue(c.month);
        // Starts at -1 so that a sheet that never opened cannot pass for an empty one.
        int shown = -1;
        QString caption;
        whenModal<TBLUONGForm>([&](TBLUONGForm& s) {
            shown = s.mBLUONG.recordCount();
            caption = s.windowTitle();
            s.close();
        });
        m.cxButton1Click();
        EXPECT_EQ(shown, c.rowsShown);
        EXPECT_EQ(caption, QStringLiteral("Cập nhật bảng lương tháng %1 năm 2026").arg(c.month));
    }
    // January with an empty January takes December of the year before
    exec("DELETE FROM BLUONG WHERE NAM = 2026 AND THANG = 1");
    // No month is chosen here: the dialog starts at January, as the last check shows. December of
    // the year before holds A1 alone, hence the single row.
    TBLUONG0FORM m;
    int shown = -1;
    whenModal<TBLUONGForm>([&](TBLUONGForm& s) {
        shown = s.mBLUONG.recordCount();
        s.close();
    });
    m.cxButton1Click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(value("SELECT LIST(MSNV) FROM BLUONG WHERE NAM = 2026 AND THANG = 1"), "A1");
}

TEST_F(PayrollSheet, CopyingFromAnotherMonthReportsAnEmptySource)
{
    addRow(3, "A1", "Nguyễn Văn An");
    auto choose = [](int month, int year) {
        // Captures by value, because the script runs only when the dialog opens, after choose()
        // has returned and its arguments are gone.
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([=](QDialog& d) {
            auto& g = static_cast<TGETTHANGNAMFORM&>(d);
            EXPECT_EQ(g.spnNam->maximum(), kYear);
            g.spnThang->setValue(month);
            g.spnNam->setValue(year);
            g.accept();
            return int(QDialog::Accepted);
        }));
    };
    TBLUONG0FORM m;
    m.spnThang->setValue(7);
    choose(5, 2024);
    answer(mrYes);
    m.cxButton3Click();
    choose(3, kYear);
    answer(mrYes);
    m.cxButton3Click();
    // The question comes before the source is looked at, so even the empty month 5 of 2024 is
    // confirmed first and reported afterwards. The dialog stays usable for the second try.
    EXPECT_EQ(messages(),
              (QStringList{"Bạn có chắc chắn chuyển số liệu lương tháng 5 năm 2024 sang tháng 7 năm 2026",
                           "Không có số liệu bảng lương tháng 5 năm 2024",
                           "Bạn có chắc chắn chuyển số liệu lương tháng 3 năm 2026 sang tháng 7 năm 2026",
                           "Đã thực hiện xong"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM BLUONG WHERE THANG = 7"), 1);
}

TEST_F(PayrollSheet, MenuItemOfTheUnitKindOneWindowOpensTheMonthDialog)
{
    vuk::app::TMainForm main(1);
    bool opened = false;
    whenModal<TBLUONG0FORM>([&](TBLUONG0FORM& m) {
        opened = true;
        m.close();
    });
    ASSERT_TRUE(main.hasCommand(93));
    main.setItemEnabled(93, true);  // as the rights of a logged-in user allow
    main.item(93)->trigger();
    EXPECT_TRUE(opened);
}

// --- two users of one server ---

class PayrollServer : public PayrollSheet {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Skipping here returns before the fixture is set up, and the test body does not run
        // either.
        if (vuk::test::serverHost().isEmpty()) GTEST_SKIP() << "no Firebird test server: run ./test.sh";
        PayrollSheet::SetUp();
    }
};

TEST_F(PayrollServer, TwoUsersSaveTheirOwnEmployeesAndTheSecondOfOneEmployeeSeesTheConflict)
{
    ASSERT_FALSE(dm->localhost);
    addRow(1, "A1", "Nguyễn Văn An");
    addRow(1, "B2", "Trần Thị Bình");
    TBLUONGForm one, two;
    // Both sheets load the rows before either one changes them, so each works from its own copy.
    open(one);
    open(two);
    auto edit = [this](TBLUONGForm& f, const char* msnv, const char* name) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        ASSERT_TRUE(f.mBLUONG.locate("MSNV", {fb::Value(msnv)}));
        f.DBQZNavigator1BtnEdit();
        set(f, "HO_TEN", QString::fromUtf8(name));
    };
    edit(one, "A1", "Một sửa A");
    edit(two, "B2", "Hai sửa B");
    // The saves touch different employees and both succeed, so a sheet sends only its changed
    // rows. Sending all its rows would put the old name of A1 back with the second save.
    EXPECT_TRUE(one.DBQZNavigator1BtnPost());
    EXPECT_TRUE(two.DBQZNavigator1BtnPost());
    EXPECT_EQ(value("SELECT LIST(HO_TEN, '|') FROM (SELECT HO_TEN FROM BLUONG ORDER BY MSNV)"),
              "Một sửa A|Hai sửa B");

    edit(one, "A1", "Một lần nữa");
    edit(two, "A1", "Hai ghi đè");
    EXPECT_TRUE(one.DBQZNavigator1BtnPost());
    QzMessageLog::instance().clear();
    // The second sheet's change to A1 started from a name that the first has since replaced, so it
    // is refused and not written over the newer one. The typing stays pending in the sheet, and
    // the table keeps the first user's name.
    EXPECT_FALSE(two.DBQZNavigator1BtnPost());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains("ở nơi khác")) << messages()[0].toStdString();
    EXPECT_EQ(two.mBLUONG.pendingCount(), 1);
    EXPECT_EQ(two.mBLUONG.field("HO_TEN").asString(), "Hai ghi đè");
    EXPECT_EQ(value("SELECT HO_TEN FROM BLUONG WHERE MSNV = 'A1'"), "Một lần nữa");
}

}  // namespace

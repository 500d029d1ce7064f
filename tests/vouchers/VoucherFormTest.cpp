// The voucher entry form driven from the keyboard over a real working year.
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "VoucherFixture.h"
#include "forms/base/ViewTimForm.h"
#include "platform/data/Query.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/WindowFit.h"
#include "support/GridCheck.h"
#include "support/PostingVoucherPicker.h"
#include "support/WholeText.h"
#include "vouchers/VoucherRules.h"

using namespace vuk::test;

namespace {

// Adds to the fixture what the form tests share: dates in the working year, voucher lines read
// back from the database, the footer as drawn, and the typing of a header.
class VoucherForm : public VoucherTest {
protected:
    QDate d(int month, int day) const { return QDate(year, month, day); }
    // The same day as the date boxes write it. A function of this name does not get in the way of
    // ds::Query, because lookup before "::" passes over functions.
    QString ds(int month, int day) const { return d(month, day).toString(QStringLiteral("dd/MM/yyyy")); }
    // Columns of the journal's lines of one voucher, in key order, "|" between columns.
    QStringList lines(qint64 key, const QString& cols)
    {
        ds::Query q(dm->Cnn);
        // The column list goes into the statement as it stands. Ordering by STT_REC0 gives the
        // lines in the order their keys were drawn.
        q.setSql(QStringLiteral("SELECT %1 FROM CTKT_D WHERE STT_REC = :K ORDER BY STT_REC0").arg(cols));
        q.setParam("K", fb::Value(static_cast<long long>(key)));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            // Trimming removes the padding of fixed-width columns. A NULL column shows as an empty
            // cell, amounts carry four decimals, and dates read as dd/MM/yyyy.
            for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).asString().trimmed();
            out << row.join(u'|');
        }
        return out;
    }
    static QString text(const ds::Field& f) { return f.asString().trimmed(); }
    // The footer's figure as the grid shows it.
    static QString shownFooter(ui::DataGrid* g, const QString& field)
    {
        // Reads the drawn cell and not the grid's own sum, so a footer that was not repainted is
        // caught. A missing footer or column gives a text that no expected figure equals.
        auto* footer = g->findChild<QTableWidget*>("footer");
        const int c = g->model() ? g->model()->columnOf(field) : -1;
        QTableWidgetItem* item = footer && c >= 0 ? footer->item(0, c) : nullptr;
        return item ? item->text() : QStringLiteral("<no footer cell>");
    }
    // An answered picker does not hand the activation back as a modal one does.
    static void reactivate(QWidget* w)
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
    }
    // The header of a new voucher typed at the keyboard down to its posting voucher box (left focused).
    void typeHeaderUpToPostingVoucher(TCtktForm2& f, const QString& date)
    {
        // F4 starts the voucher. The boxes must be listed in the order the focus visits them,
        // because enter() fails when another box has it. The last eleven are passed with Enter
        // alone.
        press(Qt::Key_F4);
        enter(f.txtMa_Ct, "PC");
        enter(f.txtSo_Ct, "7");
        enter(f.txtNgay_Ct, date);
        enter(f.txtNgay_Ht, date);
        for (QLineEdit* b : {f.txtTam_ung, f.txtSo_CTgoc, f.txtTk_dv, f.txtMA_DTTT, f.txtOng_ba, f.txtSo_Cm,
                             f.txtNgay_Cm, f.txtDia_Chi, f.txtMA_DB, f.txtSo_TK, f.txtTAI_NH})
            enter(b, QString());
    }
};

// Types a voucher of three lines, saves it, compares the stored rows, then opens it in a second
// form. As enter() checks the focus before typing, the sequence also proves which boxes the form
// skips for each account.
TEST_F(VoucherForm, AVoucherTypedAtTheKeyboardIsSavedAndReopensAsTyped)
{
    auto f = openForm();
    press(Qt::Key_F4);
    enter(f->txtMa_Ct, "PC");
    // The working copy starts without vouchers, so the first number proposed is 1.
    EXPECT_EQ(f->txtSo_Ct->text(), "1");  // proposed
    enter(f->txtSo_Ct, "7");
    enter(f->txtNgay_Ct, ds(3, 15));
    EXPECT_EQ(f->txtNgay_Ht->text(), ds(3, 15));  // proposed
    enter(f->txtNgay_Ht, ds(3, 16));
    for (QLineEdit* b : {f->txtTam_ung, f->txtSo_CTgoc, f->txtTk_dv, f->txtMA_DTTT, f->txtOng_ba, f->txtSo_Cm,
                         f->txtNgay_Cm, f->txtDia_Chi, f->txtMA_DB, f->txtSo_TK, f->txtTAI_NH})
        enter(b, QString());
    // the posting voucher pays in cash: the credit side of the lines is 1111
    enter(f->txtSo_Ctgs, "GS01");
    // GS01 carries NOCO 'C' and account 1111, so the credit account is given and its box is
    // closed.
    EXPECT_FALSE(f->txtTk_Co->isEnabled());
    enter(f->txtDien_Giai, "Chi lương tháng 3");
    // line 1: spending against the estimate, with the details of the account's groups
    enter(f->txtMa_Clk, "422070071");
    enter(f->txtMa_Dv, QString());
    enter(f->txtMa_Ctmt, QString());
    EXPECT_EQ(f->txtNoi_Dung->text(), "Chi lương tháng 3");  // from the voucher's description
    enter(f->txtNoi_Dung, "Lương tháng 3");
    enter(f->txtSo_HD, QString());
    // For this account the focus passes over the first detail and goes to the second, the third
    // and then the funding nature.
    enter(f->txtTk_No, "661211");
    enter(f->txtMa_No2, "12");
    enter(f->txtMa_No3, "6001");
    enter(f->txtMa_Nv, "1");
    // The dots separate thousands and a comma starts the decimals, so this is stored as
    // 5000000.0000.
    enter(f->txtTien, "5.000.000");
    // The amount is the last box of the line; Enter there leads to the save button.
    EXPECT_EQ(QApplication::focusWidget(), f->DBQZNavigator1->GetButtons(nbPost));
    // line 2: a receipt of stock, amount = quantity x price
    press(Qt::Key_F7);
    enter(f->txtNoi_Dung, "Nhập xi măng");
    enter(f->txtSo_HD, "HD01");
    enter(f->txtTk_No, "152");
    enter(f->txtMa_No1, "XM");
    enter(f->txtSl, "100");
    enter(f->txtGia, "10.500,5");
    // 100 x 10 500.5 = 1 050 050.
    EXPECT_EQ(f->txtTien->text(), "1.050.050");
    // Nothing is typed, so the computed amount is accepted; the stored line below holds
    // 1050050.0000.
    enter(f->txtTien, QString());
    // line 3: a payment to the supplier
    press(Qt::Key_F7);
    enter(f->txtNoi_Dung, "Trả tiền xi măng");
    enter(f->txtSo_HD, QString());
    enter(f->txtTk_No, "3311");
    enter(f->txtMa_No1, "NCC1");
    enter(f->txtTien, "1.050.050");
    press(Qt::Key_F2);
    ASSERT_TRUE(f->lastSaveOk()) << messages().join("\n").toStdString();
    // The key is read while the form still lives, since the query belongs to it.
    const qint64 key = f->qCtkt_h.field("STT_REC").asInt64();
    // With the form gone, the checks below can rest on nothing but the database.
    f.reset();

    // In SQL one NULL makes the whole concatenation NULL, so this also proves that every column
    // named here is filled. Dates joined to text this way come in ISO form, unlike those read
    // through lines().
    EXPECT_EQ(
        value("SELECT MA_CT || '|' || SO_CT || '|' || NGAY_CT || '|' || NGAY_HT || '|' || SO_CTGS || '|' || "
              "DIEN_GIAI || '|' || USERNAME FROM CTKT_H WHERE STT_REC = :K",
              {{"K", fb::Value(static_cast<long long>(key))}}),
        QString("PC|7|%1|%2|GS01|Chi lương tháng 3|ADMIN")
            .arg(d(3, 15).toString(Qt::ISODate), d(3, 16).toString(Qt::ISODate)));
    const QString cols =
        "MA_CLK, NHOM_CLK, NOI_DUNG, SO_HD, TK_NO, NHOM_NO1, MA_NO1, NHOM_NO2, MA_NO2, NHOM_NO3, "
        "MA_NO3, TK_CO, NHOM_CO1, MA_CO1, NHOM_NV, MA_NV, SL, GIA, TIEN";
    auto row = [](std::initializer_list<const char*> cells) {
        QStringList l;
        for (const char* c : cells) l << QString::fromUtf8(c);
        return l.join(u'|');
    };
    // Each row holds 19 cells in the order of cols. The groups beside the codes, such as 22 for 12
    // and 11 for 6001, were not typed: the form added them.
    const QStringList expected{row({"422070071", "01", "Lương tháng 3", "", "661211", "", "", "22", "12",
                                    "11", "6001", "1111", "", "", "03", "1", "", "", "5000000.0000"}),
                               row({"422070071", "01", "Nhập xi măng", "HD01", "152", "09", "XM", "", "", "",
                                    "", "1111", "", "", "", "", "100.0000", "10500.5000", "1050050.0000"}),
                               row({"422070071", "01", "Trả tiền xi măng", "", "3311", "13", "NCC1", "", "",
                                    "", "", "1111", "", "", "", "", "", "", "1050050.0000"})};
    EXPECT_EQ(lines(key, cols), expected);

    auto g = openForm();
    ASSERT_TRUE(g->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    EXPECT_EQ(g->txtSo_Ct->text(), "7");
    EXPECT_EQ(g->txtNgay_Ct->text(), ds(3, 15));
    // 5 000 000 + 1 050 050 + 1 050 050 = 7 100 100.
    EXPECT_EQ(g->GrView->footerText("TIEN"), "7.100.100");
    // Loading stops on the first line, so the panel shows the boxes of 661211: a third detail but
    // no first one.
    EXPECT_EQ(g->txtTk_No->text(), "661211");
    EXPECT_TRUE(g->txtMa_No3->isVisible());
    EXPECT_FALSE(g->txtMa_No1->isVisible());
    // browsing a saved voucher changes nothing
    g->qCtkt_d.last();
    g->qCtkt_d.first();
    EXPECT_FALSE(g->qCtkt_h.updatesPending());
    EXPECT_FALSE(g->qCtkt_d.updatesPending());
}

// Fills one line completely, adds another, and checks which fields came along for four pairs of
// accounts.
TEST_F(VoucherForm, ANewLineCarriesWhatItsAccountsCallFor)
{
    struct Case {
        const char* tkNo;
        const char* tkCo;
        const char* carried;  // fields the new line has, "name=value" joined with ","
    };
    // MA_CLK, NOI_DUNG, accounts and the first two details always; the funding nature and the
    // programme only for spending against funding; no third detail on a funding-source side
    const Case cases[] = {
        {"661211", "461211", "MA_NV=1,MA_CTMT=CT01,MA_NO3=6001,MA_CO3="},
        {"3311", "1111", "MA_NV=,MA_CTMT=,MA_NO3=6001,MA_CO3=6001"},
        {"152", "461211", "MA_NV=1,MA_CTMT=CT01,MA_NO3=6001,MA_CO3="},
        {"661211", "1111", "MA_NV=1,MA_CTMT=CT01,MA_NO3=6001,MA_CO3=6001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tkNo) + "/" + c.tkCo);
        // A new form for each pair, so nothing carried in one case can reach the next.
        auto f = openForm();
        f->DBQZNavigator1BtnInsert();
        // This name hides the date helper d() inside the loop.
        auto& d = f->qCtkt_d;
        // The fields are set directly and not through the boxes, so details an account does not
        // call for can hold a value too. That shows what is carried and what is left behind.
        for (auto [name, v] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"MA_CLK", "422070071"}, {"NHOM_CLK", "01"}, {"NOI_DUNG", "Chi"}, {"MA_DV", "DV01"},
                 {"NHOM_DV", "02"},       {"TK_NO", c.tkNo},  {"TK_CO", c.tkCo},   {"MA_NO1", "A1"},
                 {"MA_NO2", "12"},        {"MA_NO3", "6001"}, {"MA_CO1", "B1"},    {"MA_CO2", "12"},
                 {"MA_CO3", "6001"},      {"MA_NV", "1"},     {"NHOM_NV", "03"},   {"MA_CTMT", "CT01"},
                 {"NHOM_CTMT", "04"},     {"SL", "2"},        {"TIEN", "100"},     {"MA_TTE", "USD"}})
            d.field(name).setString(QString::fromUtf8(v));
        f->DBQZNavigator1BtnNewItem();
        ASSERT_EQ(d.recordCount(), 2);
        EXPECT_EQ(QApplication::focusWidget(), f->txtNoi_Dung);
        EXPECT_EQ(f->txtNoi_Dung->selectedText(), "Chi");  // typing replaces the carried text
        EXPECT_EQ(text(d.field("MA_CLK")) + text(d.field("NOI_DUNG")) + text(d.field("MA_DV")),
                  "422070071ChiDV01");
        EXPECT_EQ(text(d.field("TK_NO")) + "/" + text(d.field("TK_CO")), QString(c.tkNo) + "/" + c.tkCo);
        // Joined into one text, so a failure shows the four fields together.
        QStringList got;
        for (const char* n : {"MA_NV", "MA_CTMT", "MA_NO3", "MA_CO3"})
            got << QString(n) + "=" + text(d.field(n));
        EXPECT_EQ(got.join(","), c.carried);
        // amounts, quantity and currency start afresh
        EXPECT_TRUE(d.field("TIEN").isNull() && d.field("SL").isNull() && d.field("MA_TTE").isNull());
        // The new line needs a key of its own and the header's STT_REC, or it would not belong to
        // this voucher.
        EXPECT_NE(d.field("STT_REC0").asInt64(), 0);
        EXPECT_EQ(d.field("STT_REC").asInt64(), f->qCtkt_h.field("STT_REC").asInt64());
    }
}

// Sets the accounts, the amount and the advance flag in the fields, then compares the boxes shown
// and enabled with the list for each case.
TEST_F(VoucherForm, TheLinePanelShowsTheBoxesTheAccountsCallFor)
{
    struct Case {
        const char* tkNo;
        const char* tkCo;
        int tamUng;
        const char* tien;
        const char* shown;    // boxes visible, among those that come and go
        const char* enabled;  // boxes enabled, among those the accounts enable
    };
    // The names in shown and enabled must stand in the order of the two tables further down, since
    // the lists are compared with their order.
    const Case cases[] = {
        // detail 2 and 3 of both sides, funding nature, commitment and tax on the estimate credit
        {"661211", "461211", 0, "100", "No2,No3,Co2,Co3,CKC,VAT", "Nv"},
        // an advance voucher asks the nature of the advance
        {"661211", "461211", 1, "100", "No2,No3,Co2,Co3,TcTu,CKC,VAT", "Nv"},
        // a negative amount on an estimate account asks whether it is a correction
        {"661211", "461211", 0, "-100", "No2,No3,Co2,Co3,CKC,VAT,DieuChinh", "Nv"},
        // stock: quantity and price; no currency
        {"152", "3311", 0, "100", "No1,Co1", "Sl,Gia"},
        // a foreign-currency account without quantities: currency, rate and foreign amount
        {"1122", "1111", 0, "100", "", "Tte,TyGia,TienNt"},
        {"3311", "1111", 0, "100", "No1", ""},
        // a single off-balance account
        {"N00811", "", 0, "100", "No2,No3", "Nv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tkNo) + "/" + c.tkCo + " " + c.tien);
        auto f = openForm();
        f->DBQZNavigator1BtnInsert();
        f->qCtkt_h.field("TAM_UNG").setInt(c.tamUng);
        f->qCtkt_d.field("TK_NO").setString(c.tkNo);
        f->qCtkt_d.field("TK_CO").setString(c.tkCo);
        f->qCtkt_d.field("TIEN").setString(c.tien);
        // Fields set from code pass through no box, so the panel is refreshed by hand.
        f->RefreshLinePanel();
        const std::pair<const char*, QWidget*> coming[] = {
            {"No1", f->txtMa_No1},          {"No2", f->txtMa_No2},   {"No3", f->txtMa_No3},
            {"Co1", f->txtMa_Co1},          {"Co2", f->txtMa_Co2},   {"Co3", f->txtMa_Co3},
            {"TcTu", f->txtTc_Tu},          {"CKC", f->txtSO_CTCKC}, {"VAT", f->txtTIEN_VAT},
            {"DieuChinh", f->txtDieu_Chinh}};
        QStringList shown;
        // isVisibleTo asks whether the box would be seen with the form open, whatever the state of
        // the window itself.
        for (const auto& [n, w] : coming)
            if (w->isVisibleTo(f.get())) shown << n;
        // SkipEmptyParts turns "" into an empty list; without it the list would hold one empty
        // name and the 1122/1111 case would fail.
        EXPECT_EQ(shown, QString(c.shown).split(',', Qt::SkipEmptyParts)) << shown.join(",").toStdString();
        const std::pair<const char*, QWidget*> enabling[] = {
            {"Nv", f->txtMa_Nv},       {"Tte", f->txtMa_Tte},   {"TyGia", f->txtTy_Gia},
            {"TienNt", f->txtTien_Nt}, {"GiaNt", f->txtGia_Nt}, {"Sl", f->txtSl},
            {"Gia", f->txtGia}};
        QStringList enabled;
        for (const auto& [n, w] : enabling)
            if (w->isEnabled()) enabled << n;
        EXPECT_EQ(enabled, QString(c.enabled).split(',', Qt::SkipEmptyParts))
            << enabled.join(",").toStdString();
        // the amount moves left when the correction box is shown
        EXPECT_EQ(f->txtTien->x(), f->txtDieu_Chinh->isVisibleTo(f.get()) ? 517 : 648);
        // The box of the quantity on hand is for reading and stays closed whatever the accounts
        // are.
        EXPECT_FALSE(f->txtTon->isEnabled());
    }
}

// The copy keeps the content of the original but takes new keys, the next number and empty dates,
// and drops the marks that later runs put on the original.
TEST_F(VoucherForm, ACopyHasTheNextNumberNewKeysAndNoneOfTheOriginalsProcessing)
{
    // The copied voucher is number 12 while the highest is 41, so the copy must get 42 and not 13.
    addVoucher("PC", "41", d(2, 1), {"3311;1111;10"});
    const qint64 key = addVoucher("PC", "12", d(2, 3), {"661211;461211;250", "661211;461211;-30"});
    // Gives the lines the marks a copy must not inherit; without them the empty fields checked
    // below would prove nothing.
    sql("UPDATE CTKT_D SET TT_TU = 'C', NGAY_TT = :D, GTGC = 'C', CHUA_GTGC = 'K', SO_CTCKC = 'CKC1' "
        "WHERE STT_REC = :K",
        {{"D", fb::Value(d(2, 5))}, {"K", fb::Value(static_cast<long long>(key))}});
    // KHOACT is set on the original to show that the copy starts without it.
    sql("UPDATE CTKT_H SET DIEN_GIAI = 'Tạm ứng', SO_CTGS = 'GS01', KHOACT = 1 WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    f->DBQZNavigator1->BtnClick(nbCopyRecord);
    auto& h = f->qCtkt_h;
    EXPECT_EQ(text(h.field("SO_CT")), "42");
    EXPECT_NE(h.field("STT_REC").asInt64(), key);
    EXPECT_TRUE(h.field("NGAY_CT").isNull() && h.field("NGAY_HT").isNull());
    EXPECT_EQ(text(h.field("DIEN_GIAI")) + "|" + text(h.field("SO_CTGS")), "Tạm ứng|GS01");
    EXPECT_TRUE(h.field("KHOACT").isNull());
    ASSERT_EQ(f->qCtkt_d.recordCount(), 2);
    QStringList got;
    for (f->qCtkt_d.first(); !f->qCtkt_d.eof(); f->qCtkt_d.next()) {
        auto& l = f->qCtkt_d;
        EXPECT_EQ(l.field("STT_REC").asInt64(), h.field("STT_REC").asInt64());
        // The amount stands before the bar and the processing fields after it, so a clean line
        // reads "250.0000|". Anything carried over would follow the bar.
        got << text(l.field("TIEN")) + "|" + text(l.field("TT_TU")) + text(l.field("NGAY_TT")) +
                   text(l.field("GTGC")) + text(l.field("CHUA_GTGC")) + text(l.field("SO_CTCKC")) +
                   text(l.field("REC0_CKC"));
    }
    EXPECT_EQ(got, (QStringList{"250.0000|", "-30.0000|"}));
    // The focus waits on the proposed number with its text selected, so typing replaces it.
    EXPECT_EQ(QApplication::focusWidget(), f->txtSo_Ct);
    EXPECT_EQ(f->txtSo_Ct->selectedText(), "42");
}

// Deleting removes the current line while others remain, and the whole voucher when the line is
// its last. Both paths ask first.
TEST_F(VoucherForm, DeletingLinesAndVouchers)
{
    const qint64 two = addVoucher("PC", "1", d(4, 1), {"3311;1111;10", "3312;1111;20"});
    const qint64 one = addVoucher("PC", "2", d(4, 2), {"3311;1111;30"});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC IN (:A, :B)", {{"A", fb::Value(static_cast<long long>(two))},
                                                        {"B", fb::Value(static_cast<long long>(one))}}));
    // The steps below rely on the voucher with two lines being the current one.
    ASSERT_EQ(f->qCtkt_h.field("STT_REC").asInt64(), two);
    // an unsaved change elsewhere in the voucher is not written by the delete
    f->qCtkt_d.first();
    f->qCtkt_d.edit();
    f->qCtkt_d.field("NOI_DUNG").setString("chưa ghi");
    // Posting keeps the change in the form's pending updates; the database does not have it yet.
    f->qCtkt_d.post();
    f->qCtkt_d.last();
    // Answers are queued before the click, because the question is asked and answered inside it.
    answer(mrNo);
    f->DBQZNavigator1->BtnClick(nbDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(two))}}),
              2);
    answer(mrYes);
    f->DBQZNavigator1->BtnClick(nbDelete);
    EXPECT_EQ(messages().last(), "Có chắc chắn xóa không?");
    EXPECT_EQ(lines(two, "TK_NO, NOI_DUNG"), QStringList{"3311|"});
    EXPECT_TRUE(f->qCtkt_d.updatesPending());  // the typing stays for the next save
    // Drops the pending text, so that moving to the other voucher starts without changes.
    f->DBQZNavigator1DataCancel();

    // the only line: the voucher goes, its lines with it
    f->qCtkt_h.last();
    ASSERT_EQ(f->qCtkt_h.field("STT_REC").asInt64(), one);
    answer(mrYes);
    f->DBQZNavigator1->BtnClick(nbDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(one))}}),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(one))}}),
              0);
    // The form's own list must lose the deleted voucher too, leaving the first one.
    EXPECT_EQ(f->qCtkt_h.recordCount(), 1);
}

// A voucher locked on 30/06 closes the days up to and including that date. One dated 20/06 is
// refused although it has no flag itself, and one dated 01/07 can still be saved.
TEST_F(VoucherForm, ALockedVoucherIsNeitherDeletedNorRewritten)
{
    const qint64 locked = addVoucher("PC", "1", d(6, 30), {"3311;1111;10"});
    const qint64 before = addVoucher("PC", "2", d(6, 20), {"3311;1111;20"});
    const qint64 after = addVoucher("PC", "3", d(7, 1), {"3311;1111;30;NCC1"});
    // Just this voucher gets the flag, so the lock date in the message can come from nowhere else.
    sql("UPDATE CTKT_H SET KHOACT = 1, RECOLD = 'R1' WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(locked))}});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("1 = 1"));
    const QString lockText = QString("Ngày hạch toán không hợp lệ\r Đã khóa sổ đến ngày %1").arg(ds(6, 30));
    for (qint64 k : {locked, before}) {
        ASSERT_TRUE(f->qCtkt_h.locate("STT_REC", {fb::Value(static_cast<long long>(k))}));
        // Cleared in each round, so the list holds exactly the question and then the refusal.
        QzMessageLog::instance().clear();
        answer(mrYes);
        f->DBQZNavigator1->BtnClick(nbDelete);
        EXPECT_EQ(messages(), (QStringList{"Có chắc chắn xóa không?", lockText}));
        // The row must still be there after the refusal, although the answer was yes.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE STT_REC = :K",
                        {{"K", fb::Value(static_cast<long long>(k))}}),
                  1);
    }
    // 01/07 is after the lock: it can be changed; the lock flags of others are not touched
    ASSERT_TRUE(f->qCtkt_h.locate("STT_REC", {fb::Value(static_cast<long long>(after))}));
    f->qCtkt_h.edit();
    f->qCtkt_h.field("DIEN_GIAI").setString("sửa");
    f->DBQZNavigator1BtnPost();
    EXPECT_TRUE(f->lastSaveOk()) << messages().join("\n").toStdString();
    EXPECT_EQ(value("SELECT DIEN_GIAI FROM CTKT_H WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(after))}}),
              "sửa");
    // KHOACT 1 joined to RECOLD R1 reads "1R1"; saving another voucher must leave both as they
    // were.
    EXPECT_EQ(value("SELECT KHOACT || RECOLD FROM CTKT_H WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(locked))}}),
              "1R1");
}

// The form holds the rows as they were when loaded. Saving must write the changed text without
// putting the old, empty flags back over what was set in the meantime.
TEST_F(VoucherForm, SavingNeverUndoesTheFlagsOfABatchRun)
{
    const qint64 key = addVoucher("PC", "1", d(5, 1), {"3311;1111;100;NCC1"});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    // The edit begins before the flags are written below; the other way round the form's copy
    // would not be out of date.
    f->qCtkt_d.edit();
    f->qCtkt_d.field("NOI_DUNG").setString("sửa sau");
    // the recording and transfer runs flag the line meanwhile, and the lock run the header
    sql("UPDATE CTKT_D SET GTGC = 'C', TT_TU = 'C', NGAY_TT = :D WHERE STT_REC = :K",
        {{"D", fb::Value(d(5, 2))}, {"K", fb::Value(static_cast<long long>(key))}});
    sql("UPDATE CTKT_H SET RECOLD = 'R9' WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    f->DBQZNavigator1BtnPost();
    ASSERT_TRUE(f->lastSaveOk()) << messages().join("\n").toStdString();
    // The new text and the three flags stand side by side in one row, so neither write has undone
    // the other.
    EXPECT_EQ(lines(key, "NOI_DUNG, GTGC, TT_TU, NGAY_TT"),
              QStringList{QString("sửa sau|C|C|%1").arg(ds(5, 2))});
    EXPECT_EQ(value("SELECT RECOLD FROM CTKT_H WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(key))}}),
              "R9");
}

// The price comes from the stock of the material up to now, and the amount from the rounded price.
TEST_F(VoucherForm, AStockIssueIsPricedAtTheAverageOnHand)
{
    // 100 on hand worth 1 050 050: the price is Round(10 500.5 + 0.1) = 10 501
    const qint64 in = addVoucher("PN", "1", d(1, 10), {"152;3311;1050050"});
    // addVoucher sets no quantity, so the stock and its material code are added here.
    sql("UPDATE CTKT_D SET NHOM_NO1 = '09', MA_NO1 = 'XM', SL = 100 WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(in))}});
    auto f = openForm();
    f->DBQZNavigator1BtnInsert();
    // Ten days after the receipt, so the receipt counts as stock on hand.
    f->qCtkt_h.field("NGAY_HT").setDate(d(1, 20));
    auto& l = f->qCtkt_d;
    l.field("TK_NO").setString("6612");
    l.field("TK_CO").setString("152");
    l.field("NHOM_CO1").setString("09");
    l.field("MA_CO1").setString("XM");
    l.field("SL").setString("10");
    // The quantity was set in the field and not typed, so the step that follows leaving the box is
    // called by hand.
    f->txtSlExit();
    EXPECT_EQ(text(l.field("GIA")), "10501.0000");
    // 10 x 10 501 = 105 010; the unrounded price would give 105 005.
    EXPECT_EQ(text(l.field("TIEN")), "105010.0000");
    // The quantity on hand is shown before this issue is taken off it.
    EXPECT_EQ(f->txtTon->text(), "100,00");
    // another material has nothing on hand
    l.field("MA_CO1").setString("CAT");
    l.field("SL").setString("5");
    f->txtSlExit();
    // Nothing on hand gives a price of zero, and the price of the material before does not linger.
    EXPECT_EQ(text(l.field("GIA")), "0.0000");
    EXPECT_EQ(f->txtTon->text(), "0,00");
}

// Leaving the rate box recomputes the amount just when the rate differs, so an amount corrected by
// hand survives a visit to the box.
TEST_F(VoucherForm, AmountsFollowRateAndPriceOnlyWhenTheyChange)
{
    const qint64 key = addVoucher("PC", "1", d(5, 1), {"1122;1111;100"});
    // 4 x 25 would be 100; the stored 999 stands for an amount typed by hand and shows whether it
    // was recomputed.
    sql("UPDATE CTKT_D SET TIEN_NT = 4, TY_GIA = 25, TIEN = 999 WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    // The box is entered before it is left, as at the keyboard; the second round does the same.
    f->txtTy_Gia->setFocus();
    settle();
    f->txtTy_GiaExit();  // left unchanged: the amount typed by hand stays
    EXPECT_EQ(text(f->qCtkt_d.field("TIEN")), "999.0000");
    f->txtTy_Gia->setFocus();
    settle();
    f->qCtkt_d.edit();
    // A field takes a dot as the decimal sign, while the boxes show a comma.
    f->qCtkt_d.field("TY_GIA").setString("25.5");
    f->txtTy_GiaExit();
    // 4 x 25.5 = 102, which replaces the 999.
    EXPECT_EQ(text(f->qCtkt_d.field("TIEN")), "102.0000");
}

// A box shows as many decimals as the value has, and a negative amount stands in brackets.
TEST_F(VoucherForm, MoneyBoxesShowTheFractionAValueHolds)
{
    const qint64 key = addVoucher("PC", "1", d(5, 1), {"1122;1111;100"});
    sql("UPDATE CTKT_D SET TY_GIA = 23456.78, TIEN = -1234567.125, TIEN_VAT = 10 WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    EXPECT_EQ(f->txtTien->text(), "(1.234.567,125)");
    EXPECT_EQ(f->txtTy_Gia->text(), "23.456,78");
    // A whole number gets no decimals, not even ",00".
    EXPECT_EQ(f->txtTIEN_VAT->text(), "10");
}

// Presses the editing keys in a form opened for viewing and checks that the data sets, the boxes
// and the table stay as they were.
TEST_F(VoucherForm, ViewModeNeverEdits)
{
    const qint64 key = addVoucher("PC", "1", d(5, 1), {"3311;1111;100"});
    auto f = std::make_unique<TCtktForm2>();
    // View mode is set before the form is shown, which is why openForm is not used here.
    f->setViewMode();
    // its title names what it does and the keys that work here, none of the editing ones
    EXPECT_EQ(f->windowTitle(), "Xem chứng từ kế toán. F8-Tìm, F9-In");
    show(f.get());
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    // The keys that save, add a voucher, delete a line and add a line elsewhere in these tests.
    for (int k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7}) press(k);
    EXPECT_EQ(f->qCtkt_h.recordCount(), 1);
    EXPECT_EQ(f->qCtkt_d.recordCount(), 1);
    EXPECT_FALSE(f->qCtkt_h.isEditing() || f->qCtkt_d.isEditing());
    // The name in the message tells which box of the two panels was left open.
    for (QWidget* panel : {f->pnH, f->pnD})
        for (QLineEdit* e : panel->findChildren<QLineEdit*>())
            EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D"), 1);
}

// The lines of a voucher not saved yet show whole as they are typed, and a voucher only viewed shows
// its labels whole and prints from the button as from F9.
TEST_F(VoucherForm, TheFormShowsItsWholeTextWhileTypingAndViewing)
{
    ui::installWindowFit(*qApp);  // as the program's start does
    auto f = openForm();
    press(Qt::Key_F4);
    enter(f->txtMa_Ct, "PC");
    enter(f->txtSo_Ct, "8");
    enter(f->txtNgay_Ct, ds(3, 15));
    enter(f->txtNgay_Ht, ds(3, 15));
    for (QLineEdit* b : {f->txtTam_ung, f->txtSo_CTgoc, f->txtTk_dv, f->txtMA_DTTT, f->txtOng_ba, f->txtSo_Cm,
                         f->txtNgay_Cm, f->txtDia_Chi, f->txtMA_DB, f->txtSo_TK, f->txtTAI_NH})
        enter(b, QString());
    enter(f->txtSo_Ctgs, "GS01");
    enter(f->txtDien_Giai, "Chi lương tháng 3");
    enter(f->txtMa_Clk, "422070071");
    enter(f->txtMa_Dv, QString());
    enter(f->txtMa_Ctmt, QString());
    enter(f->txtNoi_Dung, "Lương tháng 3 của phòng hành chính");
    enter(f->txtSo_HD, QString());
    enter(f->txtTk_No, "661211");
    enter(f->txtMa_No2, "12");
    enter(f->txtMa_No3, "6001");
    enter(f->txtMa_Nv, "1");
    enter(f->txtTien, "3.500.000");
    press(Qt::Key_F7);
    enter(f->txtNoi_Dung, "Nhập xi măng");
    enter(f->txtSo_HD, "HD01");
    enter(f->txtTk_No, "152");
    enter(f->txtMa_No1, "XM");
    enter(f->txtSl, "100");
    enter(f->txtGia, "10.500,5");
    enter(f->txtTien, QString());
    settle();
    // Both lines must be there, the second still unsaved, or the grid check would pass over an
    // incomplete voucher.
    ASSERT_EQ(f->qCtkt_d.recordCount(), 2);
    checkGrids(f.get(), "Cập nhật chứng từ / chứng từ mới");
    EXPECT_EQ(cutTexts(f.get()), QStringList());
    // The lines are cancelled and then the header, so the form goes away with nothing left in
    // edit.
    f->qCtkt_d.cancel();
    f->qCtkt_h.cancel();
    f.reset();

    const qint64 key = addVoucher("PC", "1", d(5, 1), {"3311;1111;100"});
    auto v = std::make_unique<TCtktForm2>();
    v->setViewMode();
    bool printed = false;
    // The handler just notes the call, so the test needs no printer.
    v->onPrint = [&](TCtktForm2&) { printed = true; };
    show(v.get());
    ASSERT_TRUE(v->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    settle();
    EXPECT_EQ(cutTexts(v.get()), QStringList());
    EXPECT_TRUE(v->DBQZNavigator1->GetButtons(nbPrint)->isEnabled());
    press(Qt::Key_F9);
    EXPECT_TRUE(printed);
}

// The first voucher gets the defaults, PC and today. Once a voucher is saved, the next one starts
// from its type, dates, description, posting voucher and item code.
TEST_F(VoucherForm, ANewVoucherTakesTheCurrentOnesTypeDatesAndPostingVoucher)
{
    auto f = openForm();
    press(Qt::Key_F4);
    EXPECT_EQ(text(f->qCtkt_h.field("MA_CT")), "PC");
    EXPECT_EQ(f->qCtkt_h.field("NGAY_CT").asDate(), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), f->txtMa_Ct);
    auto& h = f->qCtkt_h;
    // Values that differ from the defaults, so what the second voucher shows can only have been
    // taken over.
    h.field("MA_CT").setString("BN");
    h.field("SO_CTGS").setString("GS01");
    h.field("NGAY_CT").setDate(d(2, 3));
    h.field("NGAY_HT").setDate(d(2, 4));
    h.field("DIEN_GIAI").setString("Rút tiền");
    h.field("SO_CT").setString("1");
    f->qCtkt_d.field("MA_CLK").setString("422070071");
    f->qCtkt_d.field("NHOM_CLK").setString("01");
    f->qCtkt_d.field("TK_NO").setString("3311");
    f->qCtkt_d.field("MA_NO1").setString("NCC1");
    f->qCtkt_d.field("TK_CO").setString("1111");
    f->qCtkt_d.field("TIEN").setString("5");
    press(Qt::Key_F2);
    ASSERT_TRUE(f->lastSaveOk()) << messages().join("\n").toStdString();
    press(Qt::Key_F4);
    EXPECT_EQ(text(h.field("MA_CT")) + "|" + text(h.field("SO_CTGS")) + "|" + text(h.field("DIEN_GIAI")),
              "BN|GS01|Rút tiền");
    // 4 February, the date of the voucher before, and not today's date.
    EXPECT_EQ(h.field("NGAY_HT").asDate(), d(2, 4));
    EXPECT_EQ(text(f->qCtkt_d.field("MA_CLK")), "422070071");
    // the posting voucher credits 1111: only the debit account stays open
    EXPECT_EQ(text(f->qCtkt_d.field("TK_CO")), "1111");
    EXPECT_TRUE(f->txtTk_No->isEnabled());
    EXPECT_FALSE(f->txtTk_Co->isEnabled());
}

// The delete bypasses the form, so the database itself has to remove the lines. A header deleted
// elsewhere then leaves no orphans.
TEST_F(VoucherForm, DeletingAHeaderInTheDatabaseDeletesItsLines)
{
    const qint64 key = addVoucher("PC", "1", d(5, 1), {"3311;1111;1", "3312;1111;2"});
    sql("DELETE FROM CTKT_H WHERE STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}});
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(key))}}),
              0);
}

// Accepts dates without separators, with slashes or dots, with single digits and with a two-digit
// year, and refuses a day that does not exist.
TEST_F(VoucherForm, TheVoucherDatesAreTypedTheWayAnAccountantTypesThem)
{
    auto f = openForm();
    press(Qt::Key_F4);
    enter(f->txtMa_Ct, "PC");
    enter(f->txtSo_Ct, "7");
    const QString yyyy = QString::number(year), yy = yyyy.right(2);
    const struct {
        QString typed;
        QDate stored;
    } cases[] = {
        {"1503" + yyyy, d(3, 15)},
        {"15/3/" + yyyy, d(3, 15)},
        {"5.4." + yy, d(4, 5)},
        {"01/02/" + yyyy, d(2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Enter moved the focus on to the next date, so each round has to bring it back before
        // typing.
        f->txtNgay_Ct->setFocus();
        QzMessageLog::instance().clear();
        enter(f->txtNgay_Ct, c.typed);
        EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
        EXPECT_EQ(f->qCtkt_h.field("NGAY_CT").asDate(), c.stored);
        EXPECT_EQ(f->txtNgay_Ct->text(), c.stored.toString("dd/MM/yyyy"));
        EXPECT_EQ(QApplication::focusWidget(), f->txtNgay_Ht);
    }
    // a date that does not exist is refused where it was typed, and the stored date stays
    for (QLineEdit* box : {f->txtNgay_Ct, f->txtNgay_Ht}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // The stored date is noted before the wrong one is typed; the box decides which field is
        // compared.
        const QDate before = f->qCtkt_h.field(box == f->txtNgay_Ct ? "NGAY_CT" : "NGAY_HT").asDate();
        box->setFocus();
        QzMessageLog::instance().clear();
        enter(box, "3102" + yyyy);
        EXPECT_EQ(messages(), QStringList{"Ngày không hợp lệ"});
        EXPECT_EQ(QApplication::focusWidget(), box);
        // The eight digits are laid out with slashes although the date was refused.
        EXPECT_EQ(box->text(), "31/02/" + yyyy);  // what was typed stays to be mended
        EXPECT_EQ(f->qCtkt_h.field(box == f->txtNgay_Ct ? "NGAY_CT" : "NGAY_HT").asDate(), before);
        // A valid date lets the focus leave the box, so the loop can go on to the next one.
        enter(box, ds(2, 1));
    }
}

// A date that does not exist never holds the voucher: Esc asks as for any edit, "Có" refuses with the
// date's message where it was typed, "Không" drops the voucher and closes the window.
TEST_F(VoucherForm, EscOnADateThatDoesNotExistAsksAndNoDropsTheVoucher)
{
    auto f = openForm();
    press(Qt::Key_F4);
    enter(f->txtMa_Ct, "PC");
    enter(f->txtSo_Ct, "7");
    const QString wrong = "3102" + QString::number(year);
    enter(f->txtNgay_Ct, wrong);
    EXPECT_EQ(messages(), QStringList{"Ngày không hợp lệ"});
    ASSERT_EQ(QApplication::focusWidget(), f->txtNgay_Ct);

    // Cleared so that the next list shows what Esc alone brought up.
    QzMessageLog::instance().clear();
    answer(mrYes);
    press(Qt::Key_Escape);
    // The answer yes starts a save; the save meets the wrong date and stops, so the window stays
    // open.
    EXPECT_EQ(messages(), (QStringList{"Có ghi lại không", "Ngày không hợp lệ"}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f->txtNgay_Ct);
    EXPECT_EQ(f->txtNgay_Ct->text(), "31/02/" + QString::number(year));

    QzMessageLog::instance().clear();
    answer(mrNo);
    press(Qt::Key_Escape);
    // With no the date is not checked again: there is one question and no message after it.
    EXPECT_EQ(messages(), QStringList{"Có ghi lại không"});
    EXPECT_FALSE(f->isVisible());
    // Neither a header nor a line may have reached the database on the way.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D"), 0);
}

// Fills the grids with long texts and large amounts and checks that labels and values fit, first
// in the form and then in the voucher list.
TEST_F(VoucherForm, TheLineGridAndTheVoucherListShowTheirLabelsWhole)
{
    const qint64 key = addVoucher("PC", "12", d(3, 15), {"661211;1111;1500000", "3311;1111;250000;NCC1"});
    sql("UPDATE CTKT_D SET NOI_DUNG = 'Thanh toán tiền mua văn phòng phẩm quý một cho phòng hành chính' "
        "WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    sql("UPDATE CTKT_H SET DIEN_GIAI = 'Chi tiền mặt', ONG_BA = 'Nguyễn Văn An' WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    // A fixed size makes the result independent of the screen the test runs on.
    f->resize(1280, 760);
    settle();
    vuk::test::checkGrids(f.get(), "Cập nhật chứng từ");
    bool listed = false;
    // The script must be queued before the list is opened, because it runs inside the call that
    // opens it.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
        auto* v = qobject_cast<TViewTimForm*>(&d);
        EXPECT_TRUE(v);
        // ASSERT cannot be used in a function that returns a value, so the script reports with
        // EXPECT and leaves by hand.
        if (!v) return int(mrCancel);
        EXPECT_TRUE(v->windowState() & Qt::WindowMaximized);  // opens at a size that shows it
        // Brought from full screen to the same size as the form, so the grids are measured at a
        // known width.
        v->resize(1280, 760);
        settle();
        EXPECT_EQ(v->windowTitle(), "Danh sách chứng từ");
        vuk::test::checkGrid(v->Grd1, "Danh sách chứng từ / chứng từ");
        vuk::test::checkGrid(v->Grd2, "Danh sách chứng từ / dòng");
        // a flag column tells what its letters mean
        EXPECT_EQ(vuk::test::headerTip(v->Grd2, "DIEU_CHINH"),
                  "Điều chỉnh (C/K)\nC: Điều chỉnh số liệu\nK: Nộp khôi phục dự toán");
        // Set as the last step, so the check after the call proves that the script ran to its end.
        listed = true;
        return int(mrCancel);
    }));
    f->DBQZNavigator1BtnList();
    EXPECT_TRUE(listed);
}

// Opens the list of posting vouchers from the empty box, adds GS02 there and expects the voucher
// to take it.
TEST_F(VoucherForm, APostingVoucherAddedFromThePickerIsTakenByTheVoucher)
{
    auto f = openForm();
    typeHeaderUpToPostingVoucher(*f, ds(3, 15));
    // Side "N" is the opposite of GS01's 'C', with the same account 1111.
    vuk::test::NewPostingVoucher v{"GS02", "Chi tien mat quy", "N", "1111", d(3, 1)};
    // Queued before Enter is pressed, since the picker asks for its answer as soon as it opens.
    QzLookupLog::instance().answers.push_back(vuk::test::addPostingVoucherThroughPicker(v));
    enter(f->txtSo_Ctgs, QString());  // empty: the list opens
    reactivate(f.get());
    EXPECT_TRUE(v.editorAccepted) << messages().join("\n").toStdString() << vuk::test::lookupCalls();
    EXPECT_FALSE(v.accountName.isEmpty());  // the account was looked up in the account list
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(
        value("SELECT TEN_HIEU || '|' || NOCO || '|' || TK FROM DMCTGS WHERE NAM = :Y AND MA_HIEU = 'GS02'",
              {{"Y", fb::Value(year)}}),
        "Chi tien mat quy|N|1111");
    // The new code stands in the box without being typed, and the focus has moved on to the
    // description.
    EXPECT_EQ(f->txtSo_Ctgs->text(), "GS02");
    EXPECT_EQ(QApplication::focusWidget(), f->txtDien_Giai);
}

// Deletes the first of two lines, once in a saved voucher and once in one not yet saved; both
// times the footer must fall from 2.300.000 to 800.000.
TEST_F(VoucherForm, TheFooterFollowsADeletedLine)
{
    // saved, and typed but not yet saved
    const qint64 key = addVoucher("PC", "1", d(4, 1), {"3311;1111;1500000;NCC1", "3312;1111;800000"});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    EXPECT_EQ(f->GrView->footerText("TIEN"), "2.300.000");
    f->qCtkt_d.first();
    // With the focus in the grid, F6 deletes the current line, here the one of 1 500 000.
    f->GrView->view()->setFocus();
    answer(mrYes);
    press(Qt::Key_F6);
    EXPECT_EQ(f->qCtkt_d.recordCount(), 1);
    // The drawn cell is compared here, since the figure on the screen is what has to follow the
    // delete.
    EXPECT_EQ(shownFooter(f->GrView, "TIEN"), "800.000");
    f.reset();

    auto g = openForm();
    typeHeaderUpToPostingVoucher(*g, ds(4, 2));
    enter(g->txtSo_Ctgs, "GS01");
    enter(g->txtDien_Giai, "Chi");
    enter(g->txtMa_Clk, "422070071");
    enter(g->txtMa_Dv, QString());
    enter(g->txtMa_Ctmt, QString());
    enter(g->txtNoi_Dung, QString());
    enter(g->txtSo_HD, QString());
    enter(g->txtTk_No, "3311");
    enter(g->txtMa_No1, "NCC1");
    enter(g->txtTien, "1.500.000");
    press(Qt::Key_F7);
    // Nothing is typed here: the second line accepts what it was given and needs just its account,
    // supplier and amount.
    enter(g->txtNoi_Dung, QString());
    enter(g->txtSo_HD, QString());
    enter(g->txtTk_No, "3311");
    enter(g->txtMa_No1, "NCC1");
    enter(g->txtTien, "800.000");
    EXPECT_EQ(shownFooter(g->GrView, "TIEN"), "2.300.000");
    // Typing left the second line current; the delete is meant for the first.
    g->qCtkt_d.first();
    g->GrView->view()->setFocus();
    answer(mrYes);
    press(Qt::Key_F6);
    EXPECT_EQ(g->qCtkt_d.recordCount(), 1);
    EXPECT_EQ(shownFooter(g->GrView, "TIEN"), "800.000");
}

// An empty box for a required code opens its picker on Enter. Cancelling stays in the box, and a
// pick moves on.
TEST_F(VoucherForm, AnEmptyCodeTheAccountNeedsOpensItsPickerAndAPickMovesOn)
{
    auto f = openForm();
    typeHeaderUpToPostingVoucher(*f, ds(3, 15));
    enter(f->txtSo_Ctgs, "GS01");
    enter(f->txtDien_Giai, "Chi lương");
    enter(f->txtMa_Clk, "422070071");
    enter(f->txtMa_Dv, QString());
    enter(f->txtMa_Ctmt, QString());
    enter(f->txtNoi_Dung, QString());
    enter(f->txtSo_HD, QString());
    enter(f->txtTk_No, "661211");
    auto& lookups = QzLookupLog::instance();
    // Header and line boxes may have looked codes up already; clearing makes the counts below
    // start from zero.
    lookups.clear();
    // left empty, the funding source the account is detailed by opens its picker; cancelled, the box keeps
    // the focus
    lookups.answers.push_back(QzLookupAnswer::cancel());
    enter(f->txtMa_No2, QString());
    ASSERT_EQ(lookups.calls.size(), 1u);
    reactivate(f.get());
    EXPECT_EQ(QApplication::focusWidget(), f->txtMa_No2);
    // F5 picks; the focus then moves on, so what is typed next goes to the next box
    lookups.answers.push_back(QzLookupAnswer::pick("12"));
    press(Qt::Key_F5);
    reactivate(f.get());
    EXPECT_EQ(f->txtMa_No2->text(), "12");
    // enter() checks the focus first, so this line also proves that the pick moved on from the
    // second detail.
    enter(f->txtMa_No3, "6001");
    // the funding nature takes F5 like the other code boxes
    ASSERT_EQ(QApplication::focusWidget(), f->txtMa_Nv);
    lookups.answers.push_back(QzLookupAnswer::pick("1"));
    press(Qt::Key_F5);
    reactivate(f.get());
    // One cancelled picker and two picks make three; the code 6001 was typed and opened none.
    EXPECT_EQ(lookups.calls.size(), 3u);
    EXPECT_EQ(f->txtMa_Nv->text(), "1");
    EXPECT_NE(QApplication::focusWidget(), f->txtMa_Nv);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

}  // namespace

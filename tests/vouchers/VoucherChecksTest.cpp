// The checks of the voucher form: on leaving a box and, all again, when the voucher is saved.
#include <QLabel>
#include <QTest>

#include "VoucherFixture.h"
#include "lookup/DmDtttEditOneForm.h"
#include "lookup/QzDbLookupForm.h"
#include "lookup/QzLookup.h"
#include "platform/data/Query.h"

using namespace vuk::test;

namespace {

// Fills in vouchers, through the dataset fields or by typing in the boxes, and compares the
// messages, the focused box and the stored rows with what is expected. Tests of the save start
// from validVoucher, which would pass as it stands, change something in it and call save, which
// empties the message log first so that its result belongs to that save alone. Tests of the boxes
// follow the form's own focus order, or set the focus and let events settle before typing. Pickers
// are answered by functions put in QzLookupLog, which must be there before the keystroke that
// opens the picker.
class VoucherChecks : public VoucherTest {
protected:
    // Year 0 stands for the working year, so d(3, 31) lies in it and d(3, 31, year + 1) is the
    // last day of March after it.
    QDate d(int month, int day, int y = 0) const { return QDate(y ? y : year, month, day); }
    // Sharing its name with the namespace ds does no harm: before a :: the compiler considers only
    // namespaces and types, so ds::Dataset below still resolves.
    QString ds(const QDate& date) const { return date.toString(QStringLiteral("dd/MM/yyyy")); }
    // A new voucher that passes every check: PC 1 of 10/05, posting voucher GS01, one line paying
    // a supplier in cash.
    std::unique_ptr<TCtktForm2> validVoucher()
    {
        auto f = openForm();
        // MA_CT is not set anywhere below; the voucher type PC comes with the insert.
        f->DBQZNavigator1BtnInsert();
        set(f->qCtkt_h, {{"SO_CT", "1"}, {"SO_CTGS", "GS01"}});
        f->qCtkt_h.field("NGAY_CT").setDate(d(5, 10));
        f->qCtkt_h.field("NGAY_HT").setDate(d(5, 10));
        set(f->qCtkt_d, {{"MA_CLK", "422070071"},
                         {"TK_NO", "3311"},
                         {"MA_NO1", "NCC1"},
                         {"TK_CO", "1111"},
                         {"TIEN", "100"}});
        // Takes the focus off the entry boxes, so a box found focused after a refused save was put
        // there by the save.
        f->DBQZNavigator1->GetButtons(nbPost)->setFocus();
        return f;
    }
    // Opens the row only if it is not being edited yet and never posts it, so successive calls add
    // up on the same row. An empty text is stored as a text; a test that needs null calls clear on
    // the field.
    static void set(ds::Dataset& q, std::initializer_list<std::pair<const char*, const char*>> values)
    {
        if (!q.isEditing()) q.edit();
        for (const auto& [f, v] : values) q.field(f).setString(QString::fromUtf8(v));
    }
    // Saves; the last message, or "" when the voucher was written.
    QString save(TCtktForm2& f)
    {
        QzMessageLog::instance().clear();
        f.DBQZNavigator1BtnPost();
        // A text returned does not prove a refusal: a save that renumbers the voucher reports it
        // and still writes. lastSaveOk tells the two apart.
        return messages().isEmpty() ? QString() : messages().last();
    }
};

TEST_F(VoucherChecks, VoucherDatesRunToTheEndOfMarchAndPostingDatesStayInTheYearAfterTheLock)
{
    addVoucher("PC", "90", d(6, 30), {"3311;1111;10;NCC1"});
    // Locking the voucher of 30/06 closes posting up to and including that day, which is the lock
    // date the cases below run into.
    sql("UPDATE CTKT_H SET KHOACT = 1 WHERE SO_CT = '90'");
    const QString window =
        QString("Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/%1 đến ngày 31/03/%2")
            .arg(year)
            .arg(year + 1);
    // The blank after \r belongs to the message and is compared with the rest.
    const QString lock = QString("Ngày hạch toán không hợp lệ\r Đã khóa sổ đến ngày %1").arg(ds(d(6, 30)));
    struct Case {
        QDate ngayCt, ngayHt;
        QString message;
    };
    // The dates sit on both sides of each limit: 31/03 passes and 01/04 fails, 30/06 is locked and
    // 01/07 is open. In a failing pair the other date is valid, so one check alone can answer.
    const Case cases[] = {
        {d(3, 31, year + 1), d(12, 31), ""},
        {d(4, 1, year + 1), d(12, 31), window},
        {d(12, 31, year - 1), d(7, 1), window},
        {d(7, 1), d(1, 1, year + 1),
         QString("Ngày hạch toán không hợp lệ\rNgày hạch toán phải trong năm %1").arg(year)},
        {d(6, 30), d(6, 30), lock},  // the locked day itself
        {d(7, 1), d(7, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ds(c.ngayCt).toStdString() + " " + ds(c.ngayHt).toStdString());
        // Both passing cases store a PC numbered 1. That works because the number was set and not
        // proposed, and a number set by hand is kept even when it is taken.
        auto f = validVoucher();
        f->qCtkt_h.field("NGAY_CT").setDate(c.ngayCt);
        f->qCtkt_h.field("NGAY_HT").setDate(c.ngayHt);
        EXPECT_EQ(save(*f), c.message);
        // The window message is about the voucher date; the other two are about the posting date,
        // so the focus goes to that box.
        if (!c.message.isEmpty())
            EXPECT_EQ(QApplication::focusWidget(), c.message == window ? f->txtNgay_Ct : f->txtNgay_Ht);
    }
}

TEST_F(VoucherChecks, LeavingTheBoxesProposesNumberAndPostingDate)
{
    // 41 is the highest PC number on file, so entering the type PC has to propose 41 + 1 = 42.
    addVoucher("PC", "41", d(2, 1), {"3311;1111;10;NCC1"});
    auto f = openForm();
    press(Qt::Key_F4);
    enter(f->txtMa_Ct, "PC");
    EXPECT_EQ(f->txtSo_Ct->text(), "42");
    enter(f->txtSo_Ct, QString());
    // 15/02 of the next year is a valid voucher date but lies outside the working year, so the
    // posting date cannot simply follow it.
    enter(f->txtNgay_Ct, ds(d(2, 15, year + 1)));
    EXPECT_EQ(f->txtNgay_Ht->text(), ds(d(12, 31)));  // the adjustment period posts on 31/12
    f->txtNgay_Ct->setFocus();
    settle();
    // Back inside the working year the posting date follows the voucher date again, replacing the
    // 31/12 proposed before.
    enter(f->txtNgay_Ct, ds(d(2, 15)));
    EXPECT_EQ(f->txtNgay_Ht->text(), ds(d(2, 15)));
    // a voucher already saved keeps its number when its type changes
    auto g = openForm();
    ASSERT_TRUE(g->LoadVouchers("SO_CT = '41'"));
    g->txtMa_Ct->setFocus();
    settle();
    // Were a number proposed here as it is for a new voucher, 41 would give way to one from the BN
    // series.
    enter(g->txtMa_Ct, "BN");
    EXPECT_EQ(g->txtSo_Ct->text(), "41");
    EXPECT_EQ(g->qCtkt_h.field("MA_CT").asString(), "BN");
}

TEST_F(VoucherChecks, TheChapterOfALineIsAskedForAsItsBoxIsLeftEmpty)
{
    auto f = openForm();
    press(Qt::Key_F4);
    enter(f->txtMa_Ct, "PC");
    enter(f->txtSo_Ct, "8");
    enter(f->txtNgay_Ct, QString("1503%1").arg(year));  // typed as every date box takes it
    enter(f->txtNgay_Ht, QString("1503%1").arg(year));
    // The eight digits came without separators; the stored value shows they were read as day,
    // month and year.
    EXPECT_EQ(f->qCtkt_h.field("NGAY_HT").asDate(), d(3, 15));
    // These boxes may stay empty. They are passed one after another so that the focus reaches the
    // posting voucher box the way it does for a user.
    for (QLineEdit* b : {f->txtTam_ung, f->txtSo_CTgoc, f->txtTk_dv, f->txtMA_DTTT, f->txtOng_ba, f->txtSo_Cm,
                         f->txtNgay_Cm, f->txtDia_Chi, f->txtMA_DB, f->txtSo_TK, f->txtTAI_NH})
        enter(b, QString());
    enter(f->txtSo_Ctgs, "GS01");
    enter(f->txtDien_Giai, "Chi");
    // Whatever was reported while the header was filled in is dropped, so the next check sees the
    // chapter box alone.
    QzMessageLog::instance().clear();
    enter(f->txtMa_Clk, QString());
    EXPECT_EQ(messages(), QStringList{"Chưa vào chương, loại, khoản"});
    EXPECT_EQ(QApplication::focusWidget(), f->txtMa_Clk);
    QzMessageLog::instance().clear();
    // A known code releases the box: no message, and the focus moves on to the unit.
    enter(f->txtMa_Clk, "422070071");
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), f->txtMa_Dv);
}

TEST_F(VoucherChecks, BothAccountsOnTheBalanceSheetOrNeither)
{
    struct Case {
        const char* tkNo;
        const char* tkCo;
        bool ok;
    };
    // 3311 and 1111 are on the balance sheet, N001 is off it. 3311 with N001 fails like 3311
    // alone, since in both only one side is an on-balance account.
    const Case cases[] = {
        {"3311", "1111", true}, {"3311", "", false},  // one on-balance account alone
        {"N001", "", true},                           // an off-balance entry has one account
        {"", "N001", true},     {"3311", "N001", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tkNo) + "/" + c.tkCo);
        auto f = validVoucher();
        set(f->qCtkt_d, {{"TK_NO", c.tkNo}, {"TK_CO", c.tkCo}});
        // NCC1 is the supplier detail of 3311. With the debit account changed or emptied it is set
        // to null, so that a leftover detail cannot influence the result.
        if (QString(c.tkNo) != "3311") f->qCtkt_d.field("MA_NO1").clear();
        EXPECT_EQ(save(*f), c.ok ? QString() : QString("Định khoản nợ có không hợp lệ"));
        // The message concerns the pair, and the focus goes to the debit box even though in both
        // failing cases the debit account is itself a good one.
        if (!c.ok) EXPECT_EQ(QApplication::focusWidget(), f->txtTk_No);
    }
}

TEST_F(VoucherChecks, EachMissingOrUnknownValueIsNamedAndFocused)
{
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> header, line;
        const char* message;
        // A pointer to member, because every case opens its own form: the box is resolved on that
        // form by (*f).*(c.box).
        QLineEdit* TCtktForm2::*box;
    };
    // The three cases on 661211 build on one another: item 6000 is refused although MA_NV is
    // given; 6001 gets past that check and reveals the missing MA_NV, then the unknown MA_NV 9.
    // Messages are matched to the letter: the one for an unknown chapter ends in its group and
    // code, 01 999, and the one for the amount in three blanks.
    const Case cases[] = {
        {{{"MA_CT", ""}}, {}, "Chưa vào loại chứng từ", &TCtktForm2::txtMa_Ct},
        {{{"MA_CT", "ZZ"}}, {}, "Loại chứng từ không có trong danh mục", &TCtktForm2::txtMa_Ct},
        {{{"SO_CT", ""}}, {}, "Chưa vào số chứng từ", &TCtktForm2::txtSo_Ct},
        {{{"SO_CTGS", ""}}, {}, "Chưa vào số chứng từ ghi sổ", &TCtktForm2::txtSo_Ctgs},
        {{{"SO_CTGS", "GS99"}}, {}, "Số chứng từ ghi sổ không có trong danh mục", &TCtktForm2::txtSo_Ctgs},
        {{{"MA_DTTT", "KH99"}},
         {},
         "Mã đối tượng thanh toán không có trong danh mục",
         &TCtktForm2::txtMA_DTTT},
        {{}, {{"MA_CLK", ""}}, "Chưa vào chương, loại, khoản", &TCtktForm2::txtMa_Clk},
        {{},
         {{"MA_CLK", "999"}},
         "Mã chương, loại, khoản không có trong danh mục 01 999",
         &TCtktForm2::txtMa_Clk},
        {{}, {{"MA_DV", "XX"}}, "Mã đơn vị không có trong danh mục", &TCtktForm2::txtMa_Dv},
        {{},
         {{"MA_CTMT", "XX"}},
         "Mã chương trình, mục tiêu không có trong danh mục",
         &TCtktForm2::txtMa_Ctmt},
        {{}, {{"TK_NO", ""}, {"TK_CO", ""}}, "Chưa vào định khoản nợ có", &TCtktForm2::txtTk_No},
        {{}, {{"TK_NO", "3319"}}, "Tài khoản nợ không có trong danh mục", &TCtktForm2::txtTk_No},
        {{}, {{"MA_NO1", ""}}, "Chưa vào Đối tượng", &TCtktForm2::txtMa_No1},
        {{}, {{"MA_NO1", "ZZ"}}, "Đối tượng không có trong danh mục", &TCtktForm2::txtMa_No1},
        // spending against the estimate asks the funding nature and leaf items
        {{},
         {{"TK_NO", "661211"}, {"MA_NO2", "12"}, {"MA_NO3", "6000"}, {"MA_NV", "1"}},
         "Mục, TM không có trong danh mục",
         &TCtktForm2::txtMa_No3},
        {{},
         {{"TK_NO", "661211"}, {"MA_NO2", "12"}, {"MA_NO3", "6001"}},
         "Chưa vào mã tính chất nguồn kinh phí",
         &TCtktForm2::txtMa_Nv},
        {{},
         {{"TK_NO", "661211"}, {"MA_NO2", "12"}, {"MA_NO3", "6001"}, {"MA_NV", "9"}},
         "Mã tính chất nguồn kinh phí không có trong danh mục",
         &TCtktForm2::txtMa_Nv},
        {{}, {{"TIEN", "0"}}, "Chưa vào số tiền   ", &TCtktForm2::txtTien},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto f = validVoucher();
        set(f->qCtkt_h, c.header);
        set(f->qCtkt_d, c.line);
        // The fields were set without passing through the boxes, so the line panel has to be
        // brought in step with the new accounts before one of its boxes is expected to take the
        // focus.
        f->RefreshLinePanel();
        EXPECT_EQ(save(*f), QString::fromUtf8(c.message));
        EXPECT_EQ(QApplication::focusWidget(), (*f).*(c.box))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                            : "none");
        // No case here is ever saved, so the count stays 0 throughout; a 1 would mean that a
        // header was written before its checks were done.
        EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H"), 0);
    }
}

TEST_F(VoucherChecks, EveryChangedLineIsCheckedNotOnlyTheCurrentOne)
{
    auto f = validVoucher();
    f->DBQZNavigator1BtnNewItem();
    set(f->qCtkt_d, {{"TK_NO", "3312"}, {"MA_NO1", "ZZ"}, {"TIEN", "5"}});
    // The faulty line ends up in the middle of three, neither the first nor the current one, so a
    // check of either of those alone would miss it.
    f->DBQZNavigator1BtnNewItem();
    set(f->qCtkt_d, {{"TK_NO", "3311"}, {"MA_NO1", "NCC1"}, {"TIEN", "7"}});
    EXPECT_EQ(save(*f), "Đối tượng không có trong danh mục");
    // the offending line is shown, its box focused
    EXPECT_EQ(f->qCtkt_d.field("TK_NO").asString(), "3312");
    EXPECT_EQ(QApplication::focusWidget(), f->txtMa_No1);
    set(f->qCtkt_d, {{"MA_NO1", "NCC1"}});
    // The refused save left the cursor on the faulty line, which is why the correction above needs
    // no search for it. The second attempt stores all three lines.
    EXPECT_EQ(save(*f), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D"), 3);
}

TEST_F(VoucherChecks, AFailedSaveKeepsEveryValueAndTheNextSaveWritesOnce)
{
    sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '13', 'NCC2', 'Công ty B', "
        "'C')",
        {{"Y", fb::Value(year)}});
    auto f = validVoucher();
    f->DBQZNavigator1BtnNewItem();
    set(f->qCtkt_d, {{"TK_NO", "3311"}, {"MA_NO1", "NCC2"}, {"TIEN", "250"}, {"NOI_DUNG", "Dòng hai"}});
    // the supplier is gone before the save: the database refuses the second line
    sql("DELETE FROM DM WHERE NAM = :Y AND STT_NH = '13' AND MA_HIEU = 'NCC2'", {{"Y", fb::Value(year)}});
    QzMessageLog::instance().clear();
    // Calls the handler directly because the number of messages matters here: the refusal must be
    // told once. The form's own check lets NCC2 through, otherwise its message about an unknown
    // object would appear in place of the database's.
    f->DBQZNavigator1BtnPost();
    EXPECT_FALSE(f->lastSaveOk());
    ASSERT_EQ(messages().size(), 1);
    // the connection's text for a code missing from its catalogue, the engine's below it
    EXPECT_EQ(messages()[0].section('\r', 0, 1), "Mã vừa nhập chưa có trong danh mục\rLỗi:335544466");
    // The header and the first line are valid by themselves; they must be absent too, since a
    // voucher is written as a whole or not at all.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D"), 0);
    ASSERT_EQ(f->qCtkt_d.recordCount(), 2);
    EXPECT_EQ(f->qCtkt_h.field("SO_CT").asString(), "1");
    // Goes to the refused line explicitly; the correction further down relies on it being the
    // current one.
    f->qCtkt_d.last();
    EXPECT_EQ(f->qCtkt_d.field("NOI_DUNG").asString(), "Dòng hai");
    // Typed as 250, the amount reads back with the four decimals of its field.
    EXPECT_EQ(f->qCtkt_d.field("TIEN").asString(), "250.0000");
    set(f->qCtkt_d, {{"MA_NO1", "NCC1"}});
    EXPECT_EQ(save(*f), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D"), 2);
    // 100 + 250 = 350. A line written twice, by the failed save and again by this one, would show
    // as a larger sum.
    EXPECT_EQ(count("SELECT SUM(TIEN) FROM CTKT_D"), 350);
}

TEST_F(VoucherChecks, APayeeAddedThroughThePickerStaysWhenTheVoucherSaveFails)
{
    sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:Y, '13', 'NCC2', 'Công ty B', "
        "'C')",
        {{"Y", fb::Value(year)}});
    auto f = validVoucher();
    f->DBQZNavigator1BtnNewItem();
    set(f->qCtkt_d, {{"TK_NO", "3311"}, {"MA_NO1", "NCC2"}, {"TIEN", "250"}});
    // an unknown payee code opens the picker; F4 there adds the payee through its editor, and the
    // list is closed: the code typed is now the new payee's
    QzLookupLog& log = QzLookupLog::instance();
    // Answers are used in the order in which dialogs open: this one for the picker, the next for
    // the editor. The editor opens inside this function, during the F4 keystroke, so its answer
    // must already be queued when the picker appears.
    log.answers.push_back([](QDialog& d) {
        QTest::keyClick(static_cast<TQzDbLookupForm&>(d).EdtSearch, Qt::Key_F4);
        return QzLookupAnswer::cancel()(d);
    });
    // The code entered here must equal the KH9 typed in the voucher's box, as nothing is picked
    // from the list afterwards.
    log.answers.push_back([](QDialog& d) {
        auto& e = static_cast<TDmDtttEditOneForm&>(d);
        QTest::keyClicks(e.txtMA_HIEU, "KH9");
        QTest::keyClicks(e.txtTEN_HIEU, "Le Van Chin");
        QTest::keyClicks(e.txtDIA_CHI, "Hue");
        QTest::keyClicks(e.txtSO_TK, "0099");
        QTest::keyClicks(e.txtTAI_NH, "Kho bac Hue");
        return QzLookupAnswer::accept()(d);
    });
    f->txtMA_DTTT->setFocus();
    settle();
    // This one entry runs the whole chain: unknown code, picker, editor, accepted payee, closed
    // picker. Both dialogs are finished when it returns.
    enter(f->txtMA_DTTT, "KH9");
    ASSERT_EQ(count("SELECT COUNT(*) FROM DMDTTT WHERE MA_HIEU = 'KH9'"), 1)
        << messages().join("\n").toStdString();
    // the new payee fills the header as a payee picked from the list does
    EXPECT_EQ(f->txtOng_ba->text() + "|" + f->txtDia_Chi->text() + "|" + f->txtSo_TK->text() + "|" +
                  f->txtTAI_NH->text(),
              "Le Van Chin|Hue|0099|Kho bac Hue");
    // The boxes show the name; this makes sure it also reached the dataset, which is what the save
    // writes.
    EXPECT_EQ(f->qCtkt_h.field("ONG_BA").asString(), "Le Van Chin");
    // the supplier of the second line is gone: the database refuses the voucher
    sql("DELETE FROM DM WHERE NAM = :Y AND STT_NH = '13' AND MA_HIEU = 'NCC2'", {{"Y", fb::Value(year)}});
    // Only the part before the first \r is compared, the connection's own sentence; the error code
    // and the engine's text follow it.
    EXPECT_EQ(save(*f).section('\r', 0, 0), "Mã vừa nhập chưa có trong danh mục");
    EXPECT_FALSE(f->lastSaveOk());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H"), 0);
    // the payee was committed on its own and is still in the list and on the voucher
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMDTTT WHERE MA_HIEU = 'KH9'"), 1);
    EXPECT_TRUE(dm->qDmdttt.locate("MA_HIEU", {fb::Value(QString("KH9"))}));
    EXPECT_EQ(f->txtMA_DTTT->text(), "KH9");
    set(f->qCtkt_d, {{"MA_NO1", "NCC1"}});
    EXPECT_EQ(save(*f), "");
    // The payee was not entered again between the two saves, so KH9 can only come from the value
    // kept through the failure.
    EXPECT_EQ(value("SELECT MA_DTTT FROM CTKT_H"), "KH9");
}

TEST_F(VoucherChecks, ThePayeeFillsTheHeaderAndLeavesNoBankOfThePreviousOne)
{
    sql("INSERT INTO DMDTTT (NAM, MA_HIEU, TEN_HIEU, DIA_CHI, SO_TK, TAI_NH, SO_CMND, NOI_CAP) VALUES "
        "(:Y, 'KH1', 'Nguyễn Văn A', 'Hà Nội', '0011', 'Kho bạc Ba Đình', '012345', 'Công an Hà Nội')",
        {{"Y", fb::Value(year)}});
    // KH2 has no address, account or bank, so anything of KH1 that is not emptied would remain
    // visible in those boxes.
    sql("INSERT INTO DMDTTT (NAM, MA_HIEU, TEN_HIEU, SO_CMND, NOI_CAP) VALUES "
        "(:Y, 'KH2', 'Trần Thị B', '067890', 'Công an Huế')",
        {{"Y", fb::Value(year)}});
    auto f = validVoucher();
    f->txtMA_DTTT->setFocus();
    settle();
    enter(f->txtMA_DTTT, "KH1");
    EXPECT_EQ(f->txtOng_ba->text() + "|" + f->txtSo_TK->text() + "|" + f->txtTAI_NH->text(),
              "Nguyễn Văn A|0011|Kho bạc Ba Đình");
    f->txtMA_DTTT->setFocus();
    settle();
    enter(f->txtMA_DTTT, "KH2");
    // Without a bank, the bank box takes the place where the identity card was issued, here Công
    // an Huế; KH1 has both and shows the bank. The account and the address are null for KH2 and
    // must come out blank, not as 0011 and Hà Nội.
    EXPECT_EQ(f->txtOng_ba->text() + "|" + f->txtSo_TK->text() + "|" + f->txtTAI_NH->text() + "|" +
                  f->txtDia_Chi->text(),
              "Trần Thị B||Công an Huế|");
}

TEST_F(VoucherChecks, AProposedNumberTakenMeanwhileIsReplacedAndTheUserTold)
{
    addVoucher("PC", "4", d(2, 1), {"3311;1111;10;NCC1"});
    auto f = validVoucher();
    // Replaces the number 1 given by validVoucher with 4 + 1 = 5 and makes it a proposed one,
    // which is what permits the save to change it later.
    f->ProposeNumber();
    EXPECT_EQ(f->qCtkt_h.field("SO_CT").asString(), "5");
    // another user saves number 5 first
    addVoucher("PC", "5", d(2, 2), {"3311;1111;10;NCC1"});
    // The text returned is a notice and not a refusal: 5 is taken, the voucher is written as 6.
    EXPECT_EQ(save(*f), "Số chứng từ 5 đã có, chứng từ được ghi với số 6");
    EXPECT_TRUE(f->lastSaveOk());
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE SO_CT = '6'"), 1);
    // a number the user typed is kept
    auto g = validVoucher();
    set(g->qCtkt_h, {{"SO_CT", "5"}});
    // Here the number is set without ProposeNumber, so it counts as the user's own: a second PC 5
    // is stored without a message, which makes two.
    EXPECT_EQ(save(*g), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE SO_CT = '5'"), 2);
}

TEST_F(VoucherChecks, APostingVoucherFixesOneSideOfTheLine)
{
    // NOCO 'N' with account 3311 means the debit side is given by the posting voucher; the credit
    // side stays with the user.
    sql("INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) VALUES (:Y, 'GS02', 'Ghi nợ', :D, "
        "'N', '3311')",
        {{"Y", fb::Value(year)}, {"D", fb::Value(d(1, 31))}});
    auto f = openForm();
    press(Qt::Key_F4);
    f->txtSo_Ctgs->setFocus();
    settle();
    enter(f->txtSo_Ctgs, "GS02");
    EXPECT_EQ(f->qCtkt_d.field("TK_NO").asString(), "3311");
    EXPECT_FALSE(f->txtTk_No->isEnabled());
    EXPECT_TRUE(f->txtTk_Co->isEnabled());
    // an unknown posting voucher opens the picker; cancelled, the focus stays
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());
    f->txtSo_Ctgs->setFocus();
    settle();
    // With the old text selected, the keystrokes replace GS02 instead of being added to it.
    f->txtSo_Ctgs->selectAll();
    QTest::keyClicks(f->txtSo_Ctgs, "GS77");
    QTest::keyClick(f->txtSo_Ctgs, Qt::Key_Return);
    settle();
    ASSERT_EQ(QzLookupLog::instance().calls.size(), 1u);
    EXPECT_EQ(QzLookupLog::instance().calls[0].caption, "Chọn chứng từ ghi sổ");
    // the answered picker does not hand the activation back as a modal one does
    f->activateWindow();
    // Qt reports a focus widget only while one of the application's windows has the focus, so the
    // window must be active before the check below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(QApplication::focusWidget(), f->txtSo_Ctgs);
}

TEST_F(VoucherChecks, ACommitmentOfTheWorkingYearIsPickedAndKeptThroughSaveAndReopen)
{
    // the same commitment number on N0081 this year and last year, and one on N0082 this year
    const int last = year - 1;
    // The commitment of last year refers to account N0081 in that year, so the account needs a row
    // of its own there.
    sql("INSERT INTO DMTK (NAM, MA_HIEU, TEN_HIEU, LOAI_TK, TRONG_BANG) VALUES (:L, 'N0081', 'x', 'T', 2)",
        {{"L", fb::Value(last)}});
    // last year has no catalogs here: its codes stand without their groups
    auto group = [&](int nam, const char* g) { return nam == year ? fb::Value(QString(g)) : fb::Value(); };
    struct Commitment {
        int nam;
        const char* tk;
        long long id;
    };
    // All three carry the number CKC1, so the number alone cannot tell them apart; only year and
    // account do.
    for (const Commitment& c :
         {Commitment{year, "N0081", -11}, Commitment{last, "N0081", -12}, Commitment{year, "N0082", -13}}) {
        sql("INSERT INTO CKC_H (NAM, CT_ID, SO_CT, NGAY_QD, NGAY_HT, LOAI_DT, TK, NHOM_CLK, MA_CLK, NHOM_NV, "
            "MA_NV, "
            "DIEN_GIAI) VALUES (:Y, :K, 'CKC1', :D, :D, '1', :T, :G1, '422070071', :G3, '1', 'Hợp đồng văn "
            "phòng phẩm')",
            {{"Y", fb::Value(c.nam)},
             {"K", fb::Value(c.id)},
             {"D", fb::Value(QDate(c.nam, 2, 1))},
             {"T", fb::Value(QString(c.tk))},
             {"G1", group(c.nam, "01")},
             {"G3", group(c.nam, "03")}});
        // The line's ID is ten times the commitment's: -11 gets line -110, -12 gets -120 and -13
        // gets -130, so the ID found on a voucher line shows which commitment it is linked to.
        sql("INSERT INTO CKC_D (NAM, CT_ID, NHOM_MUC, MUC, TIEN, ID) VALUES (:Y, :K, :G, '6001', 8000000, "
            ":I)",
            {{"Y", fb::Value(c.nam)},
             {"K", fb::Value(c.id)},
             {"G", group(c.nam, "11")},
             {"I", fb::Value(c.id * 10)}});
    }
    auto f = validVoucher();
    set(f->qCtkt_d, {{"TK_NO", "661211"},
                     {"MA_NO1", ""},
                     {"MA_NO2", "12"},
                     {"MA_NO3", "6001"},
                     {"TK_CO", "461211"},
                     {"MA_CO2", "12"},
                     {"MA_CO3", "6001"},
                     {"MA_NV", "1"},
                     {"TIEN", "5000000"}});
    // Puts null where set left an empty text or nothing, as these two accounts are used here
    // without a first detail code.
    for (const char* n : {"MA_NO1", "MA_CO1"}) f->qCtkt_d.field(n).clear();
    f->RefreshLinePanel();
    // The box has to be showing after the refresh, since it is typed into below; isVisibleTo asks
    // this relative to the form.
    ASSERT_TRUE(f->txtSO_CTCKC->isVisibleTo(f.get()));
    // Starts at -1 to tell a picker that never opened from one that opened without rows.
    int offered = -1;
    // The rows are counted inside the answer, because that is the moment at which qCKC holds what
    // the user is offered.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
        offered = f->qCKC.recordCount();
        return QzLookupAnswer::pick("CKC1", "SO_CT")(d);
    }));
    f->txtSO_CTCKC->setFocus();
    enter(f->txtSO_CTCKC, "CKC1");
    EXPECT_EQ(offered, 1);  // neither last year's nor the one on another account
    // -110 is the line of commitment -11, this year's on N0081; -120 or -130 would mean that a
    // namesake was linked.
    EXPECT_EQ(f->qCtkt_d.field("REC0_CKC").asInt64(), -110);
    EXPECT_EQ(save(*f), "");
    const qint64 key = f->qCtkt_h.field("STT_REC").asInt64();
    // The key was read first because the form is destroyed here; the second form can then know the
    // link only from the database.
    f.reset();

    EXPECT_EQ(value("SELECT SO_CTCKC || '/' || REC0_CKC FROM CTKT_D WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(key))}}),
              "CKC1/-110");
    auto g = openForm();
    ASSERT_TRUE(g->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
    EXPECT_EQ(g->txtSO_CTCKC->text(), "CKC1");
    EXPECT_EQ(g->qCtkt_d.field("REC0_CKC").asInt64(), -110);
    // saving it again unchanged keeps the link
    g->qCtkt_h.edit();
    // Only the header is touched, which gives the save something to write while the line and its
    // link must come through as they were.
    g->qCtkt_h.field("DIEN_GIAI").setString("Chi văn phòng phẩm");
    EXPECT_EQ(save(*g), "");
    EXPECT_EQ(value("SELECT SO_CTCKC || '/' || REC0_CKC FROM CTKT_D WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(key))}}),
              "CKC1/-110");
}

}  // namespace

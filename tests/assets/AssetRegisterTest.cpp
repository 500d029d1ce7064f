// The register editor of the asset cards over a real database: the save checks and what a save
// writes (card and detail together, or nothing), insert defaults, entry modes, delete.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include "AssetFixture.h"
#include "assets/TSDATFORM.h"
#include "assets/TSNHAFORM.h"
#include "assets/TSOTOFORM.h"
#include "controls/DBQZNavigator.h"
#include "platform/ui/DateBox.h"

using namespace assettest;

namespace {

// Drives the land, building and vehicle editors over a database and checks both what they say and
// which rows they leave in the tables. A test usually opens a form with showActive, starts a row
// through the navigator's insert handler, fills the card in mThets and the detail in the form's
// own dataset, then calls the post handler and reads the result back with SQL. The insert has to
// come before the values, as they go into the row it begins. An answer to a question is given
// before the call that asks it.
class AssetRegister : public AssetFixture {
protected:
    // Values go in as text, dates as yyyy-MM-dd and amounts with a decimal point, and the field
    // converts them. They are written to the dataset, not typed into a box.
    static void set(ds::Dataset& d, const char* field, const QString& v)
    {
        d.field(QString::fromLatin1(field)).setString(v);
    }
    // A new land card that passes every check.
    static void newLand(TTSDATFORM& f, const QString& code = "D1")
    {
        // Comes first because the insert puts its own dates into the row. The fixed 2026 dates
        // below replace them, so the date checks do not depend on the day the test runs.
        f.DBQZNavigator1BtnInsert();
        set(f.mThets, "SO_CT", "PT01");
        set(f.mThets, "NGAY_CT", "2026-03-10");
        set(f.mThets, "NGAY_HT", "2026-03-10");
        set(f.mThets, "MA_TS", code);
        set(f.mThets, "TEN_TS", "Số 1 Tràng Tiền");
        set(f.mThets, "MA_PB", "PB1");
        set(f.mThets, "MA_LTS", "6");
        set(f.mDat, "DIEN_TICH", "1250.5");
        set(f.mDat, "NGUYEN_GIA", "4500000000");
    }
};

// Each case takes a card that would save and spoils one field, so the message can only come from
// that field's check.
TEST_F(AssetRegister, SaveChecksRefuseInOrderAtTheirBoxAndWriteNothing)
{
    // The field may belong to the card or to the detail. The message is compared whole, and box is
    // the objectName of the widget that must hold the focus after the refusal.
    struct Case {
        const char* field;
        const char* value;
        const char* message;
        const char* box;
    };
    // The voucher dates lie one day outside either end of the window, while the posting date is
    // held to 2026 itself. A single blank counts as a missing code, and an area of 0 as a missing
    // area.
    const Case cases[] = {
        {"SO_CT", "", "Chưa vào số chứng từ", "txtSo_Ct"},
        // the window ends on 31/03 of the next year
        {"NGAY_CT", "2027-04-01",
         "Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027", "txtNgay_Ct"},
        {"NGAY_CT", "2025-12-31",
         "Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027", "txtNgay_Ct"},
        {"NGAY_HT", "2025-12-31", "Ngày hạch toán không hợp lệ\rNgày hạch toán phải trong năm 2026",
         "txtNgay_Ht"},
        {"MA_TS", " ", "Chưa vào mã thẻ tài sản", "txtMa_Ts"},
        {"TEN_TS", "", "Chưa vào tên tài sản", "txtTen_Ts"},
        {"MA_PB", "", "Chưa vào phòng ban", "txtMa_Pb"},
        {"MA_PB", "PB9", "Mã phòng ban không có trong danh mục PB9", "txtMa_Pb"},
        {"MA_LTS", "", "Chưa vào loại tài sản", "txtMa_Lts"},
        // a type of another register
        {"MA_LTS", "3", "Mã loại tài sản không có trong danh mục 3", "txtMa_Lts"},
        {"DIEN_TICH", "0", "Chưa vào diện tích", "txtDien_Tich"},
        {"DIEN_TICH", "", "Chưa vào diện tích", "txtDien_Tich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value);
        TTSDATFORM f;
        showActive(f);
        newLand(f);
        // A field the card does not have is taken from the detail: MA_PB is found in mThets,
        // DIEN_TICH falls to mDat. The cast gives both branches the common base type.
        ds::Dataset& d = f.mThets.findField(c.field) ? static_cast<ds::Dataset&>(f.mThets) : f.mDat;
        // The empty cases test a null field, not a string of length zero.
        if (QString(c.value).isEmpty())
            d.field(c.field).clear();
        else
            set(d, c.field, c.value);
        f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();  // no box's own exit check in the way
        // Leaves only the messages of this one post for the comparison below.
        QzMessageLog::instance().clear();
        EXPECT_FALSE(f.DBQZNavigator1BtnPost());
        EXPECT_EQ(shown(), std::string(c.message));
        ASSERT_TRUE(f.focusWidget());
        EXPECT_EQ(f.focusWidget()->objectName(), c.box);
        EXPECT_EQ(count("SELECT COUNT(*) FROM THETS"), 0);
        EXPECT_EQ(f.mThets.state(), ds::DatasetState::Insert);  // the typing stays
        // The refused card is still being inserted, so No is ready for the question the close asks
        // and the card is dropped.
        answer(mrNo);
        f.DBQZNavigator1BtnClose();
    }
}

// The area check refuses 0 and null but not a value below zero, so -5 reaches the table.
TEST_F(AssetRegister, ANegativeAreaPassesAndTheCardIsWrittenWithItsDetail)
{
    TTSDATFORM f;
    showActive(f);
    newLand(f);
    set(f.mDat, "DIEN_TICH", "-5");
    set(f.mDat, "TRU_SO", "1234.56");
    // Keeps the notice after a successful save to a millisecond, so the test does not wait for it.
    f.DBQZNavigator1->NoticeMs = 1;
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // LOAI_TS was not set by the test: the insert fills in 1, the number of the land register.
    EXPECT_EQ(value("SELECT MA_TS || '|' || LOAI_TS || '|' || MA_PB FROM THETS"), "D1|1|PB1");
    EXPECT_EQ(value("SELECT DIEN_TICH || '|' || TRU_SO || '|' || NGUYEN_GIA FROM DAT"),
              "-5.00|1234.56|4500000000.00");
    // Separate counts would not show that the detail's ID_THE holds the ID of the card saved with
    // it; the join does.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT D JOIN THETS T ON T.ID = D.ID_THE"), "1");
    EXPECT_EQ(f.txtTen_Pb->text(), "Phòng hành chính");
    EXPECT_FALSE(f.hasUnsaved());
}

// The first form opens on an empty register and falls back to today. The second is opened after a
// card exists and takes 2026-02-01 and PB2 from it.
TEST_F(AssetRegister, InsertTakesTheCurrentCardsDatesAndDepartmentOrTodayInAnEmptyRegister)
{
    TTSDATFORM f;
    showActive(f);
    f.DBQZNavigator1BtnInsert();
    EXPECT_EQ(f.mThets.field("NGAY_CT").asDate(), QDate::currentDate());
    EXPECT_EQ(f.mThets.field("NGAY_HT").asDate(), QDate::currentDate());
    EXPECT_TRUE(f.mThets.field("MA_PB").isNull());
    EXPECT_EQ(f.mThets.field("LOAI_TS").asInt(), 1);
    // The ID is given at insert, not at save, so the detail can already point to its card before
    // either row is in the database.
    EXPECT_FALSE(f.mThets.field("ID").isNull());
    EXPECT_EQ(f.mDat.field("ID_THE").asInt64(), f.mThets.field("ID").asInt64());
    EXPECT_EQ(f.focusWidget(), f.txtSo_Ct);
    f.mDat.cancel();
    f.mThets.cancel();

    addCard(1, "D0", "PB2", "6", "2026-02-01");
    TTSDATFORM g;
    showActive(g);
    ASSERT_EQ(g.mThets.recordCount(), 1);
    g.DBQZNavigator1BtnInsert();
    EXPECT_EQ(g.mThets.field("NGAY_CT").asDate(), QDate(2026, 2, 1));
    EXPECT_EQ(g.mThets.field("NGAY_HT").asDate(), QDate(2026, 2, 1));
    EXPECT_EQ(g.mThets.field("MA_PB").asString(), "PB2");
    for (const char* empty : {"MA_TS", "TEN_TS", "MA_LTS"})
        EXPECT_TRUE(g.mThets.field(empty).isNull()) << empty;
    // An insert counts as unsaved as soon as it begins, before anything is typed.
    EXPECT_TRUE(g.hasUnsaved());
}

TEST_F(AssetRegister, VoucherDateBoxSetsThePostingDateAndRefusesDatesOutsideTheWindow)
{
    TTSDATFORM f;
    showActive(f);
    f.DBQZNavigator1BtnInsert();
    set(f.mThets, "SO_CT", "PT01");  // its own box is left when another takes the focus
    set(f.mThets, "NGAY_CT", "2027-02-15");
    EXPECT_TRUE(f.txtNgay_CtExit());
    // 15/02/2027 is inside the voucher window but past the year, so the posting date stops at the
    // year's last day. A voucher date within 2026 is copied as it is.
    EXPECT_EQ(f.mThets.field("NGAY_HT").asDate(), QDate(2026, 12, 31));
    set(f.mThets, "NGAY_CT", "2026-05-20");
    EXPECT_TRUE(f.txtNgay_CtExit());
    EXPECT_EQ(f.mThets.field("NGAY_HT").asDate(), QDate(2026, 5, 20));
    set(f.mThets, "NGAY_CT", "2027-04-01");
    EXPECT_FALSE(f.txtNgay_CtExit());
    // Leaving the box gives the short text; the save check adds the permitted window on a second
    // line.
    EXPECT_EQ(messages().last(), "Ngày chứng từ không hợp lệ");
    f.mThets.field("NGAY_CT").clear();
    EXPECT_FALSE(f.txtNgay_CtExit());
    EXPECT_EQ(messages().last(), "Chưa vào ngày chứng từ");
    set(f.mThets, "NGAY_CT", "2026-05-20");
    set(f.mThets, "NGAY_HT", "2025-12-31");
    EXPECT_FALSE(f.txtNgay_HtExit());
    EXPECT_EQ(messages().last(), "Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm 2026");
}

TEST_F(AssetRegister, ModeTwoHidesTheVoucherBoxesAndSkipsTheirChecks)
{
    TTSDATFORM f;
    // Set before the form is shown, so that it opens in this mode.
    f.lLOai_Nhap = 2;
    showActive(f);
    for (QWidget* w : std::initializer_list<QWidget*>{f.txtSo_Ct, f.txtNgay_Ct, f.txtNgay_Ht, f.lblSo_Ct})
        EXPECT_FALSE(w->isVisible());
    f.DBQZNavigator1BtnInsert();
    // No date is proposed in this mode, which is why the saved row can end up without one.
    EXPECT_TRUE(f.mThets.field("NGAY_CT").isNull());
    EXPECT_EQ(f.focusWidget(), f.txtMa_Ts);
    set(f.mThets, "MA_TS", "D2");
    set(f.mThets, "TEN_TS", "Khu đất B");
    set(f.mThets, "MA_PB", "PB1");
    set(f.mThets, "MA_LTS", "6");
    set(f.mDat, "DIEN_TICH", "10");
    f.DBQZNavigator1->NoticeMs = 1;
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    // Joining text with a null gives null in SQL, so each column is replaced by a dash first; "--"
    // means both are null.
    EXPECT_EQ(value("SELECT COALESCE(SO_CT, '-') || COALESCE(CAST(NGAY_CT AS VARCHAR(10)), '-') FROM THETS"),
              "--");
}

// The card alone would be accepted; only its building row breaks a rule of the database. The
// refusal must therefore take the card back as well.
TEST_F(AssetRegister, ADetailTheDatabaseRefusesWritesNeitherKeepsTheTypingAndTheNextSaveWritesBoth)
{
    const qint64 land = addCard(1, "D1", "PB1", "6");
    TTSNHAFORM f;
    showActive(f);
    ASSERT_EQ(f.CboDat->count(), 1);
    f.DBQZNavigator1BtnInsert();
    set(f.mThets, "SO_CT", "PT02");
    set(f.mThets, "MA_TS", "N1");
    set(f.mThets, "TEN_TS", "Nhà làm việc");
    set(f.mThets, "MA_LTS", "1");
    set(f.mThets, "MA_PB", "PB1");
    set(f.mNha, "CAP_HANG", "Cấp 2");
    set(f.mNha, "DIEN_TICH", "300");
    set(f.mNha, "TONG_DTSAN", "900");
    set(f.mNha, "NGUON_NS", "1500000000.25");
    // a plot the database does not know: the building's row is refused
    f.mNha.field("ID_DAT").setInt64(land + 1000);
    f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    f.DBQZNavigator1->NoticeMs = 1;
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DBQZNavigator1BtnPost());
    EXPECT_EQ(messages().size(), 1) << messages().join("|").toStdString();
    // Counts buildings only, since the land card added at the start is also in THETS.
    EXPECT_EQ(count("SELECT COUNT(*) FROM THETS WHERE LOAI_TS = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NHA"), 0);
    EXPECT_EQ(f.mThets.field("MA_TS").asString(), "N1");
    EXPECT_EQ(f.mNha.field("NGUON_NS").asString(), "1500000000.25");
    EXPECT_TRUE(f.hasUnsaved());

    // Choosing the plot writes its ID over the unknown one. The second post then saves the same
    // row with everything typed before.
    f.CboDat->setCurrentIndex(0);
    EXPECT_EQ(f.mNha.field("ID_DAT").asInt64(), land);
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_EQ(value("SELECT T.MA_TS || '|' || N.ID_DAT || '|' || N.NGUON_NS FROM THETS T JOIN NHA N ON "
                    "N.ID_THE = T.ID"),
              QString("N1|%1|1500000000.25").arg(land));
}

TEST_F(AssetRegister, BuildingChecks)
{
    addCard(1, "D1", "PB1", "6");
    TTSNHAFORM f;
    showActive(f);
    f.DBQZNavigator1BtnInsert();
    for (auto [field, v] : {std::pair{"SO_CT", "PT02"},
                            {"MA_TS", "N1"},
                            {"TEN_TS", "Nhà A"},
                            {"MA_LTS", "1"},
                            {"MA_PB", "PB1"}})
        set(f.mThets, field, v);
    f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    // Each step pairs the message expected next with the entry that satisfies it. The order
    // matters, because a post stops at the first box still missing.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"Chưa vào thuộc khuôn viên đất", [&] { f.CboDat->setCurrentIndex(0); }},
        {"Chưa vào cấp hạng nhà", [&] { set(f.mNha, "CAP_HANG", "Cấp 3"); }},
        {"Chưa vào diện tích", [&] { set(f.mNha, "DIEN_TICH", "120"); }},
        {"Chưa vào tổng diện tích sàn", [&] { set(f.mNha, "TONG_DTSAN", "240"); }},
    };
    // The post runs before the fix: on the third pass the plot and the class are filled, so the
    // area is asked for.
    for (const auto& [text, fix] : steps) {
        QzMessageLog::instance().clear();
        EXPECT_FALSE(f.DBQZNavigator1BtnPost());
        EXPECT_EQ(shown(), std::string(text));
        fix();
    }
    f.DBQZNavigator1->NoticeMs = 1;
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM NHA"), 1);
}

TEST_F(AssetRegister, VehicleAcceptsAnyTypeShowsOnlyVehicleTypeNamesAndChecksItsBoxes)
{
    TTSOTOFORM f;
    showActive(f);
    f.DBQZNavigator1BtnInsert();
    for (auto [field, v] : {std::pair{"SO_CT", "PT03"},
                            {"MA_TS", "X1"},
                            {"TEN_TS", "Xe Camry"},
                            {"MA_LTS", "1"},
                            {"MA_PB", "PB1"}})
        set(f.mThets, field, v);
    // a building type passes the check, but no name shows beside it
    EXPECT_TRUE(f.txtTen_Lts->text().isEmpty());
    f.DBQZNavigator1->GetButtons(nbInsert)->setFocus();
    // The blanks at the end of the first two messages are part of the text compared.
    const std::pair<const char*, const char*> steps[] = {{"Chưa vào mục đích sử dụng ", "DUNG_CHO"},
                                                         {"Chưa vào nhãn hiệu ", "NHAN_HIEU"},
                                                         {"Chưa vào biển kiểm soát", "BIEN_SO"},
                                                         {"Chưa vào số chỗ ngồi/tải trọng", "SO_CHO"},
                                                         {"Chưa vào hiện trạng", "HIEN_TRANG"}};
    // The value "2" suits every box here: it is a code in both lists and also passes as a make, a
    // plate and a number of seats.
    for (const auto& [text, field] : steps) {
        QzMessageLog::instance().clear();
        EXPECT_FALSE(f.DBQZNavigator1BtnPost());
        EXPECT_EQ(shown(), std::string(text));
        set(f.mOTo, field, "2");
    }
    f.DBQZNavigator1->NoticeMs = 1;
    EXPECT_TRUE(f.DBQZNavigator1BtnPost()) << messages().join("|").toStdString();
    EXPECT_EQ(value("SELECT T.MA_LTS || '|' || O.DUNG_CHO || '|' || O.HIEN_TRANG FROM THETS T JOIN OTO O ON "
                    "O.ID_THE = T.ID"),
              "1|2|2");
    // The saved card has to be put into edit before its type can change. Going from 1 to 4 makes
    // the name appear, and the cancels below leave the stored row at 1.
    f.DBQZNavigator1BtnEdit();
    set(f.mThets, "MA_LTS", "4");
    EXPECT_EQ(f.txtTen_Lts->text(), "Phương tiện vận tải");
    f.mOTo.cancel();
    f.mThets.cancel();

    // the boxes take only the codes of their lists
    for (auto [box, ok, bad] : {std::tuple{f.txtDung_Cho, "3", "4"}, std::tuple{f.txtHien_trang, "4", "5"}}) {
        // validate takes the text and the cursor position by reference, so both need variables.
        // The code 4 is refused by the first box and accepted by the second.
        int pos = 0;
        QString v = bad;
        EXPECT_EQ(box->validator()->validate(v, pos), QValidator::Invalid);
        v = ok;
        EXPECT_EQ(box->validator()->validate(v, pos), QValidator::Acceptable);
    }
}

// D1 stands alone with its detail, while D2 is the plot that building N1 refers to through ID_DAT.
TEST_F(AssetRegister, DeleteRemovesTheCardWithItsDetailButNotACardStillReferredTo)
{
    const qint64 alone = addCard(1, "D1", "PB1", "6");
    exec("INSERT INTO DAT (ID_THE, DIEN_TICH) VALUES (:ID, 100)", {{"ID", static_cast<long long>(alone)}});
    const qint64 plot = addCard(1, "D2", "PB1", "6", "2026-04-01");
    exec("INSERT INTO DAT (ID_THE, DIEN_TICH) VALUES (:ID, 200)", {{"ID", static_cast<long long>(plot)}});
    const qint64 house = addCard(2, "N1", "PB1", "1");
    exec("INSERT INTO NHA (ID_THE, ID_DAT) VALUES (:ID, :D)",
         {{"ID", static_cast<long long>(house)}, {"D", static_cast<long long>(plot)}});

    TTSDATFORM f;
    showActive(f);
    // Delete works on the current card, so the one meant is located first.
    ASSERT_TRUE(f.mThets.locate("ID", {fb::Value(static_cast<long long>(plot))}));
    answer(mrYes);
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(messages().last(), "Không thể xóa được");
    EXPECT_EQ(count("SELECT COUNT(*) FROM THETS WHERE ID = :ID", {{"ID", static_cast<long long>(plot)}}), 1);
    // Both land cards remain; the building belongs to another register and is not among this
    // form's records.
    EXPECT_EQ(f.mThets.recordCount(), 2);
    EXPECT_FALSE(f.hasUnsaved());

    ASSERT_TRUE(f.mThets.locate("ID", {fb::Value(static_cast<long long>(alone))}));
    answer(mrNo);
    f.DBQZNavigator1BtnDelete();
    EXPECT_EQ(f.mThets.recordCount(), 2);
    answer(mrYes);
    f.DBQZNavigator1BtnDelete();
    // The last message is still the question itself, so a delete that succeeds adds none of its
    // own.
    EXPECT_EQ(messages().last(), "Có chắc chắn xóa không");
    EXPECT_EQ(count("SELECT COUNT(*) FROM THETS WHERE LOAI_TS = 1"), 1);
    // There were two detail rows; the one of D1 went with its card and the one of D2 stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT"), 1);
}

}  // namespace

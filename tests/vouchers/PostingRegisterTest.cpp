// The posting-voucher register: adding as a copy of the current one, the locked account and side
// of a posting voucher in use, the checks before posting and the search.
#include <QPushButton>

#include "VoucherFixture.h"
#include "lookup/DmCtgsEditOneForm.h"
#include "vouchers/DMCTGSform.h"

using namespace vuk::test;

namespace {

// Exercises the register form TDMCTGSform on two posting vouchers: GS01, expected from the base
// fixture, and GS02, added in SetUp. The tests call the navigator handlers and Search directly.
// Where a handler would show the editing dialog, a lambda put in runEditor runs instead, while the
// row is still open in qDmctgs, so it has to be set before the handler is called. Results are read
// from that dataset, the DMCTGS table and the message log.
class PostingRegister : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // GS02 shares account 1111 with GS01 but has the other side (N against C) and a February
        // date, so a search can tell the two apart by side or date and not by account.
        sql("INSERT INTO DMCTGS (NAM, MA_HIEU, TEN_HIEU, NGAY_CTGS, NOCO, TK) VALUES "
            "(:Y, 'GS02', 'Thu tiền mặt', :D, 'N', '1111')",
            {{"Y", year}, {"D", fb::Value(QDate(year, 2, 28))}});
    }
    // Codes come back in the dataset's own order. The cursor ends past the last row, so a caller
    // that needs a row must locate it again.
    static QStringList numbers(TDMCTGSform& f)
    {
        QStringList out;
        for (f.qDmctgs.first(); !f.qDmctgs.eof(); f.qDmctgs.next())
            out << f.qDmctgs.field("MA_HIEU").asString();
        return out;
    }
};

TEST_F(PostingRegister, ANewPostingVoucherCopiesTheCurrentOneWithoutItsNumber)
{
    TDMCTGSform f;
    ASSERT_TRUE(f.qDmctgs.locate("MA_HIEU", {fb::Value("GS01")}));
    // By the time this runs the handler has opened the new row and filled it, so the copied values
    // can be inspected, the missing number supplied and the row posted from here.
    f.runEditor = [&](QDialog& d) {
        auto& e = static_cast<TDmCtgsEditOneForm&>(d);
        EXPECT_EQ(e.windowTitle(), "Thêm chứng từ ghi sổ mới");
        EXPECT_EQ(f.qDmctgs.field("MA_HIEU").asString(), "");
        EXPECT_EQ(f.qDmctgs.field("TEN_HIEU").asString(), "Chi tiền mặt");
        EXPECT_EQ(f.qDmctgs.field("TK").asString(), "1111");
        EXPECT_EQ(f.qDmctgs.field("NOCO").asString(), "C");
        EXPECT_EQ(f.qDmctgs.field("NGAY_CTGS").asDate(), QDate(year, 1, 31));
        f.qDmctgs.field("MA_HIEU").setString("GS03");
        f.qDmctgs.post();
    };
    f.DBQZNavigator1BtnInsert();
    EXPECT_EQ(
        value("SELECT TEN_HIEU || '|' || TK || '|' || NOCO FROM DMCTGS WHERE NAM = :Y AND MA_HIEU = 'GS03'",
              {{"Y", year}}),
        "Chi tiền mặt|1111|C");

    // an empty register starts a row empty but for the year
    f.Search("NONE", {}, {}, {}, {});
    ASSERT_TRUE(f.qDmctgs.isEmpty());
    f.runEditor = [&](QDialog&) {
        EXPECT_EQ(f.qDmctgs.field("NAM").asInt64(), year);
        for (const char* c : {"MA_HIEU", "TEN_HIEU", "TK", "NOCO", "NGAY_CTGS"})
            EXPECT_TRUE(f.qDmctgs.field(c).isNull()) << c;
    };
    f.DBQZNavigator1BtnInsert();
}

TEST_F(PostingRegister, APostingVoucherInUseKeepsItsAccountAndSide)
{
    // The line credits 1111, the account and side of GS01, which is what puts GS01 in use; nothing
    // here uses GS02.
    addVoucher("PC", "1", QDate(year, 1, 10), {"3311;1111;10;NCC1"});
    TDMCTGSform f;
    for (const auto& [code, locked] : {std::pair{"GS01", true}, std::pair{"GS02", false}}) {
        ASSERT_TRUE(f.qDmctgs.locate("MA_HIEU", {fb::Value(code)}));
        f.runEditor = [&](QDialog& d) {
            auto& e = static_cast<TDmCtgsEditOneForm&>(d);
            EXPECT_EQ(e.windowTitle(), "Sửa chứng từ ghi sổ");
            EXPECT_EQ(e.txtTK->isEnabled(), !locked) << code;
            EXPECT_EQ(e.txtNOCO->isEnabled(), !locked) << code;
            EXPECT_TRUE(e.txtTEN_HIEU->isEnabled());
        };
        f.DBQZNavigator1BtnEdit();
    }
}

TEST_F(PostingRegister, ThePostNamesTheFirstMissingValue)
{
    TDMCTGSform f;
    ASSERT_TRUE(f.qDmctgs.locate("MA_HIEU", {fb::Value("GS02")}));
    struct Case {
        const char* field;
        const char* message;
    };
    // Each pass blanks one field of an otherwise complete GS02, so the message can only come from
    // that field's check.
    for (const Case& c :
         {Case{"MA_HIEU", "Chưa vào Số CTGS"}, Case{"TEN_HIEU", "Chưa vào Tên chứng từ ghi sổ"},
          Case{"NGAY_CTGS", "Chưa vào Ngày CTGS"}, Case{"NOCO", "Chưa vào Ghi nợ hay có"},
          Case{"TK", "Chưa vào Tài khoản"}}) {
        f.qDmctgs.edit();
        f.qDmctgs.field(c.field).clear();
        QzMessageLog::instance().clear();
        EXPECT_THROW(f.qDmctgs.post(), fb::Abort) << c.field;
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        // Drops the blanked value, so the next case starts from the full row.
        f.qDmctgs.cancel();
    }
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DMCTGS WHERE NAM = :Y AND MA_HIEU = 'GS02'", {{"Y", year}}),
              "Thu tiền mặt");
}

TEST_F(PostingRegister, TheSearchTakesTheGivenCriteria)
{
    TDMCTGSform f;
    EXPECT_EQ(numbers(f), (QStringList{"GS01", "GS02"}));
    f.Search({}, {}, {}, {}, "C");
    EXPECT_EQ(numbers(f), QStringList{"GS01"});
    // one date alone is no date criterion
    f.Search({}, QDate(year, 2, 1), {}, {}, {});
    EXPECT_EQ(numbers(f).size(), 2);
    // GS02 is dated 28/02 itself, so the upper limit is inclusive; GS01 of 31/01 falls before the
    // range.
    f.Search({}, QDate(year, 2, 1), QDate(year, 2, 28), {}, {});
    EXPECT_EQ(numbers(f), QStringList{"GS02"});
    // The trailing blank must not prevent the match. Account 1111 fits both rows; number and side
    // single out GS02.
    f.Search("GS02 ", {}, {}, "1111", "N");
    EXPECT_EQ(numbers(f), QStringList{"GS02"});
    f.Search("x' OR 1=1", {}, {}, {}, {});
    EXPECT_TRUE(f.qDmctgs.isEmpty());
}

}  // namespace

// A failure that is not the database's, met while the voucher form writes: one "ERROR: " message,
// nothing written, what was typed still there.
#include <stdexcept>

#include "VoucherFixture.h"

using namespace vuk::test;

namespace {

class VoucherSaveFailure : public VoucherTest {
protected:
    // The next row written by d fails before it reaches the database.
    static void breakWrites(ds::Dataset& d)
    {
        d.onUpdateRecord = [](ds::Dataset&, ds::UpdateKind, ds::UpdateAction&) {
            throw std::runtime_error("ổ đĩa đầy");
        };
    }
};

TEST_F(VoucherSaveFailure, SaveAndDeleteShowOneMessageAndWriteNothing)
{
    const qint64 saved = addVoucher("PC", "7", QDate(year, 4, 2), {"3311;1111;30;NCC1"});
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(saved))}}));

    // an edited line: the save fails, the typing stays pending
    f->qCtkt_d.first();
    f->qCtkt_d.edit();
    f->qCtkt_d.field("NOI_DUNG").setString("sửa chưa ghi");
    f->qCtkt_d.post();
    breakWrites(f->qCtkt_d);
    QzMessageLog::instance().clear();
    f->DBQZNavigator1BtnPost();
    EXPECT_FALSE(f->lastSaveOk());
    EXPECT_EQ(messages(), QStringList{"ERROR: ổ đĩa đầy"});
    EXPECT_EQ(value("SELECT COALESCE(NOI_DUNG, '') FROM CTKT_D WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(saved))}}),
              "");
    EXPECT_EQ(f->qCtkt_d.field("NOI_DUNG").asString(), "sửa chưa ghi");
    EXPECT_TRUE(f->qCtkt_d.updatesPending());
    f->DBQZNavigator1DataCancel();

    // the voucher's delete fails the same way and the voucher stays
    breakWrites(f->qCtkt_h);
    QzMessageLog::instance().clear();
    answer(mrYes);
    f->DBQZNavigator1->BtnClick(nbDelete);
    EXPECT_EQ(messages(), (QStringList{"Có chắc chắn xóa không?", "ERROR: ổ đĩa đầy"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_H WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(saved))}}),
              1);
}

}  // namespace

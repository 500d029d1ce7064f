// A failure that is not the database's, met while the voucher form writes: one "ERROR: " message,
// nothing written, what was typed still there.
#include <QFileInfo>
#include <stdexcept>

#include "VoucherFixture.h"
#include "support/FileSizeLimit.h"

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

namespace {
// A save the disk refuses (the database file may not be written past half its size), then "Mới" and
// closing the form while the disk stays full: the refusal is told in Vietnamese (what failed, what to
// do) with the engine's text after it, nothing leaves the form, and the books are as they were.
TEST_F(VoucherSaveFailure, AFullDiskRefusesTheSaveAndTheFormGoesOn)
{
    const qint64 saved = addVoucher("PC", "7", QDate(year, 4, 2), {"3311;1111;30;NCC1"});
    const fb::Params key{{"K", fb::Value(static_cast<long long>(saved))}};
    auto f = openForm();
    ASSERT_TRUE(f->LoadVouchers("STT_REC = :K", key));
    QzMessageLog::instance().clear();
    {
        FileSizeLimit full(QFileInfo(dir.mainDb()).size() / 2);
        for (int i = 0; i < 400; ++i) {
            f->qCtkt_d.append();
            f->qCtkt_d.field("TK_NO").setString("3311");
            f->qCtkt_d.field("TK_CO").setString("1111");
            f->qCtkt_d.field("TIEN").setString("1");
            f->qCtkt_d.field("NHOM_CLK").setString("01");
            f->qCtkt_d.field("MA_CLK").setString("422070071");
            f->qCtkt_d.field("MA_NO1").setString("NCC1");
            f->qCtkt_d.field("NOI_DUNG").setString(QString(200, u'x'));
            f->qCtkt_d.post();
        }
        f->DBQZNavigator1BtnPost();
        EXPECT_FALSE(f->lastSaveOk());
        ASSERT_EQ(messages().size(), 1);
        const QStringList lines = messages()[0].split(u'\r');
        ASSERT_GE(lines.size(), 3) << messages()[0].toStdString();
        EXPECT_EQ(
            lines[0],
            "Không đọc ghi được file cơ sở dữ liệu (đĩa đầy, thư mục dữ liệu chỉ đọc hoặc đĩa bị lỗi): việc "
            "vừa làm chưa được ghi. Hãy giải phóng chỗ trống trên đĩa hoặc báo người quản trị kiểm tra thư "
            "mục dữ liệu rồi làm lại");
        EXPECT_EQ(lines[1], "Lỗi:335544344");
        EXPECT_TRUE(lines[2].startsWith("I/O error")) << lines[2].toStdString();

        QzMessageLog::instance().clear();
        answer(mrNo);
        // the new voucher's key is refused by the disk too: told the same way, no new voucher
        EXPECT_NO_THROW(f->DBQZNavigator1->BtnClick(nbInsert));
        ASSERT_EQ(messages().size(), 2);
        EXPECT_EQ(messages()[0], "Có ghi lại không");
        EXPECT_EQ(messages()[1].section(u'\r', 0, 0), lines[0]);
        EXPECT_NE(f->qCtkt_h.state(), ds::DatasetState::Insert);
        QzMessageLog::instance().clear();
        EXPECT_NO_THROW(f->close());
        EXPECT_EQ(messages(), QStringList());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CTKT_D WHERE STT_REC = :K", key), 1);
}
}  // namespace

// The funding notices over the statement year: which accounts each kind reads, the rows and the
// total of the period's debits, the report of kinds 1 and 2, the document of kinds 3 and 4, and a
// run that has nothing to print or fails.
#include <QLineEdit>
#include <QSpinBox>

#include "platform/data/Query.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/GIAYBAOFORM.h"
#include "reports/statements/StatementForms.h"

using namespace vuk::test;

namespace {

std::unique_ptr<TGIAYBAOFORM> notice(int kind, const QString& tk, int quarter)
{
    auto f = std::make_unique<TGIAYBAOFORM>();
    f->rId = 200000 + 10 * kind;
    f->lLoai_Bc = static_cast<qint16>(kind);
    f->ReportTmp = kind == 2 ? "GIAYBAO2.FR3" : "GIAYBAO1.FR3";
    f->txtTitle->setText("Giấy báo kinh phí");
    f->TFMS1->txtTk->setText(tk);
    f->TFMS1->refreshObject();
    f->TFTG21->spnQui->setValue(quarter);
    return f;
}

QString rowsOf(const ds::Query& q)
{
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) {
        auto v = [&](const char* f) { return q.valueAt(r, q.field(f).index()).toString(); };
        out << v("KHOAN") + "/" + v("MUC") + "/" + v("TIEU_MUC") + "=" +
                   QString::number(q.valueAt(r, q.field("NO_TIEN").index()).toDecimal().toInt64());
    }
    return out.join(" ");
}

TEST_F(Statements, NoticeKindsReadTheirAccountsDebitsByItem)
{
    struct Case {
        int kind;
        const char* tk;  // the account box (kind 4 ignores it)
        const char* unit;
        const char* rows;  // KHOAN/MUC/TIEU_MUC=amount in print order
        qint64 total;
    } cases[] = {
        // 461211's two debits of the quarter; the chapter-type-item gives the khoản
        {1, "461211", "", "492/6000/6001=2000000 492/6050/6051=700000", 2'700'000},
        {2, "461281", "", "/6000/6001=300000", 300'000},
        // a summary account takes its sub-accounts, 461211 and 461281
        {3, "4612", "", "/6000/6001=300000 492/6000/6001=2000000 492/6050/6051=700000", 3'000'000},
        {4, "", "", "/6000/6001=300000 492/6000/6001=2000000 492/6050/6051=700000", 3'000'000},
        {4, "", "DV1", "492/6000/6001=2000000 492/6050/6051=700000", 2'700'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.tk + " " + c.unit);
        shown.clear();
        docs.clear();
        auto f = notice(c.kind, c.tk, 2);
        f->TFMS1->txtMa_Dv->setText(c.unit);
        if (c.kind == 4) f->TFMS1->txtTk->setEnabled(false);
        ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        EXPECT_EQ(rowsOf(f->qKetQua), QString(c.rows));
        const auto [tk1, tk2] = TGIAYBAOFORM::accountPatterns(c.kind, c.tk);
        EXPECT_EQ(f->qKetQua.param("PTK1"), tk1);
        EXPECT_EQ(f->qKetQua.param("PTK2"), tk2);
        EXPECT_EQ(f->qKetQua.param("PLOAISL"), fb::Value(c.kind));
        if (c.kind <= 2) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(docs.empty());
            const QStringList texts = allTexts(shown[0]);
            EXPECT_TRUE(texts.contains("GIẤY BÁO KINH PHÍ")) << texts.join("|").toStdString();
            EXPECT_TRUE(texts.contains("Quí 2 năm 2024"));
            EXPECT_TRUE(texts.contains(grouped(c.total))) << texts.join("|").toStdString();
        } else {
            ASSERT_EQ(docs.size(), 1u);
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(docs[0].ext, "DOC");
            // A 10-letter name and the total in the heading, whole đồng.
            EXPECT_EQ(QFileInfo(docs[0].file).completeBaseName().size(), 10);
            EXPECT_EQ(f->THAMSO.field("TIEN").asDecimal().toInt64(), c.total);
            EXPECT_EQ(f->THAMSO.field("THOI_GIAN").asString(), "Quí 2 năm 2024");
            EXPECT_TRUE(docs[0].content.contains(docs::escapeRtf(grouped(c.total))));
        }
    }
    // The total is the debit turnover of the notice's accounts.
    const auto turnover = dm->Cnn.selectOne(
        "SELECT PS_NO FROM PDU1TK(NULL, 2024, '2024-04-01', '2024-06-30', NULL, NULL, NULL, NULL, '4612', "
        "NULL, NULL, "
        "NULL, NULL)");
    EXPECT_EQ(turnover->value("PS_NO").toDecimal().toInt64(), 3'000'000);
}

TEST_F(Statements, NoticeTypedAccountMatchesAsWrittenAndEmptyRunsShowNothing)
{
    struct Case {
        int kind;
        const char* tk;
        int quarter;
        const char* message;
    } cases[] = {
        {1, "", 2, "Chưa chọn tài khoản"},
        {3, "  ", 2, "Chưa chọn tài khoản"},
        // "_" and "%" are characters of the account, not wildcards: no account begins "461_1"
        {3, "461_1", 2, "Không có số liệu cho báo cáo"},
        {3, "%", 2, "Không có số liệu cho báo cáo"},
        // nothing was spent from the funds in the first quarter
        {1, "461211", 1, "Không có số liệu cho báo cáo"},
        {4, "", 1, "Không có số liệu cho báo cáo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.tk);
        QzMessageLog::instance().clear();
        auto f = notice(c.kind, c.tk, c.quarter);
        EXPECT_FALSE(f->cmdChap_NhanClick());
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(docs.empty());
        EXPECT_FALSE(dm->Cnn.inTransaction());
    }
}

TEST_F(Statements, NoticeFailingProcedureRollsBackOnceAndKeepsTheBoxes)
{
    // An item group the procedure cannot hold makes it fail inside the run.
    dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = '1111' WHERE NAM = 2024 AND NAME = 'NHOM_MUCC'");
    auto f = notice(4, "", 2);
    f->TFMS1->txtMa_Dv->setText("DV1");
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS1->txtMa_Dv->text(), "DV1");
    EXPECT_EQ(f->TFTG21->spnQui->value(), 2);
    EXPECT_TRUE(docs.empty());
}

TEST_F(Statements, NoticeDocumentReopensInOffice)
{
    keepDocuments = true;
    auto f = notice(4, "", 2);
    f->TFMS1->txtMa_Dv->setText("DV1");
    f->TFMS1->txtTen_Dv->setText("Trường Tiểu học Hòa Bình");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(docs.size(), 1u);
    const QString text = officeText(docs[0].file, "txt:Text");
    ASSERT_FALSE(text.isEmpty());
    for (const char* s : {"THÔNG BÁO KINH PHÍ", "Kính gửi: Trường Tiểu học Hòa Bình",
                          "Trường Tiểu học Ánh Dương", "Quí 2 năm 2024", "Lương theo ngạch, bậc", "2.000.000",
                          "700.000", "2.700.000", "Trần Văn Kế", "Lê Thị Trưởng", "Nguyễn Thị Lập"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

}  // namespace

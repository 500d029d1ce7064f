// The project settlement and the reports by funding source over the small year of
// SettlementFixture.h, with a project, a commitment and a retained estimate added; every figure
// worked out by hand. The reports also open from their rows of the report catalogue.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>

#include "platform/fb/Transaction.h"
#include "reports/books/S72FORM.h"
#include "reports/framework/BAOCAO.h"
#include "reports/statements/F022FORM.h"
#include "reports/statements/F023FORMS.h"
#include "reports/statements/Registry.h"
#include "reports/statements/SettlementFixture.h"

using namespace vuk::test;

namespace {

const QString kProjA = QStringLiteral("422070071");  // type 070, sub-section 071
const QString kProjB = QStringLiteral("422080071");  // type 080, the same sub-section

// A project kept since its start (462 and 662 carry their cumulative figures from earlier years):
//   01/01 462121 A 6001 C 1.000.000 (5.000.000 received, 4.000.000 spent in earlier years, 6621 A
//   6001 spent 4.000.000 before this year)
//   10/02 P1 1121/462121 A 6001 3.000.000 received     15/03 P5 6621/1111 A 6101   400.000 spent
//   15/04 P2 1121/462121 B 6001 2.000.000 received     20/04 P3 6621/1111 A 6001 1.500.000 spent
//   10/05 P4 6621/1111   B 6101   700.000 spent        20/05 P6 462121/1121 A 6001 300.000 reduced
//   10/07 P7 1121/462121 A 6001 999.000 after the quarter
class Projects : public Settlement {
protected:
    void SetUp() override
    {
        Settlement::SetUp();
        if (HasFatalFailure()) return;
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        db.startTransaction();
        db.execute(
            "UPDATE DMTK SET LK_DAU = 'C' WHERE NAM = :NAM AND (MA_HIEU STARTING WITH '462' OR MA_HIEU "
            "STARTING WITH '662')",
            {{"NAM", y}});
        opening(500, "462121", kProjA, "6001", 0, 1'000'000);
        opening(501, "6621", kProjA, "6001", 0, 0);
        db.execute("UPDATE DUKP SET LK_CO0 = 5000000 WHERE ID = 500");
        db.execute("UPDATE DUKP SET LK_NO0 = 4000000 WHERE ID = 501");
        voucher(510, QDate(y, 2, 10), "P1", "1121", "462121", kProjA, "6001", "3000000");
        voucher(511, QDate(y, 4, 15), "P2", "1121", "462121", kProjB, "6001", "2000000");
        voucher(512, QDate(y, 4, 20), "P3", "6621", "1111", kProjA, "6001", "1500000");
        voucher(513, QDate(y, 5, 10), "P4", "6621", "1111", kProjB, "6101", "700000");
        voucher(514, QDate(y, 3, 15), "P5", "6621", "1111", kProjA, "6101", "400000");
        voucher(515, QDate(y, 5, 20), "P6", "462121", "1121", kProjA, "6001", "300000");
        voucher(516, QDate(y, 7, 10), "P7", "1121", "462121", kProjA, "6001", "999000");
        db.commit();
    }
};

}  // namespace

TEST_F(Projects, TwoPartSettlementByTypeAndSubSection)
{
    auto f = form<TF022FORM>(150150, "F022.FR3", {}, 2);
    f->lMA_Bc = "F022";
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Part 1: the period, from 01/01 and since the start; opening balances count as nothing there.
    EXPECT_EQ(rowsOf(f->qPHAN1, {"LOAI", "KHOAN", "MA_COT", "SO_PS", "SO_LK", "SO_LK0"}),
              lines({"070|071|01|3600000.0000|1000000.0000|0.0000",
                     "070|071|02|1000000.0000|1000000.0000|0.0000",
                     "070|071|03|0.0000|3000000.0000|8000000.0000",
                     "070|071|04|3000000.0000|3000000.0000|8000000.0000",
                     "070|071|05|3600000.0000|4000000.0000|8000000.0000",
                     "070|071|06|4000000.0000|4000000.0000|8000000.0000",
                     "070|071|07|1500000.0000|1900000.0000|5900000.0000",
                     "070|071|08|1900000.0000|1900000.0000|5900000.0000",
                     "070|071|09|300000.0000|300000.0000|300000.0000",
                     "070|071|10|300000.0000|300000.0000|300000.0000",
                     "070|071|11|1800000.0000|1800000.0000|1800000.0000",
                     "080|071|01|0.0000|0.0000|0.0000",
                     "080|071|02|0.0000|0.0000|0.0000",
                     "080|071|03|2000000.0000|2000000.0000|2000000.0000",
                     "080|071|04|2000000.0000|2000000.0000|2000000.0000",
                     "080|071|05|2000000.0000|2000000.0000|2000000.0000",
                     "080|071|06|2000000.0000|2000000.0000|2000000.0000",
                     "080|071|07|700000.0000|700000.0000|700000.0000",
                     "080|071|08|700000.0000|700000.0000|700000.0000",
                     "080|071|09|0.0000|0.0000|0.0000",
                     "080|071|10|0.0000|0.0000|0.0000",
                     "080|071|11|1300000.0000|1300000.0000|1300000.0000"}));
    // Each row carries its line's print columns.
    EXPECT_EQ(QString::fromStdString(rowsOf(f->qPHAN1, {"TEN_CT", "MA_HIEU", "KIEUIN", "CHITIET"}))
                  .section('\n', 4, 4),
              "Tổng kinh phí được sử dụng kỳ này|05|B|C");
    // Part 2: the spending per sub-item ties to lines 07 and 08; the sub-section of both types gives
    // one row per type, each with its own items only.
    EXPECT_EQ(rowsOf(f->qTongLK, {"LOAI", "KHOAN", "COT08", "COT07", "COT09"}),
              lines({"070|071|1500000.0000|1900000.0000|5900000.0000",
                     "080|071|700000.0000|700000.0000|700000.0000"}));
    EXPECT_EQ(rowsOf(f->qTongMuc, {"LOAI", "KHOAN", "MUC", "NOI_DUNG", "COT08"}),
              lines({"070|071|6000|Tiền lương|1500000.0000", "070|071|6100|Phụ cấp lương|0.0000",
                     "080|071|6100|Phụ cấp lương|700000.0000"}));
    EXPECT_EQ(
        rowsOf(f->qPhan2, {"LOAI", "KHOAN", "MUC", "TIEU_MUC", "COT07", "COT09"}),
        lines({"070|071|6000|6001|1500000.0000|5500000.0000", "070|071|6100|6101|400000.0000|400000.0000",
               "080|071|6100|6101|700000.0000|700000.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("txtTen_Da"), QStringList{"Tên dự án:" + QString(57, ' ') + "Mã số: "});
    EXPECT_EQ(shown[0].textsOf("txtDOITUONG"), QStringList{""});
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();

    // The project named by the first sub-ledger: on its own line, not among the filters.
    f->TFMS21->txtMa_So1->setText("DA01");
    f->TFMS21->txtTen_So1->setText("Dự án trường học ");
    f->TFMS21->txtMa_Clk->setText(kProjB);
    EXPECT_EQ(f->projectText(), "Tên dự án: Dự án trường học Mã số: DA01");
    EXPECT_FALSE(f->filterText(false).contains("DA01"));
    EXPECT_TRUE(f->filterText(false).contains(kProjB));
}

TEST_F(Projects, SinceTheStartCountsTurnoversAndFormulasNotOpeningBalances)
{
    fb::Connection& db = dm->Cnn;
    db.execute(
        "INSERT INTO DMMAUBC (MA_BC, TEN_BC, TK, LOAI, DV, STT) VALUES ('TST', 'Thử', '462', 0, 3, 1)");
    // {MA_COT, TK, CONGTHUC}: a line with terms and a formula adds both.
    const std::tuple<const char*, const char*, const char*> defs[] = {
        {"01", "LKC:462", nullptr}, {"02", "LKN:6621", "[01]"}, {"03", "DNC:462;PSN:462", nullptr}};
    qint64 id = 1;
    for (const auto& [cot, tk, ct] : defs)
        db.execute(
            "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, CONGTHUC) VALUES (:ID, 'TST', :COT, :COT, "
            ":TK, :CT)",
            {{"ID", fb::Value(static_cast<long long>(id++))},
             {"COT", cot},
             {"TK", orNull(QString::fromLatin1(tk))},
             {"CT", ct ? fb::Value(QString::fromLatin1(ct)) : fb::Value()}});
    EXPECT_EQ(
        one("SELECT MA_COT, SO_PS, SO_LK, SO_LK0 FROM PF022(:NAM, :D1, :D2, 'TST', NULL, :CLK, NULL, NULL, "
            "NULL, NULL, NULL)",
            quarter(2).set("CLK", kProjA)),
        lines({"01|3000000.0000|3000000.0000|8000000.0000", "02|4900000.0000|4900000.0000|13900000.0000",
               "03|1300000.0000|1300000.0000|300000.0000"}));
}

TEST_F(Projects, TwoPartSettlementOfAnEmptyQuarterShowsNothing)
{
    auto f = form<TF022FORM>(150150, "F022.FR3", {}, 4);
    f->lMA_Bc = "F022";
    f->TFMS21->txtMa_Clk->setText("422999999");
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(dm->Cnn.inTransaction());
}

namespace {

// The estimate account N0081 with a commitment drawn on, a retained estimate and two sources:
//   01/04 commitment CK1 A 6001 5.000.000 (source NV9, outside the catalog of sources)
//   15/05 RT9 N00812 A 6001 1.200.000 drawn on it (source NV9, programme CT01)
//   20/04 retained estimate A 6101 300.000 (no source)
//   kind 1 estimate 02/04 A 6001 800.000 of source NV9, programme CT01
class Sources : public Settlement {
protected:
    void SetUp() override
    {
        Settlement::SetUp();
        if (HasFatalFailure()) return;
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        db.startTransaction();
        db.execute(
            "INSERT INTO CKC_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK, MA_NV) VALUES (:NAM, 700, :D, '1', "
            "'N0081', :CLK, 'NV9')",
            {{"NAM", y}, {"D", fb::Value(QDate(y, 4, 1))}, {"CLK", kKhoanA}});
        db.execute(
            "INSERT INTO CKC_D (NAM, CT_ID, NHOM_MUC, MUC, TIEN, ID) VALUES (:NAM, 700, '11', '6001', "
            "5000000, "
            "701)",
            {{"NAM", y}});
        voucher(710, QDate(y, 5, 15), "RT9", {}, "N00812", kKhoanA, "6001", "1200000");
        db.execute("UPDATE CTKT_D SET REC0_CKC = 701, MA_NV = 'NV9', MA_CTMT = 'CT01' WHERE STT_REC = 710");
        db.execute(
            "INSERT INTO DTGL_H (NAM, CT_ID, NGAY_HT, LOAI_DT, TK, MA_CLK) VALUES (:NAM, 720, :D, '1', "
            "'N0081', "
            ":CLK)",
            {{"NAM", y}, {"D", fb::Value(QDate(y, 4, 20))}, {"CLK", kKhoanA}});
        db.execute(
            "INSERT INTO DTGL_D (NAM, CT_ID, NHOM_MUC, MUC, TIEN, ID) VALUES (:NAM, 720, '11', '6101', "
            "300000, "
            "721)",
            {{"NAM", y}});
        item(8, "1", "N0081", kKhoanA, QDate(y, 4, 2), {{"6001", {800'000, 0, 0, 0}}});
        db.execute("UPDATE DTKP2_H SET MA_NV = 'NV9', MA_CTMT = 'CT01' WHERE CT_ID = 8");
        db.commit();
    }
};

const QStringList kCols0231{"DU_TOAN0", "DU_TOAN", "PS_DT",  "DSD_CANAM", "DSD_TRONGKY", "PS_RUT",
                            "LK_RUT",   "LK_AM",   "LK_HUY", "DU_CKC",    "DT_GL",       "DU_TOAN2"};

}  // namespace

TEST_F(Settlement, EstimatesBySourceTieToTheSettlementAndTheEstimateBook)
{
    auto f = form<TF0231FORM>(150170, "F0231.FR3", "N0081", 2);
    EXPECT_TRUE(f->chkKhongInMuc->isChecked());
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Per sub-item: estimates less cancellations, drawn less restored, what is left.
    EXPECT_EQ(
        rowsOf(f->qSoDu, QStringList{"KHOAN", "MUC", "TIEU_MUC", "TEN_HIEU"} + kCols0231),
        lines({"071|6000|6001|Lương theo ngạch, bậc|10000000.0000|100000000.0000|0.0000|110000000.0000|"
               "98000000.0000|-1000000.0000|11000000.0000|1000000.0000|0.0000|0.0000|0.0000|99000000.0000",
               "071|6000|6003|Lương hợp đồng dài "
               "hạn|0.0000|4000000.0000|4000000.0000|4000000.0000|4000000.0000|"
               "2000000.5000|2000000.5000|0.0000|0.0000|0.0000|0.0000|1999999.5000",
               "071|6100|6101|Phụ cấp chức vụ|0.0000|9000000.0000|-1000000.0000|9000000.0000|7000000.0000|"
               "-500000.0000|2500000.0000|500000.0000|1000000.0000|0.0000|0.0000|6500000.0000",
               "072|6200|6201|Thưởng thường xuyên|0.0000|8000000.0000|0.0000|8000000.0000|8000000.0000|"
               "3800000.0000|3800000.0000|0.0000|0.0000|0.0000|0.0000|4200000.0000"}));
    // What is left over every level = F021A's line 09; drawn less restored = N0081's credit turnover.
    EXPECT_EQ(rowsOf(f->qTongNv, {"MA_NV", "DU_TOAN2", "LK_RUT"}), "|115199999.5000|19300000.5000");
    EXPECT_EQ(rowsOf(f->qTongLK, {"KHOAN", "DU_TOAN2"}), lines({"071|109499999.5000", "072|5700000.0000"}));
    EXPECT_EQ(rowsOf(f->qTongMuc, {"KHOAN", "MUC", "DU_TOAN2"}),
              lines({"071|6000|100999999.5000", "071|6100|6500000.0000", "071|NM01|2000000.0000",
                     "072||1500000.0000", "072|6200|4200000.0000"}));
    // "Không in mục": the pages by programme only.
    EXPECT_FALSE(f->rp.findPage("Page1")->visible);
    EXPECT_TRUE(f->rp.findPage("Page2")->visible);
    EXPECT_TRUE(f->rp.findPage("Page3")->visible);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("txtTlMANS1").size(), 1);
    EXPECT_TRUE(shown[0].textsOf("txtTlMANS1")[0].startsWith("Mã ĐVQHNS: "));
    f->chkKhongInMuc->setChecked(false);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_TRUE(f->rp.findPage("Page1")->visible);
    EXPECT_FALSE(f->rp.findPage("Page2")->visible);
}

TEST_F(Sources, CommitmentsRetainedEstimatesAndSourcesOutsideTheCatalog)
{
    auto f = form<TF0231FORM>(150170, "F0231.FR3", "N0081", 2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The commitment less what was drawn on it is held back from what is left to draw.
    EXPECT_EQ(rowsOf(f->qTongNv, {"MA_NV", "TEN_HIEU", "PS_CKC", "DU_CKC", "DT_GL", "LK_RUT", "DU_TOAN2"}),
              lines({"||0.0000|0.0000|300000.0000|19300000.5000|115199999.5000",
                     "NV9||5000000.0000|3800000.0000|0.0000|1200000.0000|-4200000.0000"}));
    // A source missing from its catalog keeps its rows, unnamed; each programme on its own, the
    // lines without one apart from those with one.
    EXPECT_EQ(rowsOf(f->qTONGCTMT, {"MA_NV", "KHOAN", "MA_CTMT", "TEN_HIEU", "DU_TOAN2"}),
              lines({"|071|||109499999.5000", "|072|||5700000.0000", "NV9|071|||-3800000.0000",
                     "NV9|071|CT01||-400000.0000"}));
    EXPECT_EQ(
        rowsOf(f->qTieuMuc, {"MA_NV", "MA_CTMT", "TIEU_MUC", "PS_DT", "PS_RUT", "DU_CKC"}),
        lines({"||6001|0.0000|-1000000.0000|0.0000", "||6003|4000000.0000|2000000.5000|0.0000",
               "||6101|-1000000.0000|-500000.0000|0.0000", "||6201|0.0000|3800000.0000|0.0000",
               "NV9||6001|0.0000|0.0000|3800000.0000", "NV9|CT01|6001|800000.0000|1200000.0000|0.0000"}));
    ASSERT_EQ(shown.size(), 1u);
}

TEST_F(Settlement, AdvancesBySourceMatchTheTreasuryAdvanceBook)
{
    auto book = std::make_unique<TS72FORM>();
    book->rId = 10360;
    book->ReportTmp = "S72.FR3";
    book->txtTitle1->setText("Sổ theo dõi tạm ứng");
    book->TFMS21->txtTk->setText("46121");
    book->TFMS21->refreshObject();
    book->TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(book->cmdChap_NhanClick()) << messages().join("\n").toStdString();

    auto f = form<TF0232FORM>(150180, "F0232.FR3", "46121", 2);
    EXPECT_FALSE(f->chkKhongInMuc->isChecked());
    EXPECT_FALSE(f->chkDUTM->isChecked());
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    const QStringList cols{"KHOAN",    "MUC",     "TIEU_MUC", "DU_TU1", "PS_RUTTU", "PS_RUTTC",
                           "LK_RUTTC", "PS_TTTU", "PS_TUNT",  "DU_TU2", "TONG_PSTC"};
    EXPECT_FALSE(rowsOf(f->qSoDu, cols).empty());
    EXPECT_EQ(rowsOf(f->qSoDu, cols), rowsOf(book->qSoDu, cols));
    // Levels add up to their masters.
    EXPECT_EQ(rowsOf(f->qTongNv, {"PS_RUTTC", "LK_RUTTC"}), "7200000.0000|17200000.0000");
    EXPECT_TRUE(f->rp.findBand("MUCDATA")->visible);
    f->chkKhongInMuc->setChecked(true);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_FALSE(f->rp.findBand("MUCDATA")->visible);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();

    // The box knows the funding accounts only: 4613 and 411 are not taken (the picker opens).
    ASSERT_GT(f->TFMS21->qLuTk.recordCount(), 5);
    for (int r = 0; r < f->TFMS21->qLuTk.recordCount(); ++r) {
        const QString tk = f->TFMS21->qLuTk.valueAt(r, f->TFMS21->qLuTk.field("MA_HIEU").index()).toString();
        EXPECT_TRUE(TS72FORM::offers(tk)) << tk.toStdString();
    }
    for (const char* tk : {"4613", "411"}) {
        f->TFMS21->txtTk->setText(tk);
        EXPECT_FALSE(f->TFMS21->txtTkExit()) << tk;
    }
}

TEST_F(Projects, ReportsOpenFromTheirCatalogueRows)
{
    statements::registerForms();
    std::vector<QString> ran;
    TBAOCAOFORM::setFormRunner([&](TBASERPForm& f) {
        auto* s = dynamic_cast<TSettlementForm*>(&f);
        ASSERT_TRUE(s);
        ran.push_back(QString::fromLatin1(f.metaObject()->className()) + "|" + s->TFMS21->txtTk->text() +
                      "|" + f.ReportTmp + "|" + s->TFMS21->txtTen_Tk->text());
        s->TFTG21->spnQui->setValue(2);
        EXPECT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    });
    TBAOCAOFORM c;
    ASSERT_TRUE(c.openGroup(150, QStringLiteral("BÁO CÁO TÀI CHÍNH")));
    for (const char* name :
         {"Báo cáo quyết toán kinh phí dự án (F02-2H)",
          "Báo cáo tình hình dự toán, rút dự toán theo nguồn kinh phí (F02-3aH)",
          "Báo cáo tình hình tạm ứng và thanh toán tạm ứng kinh phí ngân sách tại kho bạc (F02-3bH)"}) {
        int row = -1;
        for (int i = 0; i < c.TreeBaocao->count(); ++i)
            if (c.TreeBaocao->item(i)->text() == QString::fromUtf8(name)) row = i;
        ASSERT_GE(row, 0) << name;
        c.TreeBaocao->setCurrentRow(row);
        c.cxButton1Click();
    }
    TBAOCAOFORM::setFormRunner({});
    // A form opened without an account names none (not the first account of the list).
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0], "TF022FORM||F022.FR3|");
    EXPECT_TRUE(ran[1].startsWith("TF0231FORM|N0081|F0231.FR3|") && !ran[1].endsWith('|'))
        << ran[1].toStdString();
    EXPECT_TRUE(ran[2].startsWith("TF0232FORM|46121|F0232.FR3|") && !ran[2].endsWith('|'))
        << ran[2].toStdString();
    EXPECT_EQ(shown.size(), 3u);
}

namespace {

class SettlementServer : public Settlement {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        VUK_REQUIRE_SERVER();
        Settlement::SetUp();
    }
};

}  // namespace

TEST_F(SettlementServer, TwoUsersRunTheFundKindAndTheSourceReportsAtOnce)
{
    ASSERT_FALSE(dm->localhost);
    // The second user's settlement of the funding kind stays open while the first runs the report
    // by source: each sees the rows of its own work tables only.
    auto other = secondUser(*dm);
    fb::Transaction tr(*other);
    tr.start();
    other->selectOne(
        "SELECT RCOUNT FROM PF021H(:NAM, :D1, :D2, 2, 'F021HA', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, "
        "NULL, NULL, NULL, NULL)",
        quarter(2), &tr);
    const char* sums = "SELECT SUM(COT08) AS PS, COUNT(*) AS N FROM TMPSOTDNGUONKPT";
    const auto before = other->selectOne(sums, {}, &tr);
    auto f = form<TF0231FORM>(150170, "F0231.FR3", "N0081", 2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    const auto after = other->selectOne(sums, {}, &tr);
    EXPECT_EQ(other->selectOne("SELECT COUNT(*) AS N FROM TMPF0231", {}, &tr)->value("N").toInt64(), 0);
    tr.commit();
    EXPECT_EQ(before->value("PS").toDecimal().toInt64(), 3'700'000);
    EXPECT_EQ(after->value("PS").toDecimal().toInt64(), 3'700'000);
    EXPECT_EQ(after->value("N").toInt64(), before->value("N").toInt64());
    EXPECT_EQ(rowsOf(f->qTongNv, {"DU_TOAN2", "LK_RUT"}), "115199999.5000|19300000.5000");
}

TEST_F(Settlement, FailingReportBySourceRollsBackWithOneErrorAndKeepsTheBoxes)
{
    dm->Cnn.execute("CREATE EXCEPTION E_THU_LOI2 'Lỗi thử'");
    dm->Cnn.execute(
        "CREATE TRIGGER TMPF0231_THU FOR TMPF0231 BEFORE INSERT AS BEGIN EXCEPTION E_THU_LOI2; END");
    auto f = form<TF0231FORM>(150170, "F0231.FR3", "N0081", 2);
    f->TFMS21->txtMa_Clk->setText(kKhoanA);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS21->txtTk->text(), "N0081");
    EXPECT_EQ(f->TFMS21->txtMa_Clk->text(), kKhoanA);
}

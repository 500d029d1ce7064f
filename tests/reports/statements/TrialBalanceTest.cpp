// The trial balance over the statement year: the accounts by level, the ties
// between its columns, its parts and totals in the prepared report, its PDF and
// spreadsheet exports, an empty or failing run, and two users of one server at
// once.
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <map>

#include "platform/report/Export.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/CDTKFORM.h"
#include "reports/statements/StatementForms.h"

using namespace vuk::test;

namespace {

std::unique_ptr<TCDTKFORM> trial(int quarter, int bac, int rid = 20010)
{
    auto f = std::make_unique<TCDTKFORM>();
    f->rId = rid;
    f->ReportTmp = rid == 150010 ? "B01H.FR3" : "CDTK.FR3";
    f->txtTitle->setText("Bảng cân đối tài khoản");
    f->TFTG21->spnQui->setValue(quarter);
    f->spnBac->setValue(bac);
    return f;
}

const char* kCols[] = {"DU_NO1", "DU_CO1", "PS_NO", "PS_CO", "LK_NO", "LK_CO", "DU_NO2", "DU_CO2"};

// The rows of a run: account -> its eight figures.
std::map<QString, std::vector<qint64>> rowsOf(const ds::Query& q)
{
    std::map<QString, std::vector<qint64>> out;
    for (int r = 0; r < q.recordCount(); ++r) {
        std::vector<qint64> v;
        for (const char* c : kCols) v.push_back(q.valueAt(r, q.field(c).index()).toDecimal().toInt64());
        out[q.valueAt(r, q.field("TK").index()).toString()] = v;
    }
    return out;
}

QStringList accounts(const ds::Query& q)
{
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r) out << q.valueAt(r, q.field("TK").index()).toString();
    return out;
}

TEST_F(Statements, TrialBalanceQuarterByHand)
{
    auto f = trial(2, 1);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Level 1: three-character codes, N008 counted as 008.
    EXPECT_EQ(accounts(f->qKetQua),
              QStringList({"111", "112", "152", "331", "461", "466", "511", "661", "N008"}));
    const auto rows = rowsOf(f->qKetQua);
    using R = std::vector<qint64>;
    const std::map<QString, R> expected = {
        // opening at 01/04, the quarter's debits and credits, the year's, closing
        // at 30/06
        {"111", {13'500'000, 0, 0, 800'000, 5'000'000, 2'300'000, 12'700'000, 0}},
        {"112", {73'000'000, 0, 2'300'000, 4'200'000, 2'300'000, 4'200'000, 71'100'000, 0}},
        {"152", {4'000'000, 0, 1'200'000, 0, 1'200'000, 0, 5'200'000, 0}},
        // two-sided: one supplier owed, one owing, on both sides
        {"331", {200'000, 500'000, 500'000, 0, 500'000, 0, 200'000, 0}},
        {"461", {0, 17'000'000, 3'000'000, 0, 3'000'000, 5'000'000, 0, 14'000'000}},
        {"466", {0, 74'000'000, 0, 0, 0, 0, 0, 74'000'000}},
        {"511", {0, 1'000'000, 0, 0, 0, 0, 0, 1'000'000}},
        // more closed into the fund than was spent: the debit balance goes below
        // zero
        {"661", {1'800'000, 0, 0, 2'000'000, 1'500'000, 2'000'000, -200'000, 0}},
        {"N008", {20'000'000, 0, 5'000'000, 0, 5'000'000, 0, 25'000'000, 0}},
    };
    for (const auto& [tk, v] : expected) EXPECT_EQ(rows.at(tk), v) << tk.toStdString();

    // Level-1 on-balance totals balance in every pair; the period's debits are
    // the journal's.
    std::vector<qint64> total(8, 0);
    for (const auto& [tk, v] : rows)
        if (!tk.startsWith('N'))
            for (int i = 0; i < 8; ++i) total[i] += v[i];
    for (int i = 0; i < 8; i += 2) EXPECT_EQ(total[i], total[i + 1]) << kCols[i];
    const auto journal = dm->Cnn.selectOne(
        "SELECT SUM(D.TIEN) AS T FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
        "D.STT_REC WHERE D.NAM = 2024 AND "
        "H.NGAY_HT BETWEEN '2024-04-01' AND '2024-06-30' AND D.TK_CO IS NOT NULL "
        "AND D.TK_NO NOT STARTING WITH 'N'");
    EXPECT_EQ(total[2], journal->value("T").toDecimal().toInt64());
    EXPECT_EQ(total[2], 7'000'000);

    // The prepared report: part I with its total, part II, level-1 rows bold,
    // foreign currency below.
    ASSERT_EQ(shown.size(), 1u);
    const QStringList texts = allTexts(shown[0]);
    for (const QString& s :
         {QString("BẢNG CÂN ĐỐI TÀI KHOẢN"), QString("Quí 2 năm 2024"), QString("I - Tài khoản trong bảng"),
          QString("II - Tài khoản ngoài bảng"), QString("Tổng cộng"), grouped(92'500'000),
          QString("Đơn vị báo cáo: Trường Tiểu học Ánh Dương"), QString("N008")})
        EXPECT_TRUE(texts.contains(s)) << s.toStdString() << "\n" << texts.join("|").toStdString();
    EXPECT_TRUE(f->lDoiTuong.isEmpty());
}

TEST_F(Statements, TrialBalanceLevelsAndTies)
{
    struct Case {
        int bac;
        QStringList has, hasNot;
    } cases[] = {
        {1, {"112", "N008"}, {"1121", "N0081", "461211"}},
        {2, {"1121", "1122", "3311", "N0081", "4612"}, {"46121", "N00812"}},
        {12, {"461211", "461281", "661211", "N00812"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bac);
        auto f = trial(2, c.bac);
        ASSERT_TRUE(f->cmdChap_NhanClick());
        const QStringList got = accounts(f->qKetQua);
        for (const QString& a : c.has) EXPECT_TRUE(got.contains(a)) << a.toStdString();
        for (const QString& a : c.hasNot) EXPECT_FALSE(got.contains(a)) << a.toStdString();
    }

    auto q1 = trial(1, 12), q2 = trial(2, 12);
    ASSERT_TRUE(q1->cmdChap_NhanClick());
    ASSERT_TRUE(q2->cmdChap_NhanClick());
    const auto a = rowsOf(q1->qKetQua), b = rowsOf(q2->qKetQua);
    for (const auto& [tk, v] : b) {
        SCOPED_TRACE(tk.toStdString());
        // closing = opening + debit - credit on the account's side
        const qint64 net1 = v[0] - v[1], net2 = v[6] - v[7];
        EXPECT_EQ(net2, net1 + v[2] - v[3]);
        // the second quarter opens where the first closed
        if (a.count(tk)) {
            EXPECT_EQ(v[0], a.at(tk)[6]);
            EXPECT_EQ(v[1], a.at(tk)[7]);
        }
    }
    // A parent is the sum of its children, side by side.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b.at("112")[i], b.at("1121")[i] + b.at("1122")[i]) << kCols[i];
    // An account without two-sided sub-accounts reads as the account's own
    // balance row.
    for (const char* tk : {"111", "112", "461", "1122"}) {
        const auto row = dm->Cnn.selectOne(
            "SELECT * FROM PDU1TK(NULL, 2024, '2024-04-01', '2024-06-30', NULL, "
            "NULL, NULL, NULL, :TK, NULL, NULL, "
            "NULL, NULL)",
            {{"TK", QString(tk)}});
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(b.at(tk)[i], row->value(kCols[i]).toDecimal().toInt64()) << tk << " " << kCols[i];
    }
    // Foreign currency: 1122 holds only USD.
    const ds::Query& q = q2->qKetQua;
    for (int r = 0; r < q.recordCount(); ++r)
        if (q.valueAt(r, q.field("TK").index()).toString() == "1122") {
            EXPECT_EQ(q.valueAt(r, q.field("DU_NO1_NT").index()).toDecimal().toInt64(), 1'000);
            EXPECT_EQ(q.valueAt(r, q.field("PS_NO_NT").index()).toDecimal().toInt64(), 100);
            EXPECT_EQ(q.valueAt(r, q.field("DU_NO2_NT").index()).toDecimal().toInt64(), 1'100);
        }
}

TEST_F(Statements, TrialBalanceFiltersAndEmptyRuns)
{
    auto f = trial(2, 12);
    f->TFMS21->txtMa_Clk->setText("422490492");
    f->TFMS21->txtMa_Dv->setText("DV1");
    f->TFMS21->txtTen_Dv->setText("Trường Tiểu học Hòa Bình");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->lDoiTuong, "Chương, loại, khoản: 422490492\rĐơn vị: DV1 - Trường Tiểu học Hòa Bình");
    // Only the two lines of that item and unit: 461211 debits, 661211 and 1121
    // credits.
    const auto rows = rowsOf(f->qKetQua);
    EXPECT_EQ(rows.at("461211")[2], 2'700'000);
    EXPECT_EQ(rows.at("661211")[3], 2'000'000);
    EXPECT_EQ(rows.at("1121")[3], 700'000);
    EXPECT_FALSE(rows.count("152"));

    // A unit with nothing: the message, no preview.
    shown.clear();
    QzMessageLog::instance().clear();
    auto g = trial(2, 4);
    g->TFMS21->txtMa_Nv->setText("14");
    EXPECT_FALSE(g->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(dm->Cnn.inTransaction());
}

TEST_F(Statements, TrialBalanceB01HExportsToPdfAndSpreadsheet)
{
    auto f = trial(1, 1, 150010);
    f->TFTG21->cxRadioGroup1->setItemIndex(3);  // the year
    f->TFTG21->cxRadioGroup1Click();
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    QTemporaryDir out;
    const QString pdf = out.filePath("B01H.pdf"), xlsx = out.filePath("B01H.xlsx");
    ASSERT_TRUE(rpt::exportPdf(shown[0], pdf));
    ASSERT_TRUE(rpt::exportXlsx(shown[0], xlsx));
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("BẢNG CÂN ĐỐI TÀI KHOẢN")) << text.toStdString();
    EXPECT_TRUE(text.contains("Mẫu số B01-H"));
    // The year's total line: equal debits and credits in each pair.
    QString totalLine;
    for (const QString& l : text.split('\n'))
        if (l.contains("Tổng cộng")) totalLine = l;
    ASSERT_FALSE(totalLine.isEmpty()) << text.toStdString();
    EXPECT_EQ(totalLine.count(grouped(87'500'000)), 2) << totalLine.toStdString();  // the opening
    EXPECT_EQ(totalLine.count(grouped(92'000'000)), 2) << totalLine.toStdString();  // the closing

    const QString csv = officeText(xlsx,
                                   "csv:Text - txt - csv "
                                   "(StarCalc):44,34,76,1,,0,false,true,false,false,false");
    EXPECT_TRUE(csv.contains("87500000")) << csv.toStdString();
    EXPECT_TRUE(csv.contains("BẢNG CÂN ĐỐI TÀI KHOẢN"));
}

TEST_F(Statements, TrialBalanceFailureRollsBackOnceAndKeepsTheBoxes)
{
    // A code longer than the procedure's parameter fails the call.
    auto f = trial(2, 4);
    f->TFMS21->txtMa_Clk->setText(QString(40, '9'));
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS21->txtMa_Clk->text(), QString(40, '9'));
    EXPECT_TRUE(shown.empty());
}

// --- two users of one server ---

class StatementsServer : public Statements {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        VUK_REQUIRE_SERVER();
        Statements::SetUp();
    }
};

TEST_F(StatementsServer, TwoUsersRunTheTrialBalanceForTwoQuartersAtOnce)
{
    ASSERT_FALSE(dm->localhost);
    auto other = std::make_unique<fb::Connection>();
    other->setHost(dm->Cnn.host());
    other->setDatabase(dm->Cnn.database());
    other->setUser(dm->Cnn.user());
    other->setPassword(serverDbaPassword());
    other->setRole(dm->Cnn.role());
    other->open();
    // The second user's run of the first quarter stays open while the first runs
    // the second.
    fb::Transaction tr(*other);
    tr.start();
    const char* sum =
        "SELECT SUM(PS_NO) AS T FROM PCDTK2(NULL, 2024, :D1, :D2, "
        "NULL, NULL, NULL) WHERE BAC_TK = 1 "
        "AND TRONG_BANG = 1";
    const auto q1 = other->selectOne(
        sum, {{"D1", fb::Value(QDate(2024, 1, 1))}, {"D2", fb::Value(QDate(2024, 3, 31))}}, &tr);
    auto f = trial(2, 1);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    const auto q1again = other->selectOne(
        sum, {{"D1", fb::Value(QDate(2024, 1, 1))}, {"D2", fb::Value(QDate(2024, 3, 31))}}, &tr);
    tr.commit();
    EXPECT_EQ(q1->value("T").toDecimal().toInt64(), 6'500'000);
    EXPECT_EQ(q1again->value("T").toDecimal().toInt64(), 6'500'000);
    qint64 q2 = 0;
    for (const auto& [tk, v] : rowsOf(f->qKetQua))
        if (!tk.startsWith('N')) q2 += v[2];
    EXPECT_EQ(q2, 7'000'000);
}

}  // namespace

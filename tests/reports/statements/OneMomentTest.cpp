// Reports run while other workstations save: three connections of their own post 3311/1111
// vouchers to the server as fast as they can while this one runs the trial balance and F02-1, whose
// lines measure the two sides of those vouchers, one of them in a two-sided formula. Each run must
// show one moment of the books: a voucher counted on one side is counted on the other.
#include <QLineEdit>
#include <QSpinBox>
#include <atomic>
#include <set>
#include <thread>

#include "platform/fb/Transaction.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/CDTKFORM.h"
#include "reports/statements/F021FORMS.h"
#include "reports/statements/StatementForms.h"

using namespace vuk::test;

namespace {

class OneMoment : public Statements {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        VUK_REQUIRE_SERVER();
        Statements::SetUp();
    }

    std::unique_ptr<fb::Connection> workstation() const
    {
        auto c = std::make_unique<fb::Connection>();
        c->setHost(dm->Cnn.host());
        c->setDatabase(dm->Cnn.database());
        c->setUser(dm->Cnn.user());
        c->setPassword(serverDbaPassword());
        c->setRole(dm->Cnn.role());
        c->open();
        return c;
    }
};

// One voucher of 100 đồng, 3311 debited and 1111 credited, saved whole in one transaction.
void saveVoucher(fb::Connection& c, qint64 id)
{
    fb::Transaction tr(c);
    tr.start();
    const fb::Value key(static_cast<long long>(id));
    c.execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) "
        "VALUES (:ID, :NAM, 'PC', :D, :D, 'Trả người bán')",
        {{"ID", key}, {"NAM", kBookYear}, {"D", fb::Value(QDate(kBookYear, 5, 20))}}, &tr);
    c.execute(
        "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, MA_NO1, TK_CO, TIEN) "
        "VALUES (:NAM, :ID, :ID, '3311', 'NCC_A', '1111', 100)",
        {{"NAM", kBookYear}, {"ID", key}}, &tr);
    tr.commit();
}

TEST_F(OneMoment, ReportsRunWhileThreeWorkstationsSaveCountEachVoucherOnBothSides)
{
    fb::Connection& db = dm->Cnn;
    db.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC, LOAI, DV, STT) VALUES ('TST', 'Thử', 0, 3, 1)");
    const std::pair<const char*, const char*> lines[] = {
        {"01", "PSN:3311"}, {"02", "PSC:1111"}, {"03", "PSN:3311;-PSC:1111"}};
    qint64 id = 1;
    for (const auto& [cot, tk] : lines)
        db.execute(
            "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK) VALUES (:ID, 'TST', :COT, :COT, :TK)",
            {{"ID", fb::Value(static_cast<long long>(id++))}, {"COT", cot}, {"TK", tk}});

    auto trial = std::make_unique<TCDTKFORM>();
    trial->rId = 20010;
    trial->ReportTmp = "CDTK.FR3";
    trial->txtTitle->setText("Bảng cân đối tài khoản");
    trial->TFTG21->spnQui->setValue(2);
    trial->spnBac->setValue(4);
    auto f021 = std::make_unique<TF021AFORM>();
    f021->rId = 150110;
    f021->ReportTmp = "F021A1.FR3";
    f021->lMA_Bc = "TST";
    f021->txtTitle1->setText("Báo cáo quyết toán");
    f021->TFTG21->spnQui->setValue(2);
    // The lines as the run read them, taken while its preview shows.
    std::map<QString, qint64> line;
    TBASERPForm::setPreviewHandler([&](TBASERPForm& form, const rpt::PreparedReport&) {
        if (&form != f021.get()) return;
        const ds::Query& q = f021->qKetQua;
        for (int r = 0; r < q.recordCount(); ++r)
            line[q.valueAt(r, q.field("MA_COT").index()).toString()] =
                q.valueAt(r, q.field("TIEN").index()).toDecimal().toInt64();
    });
    // Quarter two before anyone saves: 3311 debited 500.000 (PC02), 1111 credited 800.000 (PC02, KC02).
    const qint64 gap = -300'000;

    std::atomic<bool> stop{false};
    std::atomic<long> saved{0};
    std::vector<std::thread> writers;
    std::vector<std::string> writerErrors(3);
    for (int w = 0; w < 3; ++w) {
        auto c = workstation();
        writers.emplace_back([&, w, c = std::shared_ptr<fb::Connection>(std::move(c))] {
            try {
                for (qint64 n = 0; !stop; ++n) {
                    saveVoucher(*c, 1'000'000 * (w + 1) + n);
                    ++saved;
                }
            } catch (const fb::Error& e) {
                writerErrors[w] = e.message().toStdString();
            }
        });
    }
    std::set<qint64> moments;
    int splitTrial = 0, splitF021 = 0;
    const int runs = 200;
    for (int run = 0; run < runs; ++run) {
        ASSERT_TRUE(trial->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        qint64 psNo3311 = 0, psCo1111 = 0;
        const ds::Query& q = trial->qKetQua;
        for (int r = 0; r < q.recordCount(); ++r) {
            const QString tk = q.valueAt(r, q.field("TK").index()).toString();
            if (tk == "3311") psNo3311 = q.valueAt(r, q.field("PS_NO").index()).toDecimal().toInt64();
            if (tk == "1111") psCo1111 = q.valueAt(r, q.field("PS_CO").index()).toDecimal().toInt64();
        }
        if (psNo3311 - psCo1111 != gap) ++splitTrial;

        line.clear();
        ASSERT_TRUE(f021->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        ASSERT_EQ(line.size(), 3u);
        if (line["01"] - line["02"] != gap || line["03"] != gap) ++splitF021;
        moments.insert(line["01"]);
    }
    stop = true;
    for (std::thread& t : writers) t.join();
    TBASERPForm::setPreviewHandler({});
    for (const std::string& e : writerErrors) EXPECT_EQ(e, "");

    EXPECT_EQ(splitTrial, 0) << "trial balances with a voucher on one side only, of " << runs;
    EXPECT_EQ(splitF021, 0) << "F02-1 runs with a voucher on one side only, of " << runs;
    // The runs did read while the saves went on: they saw the books at many moments.
    EXPECT_GT(saved.load(), 3 * runs);
    EXPECT_GT(moments.size(), size_t(runs / 2)) << saved.load() << " vouchers saved";
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

}  // namespace

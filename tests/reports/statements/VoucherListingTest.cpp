// The voucher listing with its filter panel and the tools-and-supplies listing, over the half year of
// CtgsFixture.h with amounts, numbers, tools and a voucher of the next year added; the listings are
// tied to plain sums of the journal and to the balance engine.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/data/Field.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/report/Export.h"
#include "platform/ui/DateBox.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/BKCTFORM.h"
#include "reports/statements/CtgsFixture.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

// A null, such as SUM gives over no rows, becomes a default Decimal, so that totals can be added
// and compared without a null check at each call.
fb::Decimal dec(const fb::Value& v)
{
    return v.isNull() ? fb::Decimal() : v.toDecimal();
}

// Gives each test its own program directory, data module and set of books, and collects the
// reports that would have been previewed. A derived fixture switches the same set-up to a server
// by overriding serverMode().
class VoucherListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both logs are single objects shared by the whole test process, so what an earlier test
        // left in them has to go before messages or lookups are compared.
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
        // The password and server.txt must be in place before DataModuleCreate() below, since the
        // server test expects the data module to come up as not local.
        if (serverMode()) {
            qputenv("VUK_DBA_PASSWORD", serverDbaPassword().toUtf8());
            dir.writeFile(
                "server.txt",
                ("SERVERIP:" + serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
        }
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate());
        fb::Connection& db = dm->Cnn;
        ctgs::createCtgsFixture(db);
        const int y = kBookYear;
        // Amounts 1.000, 5.000, 5.001 under numbers "9", "10", "PT005"; 461 on both sides of a line.
        ctgs::addCt(db, 20, "PT", "9", QDate(y, 5, 5), QDate(y, 5, 5), {}, "Thu phí",
                    {{"1111", "5111", 1'000}});
        // "9" and "10" are chosen because text order would put "10" first; the number range filter
        // below relies on them being compared as numbers.
        ctgs::addCt(db, 21, "PT", "10", QDate(y, 5, 6), QDate(y, 5, 6), {}, "Thu phí",
                    {{"1111", "5111", 5'000}});
        // 5.001 lies one above the inclusive range 1.000 to 5.000, so a range that let its upper
        // bound slip would list three lines instead of two.
        ctgs::addCt(db, 22, "PT", "PT005", QDate(y, 5, 7), QDate(y, 5, 7), {}, "Thu phí",
                    {{"1111", "5111", 5'001}});
        ctgs::addCt(db, 23, "CTK", "CTK05", QDate(y, 5, 10), QDate(y, 5, 10), {}, "Điều chỉnh nguồn",
                    {{"46111", "461211", 300'000}});
        // A supplier's debt passed to the other: 3311 on both sides.
        ctgs::addCt(db, 25, "CTK", "CTK06", QDate(y, 6, 2), QDate(y, 6, 2), {}, "Chuyển nợ",
                    {{"3311", "3311", 100'000, "NCC_A", "NCC_B"}});
        // Dated in the next year, posted in December.
        ctgs::addCt(db, 24, "PC", "PC050", QDate(y + 1, 1, 15), QDate(y, 12, 31), {}, "Chi cuối năm",
                    {{"661211", "1111", 40'000}});
        // Tools in and out by object, with quantities.
        for (const auto& [code, name] : {std::pair{"CC01", "Bàn làm việc"}, std::pair{"CC02", "Máy vi tính"}})
            db.execute(
                "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (:NAM, '09', :MA, :TEN, "
                "'C')",
                {{"NAM", y}, {"MA", QString::fromUtf8(code)}, {"TEN", QString::fromUtf8(name)}});
        // Tools are written straight to the tables. The header's one date parameter fills both the
        // voucher date and the posting date.
        db.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) VALUES "
            "(30, :NAM, 'D08', 'CC1', :D1, :D1, 'Đưa công cụ vào sử dụng')",
            {{"NAM", y}, {"D1", fb::Value(QDate(y, 3, 10))}});
        db.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) VALUES "
            "(31, :NAM, 'D08', 'CC2', :D1, :D1, 'Thanh lý công cụ')",
            {{"NAM", y}, {"D1", fb::Value(QDate(y, 5, 20))}});
        // One line per tool movement. A null account leaves that side of the line empty, so N005
        // moves without a counter-account: rec 30 brings tools in on the debit side, rec 31 takes
        // one out on the credit side.
        struct Tool {
            qint64 rec0, rec;
            const char *no, *co, *code;
            int sl;
            qint64 gia;
        } tools[] = {{3001, 30, "N005", nullptr, "CC01", 2, 1'500'000},
                     {3002, 30, "N005", nullptr, "CC02", 1, 12'000'000},
                     {3101, 31, nullptr, "N005", "CC01", 1, 1'500'000}};
        // Group "09" and the tool's code go on the side that has the account, and the other side's
        // three columns stay null. The amount is price times quantity: CC01 in is 2 x 1,500,000 =
        // 3,000,000.
        for (const Tool& t : tools)
            db.execute(
                "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO1, MA_NO1, TK_CO, NHOM_CO1, "
                "MA_CO1, SL, "
                "GIA, TIEN) VALUES (:NAM, :R, :R0, :NO, :GN, :MN, :CO, :GC, :MC, :SL, :GIA, :TIEN)",
                {{"NAM", y},
                 {"R", fb::Value(static_cast<long long>(t.rec))},
                 {"R0", fb::Value(static_cast<long long>(t.rec0))},
                 {"NO", t.no ? fb::Value(QString(t.no)) : fb::Value()},
                 {"GN", t.no ? fb::Value(QStringLiteral("09")) : fb::Value()},
                 {"MN", t.no ? fb::Value(QString(t.code)) : fb::Value()},
                 {"CO", t.co ? fb::Value(QString(t.co)) : fb::Value()},
                 {"GC", t.co ? fb::Value(QStringLiteral("09")) : fb::Value()},
                 {"MC", t.co ? fb::Value(QString(t.code)) : fb::Value()},
                 {"SL", t.sl},
                 {"GIA", fb::Value(static_cast<long long>(t.gia))},
                 {"TIEN", fb::Value(static_cast<long long>(t.gia * t.sl))}});
        // The working year is set before a test builds a form: a listing run with untouched date
        // boxes is expected to cover this whole year.
        dm->M_Nam = y;
        dm->SetPNAM();
        rpt::Report::setTemplateDir(dir.path() + "/REPORTS");
        // In place of a preview window, a copy of the prepared report is kept in shown. A refused
        // or empty run adds nothing there, which is how the tests see that no preview came up.
        TBASERPForm::setPreviewHandler(
            [this](TBASERPForm&, const rpt::PreparedReport& r) { shown.push_back(r); });
        // Cleared a second time so that messages from the set-up itself do not count; tests
        // compare the complete message list.
        QzMessageLog::instance().clear();
    }
    // The preview handler and the template directory are static and outlive the fixture. The
    // handler holds this fixture's pointer, so leaving it in place would let a later form write
    // into a destroyed object.
    void TearDown() override
    {
        TBASERPForm::setPreviewHandler({});
        rpt::Report::setTemplateDir(QString());
    }
    // Called from SetUp() and not from a constructor, so a derived fixture's override takes
    // effect.
    virtual bool serverMode() const { return false; }
    static QStringList messages() { return QzMessageLog::instance().messages(); }

    // Returns a new form with nothing typed in, so no box, hidden state or parameter carries over
    // from an earlier run. The caller fills the boxes and starts the run.
    std::unique_ptr<TBKCTFORM> listing()
    {
        auto f = std::make_unique<TBKCTFORM>();
        f->rId = 10100;
        f->ReportTmp = QStringLiteral("BKCT.FR3");
        return f;
    }
    // The listing's line count and sum.
    static std::pair<int, fb::Decimal> totals(const TBKCTFORM& f)
    {
        // Summed from the rows of the form's own query, so it reflects what the report was given
        // and not a second reading of the journal.
        fb::Decimal s;
        const int t = f.qBKCT.field("TIEN").index();
        for (int r = 0; r < f.qBKCT.recordCount(); ++r) s += dec(f.qBKCT.valueAt(r, t));
        return {f.qBKCT.recordCount(), s};
    }
    // The result is dereferenced at once, so the SQL must return a row. COUNT and SUM without
    // GROUP BY do so even when nothing matches; the sum is then null and goes through dec().
    fb::Row one(const QString& sql, const fb::Params& p = {}) { return *dm->Cnn.selectOne(sql, p); }
    // The account's balance row for the book year, with null for the dates and the other filters.
    // It is the independent figure the listings are compared with, so it must cover the same
    // period as the form's run.
    fb::Row engine(const QString& tk)
    {
        return one(
            "SELECT * FROM PDU1TK(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, :TK, NULL, NULL, NULL, "
            "NULL)",
            {{"NAM", kBookYear}, {"TK", tk}});
    }

    // Members are destroyed in reverse order, so the data module and its connection go before the
    // directory they work in. Keep dir declared ahead of dm.
    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    std::vector<rpt::PreparedReport> shown;
};

TEST_F(VoucherListing, ListingTiesToTheJournalAndTheEngine)
{
    // No box is filled, so the run should give every journal line posted in the year.
    auto f = listing();
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The period is tested on the posting date NGAY_HT, not the voucher date. PC050, dated 15
    // January of the next year but posted on 31 December, therefore belongs to the count and the
    // sum.
    const fb::Row all =
        one("SELECT COUNT(*) AS N, SUM(D.TIEN) AS T FROM CTKT_H H JOIN CTKT_D D ON D.STT_REC = H.STT_REC "
            "WHERE H.NAM = :NAM AND H.NGAY_HT BETWEEN :D1 AND :D2",
            {{"NAM", kBookYear},
             {"D1", fb::Value(QDate(kBookYear, 1, 1))},
             {"D2", fb::Value(QDate(kBookYear, 12, 31))}});
    EXPECT_EQ(totals(*f).first, all["N"].toInt64());
    EXPECT_TRUE(totals(*f).second == dec(all["T"]));
    // In date and number order: "9" before "10".
    QStringList order;
    const int so = f->qBKCT.field("SO_CT").index();
    for (int r = 0; r < f->qBKCT.recordCount(); ++r) order << f->qBKCT.valueAt(r, so).toString();
    EXPECT_LT(order.indexOf("9"), order.indexOf("10"));
    EXPECT_EQ(order.last(), "PC050");  // dated next year, posted 31/12
    // Blank boxes must reach the procedure as null and not as an empty string or a zero choice.
    EXPECT_TRUE(f->qBKCT.param("PTK").isNull());
    EXPECT_TRUE(f->qBKCT.param("PLOAI_TIEN").isNull());

    // 1111 and 3311 are run with each choice of side, and 1111 once more with a counter-account;
    // an empty tkDu means none.
    struct Case {
        const char* tk;
        int side;  // 0 debits, 1 credits, 2 both
        const char* tkDu;
    } cases[] = {{"1111", 0, ""}, {"1111", 1, ""}, {"1111", 2, ""},    {"3311", 0, ""},
                 {"3311", 1, ""}, {"3311", 2, ""}, {"1111", 2, "3311"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tk) + " " + std::to_string(c.side) + " " + c.tkDu);
        auto g = listing();
        g->txtTk->setText(c.tk);
        // Leaving the account box is what shows the side choice and the counter-account box.
        // Hidden boxes are ignored by the run, so without this call the two settings below would
        // have no effect.
        ASSERT_TRUE(g->txtTkExit(g->txtTk));
        g->opgDang_Ps->setItemIndex(c.side);
        g->txtTk_Du->setText(c.tkDu);
        ASSERT_TRUE(g->cmdChap_NhanClick());
        // The side choice becomes two flags: 0 gives debit 1 and credit 0, 1 gives 0 and 1, and 2
        // gives 1 and 1.
        EXPECT_EQ(g->qBKCT.param("CHECKNO").toInt64(), c.side == 1 ? 0 : 1);
        EXPECT_EQ(g->qBKCT.param("CHECKCO").toInt64(), c.side == 0 ? 0 : 1);
        const fb::Row e = engine(c.tk);
        fb::Decimal want = c.side == 0   ? dec(e["PS_NO"])
                           : c.side == 1 ? dec(e["PS_CO"])
                                         : dec(e["PS_NO"]) + dec(e["PS_CO"]);
        // A line with the account on both sides is one row in the listing but is in both of the
        // engine's figures, so it is taken off once. The 100,000 moved from 3311 to 3311 adds
        // 200,000 to the engine's sum and 100,000 to the listing.
        if (c.side == 2) {
            const fb::Row both =
                one("SELECT COALESCE(SUM(TIEN), 0) AS T FROM CTKT_D WHERE NAM = :NAM AND TK_NO STARTING "
                    "WITH :TK AND TK_CO STARTING WITH :TK",
                    {{"NAM", kBookYear}, {"TK", QString(c.tk)}});
            want -= dec(both["T"]);
        }
        // The engine row has no figure for a pair of accounts, so the expected sum is replaced by
        // one from the journal, taking the pair in either direction because this case lists both
        // sides.
        if (*c.tkDu) {
            const fb::Row ab =
                one("SELECT SUM(TIEN) AS T FROM CTKT_D WHERE NAM = :NAM AND ((TK_NO STARTING WITH :A AND "
                    "TK_CO STARTING WITH :B) OR (TK_NO STARTING WITH :B AND TK_CO STARTING WITH :A))",
                    {{"NAM", kBookYear}, {"A", QString(c.tk)}, {"B", QString(c.tkDu)}});
            want = dec(ab["T"]);
            EXPECT_EQ(g->qBKCT.param("PTK_DU").toString(), c.tkDu);
        }
        EXPECT_TRUE(totals(*g).second == want) << totals(*g).second.toString().toStdString();
    }
}

TEST_F(VoucherListing, PanelSendsWhatTheBoxesHold)
{
    // Amount choices.
    struct Amount {
        // The first three fields are what goes into the boxes, the rest what should come out.
        int choice;
        const char *t1, *t2;
        int loai;
        // The expected amount parameters; -1 for p2 means that the parameter must be null.
        qint64 p1, p2;
        // The expected line count, or -1 where it is not checked. Choice 0 gives 1 line although
        // 5000 is sent as the second amount, so there just the first amount counts; choice 3 gives
        // the lines of 1.000 and 5.000, both ends included.
        int lines;
    } amounts[] = {
        {0, "1.000", "5.000", 0, 1000, 5000, 1},
        {1, "5.000", "", 1, 5000, -1, -1},
        {2, "1.000", "", 2, 1000, -1, 1},
        {3, "1.000", "5.000", 3, 1000, 5000, 2},
    };
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.choice);
        auto f = listing();
        f->cboLocTien->setCurrentIndex(a.choice);
        // Setting the index in code does not move the focus, so the exit handler that enables the
        // amount boxes is run by hand.
        f->cboLocTienExit();
        // The dot groups thousands: "1.000" must arrive as 1000.
        f->txtTien1->setText(a.t1);
        f->txtTien2->setText(a.t2);
        ASSERT_TRUE(f->cmdChap_NhanClick());
        EXPECT_EQ(f->qBKCT.param("PLOAI_TIEN").toInt64(), a.loai);
        EXPECT_EQ(f->qBKCT.param("PTIEN1").toInt64(), a.p1);
        if (a.p2 >= 0)
            EXPECT_EQ(f->qBKCT.param("PTIEN2").toInt64(), a.p2);
        else
            EXPECT_TRUE(f->qBKCT.param("PTIEN2").isNull());
        if (a.lines >= 0) EXPECT_EQ(f->qBKCT.recordCount(), a.lines);
    }
    // The amount boxes follow the choice.
    struct Loc {
        // The second box opens for the range, choice 3, and stays closed for the other choices;
        // choice 4 closes both.
        int choice;
        bool e1, e2;
    } locs[] = {{0, true, false}, {1, true, false}, {2, true, false}, {3, true, true}, {4, false, false}};
    auto f = listing();
    for (const Loc& l : locs) {
        f->cboLocTien->setCurrentIndex(l.choice);
        f->cboLocTienExit();
        EXPECT_EQ(f->txtTien1->isEnabled(), l.e1) << l.choice;
        EXPECT_EQ(f->txtTien2->isEnabled(), l.e2) << l.choice;
    }
    // A fraction is refused, not truncated.
    QzMessageLog::instance().clear();
    // The comma is the decimal sign here, so "1,5" is one and a half. The exit handler returns
    // false and leaves one message.
    f->txtTien1->setText("1,5");
    EXPECT_FALSE(f->txtTienExit(f->txtTien1));
    EXPECT_EQ(messages(), QStringList{"Số tiền chỉ nhận số nguyên"});

    // Hidden boxes filter nothing; blank ones are NULL; numbers "9".."10" compare as numbers.
    auto g = listing();
    // No account has been entered on this form, so the counter-account, the first code box and the
    // side choice are still hidden. Their contents must not reach the parameters, and both side
    // flags stay 1 although the choice is set to debits.
    g->txtTk_Du->setText("3311");
    g->txtMa_So1->setText("NCC_A");
    g->opgDang_Ps->setItemIndex(0);
    g->txtSo_Ct1->setText("9");
    g->txtSo_Ct2->setText("10");
    ASSERT_TRUE(g->cmdChap_NhanClick());
    for (const char* p : {"PTK", "PTK_DU", "PMA_SO1", "PMA_CLK", "PMA_CTMT", "PMA_DV", "PMA_NV", "PSO_CTGS"})
        EXPECT_TRUE(g->qBKCT.param(p).isNull()) << p;
    EXPECT_EQ(g->qBKCT.param("CHECKNO").toInt64(), 1);
    EXPECT_EQ(g->qBKCT.param("CHECKCO").toInt64(), 1);
    // Vouchers "9" and "10", with one line each. Compared as text the range would be empty,
    // because "9" sorts after "10".
    EXPECT_EQ(g->qBKCT.recordCount(), 2);
    // "PC001".."PC010" lists "PT005" too.
    g->txtSo_Ct1->setText("PC001");
    // The letters in front do not take part in the comparison: PT005 counts as 5, which lies
    // between 1 and 10, while PC050 counts as 50 and falls outside.
    g->txtSo_Ct2->setText("PC010");
    ASSERT_TRUE(g->cmdChap_NhanClick());
    QStringList nums;
    for (int r = 0; r < g->qBKCT.recordCount(); ++r)
        nums << g->qBKCT.valueAt(r, g->qBKCT.field("SO_CT").index()).toString();
    EXPECT_TRUE(nums.contains("PT005"));
    EXPECT_FALSE(nums.contains("PC050"));

    // Nothing to list: the message, no preview.
    const size_t before = shown.size();
    g->txtSo_Ctgs->setText("9");
    // The number range is cleared so that the posting-voucher number and the amount of 7 are the
    // filters that leave nothing.
    g->txtSo_Ct1->clear();
    g->txtSo_Ct2->clear();
    g->cboLocTien->setCurrentIndex(0);
    g->txtTien1->setText("7");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(g->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    // Earlier runs in this test have already filled shown, so the size is compared with the one
    // before and not with zero.
    EXPECT_EQ(shown.size(), before);
}

TEST_F(VoucherListing, BoxesCheckAndMirror)
{
    auto f = listing();
    // Mirroring both ways; an accepted account shows the side and the counter-account.
    f->txtTk->setText("1111");
    // The exit handler copies the account into the twin box, whichever of the two was left.
    ASSERT_TRUE(f->txtTkExit(f->txtTk));
    EXPECT_EQ(f->txtTk2->text(), "1111");
    // isHidden() reads the box's own flag; isVisible() would also be false for a shown box whose
    // form is not on the screen.
    EXPECT_FALSE(f->opgDang_Ps->isHidden());
    EXPECT_FALSE(f->txtTk_Du->isHidden());
    f->txtTk2->setText("661211");
    ASSERT_TRUE(f->txtTk2->text() == "661211" && f->txtTkExit(f->txtTk2));
    EXPECT_EQ(f->txtTk->text(), "661211");
    // For 661211 the second code box opens and the first does not, and the second takes its
    // caption from the account's detail.
    EXPECT_TRUE(f->txtMa_So1->isHidden());
    EXPECT_FALSE(f->txtMa_So2->isHidden());
    EXPECT_EQ(f->lTen_Rg2, "Mã nguồn");
    f->txtTk->clear();
    // Clearing the account hides the dependent boxes again, and with that takes their contents out
    // of the filter.
    ASSERT_TRUE(f->txtTkExit(f->txtTk));
    EXPECT_TRUE(f->opgDang_Ps->isHidden());
    EXPECT_TRUE(f->txtMa_So2->isHidden());

    // Dates: blank, outside the year, reversed; focus stays and nothing runs.
    struct DateCase {
        // The last pair lies wholly inside 2024, so it passes the year check and reaches the one
        // for order: 1 July is after 30 June.
        const char *from, *to, *msg;
    } dates[] = {
        {"", "31/12/2024", "Chưa vào từ ngày"},
        {"01/01/2024", "", "Chưa vào đến ngày"},
        {"01/01/2023", "31/12/2024", "Ngày không hợp lệ\r ngày  phải trong năm 2024"},
        {"01/07/2024", "30/06/2024", "Từ ngày phải nhỏ hơn đến ngày"},
    };
    for (const DateCase& d : dates) {
        auto g = listing();
        g->txtTu_Ngay->setText(d.from);
        g->txtDen_Ngay->setText(d.to);
        QzMessageLog::instance().clear();
        EXPECT_FALSE(g->cmdChap_NhanClick());
        // The complete list is compared, so a second message from a later check would fail the
        // case.
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(d.msg)});
        EXPECT_TRUE(shown.empty());
    }

    // A wrongly declared group: the two-line message of its box.
    struct Group {
        // The box is held as a pointer to a member, so the table can name it before a form exists;
        // each round applies it to its own new form.
        const char* sysvar;
        QLineEdit* TBKCTFORM::*box;
        const char* msg;
    } groups[] = {
        {"NHOM_CLK", &TBKCTFORM::txtMa_Clk,
         "Khai báo nhóm chương, loại, khoản trong tham số hệ thống sai\rBạn phải khai báo lại nhóm CLK trong "
         "phần Hệ "
         "thống\\Các tham số hệ thống"},
        {"NHOM_CTMT", &TBKCTFORM::txtMa_CTMT,
         "Khai báo nhóm chương trình mục tiêu trong tham số hệ thống sai\rBạn phải khai báo lại nhóm chương "
         "trình mục "
         "tiêu trong phần Hệ thống\\Các tham số hệ thống"},
        {"NHOM_DV", &TBKCTFORM::txtMa_Dv,
         "Khai báo nhóm đơn vị trong tham số hệ thống sai\rBạn phải khai báo lại nhóm đơn vị trong phần Hệ "
         "thống\\Các "
         "tham số hệ thống"},
        {"NHOM_NV", &TBKCTFORM::txtMa_Nv,
         "Khai báo nhóm tích chất nguồn trong tham số hệ thống sai\rBạn phải khai báo lại nhóm Tính chất "
         "nguồn trong "
         "phần Hệ thống\\Các tham số hệ thống"},
    };
    for (const Group& gr : groups) {
        SCOPED_TRACE(gr.sysvar);
        auto g = listing();
        // The wrong group number is set in the form's own field, so the system settings stay as
        // they were and the next form starts clean. std::string makes this a comparison of text
        // and not of pointers.
        if (gr.sysvar == std::string("NHOM_CLK")) g->lNhom_Clk = "99";
        if (gr.sysvar == std::string("NHOM_CTMT")) g->lNhom_Ctmt = "99";
        if (gr.sysvar == std::string("NHOM_DV")) g->lNhom_Dv = "99";
        if (gr.sysvar == std::string("NHOM_NV")) g->lNhom_Nv = "99";
        (g.get()->*gr.box)->setText("X");
        QzMessageLog::instance().clear();
        // Starts as true so that a table entry whose box matches none of the handlers below fails
        // the test instead of passing unnoticed.
        bool ok = true;
        if (gr.box == &TBKCTFORM::txtMa_Clk) ok = g->txtMa_ClkExit();
        if (gr.box == &TBKCTFORM::txtMa_CTMT) ok = g->txtMa_CTMTExit();
        if (gr.box == &TBKCTFORM::txtMa_Dv) ok = g->txtMa_DvExit();
        if (gr.box == &TBKCTFORM::txtMa_Nv) ok = g->txtMa_NvExit();
        EXPECT_FALSE(ok);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(gr.msg)});
    }

    // Box 3 offers only the codes under box 2's code when its group's parent is box 2's group.
    dm->Cnn.execute("UPDATE DMNH SET STT_ME = '22' WHERE NAM = :NAM AND STT_NH = '11'", {{"NAM", kBookYear}});
    // MA_HIEU1 holds the parent code: 6001 goes under 13 and 6049 under 12, so with 13 in box 2
    // the first is allowed and the second is not.
    dm->Cnn.execute("UPDATE DM SET MA_HIEU1 = '13' WHERE NAM = :NAM AND STT_NH = '11' AND MA_HIEU = '6001'",
                    {{"NAM", kBookYear}});
    dm->Cnn.execute("UPDATE DM SET MA_HIEU1 = '12' WHERE NAM = :NAM AND STT_NH = '11' AND MA_HIEU = '6049'",
                    {{"NAM", kBookYear}});
    // The form is built after the group and its codes are changed, so it starts from the new
    // declarations.
    auto h = listing();
    h->txtTk->setText("661211");
    ASSERT_TRUE(h->txtTkExit(h->txtTk));
    h->txtMa_So2->setText("13");
    ASSERT_TRUE(h->txtMa_SoExit(2));
    h->txtMa_So3->setText("6001");
    QzLookupLog::instance().clear();
    // A valid code is accepted without opening the picker.
    EXPECT_TRUE(h->txtMa_SoExit(3));
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());
    h->txtMa_So3->setText("6049");
    // The answer is queued before the exit call because the picker opens inside it. Cancelling
    // leaves 6049 unaccepted, so the handler returns false.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());
    EXPECT_FALSE(h->txtMa_SoExit(3));
    EXPECT_EQ(QzLookupLog::instance().calls.size(), 1u);

    // F5 opens the picker on a valid code; in a blank posting-voucher box it does nothing.
    QzLookupLog::instance().clear();
    // The box still holds the valid 661211. A picked account has to reach the twin box as well,
    // just like a typed one.
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::pick("1121"));
    h->pressF5(h->txtTk);
    EXPECT_EQ(QzLookupLog::instance().calls.size(), 1u);
    EXPECT_EQ(h->txtTk->text(), "1121");
    EXPECT_EQ(h->txtTk2->text(), "1121");
    QzLookupLog::instance().clear();
    h->txtSo_Ctgs->clear();
    h->pressF5(h->txtSo_Ctgs);
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());
}

TEST_F(VoucherListing, ListingPrintsAndExports)
{
    auto f = listing();
    f->txtTk->setText("1111");
    ASSERT_TRUE(f->txtTkExit(f->txtTk));
    ASSERT_TRUE(f->cmdChap_NhanClick());
    ASSERT_EQ(shown.size(), 1u);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("bkct.pdf");
    ASSERT_TRUE(rpt::exportPdf(shown[0], pdf));
    QProcess p;
    // The "-" sends the text to standard output, and -layout keeps the cells of a printed row on
    // one line. pdftotext must be installed, or the wait below fails.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const fb::Row e = engine("1111");
    // Debits plus credits equal the listing's total as long as no line has 1111 on both sides;
    // such a line would have to be taken off once, as in the tie test above.
    const QString total = QString::number((dec(e["PS_NO"]) + dec(e["PS_CO"])).toInt64());
    QString dotted;
    for (int i = 0; i < total.size(); ++i) {
        // A dot goes in front of a digit when the digits left, itself included, are a multiple of
        // three: in 5001 that is at i = 1 with three left, giving 5.001. The i > 0 test prevents a
        // leading dot for lengths such as 6.
        if (i > 0 && (total.size() - i) % 3 == 0) dotted += '.';
        dotted += total[i];
    }
    for (const QString& s :
         {QStringLiteral("BẢNG KÊ CHỨNG TỪ"), QStringLiteral("Từ ngày 01/01/2024 đến ngày 31/12/2024"),
          QStringLiteral("Tổng cộng"), QStringLiteral("Tài khoản: 1111"), dotted})
        EXPECT_TRUE(text.contains(s)) << s.toStdString();

    // Reopened by LibreOffice, the spreadsheet has its amounts as numbers and its dates as dates.
    const QString xlsx = tmp.filePath("bkct.xlsx");
    ASSERT_TRUE(rpt::exportXlsx(shown[0], xlsx));
    QTemporaryDir out;
    QProcess o;
    // A profile directory of its own keeps this run apart from a LibreOffice already open for the
    // same user. The fods format is plain XML, so cell types can be checked as text.
    o.start("soffice", {"-env:UserInstallation=file://" + out.path() + "/profile", "--headless",
                        "--convert-to", "fods", "--outdir", out.path(), xlsx});
    ASSERT_TRUE(o.waitForFinished(180000));
    QFile f2(out.filePath("bkct.fods"));
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    const QString doc = QString::fromUtf8(f2.readAll());
    // The cell's stored value has no grouping dots, hence total here and not dotted.
    EXPECT_TRUE(doc.contains(QStringLiteral("office:value-type=\"float\" office:value=\"") + total + "\""))
        << total.toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("office:value-type=\"float\" office:value=\"5001\"")));
    // The date of PT005, the 5.001 voucher. The closing quote is left off so that a time part
    // after the date does not matter.
    EXPECT_TRUE(doc.contains(QStringLiteral("office:value-type=\"date\" office:date-value=\"2024-05-07")));
}

TEST_F(VoucherListing, ToolsListingTiesToTheEngine)
{
    const fb::Row e = engine("N005");
    // The report number, the side it lists, and the engine's columns for that side's amount and
    // quantity.
    struct Case {
        int rid;
        qint16 side;
        const char* tien;
        const char* sl;
    } cases[] = {{100001, 1, "PS_NO", "PS_NO_L"}, {100002, 2, "PS_CO", "PS_CO_L"}};
    // Kept outside the loop because the balance check at the end needs the results of both runs.
    fb::Decimal in, out, inL, outL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rid);
        TBKCCDCFORM f;
        f.rId = c.rid;
        f.lLoaiSl = c.side;
        f.ReportTmp = QStringLiteral("BKCCDC.FR3");
        f.txtTitle->setText(QStringLiteral("Bảng kê công cụ, dụng cụ"));
        f.TFMS1->txtTk->setText("N005");
        f.TFTG21->cxRadioGroup1->setItemIndex(3);
        // As with the other boxes, the click handler is called by hand after the item is set, so
        // that the period follows the choice.
        f.TFTG21->cxRadioGroup1Click();
        ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
        EXPECT_EQ(f.qSoLieu.param("CHECKNO").toInt64(), c.side == 1 ? 1 : 0);
        EXPECT_EQ(f.qSoLieu.param("CHECKCO").toInt64(), c.side == 1 ? 0 : 1);
        EXPECT_TRUE(f.qSoLieu.param("PMA_CLK").isNull());
        fb::Decimal t, l;
        for (int r = 0; r < f.qSoLieu.recordCount(); ++r) {
            t += dec(f.qSoLieu.valueAt(r, f.qSoLieu.field("TIEN").index()));
            l += dec(f.qSoLieu.valueAt(r, f.qSoLieu.field("SL").index()));
        }
        EXPECT_TRUE(t == dec(e[c.tien]));
        EXPECT_TRUE(l == dec(e[c.sl]));
        (c.side == 1 ? in : out) = t;
        (c.side == 1 ? inL : outL) = l;
        EXPECT_EQ(f.qSoLieu.valueAt(0, f.qSoLieu.field("TEN_DT").index()).toString(), "Bàn làm việc");
        const QStringList texts = shown.back().texts(0);
        EXPECT_TRUE(texts.contains(QStringLiteral("Tổng cộng")));
        // Just the first 16 characters are compared, up to the space after N005, as more text may
        // follow the account code. value(0) gives an empty string when the report has no such
        // text, so the check fails without an index error.
        EXPECT_EQ(shown.back().textsOf("txtDOITUONG").value(0).left(16), QStringLiteral("Tài khoản: N005 "));
    }
    // Opening plus in minus out must give closing, in money here and in quantity on the next line,
    // where the tools above put 3 in and take 1 out.
    EXPECT_TRUE(dec(e["DU_NO1"]) + in - out == dec(e["DU_NO2"]));
    EXPECT_TRUE(dec(e["DU_NO1_L"]) + inL - outL == dec(e["DU_NO2_L"]));
    // 2 x 1,500,000 for CC01 plus 1 x 12,000,000 for CC02.
    EXPECT_TRUE(in == dec(fb::Value(15'000'000LL)));

    // With no account entered the run is refused with its message.
    TBKCCDCFORM g;
    g.ReportTmp = QStringLiteral("BKCCDC.FR3");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(g.cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Chưa chọn tài khoản cần in"});
}

// --- users of one server ---

class VoucherListingServer : public VoucherListing {
protected:
    // Makes the base set-up write server.txt and pass on the password.
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Comes before the base set-up, which would otherwise start building the data on a server
        // that may not be there.
        VUK_REQUIRE_SERVER();
        VoucherListing::SetUp();
    }
};

TEST_F(VoucherListingServer, TwoUsersListWhileAThirdSavesAVoucher)
{
    // On a local database the rest would not show what several users of a server see, so the test
    // stops here if the server settings were not taken up.
    ASSERT_FALSE(dm->localhost);
    auto second = ctgs::otherUser(dm->Cnn), third = ctgs::otherUser(dm->Cnn);
    const fb::Params year{{"NAM", kBookYear}};
    const char* cash =
        "SELECT COUNT(*) AS N, SUM(TIEN) AS T FROM CTKT_D WHERE NAM = :NAM AND (TK_NO STARTING WITH '1111' "
        "OR TK_CO STARTING WITH '1111')";
    // Taken before the third user writes, as the figures the first listing must still show. The OR
    // counts a line once even if both its accounts match, as the listing does.
    const fb::Row cashBefore = one(cash, year);
    const fb::Row supp =
        one("SELECT COUNT(*) AS N, SUM(TIEN) AS T FROM CTKT_D WHERE NAM = :NAM AND TK_CO STARTING WITH "
            "'3311'",
            year);
    // The third user's voucher on 1111 is saved but not yet committed.
    fb::Transaction t3(*third);
    // The header and the line below go in under this transaction, which stays open until both
    // listings have run.
    t3.start();
    third->execute(
        "INSERT INTO CTKT_H (STT_REC, NAM, MA_CT, SO_CT, NGAY_CT, NGAY_HT, DIEN_GIAI) VALUES "
        "(90, :NAM, 'PT', 'PT090', :D, :D, 'Thu tiền')",
        {{"NAM", kBookYear}, {"D", fb::Value(QDate(kBookYear, 4, 2))}}, &t3);
    third->execute(
        "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, TK_CO, TIEN) VALUES (:NAM, 90, 9001, '1111', "
        "'5111', 70000)",
        year, &t3);
    // Timed from the point where the save is pending, so a listing that waited for it would show
    // up here.
    QElapsedTimer t;
    t.start();
    // The second lists the supplier credits in its own transaction...
    fb::Transaction t2(*second);
    t2.start();
    long long n2 = 0;
    fb::Decimal s2;
    {
        // The 0 and 1 ask for credits without debits, matching the journal count on TK_CO above.
        // The inner block closes the statement before its transaction is committed.
        fb::Statement st(*second,
                         "SELECT TIEN FROM PBKCT(NULL, 0, 1, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, "
                         "'3311', NULL, NULL, "
                         "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                         &t2);
        st.setParam("NAM", kBookYear);
        st.execute();
        while (st.fetch()) {
            ++n2;
            s2 += dec(st.value(0));
        }
    }
    t2.commit();
    // ... and the first lists 1111 through the form.
    auto f = listing();
    f->txtTk->setText("1111");
    ASSERT_TRUE(f->txtTkExit(f->txtTk));
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_LT(t.elapsed(), 30000);  // nobody waited for the open save
    EXPECT_EQ(n2, supp["N"].toInt64());
    EXPECT_TRUE(s2 == dec(supp["T"]));
    // The pending voucher on 1111 must not be in the listing, neither its line nor its 70,000.
    EXPECT_EQ(totals(*f).first, cashBefore["N"].toInt64());
    EXPECT_TRUE(totals(*f).second == dec(cashBefore["T"]));
    // The run must not leave a transaction open: one with an older view of the data could hide the
    // voucher from the next run.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    // Once saved, the next listing has the voucher.
    t3.commit();
    // The same form is run again with its boxes unchanged, so the one extra line and the extra
    // 70,000 come from the commit alone.
    ASSERT_TRUE(f->cmdChap_NhanClick());
    EXPECT_EQ(totals(*f).first, cashBefore["N"].toInt64() + 1);
    EXPECT_TRUE(totals(*f).second == dec(cashBefore["T"]) + dec(fb::Value(70000)));
}

}  // namespace

// The posting-voucher prints, the register, the source-voucher summary and the journal-ledger run as
// a user runs them over the half year of CtgsFixture.h; prepared pages are collected instead of a
// preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/data/Field.h"
#include "platform/fb/Transaction.h"
#include "platform/report/Export.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/CTGSFORMS.h"
#include "reports/statements/CtgsFixture.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

// Drives the report forms without showing them: a test sets the controls, calls the click handler
// and then looks at the form's result tables, its query parameters and the prepared report. SetUp
// builds a data module over the fixture data and installs a preview handler that appends each
// prepared report to shown, one entry per printed part. Because shown grows over a test, later
// steps either clear it or index past the earlier runs. Messages go to a log that is cleared
// before a step whose messages are compared exactly. The last test repeats the journal-ledger
// against a server with three connections.
fb::Decimal dec(const fb::Value& v)
{
    return v.isNull() ? fb::Decimal() : v.toDecimal();
}

// Mirrors the NULL-tolerant overload for expected amounts. Integer literals choose this one, as
// widening an int outranks a conversion through fb::Value.
fb::Decimal dec(qint64 v)
{
    return fb::Value(static_cast<long long>(v)).toDecimal();
}

// Gathers the texts of all pages in page order. On the list itself contains() wants a whole text,
// such as "100,00"; callers looking for part of a text join the list first.
QStringList allTexts(const rpt::PreparedReport& r)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) out << r.texts(p);
    return out;
}

class CtgsReports : public ::testing::Test {
protected:
    // The steps depend on each other: the data module must exist before the fixture can be written
    // through its connection, and the year is set before qDmctgs is opened again to read the new
    // posting vouchers. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
        // The virtual call is made in SetUp and not in a constructor, so the derived class's
        // answer counts. The password and server.txt have to be in place before the data module
        // starts up.
        if (serverMode()) {
            qputenv("VUK_DBA_PASSWORD", serverDbaPassword().toUtf8());
            dir.writeFile(
                "server.txt",
                ("SERVERIP:" + serverHost() + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
        }
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate());
        ctgs::createCtgsFixture(dm->Cnn);
        dm->M_Nam = kBookYear;
        dm->SetPNAM();
        dm->qDmctgs.close();
        dm->qDmctgs.open();
        rpt::Report::setTemplateDir(dir.path() + "/REPORTS");
        // The handler is static and captures this, so TearDown has to remove it; otherwise a later
        // preview would write into a destroyed fixture.
        TBASERPForm::setPreviewHandler(
            [this](TBASERPForm&, const rpt::PreparedReport& r) { shown.push_back(r); });
        // Drops whatever start-up logged, so that a test sees messages of its own steps.
        QzMessageLog::instance().clear();
    }
    void TearDown() override
    {
        TBASERPForm::setPreviewHandler({});
        rpt::Report::setTemplateDir(QString());
    }
    virtual bool serverMode() const { return false; }
    static QStringList messages() { return QzMessageLog::instance().messages(); }
    // The document LibreOffice makes of a file (flat OpenDocument: its cells with their types).
    static QString officeFlat(const QString& file)
    {
        // The temporary directory also holds a private LibreOffice profile, because an instance
        // already running on the default profile could take over the call. The result is read
        // before the directory is removed. A start that fails, a timeout of three minutes or a
        // missing output file gives an empty string, which then fails the caller's contains check.
        QTemporaryDir out;
        QProcess p;
        p.start("soffice", {"-env:UserInstallation=file://" + out.path() + "/profile", "--headless",
                            "--convert-to", "fods", "--outdir", out.path(), file});
        if (!p.waitForFinished(180000)) return {};
        QFile f(out.path() + "/" + QFileInfo(file).completeBaseName() + ".fods");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A print form with the number typed and checked, as the box is left.
    template <class Form>
    std::unique_ptr<Form> print(const QString& so, int rid = 0)
    {
        // Setting the text from code does not leave the box, so the exit handler is called by
        // hand. The check is an EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        auto f = std::make_unique<Form>();
        f->rId = rid;
        f->txtSo_Ctgs->setText(so);
        EXPECT_TRUE(f->txtSo_CtgsExit());
        return f;
    }

    // The body's cells of a cross-tab as row -> column label -> amount.
    static QMap<QString, QMap<QString, fb::Decimal>> cells(const ds::MemTable& t, const QString& rowKey,
                                                           int fixed)
    {
        // Columns before fixed describe the row and are skipped. NULL cells make no entry, so
        // contains() tells an empty cell from a zero. Amounts under the same row key and label are
        // added up, so two vouchers sharing a number would merge here.
        QMap<QString, QMap<QString, fb::Decimal>> out;
        const int k = t.field(rowKey).index();
        for (int r = 0; r < t.recordCount(); ++r)
            for (int c = fixed; c < t.fieldCount(); ++c)
                if (!t.valueAt(r, c).isNull())
                    out[t.valueAt(r, k).toString()][t.field(c).label()] += dec(t.valueAt(r, c));
        return out;
    }

    // The data module is destroyed before dir, which holds the files it works on; keep this order
    // of declaration.
    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    std::vector<rpt::PreparedReport> shown;
};

// Posting voucher 01 has four lines in three source vouchers: 1,000,000 + 500,000 for PC001,
// 2,000,000 for PC002 and 300,000 for PC003, together 3,800,000. Account 3311 gets 500,000 +
// 2,000,000 = 2,500,000.
TEST_F(CtgsReports, PostingVoucherPrintHasARowPerSourceVoucher)
{
    auto f = print<TInctgs1Form>("01", 10041);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    // Three vouchers; the first has two counter-accounts under one description.
    ASSERT_EQ(f->mKetQua.recordCount(), 3);
    const auto c = cells(f->mKetQua, "SO_CT", 5);
    EXPECT_TRUE(c["PC001"]["661211"] == dec(1'000'000));
    EXPECT_TRUE(c["PC001"]["3311"] == dec(500'000));
    EXPECT_FALSE(c["PC001"].contains("312"));  // no amount: an empty cell, not 0
    EXPECT_TRUE(c["PC002"]["3311"] == dec(2'000'000));
    EXPECT_TRUE(c["PC003"]["312"] == dec(300'000));
    // Five descriptive columns come first, then one per counter-account in the order of the codes
    // as text, so 312 stands before 3311. The totals row shares these positions, which is why its
    // column 6 is 3311.
    EXPECT_EQ(f->mKetQua.field(5).label(), "312");
    EXPECT_EQ(f->mKetQua.field(6).label(), "3311");
    EXPECT_EQ(f->mKetQua.field(7).label(), "661211");
    EXPECT_TRUE(dec(f->mTongps.valueAt(0, f->mTongps.field("TIEN").index())) == dec(3'800'000));
    EXPECT_TRUE(dec(f->mTongps.valueAt(0, 6)) == dec(2'500'000));
    const QStringList t = allTexts(shown[0]);
    for (const char* s : {"BẢNG KÊ CHỨNG TỪ GHI SỔ SỐ 01", "Kèm theo 3 chứng từ gốc", "3.800.000",
                          "2.500.000", "Tài khoản Nợ", "Chi hội nghị và trả nợ"})
        EXPECT_TRUE(t.join("\n").contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(shown[0].textsOf("txtTK").value(0).startsWith(QStringLiteral("Tài khoản Có")));
    EXPECT_TRUE(shown[0].textsOf("txtTK").value(0).contains(QStringLiteral("1111")));

    // Kind 2: no count of source vouchers.
    shown.clear();
    auto g = print<TInctgs1Form>("01", 10046);
    g->lLOAI_BC = 2;
    ASSERT_TRUE(g->cmdChap_NhanClick());
    EXPECT_FALSE(allTexts(shown[0]).join("\n").contains(QStringLiteral("Kèm theo")));

    // Two vouchers numbered "001" of two types stay two rows.
    auto h = print<TInctgs1Form>("03", 10041);
    ASSERT_TRUE(h->cmdChap_NhanClick());
    EXPECT_EQ(h->mKetQua.recordCount(), 2);
}

TEST_F(CtgsReports, PrintPartsFollowTheSlots)
{
    // Nine counter-accounts under one posting voucher: 4 + 4 + 1 and 3 + 3 + 3.
    ctgs::addCtgs(dm->Cnn, "99", QDate(kBookYear, 6, 30), "Ghi Có 1111 nhiều tài khoản", "C", "1111");
    // Given out of order on purpose of the check below: sorted as text the codes are 1121, 152,
    // 2411, 312, then 3311, 3318, 661211, 661212, and 661221 is left alone on the third part.
    const char* tk[] = {"312", "3311", "661211", "661212", "661221", "1121", "152", "2411", "3318"};
    std::vector<ctgs::Ln> lines;
    for (const char* a : tk) lines.push_back({a, "1111", 10'000});
    ctgs::addCt(dm->Cnn, 90, "PC", "PC090", QDate(kBookYear, 6, 30), QDate(kBookYear, 6, 30), "99",
                "Chi nhiều khoản", lines);
    // The query was opened in SetUp, so it has to be opened again before posting voucher 99 can be
    // found among its rows.
    dm->qDmctgs.close();
    dm->qDmctgs.open();
    auto f = print<TInctgs1Form>("99", 10041);
    ASSERT_TRUE(f->cmdChap_NhanClick());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].textsOf("RH1"), QStringList{"661221"});
    shown.clear();
    auto g = print<TInctgs1XForm>("99", 10044);
    ASSERT_TRUE(g->cmdChap_NhanClick());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(g->mChiTieu.fieldCount(), 6);
    // The arguments are all columns, the fixed ones, the slots of the first part and the slots of
    // each later part. Here 15 - 6 leaves 9 columns, or 3 + 3 + 3.
    EXPECT_EQ(TBASERPForm::crossParts(6 + 9, 6, 3, 3), 3);
}

TEST_F(CtgsReports, PostingVoucherByLinesAndTotals)
{
    auto f = print<TInctgs2Form>("01", 10042);
    f->rTitle = QStringLiteral("Chứng từ ghi sổ");
    f->ReportTmp = QStringLiteral("INCTGS2.FR3");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The form takes the account from the posting voucher itself; the test typed just the number.
    EXPECT_EQ(f->qKetQua.param("PTK").toString(), "1111");
    const QString dt = shown.at(0).textsOf("txtDOITUONG").join("\n");
    EXPECT_TRUE(dt.contains(QStringLiteral("Số: 01 - Ghi Có 1111"))) << dt.toStdString();
    EXPECT_TRUE(dt.contains(QStringLiteral("Ngày 31 tháng 3 năm 2024")));
    // Source vouchers are counted, not the four grouped lines.
    EXPECT_TRUE(dt.contains(QStringLiteral("Kèm theo 3 chứng từ gốc")));
    EXPECT_TRUE(shown[0].textsOf("txtCONG").contains(QStringLiteral("3.800.000")));

    auto g = print<TTONGCTGSForm>("01", 10051);
    g->ReportTmp = QStringLiteral("TONGCTGS.FR3");
    ASSERT_TRUE(g->cmdChap_NhanClick());
    ASSERT_EQ(g->mKetQua.recordCount(), 3);
    EXPECT_EQ(g->recc(), 3);
    EXPECT_EQ(g->rp.variable("VTK").toString(), "1111");
    EXPECT_EQ(g->rp.variable("VNOCO").toString(), "C");
    // Index 1 is the print of the totals form, since shown still holds the one by lines from
    // before.
    EXPECT_TRUE(
        shown.at(1).textsOf("txtDOITUONG").join("\n").contains(QStringLiteral("Kèm theo 3 chứng từ gốc")));
    // A quote in the side reaches the report as one text.
    g->vNoCo = QStringLiteral("C'N");
    ASSERT_TRUE(g->cmdChap_NhanClick());
    EXPECT_EQ(g->rp.variable("VNOCO").toString(), "C'N");

    // The foreign-currency totals print.
    auto h = print<TTONGCTGSForm>("04", 10052);
    h->ReportTmp = QStringLiteral("TONGCTGSNT.FR3");
    ASSERT_TRUE(h->cmdChap_NhanClick());
    EXPECT_TRUE(allTexts(shown.back()).contains(QStringLiteral("100,00")));

    // An empty number is refused; a posting voucher without lines prints nothing.
    auto e = std::make_unique<TInctgs2Form>();
    e->ReportTmp = QStringLiteral("INCTGS2.FR3");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(e->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Chưa vào số chứng từ ghi sổ"});
    ctgs::addCtgs(dm->Cnn, "77", QDate(kBookYear, 6, 30), "Trống", "N", "1111");
    dm->qDmctgs.close();
    dm->qDmctgs.open();
    // Remembers how many reports were shown, as the list is not cleared here; an unchanged size
    // proves that the empty posting voucher opened no preview.
    const size_t before = shown.size();
    auto empty = print<TTONGCTGSForm>("77", 10051);
    empty->ReportTmp = QStringLiteral("TONGCTGS.FR3");
    QzMessageLog::instance().clear();
    EXPECT_FALSE(empty->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_EQ(shown.size(), before);
}

TEST_F(CtgsReports, RegisterByDateAndByNumber)
{
    TSoDkCTGSForm f;
    f.rTitle = QStringLiteral("Sổ đăng ký chứng từ ghi sổ");
    f.ReportTmp = QStringLiteral("SODKCTGS.FR3");
    // The index picks the kind of period: 0 months, 1 quarters, 3 the year. The click handler is
    // called after each change so that the panel follows the choice.
    f.TFTG21->cxRadioGroup1->setItemIndex(0);  // months
    f.TFTG21->cxRadioGroup1Click();
    f.TFTG21->spnThang1->setValue(1);
    f.TFTG21->spnThang2->setValue(6);
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    auto column = [&](const char* name) {
        QStringList out;
        const int k = f.qKetQua.field(QLatin1String(name)).index();
        for (int r = 0; r < f.qKetQua.recordCount(); ++r) out << f.qKetQua.valueAt(r, k).toString();
        return out;
    };
    // The default order compares the numbers as text, which puts "10" before "9". Option 1 below
    // orders them by value and swaps the two.
    EXPECT_EQ(column("SO_CTGS"), (QStringList{"01", "02", "03", "04", "10", "9"}));
    EXPECT_TRUE(f.qKetQua.param("PMA_CLK").isNull());
    EXPECT_EQ(f.qKetQua.param("PTKNB").toInt64(), 0);
    // These positions are looked up once and used again after later runs, so they rely on the
    // register returning the same columns each time.
    const int tien = f.qKetQua.field("TIEN").index(), recc = f.qKetQua.field("RECC").index();
    // 01: its account's turnover over the filed lines; 02 with its line posted on 01/04.
    EXPECT_TRUE(dec(f.qKetQua.valueAt(0, tien)) == dec(3'800'000));
    EXPECT_EQ(f.qKetQua.valueAt(0, recc).toInt64(), 3);
    // Posting voucher 02 has 10,000,000 in the first quarter and 600,000 posted on 01/04. The
    // quarter runs further down show these two parts separately.
    EXPECT_TRUE(dec(f.qKetQua.valueAt(1, tien)) == dec(10'600'000));
    EXPECT_TRUE(allTexts(shown.at(0)).contains(QStringLiteral("Tổng cộng")));
    EXPECT_EQ(shown[0].textsOf("txtDOITUONG"), QStringList{"Từ tháng 01 đến tháng 06 năm 2024"});
    {
        // Reopened by LibreOffice, the spreadsheet has 01's amount as a number cell, not a text.
        QTemporaryDir tmp;
        const QString xlsx = tmp.filePath("SODKCTGS.xlsx");
        ASSERT_TRUE(rpt::exportXlsx(shown[0], xlsx));
        const QString doc = officeFlat(xlsx);
        EXPECT_TRUE(doc.contains(QStringLiteral("office:value-type=\"float\" office:value=\"3800000\"")))
            << doc.toStdString();
        EXPECT_FALSE(doc.contains(QStringLiteral(">3.800.000</text:p>")));
    }

    f.opSapXep->setItemIndex(1);
    f.chkNgoaiBang->setChecked(true);
    ASSERT_TRUE(f.cmdChap_NhanClick());
    EXPECT_EQ(f.qKetQua.param("PSAPXEP").toInt64(), 1);
    EXPECT_EQ(f.qKetQua.param("PTKNB").toInt64(), 1);
    EXPECT_EQ(column("SO_CTGS"), (QStringList{"01", "02", "03", "04", "9", "10"}));

    // A posting voucher straddling two quarters shows each quarter's part.
    f.TFTG21->cxRadioGroup1->setItemIndex(1);
    f.TFTG21->cxRadioGroup1Click();
    f.TFTG21->spnQui->setValue(1);
    ASSERT_TRUE(f.cmdChap_NhanClick());
    EXPECT_TRUE(dec(f.qKetQua.valueAt(1, tien)) == dec(10'000'000));
    f.TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(f.cmdChap_NhanClick());
    // In the second quarter 01 drops out, as its lines were all posted in the first, so 02 moves
    // from row 1 to row 0.
    EXPECT_EQ(column("SO_CTGS").value(0), "02");
    EXPECT_TRUE(dec(f.qKetQua.valueAt(0, tien)) == dec(600'000));

    // Quarter 4 is empty: the message, no preview.
    const size_t before = shown.size();
    f.TFTG21->spnQui->setValue(4);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.cmdChap_NhanClick());
    // The dates show that the empty result comes from the right period, 1 October to 31 December,
    // and not from a wrong range.
    EXPECT_EQ(f.qKetQua.param("PNGAY1").toDate(), QDate(kBookYear, 10, 1));
    EXPECT_EQ(f.qKetQua.param("PNGAY2").toDate(), QDate(kBookYear, 12, 31));
    EXPECT_EQ(f.TFTG21->lTieuDe2, "Quí 4 năm 2024");
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_EQ(shown.size(), before);
}

TEST_F(CtgsReports, SourceVoucherSummaryOfCashCredits)
{
    TBTHCTGOCFORM f;
    f.rId = 10440;
    // Debit off and credit on: the summary lists the vouchers that credit the chosen account and
    // spreads them over the accounts debited.
    f.lCheckNo = 0;
    f.lCheckCo = 1;
    f.ReportTmp = QStringLiteral("BTHCTGOCT.FR3");
    f.ReportTmp2 = QStringLiteral("BTHCTGOCT2.FR3");
    f.txtTitle->setText(QStringLiteral("Bảng tổng hợp chứng từ gốc ghi Có tài khoản tiền mặt"));
    f.TFMS1->txtTk->setText("1111");
    f.TFMS1->refreshObject();
    f.TFTG21->cxRadioGroup1->setItemIndex(3);  // the year
    f.TFTG21->cxRadioGroup1Click();
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Six lines credit 1111 in the half year, and PC001 holds two of them, so five vouchers
    // remain. Seven descriptive columns precede the accounts in this report.
    EXPECT_EQ(f.mKetQua.recordCount(), 5);
    const auto c = cells(f.mKetQua, "SO_CT", 7);
    EXPECT_TRUE(c["PC001"]["661211"] == dec(1'000'000));
    EXPECT_TRUE(c["PC001"]["3311"] == dec(500'000));
    // The total is the engine's credit turnover of the account.
    const auto e = *dm->Cnn.selectOne(
        "SELECT PS_CO FROM PDU1TK(NULL, :NAM, NULL, NULL, NULL, NULL, NULL, NULL, '1111', NULL, "
        "NULL, NULL, NULL)",
        {{"NAM", kBookYear}});
    EXPECT_TRUE(dec(f.mTongps.valueAt(0, f.mTongps.field("TIEN").index())) == dec(e["PS_CO"]));
    fb::Decimal rows;
    for (int r = 0; r < f.mKetQua.recordCount(); ++r)
        rows += dec(f.mKetQua.valueAt(r, f.mKetQua.field("TIEN").index()));
    EXPECT_TRUE(rows == dec(3'930'000));
    EXPECT_EQ(shown.at(0).textsOf("txtTK"), QStringList{"Ghi Có tài khoản 1111"});
    EXPECT_EQ(shown[0].textsOf("txtTK_DU"), QStringList{"Ghi Nợ các tài khoản"});
    EXPECT_TRUE(f.qKetQua.param("PMA_CLK").isNull());

    // 10130: both headings in one memo.
    f.rId = 10130;
    f.ReportTmp = QStringLiteral("BTHCTGOC.FR3");
    f.ReportTmp2 = QStringLiteral("BTHCTGOC2.FR3");
    ASSERT_TRUE(f.cmdChap_NhanClick());
    const QString both = shown.back().textsOf("txtTK_DU").join("\n");
    EXPECT_GE(both.indexOf(QStringLiteral("Ghi Nợ các tài khoản")), 0) << both.toStdString();
    EXPECT_GT(both.indexOf(QStringLiteral("Ghi Nợ các tài khoản")),
              both.indexOf(QStringLiteral("Ghi Có tài khoản 1111")));
    // Needed beside the order check above, because indexOf returns -1 for a missing text and any
    // found position would be greater than that.
    EXPECT_GE(both.indexOf(QStringLiteral("Ghi Có tài khoản 1111")), 0);

    // 17 counter-accounts make two parts (6 + 11), an 18th a third.
    EXPECT_EQ(TBASERPForm::crossParts(7 + 17, 7, 6, 11), 2);
    EXPECT_EQ(TBASERPForm::crossParts(7 + 18, 7, 6, 11), 3);
    QzMessageLog::instance().clear();
    f.TFMS1->txtTk->clear();
    EXPECT_FALSE(f.cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Chưa chọn tài khoản"});
}

TEST_F(CtgsReports, JournalLedgerAddsUpToItsTotals)
{
    TNKSCFORM f;
    f.rId = 10141;
    f.ReportTmp = QStringLiteral("NKSC.FR3");
    f.ReportTmp2 = QStringLiteral("NKSC2.FR3");
    f.txtTitle->setText(QStringLiteral("Nhật ký - Sổ cái"));
    f.TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(f.pKetQua.param("PTKNB").toInt64() == 0);
    const ds::MemTable& t = f.mKetQua;
    // Eight descriptive columns, then two per account, debit before credit. The loops below that
    // step by 2 or read c + 1 depend on this pairing.
    const int fixed = 8;
    // Every column adds up to its turnover row.
    for (int c = fixed; c < t.fieldCount(); ++c) {
        fb::Decimal sum;
        for (int r = 0; r < t.recordCount(); ++r) sum += dec(t.valueAt(r, c));
        EXPECT_TRUE(sum == dec(f.mTongps.valueAt(0, c))) << t.field(c).label().toStdString() << " " << c;
    }
    // Rows: the posting vouchers with lines in the quarter, the unfiled voucher last with no number.
    QStringList nums, tks;
    for (int r = 0; r < t.recordCount(); ++r) {
        nums << t.valueAt(r, t.field("SO_CTGS").index()).toString();
        tks << t.valueAt(r, t.field("TKS").index()).toString();
    }
    EXPECT_EQ(nums, (QStringList{"02", "03", "04", "10", "9", ""}));
    EXPECT_EQ(tks.last(), "Ghi Nợ TK:661");
    // The list of counter-accounts is compared as the procedure builds it, with the separator left
    // at its end.
    EXPECT_EQ(t.valueAt(0, t.field("TK_DUS").index()).toString(), "461, ");
    // Off-balance accounts are left out unticked; 331 shows both balances.
    QStringList labels;
    for (int c = fixed; c < t.fieldCount(); ++c) labels << t.field(c).label();
    EXPECT_FALSE(labels.contains("N008"));
    // A label that is not found gives -1 + 8 = 7, which the ASSERT catches before a descriptive
    // column is read as an amount. The match is the debit column of 331, with the credit column
    // next to it.
    const int c331 = labels.indexOf("331") + fixed;
    ASSERT_GE(c331, fixed);
    EXPECT_TRUE(dec(f.mDuDau.valueAt(0, c331)) == dec(2'300'000));
    EXPECT_TRUE(dec(f.mDuDau.valueAt(0, c331 + 1)) == dec(500'000));
    EXPECT_TRUE(dec(f.mDuCuoi.valueAt(0, c331 + 1)) == dec(1'120'000));
    const int c111 = labels.indexOf("111") + fixed;
    EXPECT_TRUE(dec(f.mTongLk.valueAt(0, c111)) == dec(13'000'000));
    // Unticked: debits = credits = the amounts of the rows.
    fb::Decimal no, co, tien;
    for (int c = fixed; c < t.fieldCount(); c += 2) {
        no += dec(f.mTongps.valueAt(0, c));
        co += dec(f.mTongps.valueAt(0, c + 1));
    }
    for (int r = 0; r < t.recordCount(); ++r) tien += dec(t.valueAt(r, t.field("TIEN").index()));
    EXPECT_TRUE(no == co);
    EXPECT_TRUE(no == tien);
    EXPECT_TRUE(tien == dec(4'480'000));

    // Ticked: the off-balance account has its columns; by number "9" comes before "10".
    shown.clear();
    f.chkNgoaiBang->setChecked(true);
    f.opSapXep->setItemIndex(1);
    ASSERT_TRUE(f.cmdChap_NhanClick());
    // Ticked, this form passes NULL for no restriction, where the register passes 1.
    EXPECT_TRUE(f.pKetQua.param("PTKNB").isNull());
    QStringList labels2;
    for (int c = fixed; c < f.mKetQua.fieldCount(); ++c) labels2 << f.mKetQua.field(c).label();
    EXPECT_TRUE(labels2.contains("N008"));
    QStringList nums2;
    for (int r = 0; r < f.mKetQua.recordCount(); ++r)
        nums2 << f.mKetQua.valueAt(r, f.mKetQua.field("SO_CTGS").index()).toString();
    EXPECT_EQ(nums2, (QStringList{"02", "03", "04", "9", "10", ""}));
    // 2 + 10 + 10 ... slots: as many parts as the columns need.
    EXPECT_EQ(int(shown.size()), TBASERPForm::crossParts(f.mKetQua.fieldCount(), 8, 2, 10));

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("nksc.pdf");
    ASSERT_TRUE(rpt::exportPdf(shown[0], pdf));
    QProcess p;
    // The lone dash sends the text to standard output, where it can be read without another file.
    // Just the first part is exported, and 31,200,000 is the opening debit of 111 there.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"NHẬT KÝ - SỔ CÁI", "Số dư đầu kỳ", "Cộng phát sinh", "Lũy kế từ đầu năm",
                          "Số dư cuối kỳ", "31.200.000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST_F(CtgsReports, AFailingProcedureShowsOneErrorAndNoPreview)
{
    dm->Cnn.execute("CREATE EXCEPTION E_THU 'Lỗi thử'");
    // Replaces the register's procedure with one that raises the exception as soon as it runs. The
    // parameters stay, so the form can still make its call. SUSPEND is never reached, but Firebird
    // needs it in the body to let the procedure be selected from.
    dm->Cnn.execute(
        "CREATE OR ALTER PROCEDURE PSODKCTGS (PMA_DV2 VARCHAR(20), PNAM INTEGER, PNGAY1 DATE, PNGAY2 DATE, "
        "PMA_CLK VARCHAR(20), PTKNB INTEGER, PSAPXEP INTEGER) RETURNS (SO_CTGS VARCHAR(10), TIEN "
        "NUMERIC(18,4)) "
        "AS BEGIN EXCEPTION E_THU; SUSPEND; END");
    TSoDkCTGSForm f;
    f.ReportTmp = QStringLiteral("SODKCTGS.FR3");
    f.TFMS21->txtMa_Clk->setText(QStringLiteral("X1"));
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1);
    EXPECT_TRUE(shown.empty());
    // After the failure the connection must not keep a transaction open, and the filter the user
    // typed has to survive for another try.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f.TFMS21->txtMa_Clk->text(), "X1");
}

// --- two users of one server ---

class CtgsReportsServer : public CtgsReports {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // Stands before the base SetUp, which in server mode already asks for the server's host
        // and password.
        VUK_REQUIRE_SERVER();
        CtgsReports::SetUp();
    }
};

// Three connections fill the same work table at overlapping times, and each must read back just
// its own rows. The order matters: the second user's rows are written before the others run and
// counted again after them.
TEST_F(CtgsReportsServer, TwoUsersRunTheJournalLedgerForTwoQuartersBesideACashBook)
{
    ASSERT_FALSE(dm->localhost);
    auto second = ctgs::otherUser(dm->Cnn), third = ctgs::otherUser(dm->Cnn);
    const fb::Params q1{{"NAM", kBookYear},
                        {"D1", fb::Value(QDate(kBookYear, 1, 1))},
                        {"D2", fb::Value(QDate(kBookYear, 3, 31))}};
    // Selecting RTEST is what runs the procedure; the rows it leaves in TMPNKSC are then read by
    // the second query, which therefore has to use the same transaction.
    const char* nksc = "SELECT RTEST FROM PNKSC(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, 0)";
    const char* sum = "SELECT COUNT(*) AS N, SUM(TIEN) AS T FROM TMPNKSC";
    // The second user's first quarter alone, then again with its transaction kept open.
    fb::Transaction alone(*second);
    alone.start();
    second->selectOne(nksc, q1, &alone);
    const fb::Row want = *second->selectOne(sum, {}, &alone);
    alone.commit();
    // An empty reference would make the later comparison pass without proving anything.
    ASSERT_GT(want["N"].toInt64(), 0);
    fb::Transaction tr(*second);
    tr.start();
    second->selectOne(nksc, q1, &tr);
    // A third runs the cash book by posting voucher meanwhile, on the same work table.
    fb::Transaction t3(*third);
    t3.start();
    third->selectOne("SELECT RTEST FROM PSOCAICTGS(NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, '1111')",
                     {{"NAM", kBookYear},
                      {"D1", fb::Value(QDate(kBookYear, 1, 1))},
                      {"D2", fb::Value(QDate(kBookYear, 6, 30))}},
                     &t3);
    // The first user's second quarter through the form.
    TNKSCFORM f;
    f.rId = 10141;
    f.ReportTmp = QStringLiteral("NKSC.FR3");
    f.ReportTmp2 = QStringLiteral("NKSC2.FR3");
    f.TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    fb::Decimal tien;
    for (int r = 0; r < f.mKetQua.recordCount(); ++r)
        tien += dec(f.mKetQua.valueAt(r, f.mKetQua.field("TIEN").index()));
    EXPECT_TRUE(tien == dec(4'480'000)) << tien.toString().toStdString();
    // Each still sees its own rows.
    const fb::Row again = *second->selectOne(sum, {}, &tr);
    EXPECT_EQ(again["N"].toInt64(), want["N"].toInt64());
    EXPECT_TRUE(dec(again["T"]) == dec(want["T"]));
    // N counts all rows the third user sees and K those on 1111, the account of its cash book.
    // Equal counts mean that no row of another account, such as the journal-ledger would bring, is
    // mixed in.
    const fb::Row cash = *third->selectOne(
        "SELECT COUNT(*) AS N, COUNT(CASE WHEN TK STARTING WITH '1111' THEN 1 END) AS K FROM TMPNKSC", {},
        &t3);
    EXPECT_GT(cash["N"].toInt64(), 0);
    EXPECT_EQ(cash["K"].toInt64(), cash["N"].toInt64());
    // The two transactions are ended after the last read, since the test is about rows held while
    // all of them are open.
    tr.commit();
    t3.commit();
}

}  // namespace

/*
 * Prints small vouchers and checks which documents come out, in what order and with what text.
 * Most tests build a voucher with voucher() and pass its key to print(), which opens it in the
 * form and runs the print command with a Recorder as output. The Recorder answers the questions
 * about copies and the budget form, and keeps the text of each document. Fields of mThamSo have to
 * be read in print()'s after callback, while the TCtktPrint still exists. The Esc test uses the
 * real PrintOutput instead, and the server test calls the procedure PINGR directly.
 */
#include <QCheckBox>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <functional>

#include "VoucherFixture.h"
#include "controls/QZInpuBox.h"
#include "platform/docs/RtfReader.h"
#include "platform/fb/ScriptRunner.h"
#include "platform/fb/Transaction.h"
#include "platform/report/Report.h"
#include "vouchers/print/ChonInGRFORM.h"
#include "vouchers/print/VoucherPrint.h"

using namespace vuk::vouchers;

namespace {

// Answers the print's windows and keeps what each document showed.
struct Recorder : PrintOutput {
    // What is kept of one document. It is copied out while show() runs, because a merged file is
    // deleted before show() returns.
    struct Shown {
        QString routine;
        int kind = 0;
        QString templateName;
        int pages = 0;
        QStringList texts;      // every text of a report, the text of a document
        docs::RtfDocument doc;  // a merged document read back
        QByteArray raw;
    };
    // The answer to each question about copies. "0" stands for a user who wants none, a null
    // string for a cancelled box; the print treats the two differently.
    QString copies = QStringLiteral("2");
    QStringList asked;
    // By default the budget form is accepted with the settings it opens with. A test replaces this
    // to set choices or to return false for Cancel.
    std::function<bool(TChonInGRFORM&)> choose = [](TChonInGRFORM&) { return true; };
    std::vector<Shown> shown;
    // Empty means keep nothing. Otherwise the first entry is the folder for the copies.
    QStringList keepFiles;  // merged files copied here for LibreOffice

    QString askCopies(const QString& caption, const QString& preset) override
    {
        asked << caption + "/" + preset;
        return copies;
    }
    bool chooseBudgetForm(TChonInGRFORM& form) override { return choose(form); }
    void show(const PrintedDocument& d) override
    {
        Shown s{d.routine, d.kind, d.templateName};
        // A document comes either as a prepared report or as a merged file on disk. Copies of a
        // report show up as further pages, so its texts repeat once per copy.
        if (d.report) {
            const rpt::PreparedReport& p = d.report->prepared();
            s.pages = p.pageCount();
            for (int i = 0; i < p.pageCount(); ++i) s.texts += p.texts(i);
        } else {
            QFile f(d.file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << d.file.toStdString();
            s.raw = f.readAll();
            QString err;
            // Reading the file back also checks that merging left well-formed RTF, since a parse
            // error fails the test with the template's name.
            EXPECT_TRUE(docs::readRtf(s.raw, &s.doc, &err))
                << d.templateName.toStdString() << ": " << err.toStdString();
            s.texts << s.doc.text;
            // The file name must be T, nineteen more capitals and .rtf. The pattern is anchored at
            // both ends, so a longer name or a digit fails.
            EXPECT_TRUE(QFileInfo(d.file).fileName().contains(QRegularExpression("^T[A-Z]{19}\\.rtf$")))
                << d.file.toStdString();
            // The copy has to be made before the removal below. It keeps the file's own name, so
            // several documents can share one folder.
            if (!keepFiles.isEmpty()) QFile::copy(d.file, keepFiles[0] + "/" + QFileInfo(d.file).fileName());
            f.close();
            QFile::remove(d.file);  // as the viewer does
        }
        shown.push_back(std::move(s));
    }
    // One line per document, such as "PrintCashSlip 1 PHIEUTHU.FR3". Comparing the whole list
    // checks the order of printing as well as the choice of templates.
    QStringList order() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << QString("%1 %2 %3").arg(s.routine).arg(s.kind).arg(s.templateName);
        return out;
    }
};

class PrintTest : public vuk::test::VoucherTest {
protected:
    void SetUp() override
    {
        // The base class comes first: the steps below need its folder, its database and dm.
        VoucherTest::SetUp();
        for (const char* sub : {"REPORTS", "XLS"}) {
            QDir src(QStringLiteral(VUK_SOURCE_DIR "/") + sub);
            // a folder of its own in place of the link to the built one: the cases remove templates
            QFile::remove(dir.file(sub));
            // Removing a link deletes the link and not the folder behind it, so the built
            // templates stay as they are while the tests work on these copies.
            QDir().mkpath(dir.file(sub));
            for (const QString& f : src.entryList(QDir::Files))
                QFile::copy(src.filePath(f), dir.file(QString(sub) + "/" + f));
        }
        // The directory is set for the report class as a whole, so it is pointed at this test's
        // copies each time.
        rpt::Report::setTemplateDir(dir.file("REPORTS"));
        setSysvar("M_TEN_CQ2", "Trường Tiểu học Đông Á");
        setSysvar("MSDVSDNS", "1234567");
        setSysvar("TEN_KTT", "Nguyễn Thị Kế");
        // K keeps the payment request out of the print. Cases that expect one set C.
        setSysvar("INPHIEUTT", "K");
        dm->M_HO_TEN = QStringLiteral("Lê Văn Lập");
    }
    // This is a plain UPDATE: a name that has no row for the year changes nothing and raises no
    // error.
    void setSysvar(const QString& name, const QString& value)
    {
        sql("UPDATE SYSVAR SET VARVALUE = :V WHERE NAM = :Y AND NAME = :N",
            {{"V", fb::Value(value)}, {"Y", fb::Value(year)}, {"N", fb::Value(name)}});
    }
    // A voucher of lines "TK_NO;TK_CO;TIEN" plus extra columns given as "COL=value" parts.
    qint64 voucher(const QStringList& lines, const QString& ongBa = QString::fromUtf8("Trần Văn Bình"))
    {
        QStringList basic;
        // addVoucher gets the first three parts of each line. The "COL=value" parts are written
        // afterwards, row by row.
        for (const QString& l : lines) basic << l.section(u';', 0, 2);
        const qint64 key = addVoucher("PT", "PT01", QDate(year, 3, 5), basic);
        sql("UPDATE CTKT_H SET ONG_BA = :O, DIEN_GIAI = :D, NGAY_CT = :N WHERE STT_REC = :K",
            {{"O", fb::Value(ongBa)},
             {"D", fb::Value(QString::fromUtf8("Chi hoạt động"))},
             {"N", fb::Value(QDate(year, 3, 5))},
             {"K", fb::Value(static_cast<long long>(key))}});
        ds::Query rows(dm->Cnn);
        // Rows are paired with the given lines by position, so they must come back in the order in
        // which they were added. Without the ORDER BY, a detail could land on the wrong line.
        rows.setSql("SELECT STT_REC0 FROM CTKT_D WHERE STT_REC = :K ORDER BY STT_REC0");
        rows.setParam("K", fb::Value(static_cast<long long>(key)));
        rows.open();
        int i = 0;
        for (rows.first(); !rows.eof(); rows.next(), ++i) {
            const QStringList parts = lines[i].split(u';');
            for (int p = 3; p < parts.size(); ++p) {
                // The value is everything after the first '=', so it may itself contain that sign.
                const QString col = parts[p].section(u'=', 0, 0), val = parts[p].section(u'=', 1);
                // A column name cannot be a parameter, so it goes into the statement's text, while
                // the value is bound. Values are passed as text for number columns too, so write
                // SL=1000.5 with a point.
                sql(QString("UPDATE CTKT_D SET %1 = :V WHERE STT_REC0 = :R").arg(col),
                    {{"V", fb::Value(val)}, {"R", fb::Value(rows.field(0).asInt64())}});
            }
        }
        return key;
    }
    // Opens the voucher in the form and prints it.
    Recorder print(qint64 key, const std::function<void(Recorder&)>& setup = {},
                   const std::function<void(TCtktPrint&)>& after = {})
    {
        auto f = openForm();
        EXPECT_TRUE(f->LoadVouchers("STT_REC = :K", {{"K", fb::Value(static_cast<long long>(key))}}));
        Recorder r;
        // setup runs before the print so that its answers are in place when the first question
        // comes.
        if (setup) setup(r);
        TCtktPrint p(*f, r);
        p.DBQZNavigator1BtnPrint();
        // after runs while p is alive. Once print() returns, just the Recorder is left, and the
        // fields of mThamSo can no longer be read.
        if (after) after(p);
        return r;
    }
    static QString all(const Recorder::Shown& s) { return s.texts.join("\n"); }
};

}  // namespace

TEST_F(PrintTest, DocumentsFollowTheAccounts)
{
    // One voucher may call for several documents. With 1111 debited in one line and credited in
    // another, both the receipt (kind 1) and the payment slip (kind 2) are expected, in that
    // order.
    struct Case {
        QStringList lines;
        bool cap1;
        QString inPhieuTT;
        // Empty means that nothing prints, and then the test expects the message saying so. The
        // treasury forms show how kinds follow the sides: 1111 against 1121 gives kind 1, 331
        // against 1121 kind 2, and 1121 against 1111 kind 3.
        QStringList expected;
    } cases[] = {
        {{"1111;5111;100", "6612;1111;50"},
         false,
         "K",
         {"PrintCashSlip 1 PHIEUTHU.FR3", "PrintCashSlip 2 PHIEUCHI.FR3"}},
        {{"1111;1121;1000"}, false, "K", {"PrintCashSlip 1 PHIEUTHU.FR3", "PrintTreasuryForm 1 C409KB.RTF"}},
        {{"331;1121;5000", "1111;1121;10"},
         false,
         "K",
         {"PrintCashSlip 1 PHIEUTHU.FR3", "PrintTreasuryForm 1 C409KB.RTF",
          "PrintTreasuryForm 2 C402KBA1.RTF"}},
        {{"1121;1111;100"}, false, "K", {"PrintCashSlip 2 PHIEUCHI.FR3", "PrintTreasuryForm 3 C409KB.RTF"}},
        // foreign-currency forms only in level-I mode
        {{"331;1122;10;TIEN_NT=1"}, false, "K", {}},
        {{"331;1122;10;TIEN_NT=1", "1111;1122;5;TIEN_NT=1"},
         true,
         "K",
         {"PrintCashSlip 1 PHIEUTHU.FR3", "PrintTreasuryFormX 1 C409KBX.RTF",
          "PrintTreasuryFormX 2 C402KBA1X.RTF"}},
        // budget withdrawal by estimate, by order to pay (441), from an advance; cash and transfer
        {{"1111;461211;100;NHOM_CO3=11;MA_CO3=6501"},
         false,
         "K",
         {"PrintCashSlip 1 PHIEUTHU.FR3", "PrintBudgetForm 1 C202A1.RTF"}},
        {{"661211;462121;100;NHOM_CO3=11;MA_CO3=6501;TIEN_VAT=10"},
         false,
         "K",
         {"PrintBudgetForm 1 C202B1.RTF"}},
        {{"661211;441;100"}, false, "K", {"PrintBudgetForm 2 C301NS.RTF"}},
        {{"661211;33621;100", "661211;33623;50"},
         false,
         "K",
         {"PrintBudgetForm 1 C202A1.RTF", "PrintBudgetForm 2 C301NS.RTF"}},
        // stock: the issue form first, then the receipt
        {{"152;331;100", "6612;153;40"},
         false,
         "K",
         {"PrintStockSlip 2 PHIEUXUAT.RTF", "PrintStockSlip 1 PHIEUNHAP.RTF"}},
        // payment request whenever INPHIEUTT is C; the advance return form on 312/3118/341/3318
        {{"6612;331;100"}, false, "C", {"PrintPaymentRequest 0 PHIEUTT.FR3"}},
        {{"6612;312;70"}, false, "K", {"PrintAdvanceReturnSlip 0 PHIEUHU.FR3"}},
        {{"6612;331;100"}, false, "K", {}},
    };
    for (const Case& c : cases) {
        // The mere presence of CAP1.TXT switches to level-I mode, which is why an empty file will
        // do. It is removed first so that the mode of an earlier case does not carry over.
        QFile::remove(dir.file("CAP1.TXT"));
        if (c.cap1) dir.writeFile("CAP1.TXT", "");
        setSysvar("INPHIEUTT", c.inPhieuTT);
        QzMessageLog::instance().clear();
        Recorder r = print(voucher(c.lines));
        EXPECT_EQ(r.order(), c.expected) << c.lines.join(" | ").toStdString();
        const QStringList msgs = messages();
        if (c.expected.isEmpty())
            EXPECT_EQ(msgs, QStringList{QString::fromUtf8("Không in cho loại phiếu này")});
        else
            EXPECT_TRUE(msgs.isEmpty()) << msgs.join("\n").toStdString();
        for (const auto& s : r.shown) {
            // A field name still in brackets would mean that the template asks for something the
            // merge did not fill in.
            EXPECT_FALSE(all(s).contains("[THAMSO.")) << s.templateName.toStdString();
            EXPECT_FALSE(all(s).contains("[INGR.")) << s.templateName.toStdString();
        }
    }
    // without its template the advance return form is not offered
    QFile::remove(dir.file("REPORTS/PHIEUHU.FR3"));
    setSysvar("INPHIEUTT", "K");
    EXPECT_EQ(print(voucher({"6612;312;70"})).order(), QStringList{});
}

TEST_F(PrintTest, CashReceiptAddsUpItsLines)
{
    // The sum is 1.200.000 + 300.000 + 5 = 1.500.005. Account 3118 is credited twice but must be
    // listed once, as "3118,5111".
    Recorder r = print(voucher({"1111;3118;1200000", "1111;5111;300000", "1111;3118;5"}));
    // crediting 3118 also returns an advance
    ASSERT_EQ(r.order(),
              (QStringList{"PrintCashSlip 1 PHIEUTHU.FR3", "PrintAdvanceReturnSlip 0 PHIEUHU.FR3"}));
    const auto& s = r.shown[0];
    // Each document asks for its own number of copies, with 2 as the suggested answer.
    EXPECT_EQ(r.asked,
              (QStringList{QString::fromUtf8("In phiếu thu/2"), QString::fromUtf8("Phiếu hoàn chứng từ/2")}));
    EXPECT_EQ(s.pages, 2);  // two copies
    const QString text = all(s);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Có: 3118,5111"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Nợ: 1111")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("1.500.005 đồng"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Một triệu năm trăm nghìn không trăm linh năm đồng./.")) ||
                text.contains(QString::fromUtf8("Một triệu năm trăm nghìn")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("TRẦN VĂN BÌNH")) ||
                text.contains(QString::fromUtf8("Trần Văn Bình")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Ngày 5 tháng 3 năm %1").arg(year)));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Trường Tiểu học Đông Á")));

    // Without the odd 5 the sum is the round 1.500.000, and its wording ends in "đồng chẵn./.".
    Recorder exact = print(voucher({"1111;3118;1200000", "1111;5111;300000"}));
    EXPECT_TRUE(all(exact.shown.at(0)).contains(QString::fromUtf8("Một triệu năm trăm nghìn đồng chẵn./.")))
        << all(exact.shown.at(0)).toStdString();

    // foreign currency in level-I mode
    dir.writeFile("CAP1.TXT", "");
    // The dollar slip takes its amount from TIEN_NT, 1000 here, and not from the 23.000.000 of the
    // line. It prints with two decimals.
    Recorder usd = print(voucher({"1112;5111;23000000;TIEN_NT=1000"}));
    const QString u = all(usd.shown.at(0));
    EXPECT_TRUE(u.contains("1.000,00 USD")) << u.toStdString();
    EXPECT_TRUE(u.contains("US.DOLLAR")) << u.toStdString();

    // no copies: nothing printed, the command goes on
    Recorder none = print(voucher({"1111;5111;10"}), [](Recorder& rr) { rr.copies = "0"; });
    EXPECT_TRUE(none.shown.empty());
    EXPECT_TRUE(messages().contains(QString::fromUtf8("Chưa vào Số liên")));

    // the copies box cancelled (Esc): no preview and nothing asked
    QzMessageLog::instance().clear();
    // The answer is a null string here and "0" above. Neither prints, but just the "0" brings the
    // message about copies, so the log is cleared first.
    Recorder cancelled = print(voucher({"1111;5111;10"}), [](Recorder& rr) { rr.copies = QString(); });
    EXPECT_TRUE(cancelled.shown.empty());
    EXPECT_FALSE(messages().contains(QString::fromUtf8("Chưa vào Số liên")));
}

TEST_F(PrintTest, EscInTheCopiesBoxCancelsThePrint)
{
    QString afterEsc = QStringLiteral("<not asked>");
    // askCopies blocks until its box closes, so the key press is queued beforehand and runs in the
    // box's own event loop.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TInputBoxForm*>(w); box && box->isVisible()) {
                box->cxMaskEdit1->setFocus();
                QTest::keyClick(box->cxMaskEdit1, Qt::Key_Escape);
            }
    });
    // never left waiting: a box still open after a while is closed
    QTimer guard;
    // This timer repeats, so it watches over both boxes of the test. done(-1) ends the box's loop,
    // and the test then fails on the answer instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TInputBoxForm*>(w); box && box->isVisible()) box->done(-1);
    });
    guard.start(5000);
    PrintOutput out;
    afterEsc = out.askCopies("In phiếu chi", "2");
    // isNull() and not isEmpty(), because a null string is what marks a cancelled box.
    EXPECT_TRUE(afterEsc.isNull()) << afterEsc.toStdString();
    // The first shot fires once and is spent, so the second box needs its own. Pressing the button
    // unchanged must give back the suggested 2.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TInputBoxForm*>(w); box && box->isVisible()) {
                box->cxButton1->setFocus();
                QTest::keyClick(box->cxButton1, Qt::Key_Return);
            }
    });
    EXPECT_EQ(out.askCopies("In phiếu chi", "2"), "2");
}

TEST_F(PrintTest, PaymentOrderWithVatNamesTheUnitAsTaxpayer)
{
    sql("INSERT INTO DMDTTT (NAM, MA_HIEU, TEN_HIEU, SO_CMND, MA_NDKT, CHUONG, MA_CQTHU) "
        "VALUES (:Y, 'NCC1', 'Công ty A', '0101', '1701', '422', '1054')",
        {{"Y", fb::Value(year)}});
    // Amounts include the tax: 3.500.000 + 2.000.000 = 5.500.000 in all, of which 300.000 +
    // 200.000 = 500.000 is VAT, leaving 5.000.000 for the payee. The second line has no NOI_DUNG
    // on purpose.
    const qint64 key =
        voucher({"331;1121;3500000;TIEN_VAT=300000;NOI_DUNG=Mua máy in", "331;1121;2000000;TIEN_VAT=200000"});
    // The supplier is set on the header. The record takes MA_NDKT 1701 from the supplier's row.
    sql("UPDATE CTKT_H SET MA_DTTT = 'NCC1' WHERE STT_REC = :K",
        {{"K", fb::Value(static_cast<long long>(key))}});
    std::map<QString, QString> record;
    std::map<QString, fb::Decimal> amounts;
    Recorder r = print(key, {}, [&](TCtktPrint& p) {
        for (const char* f : {"TEN_DTNT", "MST", "MA_NDKT", "CHUONG", "TIEN_CHU1"})
            record[f] = p.mThamSo.field(f).asString();
        for (const char* f : {"TIEN_SO", "TIEN_RUT", "TIEN_VAT"}) amounts[f] = p.mThamSo.field(f).asDecimal();
    });
    // The tax in the lines selects C402KBC1. The same accounts without tax give C402KBA1 at the
    // end of this test.
    ASSERT_EQ(r.order(), QStringList{"PrintTreasuryForm 2 C402KBC1.RTF"});
    EXPECT_EQ(amounts["TIEN_SO"], fb::Decimal::fromString(u"5500000"));
    EXPECT_EQ(amounts["TIEN_RUT"], fb::Decimal::fromString(u"5000000"));
    EXPECT_EQ(amounts["TIEN_VAT"], fb::Decimal::fromString(u"500000"));
    // Name and tax number are the unit's own, from M_TEN_CQ2 and MSDVSDNS in SetUp, and not the
    // supplier's Công ty A and 0101.
    EXPECT_EQ(record["TEN_DTNT"], QString::fromUtf8("Trường Tiểu học Đông Á"));
    EXPECT_EQ(record["MST"], "1234567");
    EXPECT_EQ(record["MA_NDKT"], "1701");
    // TIEN_CHU1 words the tax of 500.000. The words for the full 5.500.000 are looked for in the
    // document below.
    EXPECT_EQ(record["TIEN_CHU1"], QString::fromUtf8("Năm trăm nghìn đồng chẵn./."));
    const auto& d = r.shown[0].doc;
    EXPECT_TRUE(d.text.contains("5.500.000")) << d.text.toStdString();
    EXPECT_TRUE(d.text.contains("5.000.000"));
    EXPECT_TRUE(d.text.contains(QString::fromUtf8("Mua máy in")));
    EXPECT_TRUE(
        d.text.contains(QString::fromUtf8("Chi hoạt động")));  // a line without text takes the voucher's
    EXPECT_TRUE(d.text.contains(QString::fromUtf8("Năm triệu năm trăm nghìn đồng chẵn./.")));

    // without VAT the plain form, with an empty tax block
    Recorder plain = print(voucher({"331;1121;700000"}), {}, [&](TCtktPrint& p) {
        // The tax fields must be null and not zero or empty text, so that the block stays blank.
        EXPECT_TRUE(p.mThamSo.field("TEN_DTNT").isNull());
        EXPECT_TRUE(p.mThamSo.field("TIEN_VAT").isNull());
    });
    EXPECT_EQ(plain.order(), QStringList{"PrintTreasuryForm 2 C402KBA1.RTF"});
}

TEST_F(PrintTest, BudgetWithdrawalGroupsItemsAndPadsTheTable)
{
    // Two lines share item 6501 and must merge into one row of 3.000.000. Item 6502 stays apart
    // with 500.000, and the total is 3.500.000.
    const qint64 key = voucher({"661211;461211;2000000;NHOM_CO3=11;MA_CO3=6501",
                                "661211;461211;1000000;NHOM_CO3=11;MA_CO3=6501",
                                "661211;461211;500000;NHOM_CO3=11;MA_CO3=6502"});
    Recorder r = print(key, [](Recorder& rr) {
        rr.choose = [](TChonInGRFORM& f) {
            EXPECT_TRUE(f.chkInBangKe->isChecked());
            f.opLoai_Dien_Giai.setIndex(1);  // item names
            f.opNgan_Sach.setIndex(1);
            return true;
        };
    });
    ASSERT_EQ(r.order(), QStringList{"PrintBudgetForm 1 C202A1.RTF"});
    const auto& rows = r.shown[0].doc.rows;
    QStringList lineRows;
    // Table rows are picked out by their six cells, leaving out the heading and the total. A
    // padding row also has six cells, all empty, and so joins to five bars.
    for (const QStringList& row : rows)
        if (row.size() == 6 && row[0] != QString::fromUtf8("Nội dung") &&
            row[0] != QString::fromUtf8("Tổng cộng"))
            lineRows << row.join("|");
    EXPECT_EQ(lineRows, (QStringList{QString::fromUtf8("Thanh toán tiền điện|6501|422|070071||3.000.000"),
                                     QString::fromUtf8("Thanh toán tiền nước|6502|422|070071||500.000"),
                                     "|||||", "|||||"}))
        << r.shown[0].doc.text.toStdString();
    EXPECT_TRUE(r.shown[0].doc.text.contains("3.500.000"));
    EXPECT_TRUE(r.shown[0].doc.text.contains(QString::fromUtf8("Ba triệu năm trăm nghìn đồng chẵn./.")));
    // the padding stays in memory
    EXPECT_EQ(count("SELECT COUNT(*) FROM TMPINCT2"), 2);
    // Both stored rows carry this voucher's key. Three lines became two groups, and the two blank
    // rows of the document were not written to the table.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TMPINCT2 WHERE STT_REC = :K",
                    {{"K", fb::Value(static_cast<long long>(key))}}),
              2);
}

TEST_F(PrintTest, BudgetTicksFollowTheChoice)
{
    // a cash withdrawal of actual spending, marked in the boxes that do not apply
    const qint64 key = voucher({"1111;461211;100;NHOM_CO3=11;MA_CO3=6501"});
    // Both ways of marking run on the same voucher with the same choices, so a difference in the
    // ticks comes from opDanhDau alone.
    for (int danhDau : {0, 1}) {
        std::map<QString, bool> ticks;
        Recorder r = print(
            key,
            [&](Recorder& rr) {
                rr.choose = [&](TChonInGRFORM& f) {
                    f.opDanhDau.setIndex(danhDau);
                    f.opTienMat.setIndex(1);
                    return true;
                };
            },
            [&](TCtktPrint& p) {
                for (const char* f : {"TIEN_MAT", "TAM_UNG", "TM_KB", "U_CDDKTT"})
                    ticks[f] = p.mThamSo.field(f).asBool();
            });
        // With 0 the box that applies is ticked, here TIEN_MAT. With 1 the marks turn round:
        // TIEN_MAT is clear and TAM_UNG is ticked.
        EXPECT_EQ(ticks["TIEN_MAT"], danhDau == 0);
        EXPECT_EQ(ticks["TAM_UNG"], danhDau == 1);
        EXPECT_FALSE(ticks["TM_KB"]);
        EXPECT_FALSE(ticks["U_CDDKTT"]);
        // Debiting 1111 also prints the cash receipt, which comes first, so the budget form is at
        // index 1. The ASSERT stops the test before that index could be out of range.
        ASSERT_EQ(r.shown.size(), 2u);
        const QString t = r.shown[1].doc.text;
        // This pair does not depend on the way of marking: opTienMat at 1 puts the cross at NH in
        // both rounds.
        EXPECT_TRUE(t.contains(QString::fromUtf8("Tiền mặt tại KB []  tại NH [X]"))) << t.toStdString();
        EXPECT_TRUE(
            t.contains(danhDau == 0 ? QString::fromUtf8("Thực chi [X]") : QString::fromUtf8("Thực chi []")))
            << t.toStdString();
    }
}

TEST_F(PrintTest, BudgetFormCancelledOrFailingWritesNothing)
{
    const qint64 key = voucher({"661211;461211;100;NHOM_CO3=11;MA_CO3=6501"});
    // Returning false stands for Cancel in the budget form. It must leave no rows and no message,
    // not even the one for a voucher that has nothing to print.
    Recorder cancelled = print(key, [](Recorder& rr) { rr.choose = [](TChonInGRFORM&) { return false; }; });
    EXPECT_TRUE(cancelled.shown.empty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();  // Cancel counts as printed
    EXPECT_EQ(count("SELECT COUNT(*) FROM TMPINCT2"), 0);

    // a procedure that fails after writing: its rows are rolled back, the error shown once
    fb::ScriptRunner(dm->Cnn).run(QString::fromUtf8(
        "SET TERM ^;\n"
        "CREATE OR ALTER PROCEDURE PINGR (PLOAI_IN SMALLINT, PNAM INTEGER, PSTT_REC BIGINT, PTEST SMALLINT) "
        "AS\n"
        "BEGIN INSERT INTO TMPINCT2 (STT_REC) VALUES (:PSTT_REC); EXCEPTION E_NHOM_SODU; END^\n"
        "SET TERM ;^\n"));
    QzMessageLog::instance().clear();
    // The replaced PINGR inserts one row and then raises an exception, so a count of 0 below means
    // that the insert was undone together with the failure.
    Recorder failed = print(key);
    EXPECT_TRUE(failed.shown.empty());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TMPINCT2"), 0);
    // A transaction left open after the error would stay on the shared connection and take in the
    // work of the next command.
    EXPECT_FALSE(dm->Cnn.inTransaction());
}

TEST_F(PrintTest, StockFormsListTheirLines)
{
    // GACH is given a unit so that one row of the slip shows it; the row for XM has that cell
    // empty.
    sql("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, DVT, CHITIET) VALUES (:Y, '09', 'GACH', 'Gạch đỏ', "
        "'viên', 'C')",
        {{"Y", fb::Value(year)}});
    // The second line has a fractional quantity and price. 1000.5 prints as 1.000,5 but 199.9 as
    // 200, so the price is rounded on paper while the amount stays the 200.000 entered.
    const qint64 key = voucher({"152;331;1500000;NHOM_NO1=09;MA_NO1=XM;SL=10;GIA=150000",
                                "152;3311;200000;NHOM_NO1=09;MA_NO1=GACH;SL=1000.5;GIA=199.9"});
    Recorder r = print(key);
    ASSERT_EQ(r.order(), QStringList{"PrintStockSlip 1 PHIEUNHAP.RTF"});
    const auto& d = r.shown[0].doc;
    EXPECT_TRUE(d.text.contains(QString::fromUtf8("Nợ: 152"))) << d.text.toStdString();
    EXPECT_TRUE(d.text.contains(QString::fromUtf8("Có: 331,3311")));
    QStringList lines;
    // Item rows have seven cells and start with their number, which keeps headings and totals out
    // of the comparison.
    for (const QStringList& row : d.rows)
        if (row.size() == 7 && (row[0] == "1" || row[0] == "2")) lines << row.join("|");
    EXPECT_EQ(lines, (QStringList{QString::fromUtf8("1|Xi măng|XM||10|150.000|1.500.000"),
                                  QString::fromUtf8("2|Gạch đỏ|GACH|viên|1.000,5|200|200.000")}))
        << d.text.toStdString();
    EXPECT_TRUE(d.text.contains("1.700.000"));
    EXPECT_TRUE(d.text.contains(QString::fromUtf8("Một triệu bảy trăm nghìn đồng chẵn./.")));
}

TEST_F(PrintTest, EveryDocumentOpensInLibreOffice)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (office.isEmpty() || pdftotext.isEmpty()) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    QTemporaryDir out;
    // Together these vouchers bring out each RTF template in the list below. In the first, the tax
    // belongs to the 1111 line, so the 331 line still gets the form without tax.
    const QList<QStringList> shapes = {
        {"1111;1121;1000;TIEN_VAT=100", "331;1121;5000", "1121;1111;300"},
        {"331;1121;5000;TIEN_VAT=500"},
        {"331;1122;10;TIEN_NT=2.5", "1111;1122;5;TIEN_NT=1.25"},
        {"661211;462121;100;NHOM_CO3=11;MA_CO3=6501;TIEN_VAT=10", "1111;461211;70;NHOM_CO3=11;MA_CO3=6502"},
        {"661211;33623;50"},
        {"152;331;100;NHOM_NO1=09;MA_NO1=XM", "6612;153;40"},
    };
    QStringList templates;
    for (const QStringList& s : shapes) {
        QFile::remove(dir.file("CAP1.TXT"));
        // The lines on 1122 print their own forms in level-I mode alone, so the file is written
        // for that voucher and removed before the next.
        if (s[0].contains("1122")) dir.writeFile("CAP1.TXT", "");
        Recorder r = print(voucher(s), [&](Recorder& rr) { rr.keepFiles = {out.path()}; });
        for (const auto& d : r.shown)
            if (d.templateName.endsWith(".RTF")) templates << d.templateName;
    }
    // Sorted, so the list does not depend on the order of printing. C409KB.RTF stands twice
    // because the first voucher moves cash both from and to account 1121.
    templates.sort();
    EXPECT_EQ(templates, (QStringList{"C202A1.RTF", "C202B1.RTF", "C301NS.RTF", "C402KBA1.RTF",
                                      "C402KBA1X.RTF", "C402KBC1.RTF", "C409KB.RTF", "C409KB.RTF",
                                      "C409KBX.RTF", "PHIEUNHAP.RTF", "PHIEUXUAT.RTF"}));
    QStringList files = QDir(out.path()).entryList({"*.rtf"});
    // QFile::copy does not overwrite, so two documents with the same file name would leave one
    // file too few here.
    ASSERT_EQ(files.size(), templates.size());
    // With a profile of its own, this run does not hand its files over to a LibreOffice that is
    // already open, and the user's settings stay out of it.
    QStringList args = {"-env:UserInstallation=file://" + out.filePath("profile"),
                        "--headless",
                        "--convert-to",
                        "pdf",
                        "--outdir",
                        out.path()};
    for (const QString& f : files) args << out.filePath(f);
    QProcess p;
    p.start(office, args);
    // One run converts all the files, hence the limit of ten minutes.
    ASSERT_TRUE(p.waitForFinished(600000));
    for (const QString& f : files) {
        const QString pdf = out.filePath(QFileInfo(f).completeBaseName() + ".pdf");
        ASSERT_TRUE(QFile::exists(pdf)) << f.toStdString();
        QProcess t;
        t.start(pdftotext, {pdf, "-"});
        ASSERT_TRUE(t.waitForFinished(60000));
        // simplified() turns line breaks and runs of spaces into single spaces, so a name broken
        // over two lines is still found.
        const QString text = QString::fromUtf8(t.readAllStandardOutput()).simplified();
        for (const char* want : {"Nguyễn Thị Kế", "TRẦN VĂN BÌNH"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(want)))
                << f.toStdString() << ": " << text.toStdString();
    }
}

TEST_F(PrintTest, TwoServerConnectionsPrintApart)
{
    VUK_REQUIRE_SERVER();
    const qint64 a = voucher({"661211;461211;100;NHOM_CO3=11;MA_CO3=6501"});
    const qint64 b = voucher({"661211;461211;250;NHOM_CO3=11;MA_CO3=6502"});
    // The test's own connection is closed before the file is copied, so that the copy is not taken
    // from a database in use.
    dm->Cnn.close();
    QTemporaryDir shared(QDir::tempPath() + "/vukprint-XXXXXX");
    // The server process opens the file under its own account, so others need write access to the
    // database and also to its folder.
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    const QString db = shared.filePath("VUK.FDB");
    ASSERT_TRUE(QFile::copy(dir.mainDb(), db));
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    fb::Connection c1, c2;
    for (fb::Connection* c : {&c1, &c2}) {
        c->setHost(vuk::test::serverHost());
        c->setDatabase(db);
        c->setUser("SYSDBA");
        c->setPassword(vuk::test::serverDbaPassword());
        c->open();
    }
    // Both transactions are open at the same time, and the first is still uncommitted when the
    // second connection writes. That is the situation in which one print could block the other.
    fb::Transaction t1(c1), t2(c2);
    t1.start();
    t2.start();
    const auto run = [&](fb::Connection& c, fb::Transaction& t, qint64 key) {
        c.execute("EXECUTE PROCEDURE PINGR(1, :Y, :K, 3)",
                  {{"Y", fb::Value(year)}, {"K", fb::Value(static_cast<long long>(key))}}, &t);
    };
    const auto sum = [&](fb::Connection& c, fb::Transaction& t) {
        // Column 1 is the SUM, since columns count from 0. There is no filter on the voucher, so
        // rows of the other connection would change the result: 350.00 instead of 100.00.
        return c.selectOne("SELECT COUNT(*), SUM(TIEN) FROM TMPINCT2", {}, &t)->value(1).toString();
    };
    run(c1, t1, a);
    run(c2, t2, b);  // no wait for the other's rows
    EXPECT_EQ(sum(c1, t1), "100.00");
    EXPECT_EQ(sum(c2, t2), "250.00");
    t1.commit();
    t2.commit();
    // A new transaction on the first connection, started after both commits, so it would see the
    // other's rows if the table were shared.
    fb::Transaction t3(c1);
    t3.start();
    EXPECT_EQ(sum(c1, t3), "100.00");  // kept after the commit, and still only its own
    t3.commit();
}

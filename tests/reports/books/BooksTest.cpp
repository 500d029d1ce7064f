// The period and code-filter frames and the account books run as a user runs them, over the small
// year of BookFixture.h; the prepared pages are read back instead of a preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <tuple>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/fb/Statement.h"
#include "platform/report/Export.h"
#include "reports/books/BookForms.h"
#include "reports/books/SOCAIFORM.h"
#include "reports/books/SOCTFORM.h"
#include "reports/framework/BAOCAO.h"
#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "support/TestEnv.h"

using namespace vuk::test;

namespace {

TEST_F(Books, PeriodFramesCheckAndTitleTheChoice)
{
    // The expected titles and dates below are written for 2024, so the year is set here and does
    // not depend on kBookYear.
    dm->M_Nam = 2024;
    struct Case {
        // 0 is a range of days, 1 a range of months, 2 a quarter and 3 the whole year.
        int kind;  // TFTG2 item
        QDate d1, d2;
        int m1, m2, q;
        // Just one of the two is filled in each case: a title when the choice is accepted, a
        // message when it is refused. An empty message therefore also means that CheckNgay() must
        // return true.
        QString title, message;
        QDate from, to;
    } cases[] = {
        {0,
         {2024, 3, 15},
         {2024, 3, 15},
         1,
         1,
         1,
         "Ngày 15/03/2024 năm 2024",
         {},
         {2024, 3, 15},
         {2024, 3, 15}},
        {0,
         {2024, 3, 1},
         {2024, 4, 10},
         1,
         1,
         1,
         "Từ ngày 01/03/2024 đến ngày 10/04/2024 năm 2024",
         {},
         {2024, 3, 1},
         {2024, 4, 10}},
        {0, {2024, 5, 1}, {2024, 4, 1}, 1, 1, 1, {}, "Từ ngày phải nhỏ hơn đến ngày", {}, {}},
        {0, {}, {2024, 4, 1}, 1, 1, 1, {}, "Chưa vào từ ngày", {}, {}},
        {0, {2023, 12, 1}, {2024, 4, 1}, 1, 1, 1, {}, "Ngày không hợp lệ\r ngày phải trong năm 2024", {}, {}},
        {1, {}, {}, 2, 2, 1, "Tháng 02 năm 2024", {}, {2024, 2, 1}, {2024, 2, 29}},  // leap year
        {1, {}, {}, 3, 11, 1, "Từ tháng 03 đến tháng 11 năm 2024", {}, {2024, 3, 1}, {2024, 11, 30}},
        {1, {}, {}, 5, 3, 1, {}, "Từ tháng phải nhỏ hơn đến tháng", {}, {}},
        {2, {}, {}, 1, 1, 4, "Quí 4 năm 2024", {}, {2024, 10, 1}, {2024, 12, 31}},
        {3, {}, {}, 1, 1, 1, "Năm 2024", {}, {2024, 1, 1}, {2024, 12, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.isEmpty() ? c.message.toStdString() : c.title.toStdString());
        QzMessageLog::instance().clear();
        TFTG2 f;
        f.cxRadioGroup1->setItemIndex(c.kind);
        f.cxRadioGroup1Click();
        // An invalid date leaves the box as the new frame made it. The case without a first date
        // relies on this: the box starts blank and the check answers "Chưa vào từ ngày".
        if (c.d1.isValid()) f.txtNgay1->setDate(c.d1);
        if (c.d2.isValid()) f.txtNgay2->setDate(c.d2);
        f.spnThang1->setValue(c.m1);
        f.spnThang2->setValue(c.m2);
        f.spnQui->setValue(c.q);
        const bool ok = f.CheckNgay();
        EXPECT_EQ(ok, c.message.isEmpty());
        if (ok) {
            EXPECT_EQ(f.lTieuDe2, c.title);
            EXPECT_EQ(f.lNgay1.date(), c.from);
            EXPECT_EQ(f.lNgay2.date(), c.to);
            EXPECT_TRUE(messages().isEmpty());
        } else {
            // Comparing the whole list also proves that a refusal gives one message and not a
            // chain of them.
            EXPECT_EQ(messages(), QStringList{c.message});
        }
    }
    // The day range also gives the first day of its month; TFTG has no day range.
    TFTG2 d;
    // 15/03 to 20/03 must give 01/03 in lNgay0, while lNgay1 and lNgay2 keep the range itself.
    d.cxRadioGroup1->setItemIndex(0);
    d.txtNgay1->setDate({2024, 3, 15});
    d.txtNgay2->setDate({2024, 3, 20});
    ASSERT_TRUE(d.CheckNgay());
    EXPECT_EQ(d.lNgay0.date(), QDate(2024, 3, 1));
    // Without the day range the items move up by one: index 1 is the quarter here, where TFTG2 has
    // it at index 2. The untouched frame starts on that item, with quarter 1.
    TFTG t;
    EXPECT_EQ(t.cxRadioGroup1->count(), 3);
    EXPECT_EQ(t.cxRadioGroup1->ItemIndex(), 1);
    ASSERT_TRUE(t.CheckNgay());
    EXPECT_EQ(t.lTieuDe2, "Quí 1 năm 2024");
}

TEST_F(Books, FilterFrameShowsTheBoxesAndChoicesOfTheAccount)
{
    // The frame is never shown, so isVisible() would be false for its boxes. isVisibleTo() asks
    // whether a box would appear if the frame did, which is what refreshObject() decides.
    TFMS2 f;
    auto shown = [&] {
        return QString("%1%2%3%4")
            .arg(f.txtMa_So1->isVisibleTo(&f) ? 1 : 0)
            .arg(f.txtMa_So2->isVisibleTo(&f) ? 1 : 0)
            .arg(f.txtMa_So3->isVisibleTo(&f) ? 1 : 0)
            .arg(f.txtMa_Tte->isVisibleTo(&f) ? 1 : 0);
    };
    struct Case {
        const char* tk;
        const char* boxes;  // details 1-3, currency
        int choices;
    } cases[] = {{"3311", "1000", 5}, {"661211", "0110", 6}, {"1112", "0001", 4}, {"1111", "0000", 4}};
    // The choices are four plus one for each detail box shown: 3311 has one detail and gives 5,
    // 661211 has two and gives 6. The currency box of 1112 adds none, so it stays at 4 like 1111.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tk);
        // A currency is planted before each refresh, so an account without a currency box proves
        // that refreshObject() empties the hidden text. Left in place, it would go on filtering
        // unseen.
        f.txtMa_Tte->setText("USD");
        f.txtTk->setText(c.tk);
        f.refreshObject();
        EXPECT_EQ(shown(), c.boxes);
        EXPECT_EQ(f.opgBCTHEO->count(), c.choices);
        if (QString(c.boxes).endsWith('0')) EXPECT_TRUE(f.txtMa_Tte->text().isEmpty());
    }
    f.txtTk->setText("661211");
    f.refreshObject();
    EXPECT_EQ(f.txtTen_Rg3->text(), "Mục, TM");
    // 661211 has six choices, so index 5 is the last one. getsttnhchon() turns the chosen index
    // into the group code kept in stt_nhchon, here "11", and must be called again after each
    // change of the choice.
    f.opgBCTHEO->setItemIndex(5);  // the third detail group
    f.getsttnhchon();
    EXPECT_EQ(f.stt_nhchon, "11");
    f.opgBCTHEO->setItemIndex(1);
    f.getsttnhchon();
    EXPECT_EQ(f.stt_nhchon, "02");
    // A box left empty and one holding only spaces both give a null code, not an empty string.
    EXPECT_TRUE(TFMS::code(f.txtMa_Clk).isNull());
    f.txtMa_Clk->setText("  ");
    EXPECT_TRUE(TFMS::code(f.txtMa_Clk).isNull());
}

TEST_F(Books, OrderOfADaysEntriesFollowsTheAccountSide)
{
    // The second argument matters as well as the account: N on 1111 gives 1 and C on 46121 gives
    // 2. The result is the value a book sends as PORDERBY, which the next test reads back as 1 for
    // account 111.
    EXPECT_EQ(TSOCAIFORM::orderOf("3311", "L"), 2);
    EXPECT_EQ(TSOCAIFORM::orderOf("1111", "N"), 1);
    EXPECT_EQ(TSOCAIFORM::orderOf("5311", "L"), 2);
    EXPECT_EQ(TSOCAIFORM::orderOf("6111", "T"), 1);
    EXPECT_EQ(TSOCAIFORM::orderOf("46121", "C"), 2);
}

TEST_F(Books, GeneralLedgerOfCashForTheSecondQuarter)
{
    auto f = book(10160, "SOCAI.FR3", "111", 2, 0);
    f->chkLoai_Dg->setChecked(true);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    const rpt::PreparedReport& r = shown[0];
    // With the box ticked, report 10160 sends 2 as its content flag. The second half of the test
    // ticks the same box under 10170 and expects null, so the report number decides along with the
    // box.
    EXPECT_EQ(f->qKetQua.param("PLOAI_DG").toInt64(), 2);
    EXPECT_EQ(f->qKetQua.param("PORDERBY").toInt64(), 1);
    // The list holds whole memo texts, so contains() asks for an exact text and not a part of one.
    // The closing balance follows from the others: 15.500.000 + 1.000.000 - 1.500.000 =
    // 15.000.000. The title and the name of the superior body come out in capitals although they
    // were set in mixed case.
    const QStringList t = allTexts(r);
    for (const char* s :
         {"SỔ CÁI", "Quí 2 năm 2024", "Tài khoản: 111 - Tiền mặt", "SỞ GIÁO DỤC VÀ ĐÀO TẠO", "Số dư đầu kỳ",
          "15.500.000", "Cộng phát sinh", "1.000.000", "1.500.000", "Số dư cuối kỳ", "15.000.000",
          "Cộng lũy kế từ đầu năm", "6.000.000", "3.000.000", "Nguyễn Thị Lập"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // One text means one page, so the page total must equal the debit total of the quarter.
    EXPECT_EQ(r.textsOf("txtCONGTRANG_NO"), QStringList{"1.000.000"});

    // The unit book of the same account: the content carries the unit; 10170 sends no content flag.
    auto g = book(10170, "SOCAI.FR3", "111", 2, 1);
    g->chkLoai_Dg->setChecked(true);
    ASSERT_TRUE(g->cmdChap_NhanClick());
    EXPECT_TRUE(g->qKetQua.param("PLOAI_DG").isNull());
}

TEST_F(Books, PageTotalsAddUpToThePeriodAndThePdfReads)
{
    // A busy quarter: enough entries for several pages.
    dm->Cnn.startTransaction();
    // i % 28 keeps the day between 1 and 28, so each entry falls in April, inside the quarter
    // asked for. The numbers run from 500 to 589 and each amount is one đồng more than the last,
    // so a dropped or doubled entry changes the total.
    for (int i = 0; i < 90; ++i)
        addVoucher(dm->Cnn, 500 + i, QDate(kBookYear, 4, 1 + i % 28), QString("PT%1").arg(100 + i),
                   QString("Thu tiền lần %1").arg(i + 1), {{"1111", "5111", 10'000 + i}});
    dm->Cnn.commit();
    auto f = book(10170, "SOCHITIET.FR3", "1111", 2);
    ASSERT_TRUE(f->cmdChap_NhanClick());
    ASSERT_EQ(shown.size(), 1u);
    const rpt::PreparedReport& r = shown[0];
    // With a single page the page totals would equal the period total trivially, so the test
    // insists on at least three.
    ASSERT_GT(r.pageCount(), 2);
    qint64 pages = 0;
    // The dots separate thousands and must go before the conversion, since toLongLong() returns 0
    // for text it cannot read.
    for (const QString& s : r.textsOf("txtCONGTRANG_NO")) pages += QString(s).remove('.').toLongLong();
    const QString period = r.textsOf("txtCONGPS_NO").value(0);
    // If the period total is missing the expected value becomes -1. Otherwise a report with no
    // totals at all would pass as 0 equals 0.
    EXPECT_EQ(pages, period.toStdString().empty() ? -1 : QString(period).remove('.').toLongLong());
    // 90 × 10.000 = 900.000, plus 0 + 1 + ... + 89 = 4.005, gives 904.005. The sum leaves no room
    // for other debits of 1111 in this quarter, so adding one to the shared fixture breaks this
    // line.
    EXPECT_EQ(QString(period).remove('.').toLongLong(), 90 * 10'000 + 89 * 90 / 2);

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("book.pdf");
    ASSERT_TRUE(rpt::exportPdf(r, pdf));
    QProcess p;
    // pdftotext must be on the path of the machine that runs the tests; the final dash sends the
    // text to standard output. Finding the accented words there shows that the PDF carries
    // readable text and not only drawn glyphs.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"SỔ CÁI", "Số dư đầu kỳ", "Cộng phát sinh", "Số dư cuối kỳ", "Cộng trang",
                          "Diễn giải", "Thu tiền lần 90"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
}

TEST_F(Books, DepositBookRenamesItsHeadings)
{
    auto f = book(10240, "SOQUY.FR3", "1121", 1);
    ASSERT_TRUE(f->cmdChap_NhanClick());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("hTIENTHU"), QStringList{"Gửi vào"});
    EXPECT_EQ(shown[0].textsOf("hTIENCHI"), QStringList{"Rút ra"});
    EXPECT_EQ(shown[0].textsOf("hTIENTON"), QStringList{"Còn lại"});
    EXPECT_EQ(shown[0].textsOf("hCTTHU"), QStringList{"Gửi"});
    // the cash book keeps them
    auto g = book(10220, "SOQUY.FR3", "1111", 1);
    ASSERT_TRUE(g->cmdChap_NhanClick());
    // The vector keeps growing within a test, so the second book is at index 1.
    EXPECT_EQ(shown[1].textsOf("hTIENTHU"), QStringList{"Thu"});
    // and reads only the columns its template prints: no quantity or foreign-currency column
    const QString sql = g->qKetQua.sql();
    // The prefix runs from SELECT to FROM, so one more column, or another order, fails the check.
    EXPECT_TRUE(
        sql.startsWith("SELECT SO_CT, NGAY_CT, NGAY_HT, LOAI_PS, PS_NO, PS_CO, DU_NO2, DU_CO2, NOI_DUNG "
                       "FROM SOCAI2("))
        << sql.toStdString();
}

TEST_F(Books, BookRefusesWithoutAccountAndWithoutTemplate)
{
    auto f = book(10170, "SOCAI.FR3", "", 1);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Chưa chọn tài khoản"});
    // Cleared so that the size check below counts only the message of the missing template.
    QzMessageLog::instance().clear();
    auto g = book(10170, "KHONGCO.FR3", "1111", 1);
    EXPECT_FALSE(g->cmdChap_NhanClick());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Error load:\n")) << messages()[0].toStdString();
    EXPECT_TRUE(shown.empty());
    // A filter shows under the account line.
    auto h = book(10170, "SOCAI.FR3", "3311", 2);
    // Nothing is run here: doiTuong() builds the text from the boxes alone. A carriage return
    // separates its lines, and the filter line joins code and name with a dash.
    h->TFMS1->txtMa_So1->setText("NCC_B");
    h->TFMS1->txtTen_So1->setText("Cửa hàng B");
    EXPECT_EQ(h->doiTuong(), "Tài khoản: 3311 - Phải trả người cung cấp\rĐối tượng: NCC_B - Cửa hàng B");
}

TEST_F(Books, EveryTemplateTheCatalogueGivesTheAccountBooksFindsItsFields)
{
    // The book forms read only the columns their templates print: a field a template names that the
    // form does not read prints empty, which the engine reports as a warning.
    std::vector<std::tuple<QString, qint64, QString>> runs;  // form, report, template
    // The comparison with the empty string leaves out both null and blank template names.
    fb::Statement st(dm->Cnn, "SELECT RID, REPORTTMP FROM BAOCAO WHERE REPORTTMP > '' ORDER BY RID");
    st.execute();
    while (st.fetch()) {
        const qint64 rid = st.value(0).toInt64();
        // The class comes from the dispatcher, so a report moved to another form is followed here
        // without a change. Reports of other classes are passed over.
        const QString cls = reports::dispatchOf(rid, 2).className;
        if (cls == "TSOCAIFORM" || cls == "TSOCAIDVFORM" || cls == "TSOCAIXFORM" || cls == "TSOCTFORM")
            runs.emplace_back(cls, rid, st.value(1).toString().trimmed());
    }
    QSet<QString> templates;
    for (const auto& r : runs) templates << std::get<2>(r);
    // Without this check an empty or shortened catalogue would let the loop below pass while
    // testing little or nothing.
    EXPECT_TRUE(templates.contains("SOQUY.FR3") && templates.contains("SOCAISL.FR3") &&
                templates.contains("SOCAINT.FR3") && templates.contains("SOCAIX.FR3") &&
                templates.contains("SOCTSL.FR3"))
        << QStringList(templates.values()).join(' ').toStdString();
    for (const auto& [cls, rid, tmp] : runs) {
        SCOPED_TRACE((cls + " " + QString::number(rid) + " " + tmp).toStdString());
        std::unique_ptr<TBASERPForm> form;
        if (cls == "TSOCAIXFORM") {
            auto x = std::make_unique<TSOCAIXFORM>();
            x->TFTG21->spnQui->setValue(2);
            form = std::move(x);
        } else if (cls == "TSOCTFORM") {
            auto d = std::make_unique<TSOCTFORM>();
            // The account is set and refreshed before the choice, because refreshObject() decides
            // how many choices exist. 3311 has five, so index 4 is its last.
            d->TFMS21->txtTk->setText("3311");
            d->TFMS21->refreshObject();
            d->TFMS21->opgBCTHEO->setItemIndex(4);  // by supplier
            d->TFTG21->spnQui->setValue(2);
            form = std::move(d);
        } else {
            // TSOCAIDVFORM is held as a TSOCAIFORM, so both classes share the set-up below.
            std::unique_ptr<TSOCAIFORM> b =
                cls == "TSOCAIDVFORM" ? std::make_unique<TSOCAIDVFORM>() : std::make_unique<TSOCAIFORM>();
            b->TFMS1->txtTk->setText("1111");
            b->TFMS1->refreshObject();
            b->TFTG21->spnQui->setValue(2);
            form = std::move(b);
        }
        // The dispatcher names its members as text and they are set as Qt properties. A name the
        // form does not declare raises no error: Qt stores it as a dynamic property and the member
        // keeps its default.
        for (const auto& [name, value] : reports::dispatchOf(rid, 2).members)
            form->setProperty(name.toLatin1().constData(), value.toShort());
        form->rId = static_cast<int>(rid);
        form->ReportTmp = tmp;
        ASSERT_TRUE(form->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        // Only warnings with these words are counted, so other remarks of the engine do not fail
        // the test.
        const QStringList missing = form->rp.warnings().filter(QStringLiteral("không có"));
        EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
    }
}

TEST_F(Books, AllAccountBookHasOneSectionPerAccount)
{
    TSOCAIXFORM f;
    f.ReportTmp = "SOCAIX.FR3";
    f.txtTitle->setText("Sổ cái");
    // Index 3 is the whole year on a frame that has the day range.
    f.TFTG21->cxRadioGroup1->setItemIndex(3);
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    const QStringList sections = shown[0].textsOf("txtDOITUONG");
    // The sections follow the account codes as text, which puts the digits before the letter and
    // N00811 last.
    EXPECT_EQ(sections, (QStringList{"Tài khoản: 1111 - Tiền Việt Nam", "Tài khoản: 1112 - Ngoại tệ",
                                     "Tài khoản: 3311 - Phải trả người cung cấp",
                                     "Tài khoản: 461211 - Nguồn kinh phí thường xuyên - NSNN cấp",
                                     "Tài khoản: 661211 - Chi thường xuyên - NSNN cấp",
                                     "Tài khoản: N00811 - Tạm ứng"}));
    // 3311 by supplier at 31/12: B owes nothing, is owed 500.000; its debit opening 200.000 shows apart.
    const QStringList t = allTexts(shown[0]);
    EXPECT_TRUE(t.contains("200.000"));
}

}  // namespace

namespace {

TEST(BookTemplates, EveryBookTemplateLoads)
{
    // No fixture runs here, so the test sets the template folder itself and needs no database.
    rpt::Report::setTemplateDir(builtBinDir() + "/REPORTS");
    for (const char* name :
         {"SOCAI.FR3", "SOCHITIET.FR3", "SOQUY.FR3", "SOCAISL.FR3", "SOCAINT.FR3", "SOCAIX.FR3"}) {
        rpt::Report rp;
        EXPECT_TRUE(rp.load(QString::fromLatin1(name))) << name << ": " << rp.errorString().toStdString();
        // Loading alone would not notice a missing memo, so each name is looked up in each of the
        // six templates.
        for (const char* memo :
             {"txtTITLE", "txtTHOIGIAN", "txtDOITUONG", "txtTEN_CQ1", "txtKTT", "txtTEN_KTT"})
            EXPECT_TRUE(rp.findMemo(QString::fromLatin1(memo))) << name << " " << memo;
    }
    // The folder is static and outlives the test. The checks above are EXPECT and not ASSERT, so a
    // failure still reaches this reset.
    rpt::Report::setTemplateDir(QString());
}

}  // namespace

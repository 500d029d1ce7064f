// Report B03 over the statement year of B03Fixture.h, quarter 2, worked out by hand (line 01 typed in
// B03H0, 5.000.000):
//
//   line  HD1        HD2        HD3      (none)      TIEN
//   02    3.000.000  2.000.000  500.000    200.000   5.700.000   receipts 5111, 531
//   03    4.000.000  2.000.000  500.000    200.000   6.700.000   from 01/01
//   04    1.200.000    800.000             100.000   2.100.000   spending 631
//   05    1.600.000    800.000             100.000   2.500.000
//   06    1.800.000  1.200.000  500.000    100.000   3.600.000   [02]-[04]
//   07    2.400.000  1.200.000  500.000    100.000   4.200.000
//   08/09   300.000                        150.000     450.000   5111 and 421 against 333
//   10/11                                  250.000     250.000   421 against 342
//   12/13                                  350.000     350.000   421 against 461
//   14/15                                  120.000     120.000   421 against 431
//   16    1.500.000  1.200.000  500.000  4.230.000   7.430.000   [01]+[06]-[08]-[10]-[12]-[14]
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/data/Field.h"
#include "platform/report/Export.h"
#include "reports/b03/StatementForms.h"
#include "reports/framework/FMS.h"
#include "reports/statements/B03FORM.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// The tests prepare ledger lines, line definitions and prior amounts in the database, run the form
// with cmdChap_NhanClick and check its datasets, messages and previews. qKetQua holds the
// procedure's rows by line and activity; mKetQua holds one row per line, with seven fixed fields
// and then a column for each activity. The activity columns are spread over as many previews as
// they need, collected in shown. Messages and previews pile up between runs, so a test that runs
// the form again clears them where the next check depends on it.
QStringList labels(const ds::MemTable& t, int from)
{
    QStringList out;
    for (int i = from; i < t.fieldCount(); ++i) out << t.field(i).label();
    return out;
}

// Finds the choice by its tag property, so the order of the buttons does not matter. A tag that is
// not there marks the test as failed but does not stop it.
void chooseTag(TRadioGroup* g, int tag)
{
    for (int i = 0; i < g->count(); ++i)
        if (g->item(i)->property("tag").toInt() == tag) return g->setItemIndex(i);
    ADD_FAILURE() << "no item with tag " << tag;
}

class B03 : public Statements {
protected:
    // Opens the form with its two templates and chooses the activities. The tag 5 set here reaches
    // the procedure as PLOAI, which the quarter 2 test checks.
    std::unique_ptr<TB03FORM> b03(int quarter)
    {
        auto f = open<TB03FORM>(150080, "B03TC8", quarter, "B03.FR3", "B032.FR3");
        f->FormShow();  // the account 531, its activity detail
        chooseTag(f->TFMS21->opgBCTHEO, 5);
        return f;
    }
    // Asks the turnover procedure directly, to have a figure that does not come from the report.
    // Quarters become whole months: for 2 and 2 the period starts on day 1 of month 4, and day 1
    // of month 6 plus a month less a day gives 30 June. The column is put into the text because
    // SQL cannot bind a column name.
    fb::Decimal turnover(const char* tk, const char* column, int q1, int q2)
    {
        const auto row = dm->Cnn.selectOne(
            QStringLiteral("SELECT %1 FROM PSODUTK(:NAM, :D1, :D2, :TK, NULL, NULL, NULL, NULL, NULL, NULL, "
                           "NULL, NULL, NULL, NULL)")
                .arg(QLatin1String(column)),
            {{"NAM", kBookYear},
             {"D1", fb::Value(QDate(kBookYear, 3 * q1 - 2, 1))},
             {"D2", fb::Value(QDate(kBookYear, 3 * q2, 1).addMonths(1).addDays(-1))},
             {"TK", tk}});
        // No row or a null amount counts as zero, so an account without movements can still be
        // added to another.
        return row && !row->value(0).isNull() ? row->value(0).toDecimal() : fb::Decimal();
    }
};

TEST_F(B03, QuarterTwoEveryCellByHand)
{
    auto f = b03(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->qKetQua.param("PLOAI").toInt64(), 5);
    EXPECT_EQ(f->qKetQua.param("PSTT_NH").toString(), "06");
    EXPECT_EQ(f->qKetQua.param("PMA_BC").toString(), "B03TC8");
    // An empty filter box has to arrive as NULL, not as an empty string.
    for (const char* p : {"PMA_DV2", "PMA_CLK", "PMA_CTMT", "PMA_DV", "PMA_NV", "PMA_SO1", "PMA_SO2"})
        EXPECT_TRUE(f->qKetQua.param(p).isNull()) << p;
    EXPECT_EQ(labels(f->mKetQua, 7), (QStringList{"Dịch vụ", "Đào tạo", "Sản xuất"}));
    EXPECT_EQ(rowsOf(f->mKetQua, {"MA_COT", "TIEN", "SL1", "SL2", "SL3"}),
              lines({"01|5000000.0000|||", "02|5700000.0000|3000000.0000|2000000.0000|500000.0000",
                     "03|6700000.0000|4000000.0000|2000000.0000|500000.0000",
                     "04|2100000.0000|1200000.0000|800000.0000|", "05|2500000.0000|1600000.0000|800000.0000|",
                     "06|3600000.0000|1800000.0000|1200000.0000|500000.0000",
                     "07|4200000.0000|2400000.0000|1200000.0000|500000.0000", "08|450000.0000|300000.0000||",
                     "09|450000.0000|300000.0000||", "10|250000.0000|||", "11|250000.0000|||",
                     "12|350000.0000|||", "13|350000.0000|||", "14|120000.0000|||", "15|120000.0000|||",
                     "16|7430000.0000|1500000.0000|1200000.0000|500000.0000"}));
    EXPECT_FALSE(dm->Cnn.inTransaction());
    ASSERT_EQ(shown.size(), 1u);
    // Three activities fit into one part; the headings of the columns left over print empty.
    EXPECT_EQ(shown[0].textsOf("RH2"), QStringList{"Đào tạo"});
    EXPECT_TRUE(shown[0].textsOf("RH4").join("").isEmpty());
}

TEST_F(B03, RowsTieToTheTurnoversAndTheCumulativeToTheQuarters)
{
    auto f = b03(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // Moves the cursor of mKetQua to the line and reads the amount there, so a later read of the
    // current row depends on the last call.
    auto tien = [&](const char* line) {
        EXPECT_TRUE(f->mKetQua.locate(QStringLiteral("MA_COT"), {fb::Value(line)})) << line;
        return f->mKetQua.field("TIEN").asDecimal();
    };
    EXPECT_EQ(tien("02"), turnover("511", "PS_CO", 2, 2) + turnover("531", "PS_CO", 2, 2));
    // The LK columns reach back to 1 January although the dates given are those of quarter 2,
    // hence 6,700,000 here against 5,700,000 for the period.
    EXPECT_EQ(tien("03"), turnover("511", "LK_CO", 2, 2) + turnover("531", "LK_CO", 2, 2));
    EXPECT_EQ(tien("04"), turnover("631", "PS_NO", 2, 2) + turnover("635", "PS_NO", 2, 2));
    EXPECT_EQ(tien("05"), turnover("631", "LK_NO", 2, 2) + turnover("635", "LK_NO", 2, 2));
    // A row's cells plus its amount without an activity make its TIEN.
    ds::Query& r = f->qKetQua;
    for (int i = 0; i < f->mKetQua.recordCount(); ++i) {
        const QString line = f->mKetQua.valueAt(i, 0).toString();
        fb::Decimal cells, none;
        for (int k = 7; k < f->mKetQua.fieldCount(); ++k)
            if (!f->mKetQua.valueAt(i, k).isNull()) cells += f->mKetQua.valueAt(i, k).toDecimal();
        // qKetQua has a row with a null MA_DT for what belongs to no activity; mKetQua has no
        // column for it, so it is looked up here for each line.
        for (int j = 0; j < r.recordCount(); ++j)
            if (r.valueAt(j, r.field("MA_COT").index()).toString() == line &&
                r.valueAt(j, r.field("MA_DT").index()).isNull())
                none += r.valueAt(j, r.field("TIEN").index()).toDecimal();
        EXPECT_EQ((cells + none).toString(), f->mKetQua.valueAt(i, 6).toDecimal().toString())
            << line.toStdString();
    }
    // Each activity's receipts = the object's credit turnover on 5111 and 531.
    auto duct = [&](const char* tk, const char* code) {
        auto row = dm->Cnn.selectOne(
            "SELECT SUM(PS_CO) FROM PDUCT(5, 1, 4, '06', NULL, :NAM, :D1, :D2, NULL, NULL, NULL, NULL, :TK, "
            "NULL, NULL, NULL, NULL) WHERE MA_DT = :MA",
            {{"NAM", kBookYear},
             {"D1", fb::Value(QDate(kBookYear, 4, 1))},
             {"D2", fb::Value(QDate(kBookYear, 6, 30))},
             {"TK", tk},
             {"MA", code}});
        return row->value(0).isNull() ? fb::Decimal() : row->value(0).toDecimal();
    };
    ASSERT_TRUE(f->mKetQua.locate(QStringLiteral("MA_COT"), {fb::Value("02")}));
    for (int k = 0; k < 3; ++k) {
        const char* code = k == 0 ? "HD1" : k == 1 ? "HD2" : "HD3";
        EXPECT_EQ(f->mKetQua.field(7 + k).asDecimal(), duct("5111", code) + duct("531", code)) << code;
    }
}

}  // namespace

TEST_F(B03, ActivitiesFillAsManyPartsAsTheyNeed)
{
    // 0, 6, 7 and 13 activities with receipts in the quarter: 1, 1, 2 and 3 parts.
    dm->Cnn.execute("DELETE FROM CTKT_H WHERE STT_REC BETWEEN 100 AND 137");
    dm->Cnn.execute("DELETE FROM B03H0");
    const struct {
        int activities;
        size_t parts;
    } cases[] = {{0, 1}, {6, 1}, {7, 2}, {13, 3}};
    // The count runs on across the cases: the third adds one activity to the six already there,
    // the last adds six more.
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activities);
        for (; made < c.activities; ++made) {
            // Starting at 10 keeps all codes at two digits, A10 to A22, so their text order is the
            // order in which they were made.
            const QString code = QStringLiteral("A%1").arg(made + 10);
            dm->Cnn.execute(
                "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) "
                "VALUES (:NAM, '06', :MA, :MA, :MA, 'C')",
                {{"NAM", kBookYear}, {"MA", code}});
            const StatementLine l{500 + made,
                                  QDate(kBookYear, 5, 2),
                                  "1111",
                                  "5111",
                                  1000 * (made + 1),
                                  0,
                                  nullptr,
                                  nullptr,
                                  1,
                                  "06",
                                  nullptr};
            StatementLine m = l;
            // coCode only points at the characters, so this array must live until the line has
            // been added.
            const QByteArray c8 = code.toLatin1();
            m.coCode = c8.constData();
            addStatementLine(dm->Cnn, m);
        }
        // With no activity the receipt has none either: one line without a code keeps the report.
        if (c.activities == 0) addStatementLine(dm->Cnn, {499, QDate(kBookYear, 5, 1), "1111", "5111", 10});
        shown.clear();
        auto f = b03(2);
        ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        // Seven fixed fields come first, and an activity without amounts gets no column.
        EXPECT_EQ(f->mKetQua.fieldCount(), 7 + c.activities);
        // A part holds six activities, so 7 need two parts and 13 need three; with none there is
        // still one part.
        EXPECT_EQ(shown.size(), c.parts);
        if (c.activities == 7) {
            // A16 is the seventh code made, so it heads the first column of the second part.
            EXPECT_EQ(shown[1].textsOf("RH1"), QStringList{"A16"});
        }
    }
}

TEST_F(B03, TheGroupIsCheckedBeforeAnythingRuns)
{
    auto f = b03(2);
    chooseTag(f->TFMS21->opgBCTHEO, 1);  // the chapter-type-item group, not the activities
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(),
              QStringList{"Báo cáo theo được chọn khác với\rNhóm \"Hoạt động sự nghiệp có thu\" được "
                          "khai báo trong tham số hệ thống"});
    // The refusal comes before the procedure is opened.
    EXPECT_FALSE(f->qKetQua.isActive());
    QzMessageLog::instance().clear();
    dm->Cnn.execute("UPDATE SYSVAR SET VARVALUE = '98' WHERE NAME = 'NHOM_HDSN'");
    // The settings are read from an open dataset, which is reopened to fetch the changed group.
    dm->qSysvar.close();
    dm->qSysvar.open();
    // With the right choice restored, the second refusal can come from the setting alone.
    chooseTag(f->TFMS21->opgBCTHEO, 5);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(),
              QStringList{"Khai báo nhóm \"Hoạt động sự nghiệp có thu\" trong tham số hệ thống sai\rBạn "
                          "phải khai báo lại nhóm \"Hoạt động sự nghiệp có thu\" trong phần Hệ thống\\Các "
                          "tham số hệ thống"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(B03, TheHeadingDescribesTheFiltersGiven)
{
    auto f = b03(2);
    // The template is loaded first because SETTIEUDE writes the title into its memo, which is read
    // back below.
    ASSERT_TRUE(f->LoadReportTmp("B03.FR3"));
    struct Case {
        const char* so1;
        const char* ctmt;
        const char* title2;
        QString doiTuong, title;
    };
    // A second title of blanks adds no line, while "quý II" is put in capitals on a line of its
    // own. The label before HD1 is taken from the form because it depends on the account's
    // setting.
    const Case cases[] = {
        {"", "", "", "", "BÁO CÁO THỬ"},
        {"", "CT01", " ", "Chương trình mục tiêu: CT01", "BÁO CÁO THỬ"},
        // only a sub-ledger: no empty line before it
        {"HD1", "", "quý II", f->TFMS21->account("TEN_RG1") + ": HD1 - Hoạt động dịch vụ",
         "BÁO CÁO THỬ\rQUÝ II"},
    };
    for (const Case& c : cases) {
        f->TFMS21->txtMa_So1->setText(c.so1);
        f->TFMS21->txtTen_So1->setText(*c.so1 ? "Hoạt động dịch vụ" : "");
        f->TFMS21->txtMa_Ctmt->setText(c.ctmt);
        f->txtTitle2->setText(c.title2);
        f->SETTIEUDE();
        EXPECT_EQ(f->lDoiTuong, c.doiTuong);
        EXPECT_EQ(f->rp.findMemo("txtTITLE")->text(), c.title);
    }
}

TEST_F(B03, AnEmptyPeriodAndAFailingProcedureShowOneMessageAndKeepTheBoxes)
{
    // The cumulative lines count from 01/01: only a year without lines and amounts is empty.
    dm->Cnn.execute("DELETE FROM B03H0");
    dm->Cnn.execute("DELETE FROM CTKT_H");
    auto f = b03(4);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
    // A formula the evaluator refuses stops the run: one error, no transaction, the boxes as typed.
    QzMessageLog::instance().clear();
    // With one amount back in place the year is no longer empty, so the run gets as far as the
    // broken formula.
    dm->Cnn.execute("INSERT INTO B03H0 (NAM, MA_COT, TIEN) VALUES (:NAM, '01', 1)", {{"NAM", kBookYear}});
    dm->Cnn.execute("UPDATE MF021 SET CONGTHUC = '[02]-[XX]' WHERE MA_BC = 'B03TC8' AND MA_COT = '06'");
    f->TFTG21->spnQui->setValue(2);
    // Two blanks show whether the run trims the box itself or just the value it takes from it.
    f->TFMS21->txtMa_Nv->setText("  ");
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(f->TFMS21->txtMa_Nv->text(), "  ");
    EXPECT_EQ(f->TFTG21->spnQui->value(), 2);
}

TEST_F(B03, AHeadingLineIsLeftOutEverywhere)
{
    // The line names an account, so it would bring an amount into the report if it were
    // calculated.
    dm->Cnn.execute(
        "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK) VALUES (1, 'B03TC8', '00', 'Tiêu đề', "
        "'PSC:511')");
    auto f = b03(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The line must be missing from the procedure's rows, from the list of lines and from the
    // finished table alike.
    for (const ds::Dataset* d :
         std::initializer_list<const ds::Dataset*>{&f->qKetQua, &f->qChiTieu, &f->mKetQua})
        for (int r = 0; r < d->recordCount(); ++r)
            EXPECT_NE(d->valueAt(r, d->field("MA_COT").index()).toString(), "00")
                << d->objectName().toStdString();
    EXPECT_EQ(f->mKetQua.recordCount(), 16);
    // The list of activities still has the three of the fixture.
    EXPECT_EQ(f->qDtps.recordCount(), 3);
}

// --- two users of one server ---

class B03Server : public B03 {
protected:
    bool serverMode() const override { return true; }
    void SetUp() override
    {
        // The server is required before the base class sets anything up.
        VUK_REQUIRE_SERVER();
        B03::SetUp();
    }
};

TEST_F(B03Server, TwoUsersRunB03ForTwoQuartersAtOnceEachSeesItsRows)
{
    ASSERT_FALSE(dm->localhost);
    // A second connection to the same database plays the other user; its password comes from the
    // test support, the rest from the first connection.
    fb::Connection other;
    other.setHost(dm->Cnn.host());
    other.setDatabase(dm->Cnn.database());
    other.setUser(dm->Cnn.user());
    other.setPassword(serverDbaPassword());
    other.setRole(dm->Cnn.role());
    other.open();
    // Counting the rows makes the procedure run to its end, and by doing so it fills the work
    // table that the next statement reads.
    const char* run =
        "SELECT COUNT(*) FROM PB03(5, '06', :NAM, :D1, :D2, 'B03TC8', NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL)";
    const char* read = "SELECT SUM(TIEN) FROM TMPCHITIEU_DT2 WHERE MA_COT = '02'";
    auto quarter = [](int q) {
        return fb::Params{{"NAM", kBookYear},
                          {"D1", fb::Value(QDate(kBookYear, 3 * q - 2, 1))},
                          {"D2", fb::Value(QDate(kBookYear, 3 * q, 1).addMonths(1).addDays(-1))}};
    };
    // Both fill the work table before either reads it back.
    dm->Cnn.startTransaction();
    other.startTransaction();
    dm->Cnn.selectOne(run, quarter(1));
    other.selectOne(run, quarter(2));
    // Each connection finds its own quarter, 1,000,000 and 5,700,000; rows visible to both would
    // add up to 6,700,000.
    EXPECT_EQ(dm->Cnn.selectOne(read)->value(0).toDecimal().toString(), "1000000.0000");
    EXPECT_EQ(other.selectOne(read)->value(0).toDecimal().toString(), "5700000.0000");
    other.commit();
    dm->Cnn.commit();
    auto f = b03(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->mKetQua.recordCount(), 16);
}

TEST_F(B03, TwoPartsPrintToPdfWithTheActivitiesAndLineSixteen)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // Four more activities with a little revenue: seven columns, two parts.
    for (int i = 4; i <= 7; ++i) {
        const QByteArray code = QStringLiteral("HD%1").arg(i).toLatin1();
        dm->Cnn.execute(
            "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, TEN_RG, CHITIET) "
            "VALUES (:NAM, '06', :MA, :MA, :RG, 'C')",
            {{"NAM", kBookYear}, {"MA", QString::fromLatin1(code)}, {"RG", "Hoạt động " + code}});
        // The line takes a bare pointer to the code, which stays valid because the array lives for
        // the whole pass.
        addStatementLine(dm->Cnn, {600 + i, QDate(kBookYear, 6, 1), "1111", "5111", 1000, 0, nullptr, nullptr,
                                   1, "06", code.constData()});
    }
    auto f = b03(2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 2u);
    QTemporaryDir out;
    QString text;
    // The parts are exported one by one and their text is joined, since HD7 appears in the second
    // part and "Dịch vụ" in the first.
    for (size_t p = 0; p < shown.size(); ++p) {
        const QString pdf = out.filePath(QStringLiteral("b03_%1.pdf").arg(p));
        QString err;
        ASSERT_TRUE(rpt::exportPdf(shown[p], pdf, &err)) << err.toStdString();
        QProcess t;
        t.start(pdftotext, {"-layout", pdf, "-"});
        ASSERT_TRUE(t.waitForFinished(60000));
        text += QString::fromUtf8(t.readAllStandardOutput());
    }
    for (const char* want : {"Dịch vụ", "Đào tạo", "Sản xuất", "HD7", "Tổng cộng", "7.434.000", "1.500.000"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
}

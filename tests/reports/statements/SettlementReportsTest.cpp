// The settlement reports over the small year of SettlementFixture.h: the report-line evaluator and
// its refusals, the ties between the reports and the balance engine, and the forms as a user runs
// them.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/report/Export.h"
#include "reports/framework/BookRun.h"
#include "reports/statements/F021FORMS.h"
#include "reports/statements/F027FORMS.h"
#include "reports/statements/SettlementFixture.h"

using namespace vuk::test;

namespace {

// Declares report TST with the lines given: {MA_COT, TK, TK_DU, DT, CONGTHUC}.
struct TestLine {
    // The pointers are borrowed and null stands for SQL NULL, so a text built at run time has to
    // live until declare has run.
    const char *cot, *tk, *du, *dt, *ct;
};
// Replaces the whole declaration of TST on each call. Only the DMMAUBC row is deleted by hand, so
// repeated calls depend on that delete taking the old MF021 lines with it: ids start at 1 again
// and codes repeat.
void declare(fb::Connection& db, const std::vector<TestLine>& lines)
{
    db.execute("DELETE FROM DMMAUBC WHERE MA_BC = 'TST'");
    db.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC, LOAI, DV, STT) VALUES ('TST', 'Thử', 0, 3, 1)");
    qint64 id = 1;
    for (const TestLine& l : lines) {
        // Decodes as UTF-8 because some terms hold Vietnamese words, and turns a null pointer into
        // an SQL NULL instead of an empty text.
        auto v = [](const char* s) { return s ? fb::Value(QString::fromUtf8(s)) : fb::Value(); };
        db.execute(
            "INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU, TK, TK_DU, DT, CONGTHUC) "
            "VALUES (:ID, 'TST', :COT, :COT, :TK, :DU, :DT, :CT)",
            {{"ID", fb::Value(static_cast<long long>(id++))},
             {"COT", v(l.cot)},
             {"TK", v(l.tk)},
             {"DU", v(l.du)},
             {"DT", v(l.dt)},
             {"CT", v(l.ct)}});
    }
}

}  // namespace

TEST_F(Settlement, F021AOfQuarterTwoByHand)
{
    EXPECT_EQ(reportLines("F021A", 2),
              lines({"01|10000000.0000",  "02|125500000.0000", "03|135500000.0000", "04|5800000.5000",
                     "05|20800000.5000",  "06|1500000.0000",   "07|1500000.0000",   "08|1000000.0000",
                     "09|115199999.5000", "10|14000000.5000",  "11|6800000.0000",   "12|13000000.0000",
                     "13|6000000.0000",   "14|7200000.0000",   "15|17200000.0000",  "16|20200000.0000",
                     "17|23200000.0000",  "18|3700000.0000",   "19|6700000.0000",   "20|800000.0000",
                     "21|800000.0000",    "22|15700000.0000"}));
    // Every line comes back with its print columns, in code order.
    EXPECT_EQ(
        one("SELECT FIRST 1 MA_BC, STT, MA_HIEU, TRIM(KIEUIN), CHITIET, RCOUNT FROM PF021A1(:NAM, :D1, :D2, "
            "'F021A', NULL, NULL, NULL, NULL, NULL, NULL, NULL) WHERE MA_COT = '09'",
            quarter(2)),
        "F021A|9|09|B|C|22");
}

// Compares figures that are reached by separate procedures over the same vouchers, so an error in
// one of them shows as a broken tie even where its own report looks plausible.
TEST_F(Settlement, ReportsTieToTheBalanceEngineAndToEachOther)
{
    // Used = the spending's debit turnover; received = the fund's credits of the period.
    EXPECT_EQ(engine("661211", "PS_NO, LK_NO"), "3700000.0000|6700000.0000");
    EXPECT_EQ(engine("461211", "PS_CO"), "7200000.0000");
    // Carried forward = the fund's closing less the spending's, with the transfer in both.
    EXPECT_EQ(engine("461211", "DU_CO2"), "19400000.0000");
    EXPECT_EQ(engine("661211", "DU_NO2"), "3700000.0000");
    // Drawn less restored = the estimate account's credit turnover, in both spellings.
    EXPECT_EQ(engine("N0081", "LK_CO"), "17300000.0000");
    EXPECT_EQ(engine("0081", "LK_CO"), "2000000.5000");

    fb::Connection& db = dm->Cnn;
    // PS41 fills TMPS41P2 and the sums are read from it afterwards, so both statements stay inside
    // one transaction.
    db.startTransaction();
    db.selectOne(
        "SELECT RCOUNT FROM PS41(:NAM, :D1, :D2, 2, 'S41N0081', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL)",
        quarter(2));
    EXPECT_EQ(selectRows(db, "SELECT SUM(COT02), SUM(COT10) FROM TMPS41P2"), "20800000.5000|1500000.0000");
    db.commit();
    EXPECT_EQ(f021hSums("F021HA", "SUM(COT08), SUM(COT07), SUM(COT01 + COT03 - COT07 - COT09)"),
              "3700000.0000|6700000.0000|15700000.0000");
    EXPECT_EQ(
        one("SELECT FIRST 1 TONG_PS, TONG_LK FROM PF021A4(:NAM, :D1, :D2, 'F021A', '18', '19', NULL, NULL, "
            "NULL, NULL, NULL, NULL, NULL)",
            quarter(2)),
        "3700000.0000|6700000.0000");
}

TEST_F(Settlement, ItemSettlementRowsPerLevelAddUpToTheirMasters)
{
    // 6001 and 6101 are both of sub-group 0129, which reports under group 0500.
    EXPECT_EQ(one("SELECT TRIM(KIEUIN), NHOM, TIEU_NHOM, MUC, TIEU_MUC, SO_PS, SO_LK, INHOA FROM "
                  "PF021A4(:NAM, :D1, "
                  ":D2, 'F021A', '18', '19', NULL, NULL, NULL, NULL, NULL, NULL, NULL)",
                  quarter(2)),
              lines({"N|0500||||3700000.0000|6700000.0000|1", "TN|0500|0129|||3700000.0000|6700000.0000|1",
                     "M|0500|0129|6000||1200000.0000|4200000.0000|0",
                     "TM|0500|0129|6000|6001|1200000.0000|4200000.0000|0",
                     "M|0500|0129|6100||2500000.0000|2500000.0000|0",
                     "TM|0500|0129|6100|6101|2500000.0000|2500000.0000|0"}));
}

TEST_F(Settlement, LineEvaluatorRules)
{
    fb::Connection& db = dm->Cnn;
    // A term is a measure, a colon and an account prefix. The second column limits the contra
    // account, a leading minus excluding it; the third limits the detail codes; the last adds
    // other lines by their codes.
    declare(db, {{"01", "LKC:4612", nullptr, nullptr, nullptr},  // 461221 too
                 {"02", "LKC:1211", nullptr, nullptr, nullptr},  // inside 461211, not its beginning
                 {"03", "LKC:0081", nullptr, nullptr, nullptr},
                 {"04", "LKC:N0081", nullptr, nullptr, nullptr},
                 {"05", "LKC:461211", "661", nullptr, nullptr},
                 {"06", "LKC:461211", "-1111", nullptr, nullptr},
                 {"07", "LKN:661211", nullptr, "11=6101", nullptr},
                 {"08", nullptr, nullptr, nullptr, nullptr},
                 {"09", "-CKN:661211;CKC:461211", nullptr, nullptr, "[01] - [05]"},
                 {"10", "DT3:0081", nullptr, nullptr, nullptr}});
    EXPECT_EQ(
        reportLines("TST", 2),
        lines({"01|26200000.0000", "02|0.0000", "03|19300000.5000", "04|19300000.5000", "05|1200000.0000",
               "06|1200000.0000", "07|2500000.0000", "08|0.0000", "09|40700000.0000", "10|1000000.0000"}));
    // Grouped by item: one set of lines per item of the measured side.
    EXPECT_EQ(
        one("SELECT MA_DT, MA_COT, TIEN FROM PMF021(:NAM, :D1, :D2, 'TST', 'MA_DT', '11', NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL) WHERE MA_COT IN ('07', '05') AND TIEN <> 0",
            quarter(2)),
        lines({"6001|05|1200000.0000", "6101|07|2500000.0000"}));
    // A filter narrows every measure.
    EXPECT_EQ(one("SELECT TIEN FROM PMF021(:NAM, :D1, :D2, 'F021A', NULL, NULL, NULL, :CLK, NULL, NULL, "
                  "NULL, NULL, "
                  "NULL) WHERE MA_COT IN ('02', '19')",
                  quarter(2).set("CLK", kKhoanB)),
              lines({"9500000.0000", "0.0000"}));
}

// A bad declaration has to stop the report with an error that names the report, the line and the
// faulty piece, since a term that quietly measured nothing would print as a believable zero.
TEST_F(Settlement, LineEvaluatorRefusesWhatItCannotEvaluate)
{
    fb::Connection& db = dm->Cnn;
    struct Case {
        std::vector<TestLine> lines;
        const char* says;
    };
    // Each repeat has 23 characters, so the loop stops after 21 of them at 483. The expected
    // message holds only the beginning and ends in an ellipsis.
    QString words;  // a term of Vietnamese words, longer than a message holds
    while (words.size() < 470) words += QString::fromUtf8("Hệ số điều chỉnh lương ");
    // These strings are named because the cases keep only their c_str() pointers, which must stay
    // valid until the loop below has finished. The code and the reference have 21 characters, one
    // above the limit of 20.
    const std::string longTerm = ("PSN:" + words).toStdString(), longCode = "11=" + std::string(21, 'X'),
                      longRef = "[" + std::string(21, '0') + "]";
    // The expected text need only be a part of the message, so most entries leave out the opening
    // words. The last groups cover references: to a line that is not declared, in a circle between
    // 01 and 02, and in formulas that end in an operator or use one that is not supported. The
    // circle is reported on its first line, 01.
    const Case cases[] = {
        {{{"01", "XYZ:461", nullptr, nullptr, nullptr}},
         "Công thức báo cáo TST dòng 01 không hợp lệ: XYZ:461 (không có phép đo XYZ)"},
        // an account prefix is digits, or N and digits: nothing else silently measures nothing
        {{{"01", "PSN:661+111", nullptr, nullptr, nullptr}},
         "Công thức báo cáo TST dòng 01 không hợp lệ: PSN:661+111 (661+111 không phải số hiệu tài khoản)"},
        {{{"01", "PSN:66l2", nullptr, nullptr, nullptr}}, "PSN:66l2 (66l2 không phải số hiệu tài khoản)"},
        {{{"01", "PSN:6612.1", nullptr, nullptr, nullptr}},
         "PSN:6612.1 (6612.1 không phải số hiệu tài khoản)"},
        {{{"01", "PSN:6612,-1111", nullptr, nullptr, nullptr}},
         "PSN:6612,-1111 (-1111 không phải số hiệu tài khoản)"},
        {{{"01", "PSN:6612,,1111", nullptr, nullptr, nullptr}}, "PSN:6612,,1111 (thiếu tài khoản)"},
        {{{"01", "PSN:N", nullptr, nullptr, nullptr}}, "PSN:N (N không phải số hiệu tài khoản)"},
        {{{"01", "PSN:661234567", nullptr, nullptr, nullptr}}, "(661234567 không phải số hiệu tài khoản)"},
        {{{"01", "PSN:6612", "111,11a", nullptr, nullptr}}, "111,11a (11a không phải số hiệu tài khoản)"},
        // codes and references longer than their columns, and long texts, are named, cut to fit
        {{{"01", "PSN:6612", nullptr, longCode.c_str(), nullptr}},
         "không hợp lệ: 11=XXXXXXXXXXXXXXXXXXXXX (mã XXXXXXXXXXXXXXXXXXXXX dài quá 20 ký tự)"},
        {{{"01", "PSN:6612", nullptr, "123=6001", nullptr}}, "123=6001 (nhóm mã 123 dài quá 2 ký tự)"},
        // a filter without a group says what it must look like, not an empty group
        {{{"01", "PSN:6612", nullptr, "(SELECT 1 FROM RDB$DATABASE)", nullptr}},
         "không hợp lệ: (SELECT 1 FROM RDB$DATABASE) (phải có dạng nhóm mã=mã,mã...)"},
        {{{"01", "PSN:6612", nullptr, "11=6001", nullptr}, {"02", "PSN:6612", nullptr, "6001", nullptr}},
         "dòng 02 không hợp lệ: 6001 (nhóm mã phải là 11)"},
        {{{"01", "PSN:6612", nullptr, nullptr, nullptr}, {"02", nullptr, nullptr, nullptr, longRef.c_str()}},
         "dòng 02 không hợp lệ: [000000000000000000000] (mã dòng dài quá 20 ký tự)"},
        {{{"01", longTerm.c_str(), nullptr, nullptr, nullptr}},
         "không hợp lệ: PSN:Hệ số điều chỉnh lương Hệ số điều chỉnh lương Hệ số điề…"},
        {{{"01", "PSC:461;PSC461", nullptr, nullptr, nullptr}}, "dòng 01 không hợp lệ: PSC461"},
        {{{"01", "PSC:", nullptr, nullptr, nullptr}}, "dòng 01 không hợp lệ: PSC:"},
        {{{"01", "PSC:461", nullptr, nullptr, nullptr}, {"02", nullptr, nullptr, nullptr, "[01]+[09]"}},
         "dòng 02 không hợp lệ: [09]"},
        {{{"01", nullptr, nullptr, nullptr, "[02]"},
          {"02", nullptr, nullptr, nullptr, "[03]-[01]"},
          {"03", "PSC:461", nullptr, nullptr, nullptr}},
         "dòng 01 không hợp lệ: [02]"},
        {{{"01", "PSC:461", nullptr, nullptr, nullptr}, {"02", nullptr, nullptr, nullptr, "[01]+"}},
         "dòng 02 không hợp lệ: [01]+"},
        {{{"01", "PSC:461", nullptr, nullptr, nullptr}, {"02", nullptr, nullptr, nullptr, "[01]*2"}},
         "dòng 02 không hợp lệ: [01]*2"},
    };
    for (const Case& c : cases) {
        // Declaring a faulty formula must succeed; the refusal is expected only when the report is
        // evaluated. Each case replaces the lines of the one before.
        declare(db, c.lines);
        try {
            reportLines("TST", 2);
            // Reached only when the evaluation returns normally, which means the faulty formula
            // was accepted.
            ADD_FAILURE() << c.says;
        } catch (const fb::Error& e) {
            // Compared as QString, since the message and the expected part are both UTF-8 with
            // Vietnamese letters; the full message is printed when they differ.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.says))) << e.what();
        }
    }
    // Two lines of one code cannot be declared: a formula could not tell them apart.
    EXPECT_THROW(declare(db, {{"01", "PSN:6612", nullptr, nullptr, nullptr},
                              {"01", "PSC:461", nullptr, nullptr, nullptr}}),
                 fb::Error);
    // A report without lines gives no rows at all.
    EXPECT_EQ(reportLines("B07H1", 2), "");
}

TEST_F(Settlement, F021AFormPrintsTheLinesWithItsHeading)
{
    // The form is filled by hand with what its opener would set: report code, form number and part
    // title. The filter on khoản 071 is added before the run.
    auto f = form<TF021AFORM>(150110, "F021A1.FR3", "461211", 2);
    f->lMA_Bc = "F021A";
    f->lMau_bc = "Mẫu số F02-1aH";
    f->txtTitle2->setText("Phần I");
    f->TFMS21->txtMa_Clk->setText(kKhoanA);
    // The messages are printed on failure because the form reports a refusal to the user and
    // returns false, which alone would not tell the reason.
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The preview must hold its own data by now: neither a transaction nor an open result query
    // may remain once the form has returned.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_FALSE(f->qKetQua.isActive());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("txtTITLE"), QStringList{"BÁO CÁO QUYẾT TOÁN\nPHẦN I"});
    EXPECT_EQ(shown[0].textsOf("txtMau_So"), QStringList{"Mẫu số F02-1aH"});
    // The filter text begins with the first filter given.
    EXPECT_EQ(f->lDoiTuong, "Chương, loại, khoản: 422070071");
    // Khoản 071 only: the 072 estimates and drawings are out.
    const QStringList texts = allTexts(shown[0]);
    EXPECT_TRUE(texts.contains("116.000.000")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();

    // A report without declared lines says so, and where they are declared, and shows nothing.
    f->lMA_Bc = "B07H1";
    // The same form is used again, so this also checks that an earlier successful run does not let
    // a report without lines through.
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(
                              "Chưa khai báo các chỉ tiêu của báo cáo B07H1\rbạn vào chức năng \"Mã "
                              "hiệu › Danh mục công thức tính báo cáo\" để khai báo các chỉ tiêu")});
    // Still the one preview of the first run, so the refused run has opened none.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(Settlement, F021ASpreadsheetReopensWithNumericAmounts)
{
    // The check needs a real office program to read the file back, so it is skipped where none is
    // installed and does not fail there.
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    auto f = form<TF021AFORM>(150110, "F021A1.FR3", "461211", 2);
    f->lMA_Bc = "F021A";
    f->lMau_bc = "Mẫu số F02-1aH";
    f->TFMS21->txtMa_Clk->setText(kKhoanA);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    QTemporaryDir out;
    const QString xlsx = out.filePath("f021a.xlsx");
    QString err;
    ASSERT_TRUE(rpt::exportXlsx(shown[0], xlsx, &err)) << err.toStdString();
    QProcess p;
    // A profile inside the temporary directory keeps the conversion apart from the user's own
    // settings and from an office instance that is already running. The flat fods format is plain
    // XML, which lets the test search for the cell as text.
    p.start(office, {"-env:UserInstallation=file://" + out.filePath("profile"), "--headless", "--convert-to",
                     "fods", "--outdir", out.path(), xlsx});
    // The long limit of 300,000 milliseconds allows for the first start, which has to create the
    // new profile. A conversion that ends without a result is caught by opening the output file.
    ASSERT_TRUE(p.waitForFinished(300000));
    QFile fods(out.filePath("f021a.fods"));
    ASSERT_TRUE(fods.open(QIODevice::ReadOnly));
    const QByteArray doc = fods.readAll();
    // The amount the preview shows as 116.000.000 comes back as a number, not as text.
    EXPECT_TRUE(doc.contains("office:value-type=\"float\" office:value=\"116000000\""));
    // Only a paragraph made of this text alone would match; it is how a cell would look if the
    // amount had been exported with its thousands separators as a string.
    EXPECT_FALSE(doc.contains("<text:p>116.000.000</text:p>"));
}

TEST_F(Settlement, F021A4FormSpellsTheTotalAndSetsItsPartsByReport)
{
    auto f = form<TF021A4FORM>(150120, "F021A4.FR3", "661211", 2);
    f->lMA_Bc = "F021A";
    // The two codes choose the lines that are split by item: 18 for the quarter and 19 from the
    // start of the year.
    f->lMA_PS = "18";
    f->lMA_LK = "19";
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(f->lTienChu, AmountToWords(qint64(3'700'000)));
    const QStringList texts = allTexts(shown[0]);
    EXPECT_TRUE(texts.contains("Tổng số tiền bằng chữ: " + f->lTienChu)) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("3.700.000"));
    // 150120 keeps the template's part heading, the part its title names, and hides the approval block.
    EXPECT_EQ(shown[0].textsOf("txtPhan4"),
              QStringList{"Phần II - Chi tiết kinh phí đã sử dụng đề nghị quyết toán"});
    EXPECT_TRUE(shown[0].textsOf("txtYKien").isEmpty());

    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("F021A4.pdf");
    ASSERT_TRUE(rpt::exportPdf(shown[0], pdf));
    // The export itself is checked in any case; reading its text back needs pdftotext, so only
    // that part depends on the tool being installed. The dash sends the text to standard output.
    if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
        QProcess p;
        p.start("pdftotext", {pdf, "-"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(text.contains("3.700.000")) << text.toStdString();
        // Finding the accented words shows that the Vietnamese letters can be extracted from the
        // PDF as text, not just seen as shapes.
        EXPECT_TRUE(text.contains("Ba triệu bảy trăm nghìn đồng")) << text.toStdString();
    }

    // Another report: the part II heading, its notes hidden, the approval block kept for 150650 only.
    for (const auto& [rid, approval] : {std::pair{150640, false}, std::pair{150650, true}}) {
        SCOPED_TRACE(rid);
        // Emptied before each run so that the size of 1 counts this run's preview alone.
        shown.clear();
        // Only the report number changes, on a form that has already run once. Headings and blocks
        // must therefore be settled again at each run, with nothing left over from 150120 or
        // 150640.
        f->rId = rid;
        ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].textsOf("txtPhan4"), QStringList{"Phần II - Quyết toán chi tiết các khoản chi"});
        EXPECT_TRUE(shown[0].textsOf("txtPhan5").isEmpty());
        EXPECT_EQ(shown[0].textsOf("txtYKien").isEmpty(), !approval);
    }

    // The third detail is described by the variant without account and currency only.
    f->TFMS21->txtMa_So3->setText("6001");
    EXPECT_TRUE(books::describeFilters(*f->TFMS21, books::Description::C).contains(": 6001 - "));
    EXPECT_FALSE(books::describeFilters(*f->TFMS21, books::Description::B).contains("6001"));
    EXPECT_FALSE(books::describeFilters(*f->TFMS21, books::Description::C).contains("Tài khoản"));
    // Taken out again so that the next report finds nothing because of its accounts and not
    // because of this filter.
    f->TFMS21->txtMa_So3->clear();

    // A report whose accounts were never used: nothing to show.
    shown.clear();
    f->lMA_Bc = "5H1";
    f->lMA_PS = "14";
    f->lMA_LK = "15";
    EXPECT_FALSE(f->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Không có số liệu cho báo cáo"});
    EXPECT_TRUE(shown.empty());
}

TEST_F(Settlement, F021HFormTakesItsKindFromTheListAndNestsThreeLevels)
{
    // The list is closed before its parameters change and opened again afterwards, since the new
    // values take effect only when the query runs anew.
    dm->qDmMauBc.close();
    dm->qDmMauBc.setParam("PLOAI_BC", 4);
    dm->qDmMauBc.setParam("PLOAI_DV", 2);
    dm->qDmMauBc.open();
    auto f = form<TF021HFORM>(20020, "F021H.FR3", {}, 2);
    // Showing the form is what takes the kind from the list, so the code and the account are
    // checked before anything is run.
    f->show();
    EXPECT_EQ(f->lMA_Bc, "F021HA");
    EXPECT_EQ(f->TFMS21->txtTk->text(), "461211");
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(f->lDoiTuong, "Loại kinh phí: Kinh phí hoạt động thường xuyên");
    // Khoản 071 starts with 5 - 1 = 4 million and ends with 4 + 17.2 - 6.7 - 0.8 = 13.7 million.
    // Khoản 072 has only its opening of 2 million, which passes through unchanged, and still gets
    // a row.
    EXPECT_EQ(rowsOf(f->qTongLK, {"KHOAN", "COT01", "COT08", "COT07", "COT11"}),
              lines({"071|4000000.0000|3700000.0000|6700000.0000|13700000.0000",
                     "072|2000000.0000|0.0000|0.0000|2000000.0000"}));
    // Amounts by mục under each khoản: 1.2 + 2.5 = 3.7 million, the COT08 of 071 above. The query
    // below goes one level deeper and must keep the same khoản and mục keys for the rows to nest.
    EXPECT_EQ(rowsOf(f->qTongMuc, {"KHOAN", "MUC", "NOI_DUNG", "COT08"}),
              lines({"071|6000|Tiền lương|1200000.0000", "071|6100|Phụ cấp lương|2500000.0000",
                     "072|6200|Tiền thưởng|0.0000"}));
    EXPECT_EQ(rowsOf(f->qSoDu, {"KHOAN", "MUC", "TIEU_MUC", "COT08"}),
              lines({"071|6000|6001|1200000.0000", "071|6100|6101|2500000.0000", "072|6200|6201|0.0000"}));
    ASSERT_EQ(shown.size(), 1u);
    f->hide();
}

// Only the account openings typed: F02-1H, which reads the fund openings, says so before it prints
// and goes on only when the user accepts; with the fund openings typed it asks nothing.
TEST_F(Settlement, F021HWarnsWhenOnlyTheAccountOpeningsOfItsFundWereTyped)
{
    dm->qDmMauBc.close();
    dm->qDmMauBc.setParam("PLOAI_BC", 4);
    dm->qDmMauBc.setParam("PLOAI_DV", 2);
    dm->qDmMauBc.open();
    // Leaves the openings in CDTK untouched, so account and fund balances now disagree, which is
    // the condition for the warning.
    dm->Cnn.execute("DELETE FROM DUKP WHERE NAM = :NAM", {{"NAM", kBookYear}});
    auto f = form<TF021HFORM>(20020, "F021H.FR3", {}, 2);
    f->show();
    auto& log = QzMessageLog::instance();
    const QString warning = QString::fromUtf8(
        "Chưa nhập số dư kinh phí kỳ trước chuyển sang của tài khoản 461211\rBáo cáo lấy số dư đầu năm "
        "từ \"Số liệu › Cập nhật số dư › Nhập số dư kinh phí kỳ trước chuyển sang\", không lấy từ số dư "
        "tài khoản\rBạn có muốn in báo cáo không?");
    // Refusal comes first, then acceptance, on the same form: a No must leave it able to run
    // again, and the question must be asked anew each time.
    for (int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        log.clear();
        shown.clear();
        // The answer is queued before the click because the dialog takes it while the run is going
        // on. Log and previews are emptied first so that the counts below belong to this round.
        log.answers.push_back(answer);
        EXPECT_EQ(f->cmdChap_NhanClick(), answer == mrYes);
        ASSERT_EQ(log.calls.size(), 1u);
        EXPECT_EQ(log.calls[0].msg, warning);
        // No is the default, so closing the question without a choice does not print a report that
        // lacks its openings.
        EXPECT_EQ(log.calls[0].defaultResult, mrNo);
        EXPECT_EQ(shown.size(), answer == mrYes ? 1u : 0u);
    }
    // Accepted: nothing brought forward, as the fund openings say.
    EXPECT_EQ(rowsOf(f->qTongLK, {"KHOAN", "COT01"}), lines({"071|0.0000"}));

    // The fund openings typed: no question.
    dm->Cnn.execute(
        "INSERT INTO DUKP (ID, NAM, THANG, TK, MA_CLK, NHOM_SO3, MA_SO3, DU_NO1, DU_CO1) "
        "VALUES (210, :NAM, 1, '461211', :CLK, '11', '6001', 0, 5000000)",
        {{"NAM", kBookYear}, {"CLK", kKhoanA}});
    // The log still holds the question of the last round; unless it is emptied, the check that
    // nothing was asked would fail.
    log.clear();
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_TRUE(log.calls.empty());
    f->hide();
}

// Forces an error in the middle of the procedure, while the form's transaction is open, and checks
// that the form undoes it, reports once and can run again.
TEST_F(Settlement, FailingProcedureRollsBackWithOneErrorAndKeepsTheBoxes)
{
    dm->Cnn.execute("CREATE EXCEPTION E_THU_LOI 'Lỗi thử'");
    // The trigger fires on the first row written to the work table, so the procedure has already
    // started when it fails. That reaches the rollback path, which a faulty input refused
    // beforehand would not.
    dm->Cnn.execute(
        "CREATE TRIGGER TMPMF021J_THU FOR TMPMF021J BEFORE INSERT AS BEGIN EXCEPTION E_THU_LOI; END");
    auto f = form<TF021AFORM>(150110, "F021A1.FR3", "461211", 2);
    f->lMA_Bc = "F021A";
    f->TFMS21->txtMa_Clk->setText(kKhoanA);
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f->cmdChap_NhanClick());
    // Exactly one message: the same failure must not be reported again by each layer that it
    // passes through.
    EXPECT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(shown.empty());
    // A transaction left open here would block or spoil the second run, which uses the same
    // connection.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(f->TFMS21->txtTk->text(), "461211");
    EXPECT_EQ(f->TFMS21->txtMa_Clk->text(), kKhoanA);
    // With the trigger gone the same form must succeed without any box being filled again, so the
    // failure has left no lasting state in it.
    dm->Cnn.execute("DROP TRIGGER TMPMF021J_THU");
    QzMessageLog::instance().clear();
    EXPECT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    EXPECT_EQ(shown.size(), 1u);
}

// Fees on 5111 and 3332, the revenue item on the second detail (group 12) of each side:
//   10/04 T1 1111/5111 300101 1.000.000 collected   20/04 T3 5111/3332 300101 300.000 due
//   15/04 T2 1111/5111 3002     500.000 collected   25/05 T4 3332/1121 300101 200.000 paid
//   28/05 T5 5111/461211 300101 100.000 retained    30/05 T6 5111/3332 3003   300.000 due
// 3001 is of sub-group T01 under group N01; 3002 of T02 (no group of its own); 3003 of T03.
class Fees : public Settlement {
protected:
    // Adds the fee codes and vouchers on top of the settlement year, in a second transaction,
    // since Settlement::SetUp has already committed its own.
    void SetUp() override
    {
        Settlement::SetUp();
        if (HasFatalFailure()) return;
        fb::Connection& db = dm->Cnn;
        const int y = kBookYear;
        db.startTransaction();
        // Group 34 holds the report groups, where the last value is the parent, and group 12 the
        // revenue items, where the fourth value names the sub-group. T02 and T03 have no parent,
        // so the report shows each of them as its own group.
        for (const auto& [g, code, name, tn, up] :
             {std::tuple{"34", "N01", "Thu phí, lệ phí", "", ""},
              std::tuple{"34", "T01", "Học phí", "", "N01"}, std::tuple{"34", "T02", "Lệ phí", "", ""},
              std::tuple{"34", "T03", "Phí khác", "", ""}, std::tuple{"12", "3000", "Phí", "", ""},
              std::tuple{"12", "3001", "Học phí", "T01", ""},
              std::tuple{"12", "300101", "Học phí chính quy", "T01", ""},
              std::tuple{"12", "3002", "Lệ phí", "T02", ""}, std::tuple{"12", "3003", "Phí khác", "T03", ""}})
            db.execute(
                "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET, NHOM_TN, MA_HIEU1) VALUES (:NAM, "
                ":G, "
                ":MA, :TEN, :CT, :TN, :UP)",
                {{"NAM", y},
                 {"G", g},
                 {"MA", code},
                 {"TEN", QString::fromUtf8(name)},
                 {"CT", QString::fromLatin1(QByteArray(code) == "3000" ? "K" : "C")},
                 {"TN", orNull(QString::fromLatin1(tn))},
                 {"UP", orNull(QString::fromLatin1(up))}});
        // For 300101 the collected 1,000,000 less 200,000 paid and 100,000 retained leaves
        // 700,000. The 300,000 due only moves from 5111 to 3332 and does not lower what is carried
        // forward.
        fee(400, QDate(y, 4, 10), "T1", "1111", "5111", "300101", 1'000'000);
        fee(401, QDate(y, 4, 15), "T2", "1111", "5111", "3002", 500'000);
        fee(402, QDate(y, 4, 20), "T3", "5111", "3332", "300101", 300'000);
        fee(403, QDate(y, 5, 25), "T4", "3332", "1121", "300101", 200'000);
        fee(404, QDate(y, 5, 28), "T5", "5111", "461211", "300101", 100'000);
        // Due without anything collected: 3003 is debited on 5111 and credited on 3332 by the same
        // amount, so it carries forward zero. This makes it the group that the second report
        // leaves out.
        fee(405, QDate(y, 5, 30), "T6", "5111", "3332", "3003", 300'000);
        db.commit();
    }
    // Like voucher, but with the code on the second detail and no MA_CLK, so these lines belong to
    // no khoản.
    void fee(qint64 id, const QDate& d, const char* so, const char* tkNo, const char* tkCo, const char* item,
             qint64 tien)
    {
        fb::Connection& db = dm->Cnn;
        db.execute(
            "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, NGAY_HT) VALUES (:ID, :NAM, :SO, :D, :D)",
            {{"ID", fb::Value(static_cast<long long>(id))},
             {"NAM", kBookYear},
             {"SO", so},
             {"D", fb::Value(d)}});
        // Only the 5111 and 3332 sides carry the revenue item. On T3 and T6 both sides do, on the
        // others the cash or fund side stays NULL.
        auto side = [&](const char* tk) {
            return QByteArray(tk).startsWith("5111") || QByteArray(tk).startsWith("3332");
        };
        db.execute(
            "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TK_NO, NHOM_NO2, MA_NO2, TK_CO, NHOM_CO2, MA_CO2, "
            "TIEN) "
            "VALUES (:NAM, :ID, :ID0, :TKN, :GN, :MN, :TKC, :GC, :MC, :TIEN)",
            {{"NAM", kBookYear},
             {"ID", fb::Value(static_cast<long long>(id))},
             {"ID0", fb::Value(static_cast<long long>(id * 10))},
             {"TKN", tkNo},
             {"GN", side(tkNo) ? fb::Value(QStringLiteral("12")) : fb::Value()},
             {"MN", side(tkNo) ? fb::Value(QString::fromLatin1(item)) : fb::Value()},
             {"TKC", tkCo},
             {"GC", side(tkCo) ? fb::Value(QStringLiteral("12")) : fb::Value()},
             {"MC", side(tkCo) ? fb::Value(QString::fromLatin1(item)) : fb::Value()},
             {"TIEN", fb::Value(static_cast<long long>(tien))}});
    }
};

TEST_F(Fees, FeeReportPerItemPathAndItsGroups)
{
    // The account box holds 3332, yet the collected amounts expected below are credits of 5111, so
    // the report works on the pair of accounts.
    auto f = form<TF0271FORM>(150820, "F0271.FR3", "3332", 2);
    f->lMA_Bc = "F027";
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // The six columns run through collected, due, paid, retained, one that stays zero in this
    // data, and carried forward.
    const QStringList cols{"COT02", "COT04", "COT06", "COT08", "COT10", "COT12"};
    // A code longer than four characters is sub-item and section; 3002 has no section row.
    EXPECT_EQ(
        rowsOf(f->qTongTM, QStringList{"NHOM", "TIEU_NHOM", "MUC", "TIEU_MUC", "NOI_DUNG"} + cols),
        lines(
            {"N01|T01|3000|3001|Học phí|1000000.0000|300000.0000|200000.0000|100000.0000|0.0000|700000.0000",
             "T02|T02|3000|3002|Lệ phí|500000.0000|0.0000|0.0000|0.0000|0.0000|500000.0000",
             "T03|T03|3000|3003|Phí khác|0.0000|300000.0000|0.0000|0.0000|0.0000|0.0000"}));
    // The section is what follows the first four characters: 300101 splits into 3001 and 01. The
    // amount equals that of its sub-item, because 300101 is the only code under 3001.
    EXPECT_EQ(rowsOf(f->qSoDu, {"TIEU_MUC", "TIET", "NOI_DUNG", "COT12"}),
              "3001|01|Học phí chính quy|700000.0000");
    // T01 is replaced by its parent N01, while T02 and T03 stand for themselves. The three amounts
    // add up to 1,200,000, the closing credits checked next.
    EXPECT_EQ(rowsOf(f->qTongN, {"NHOM", "NOI_DUNG", "COT12"}),
              lines({"N01|Thu phí, lệ phí|700000.0000", "T02|Lệ phí|500000.0000", "T03|Phí khác|0.0000"}));
    // Carried forward = the closing credits of 5111 and 3332.
    EXPECT_EQ(
        one("SELECT SUM(DU_CO2) FROM PSODUTK(:NAM, :D1, :D2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, 'TK') WHERE TK IN ('5111', '3332')",
            quarter(2)),
        "1200000.0000");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textsOf("txtMAU_SO"), QStringList{"Mẫu số F02-7H"});

    // The group report: the same groups, without the one whose columns 06 to 12 are all zero.
    auto g = form<TF0272FORM>(150830, "F0272.FR3", "3332", 2);
    // Uses the same report code, so both forms read the same declared lines and differ only in how
    // they group and select rows.
    g->lMA_Bc = "F027";
    ASSERT_TRUE(g->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    // T03 has 300,000 in COT04, but that column does not count for the choice of rows, so the
    // group disappears here although the first report shows it.
    EXPECT_EQ(rowsOf(g->qTongN, {"NHOM", "NOI_DUNG", "COT06", "COT08", "COT12"}),
              lines({"N01|Thu phí, lệ phí|200000.0000|100000.0000|700000.0000",
                     "T02|Lệ phí|0.0000|0.0000|500000.0000"}));
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

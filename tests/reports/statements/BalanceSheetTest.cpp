// The account balance sheet into its spreadsheet templates and the notes to the financial
// statements into their RTF template, over the statement year: the merge record, the template of
// each kind, level-I mode, repeated runs, and the documents as LibreOffice reads them.
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>

#include "reports/framework/FMS.h"
#include "reports/framework/FTG.h"
#include "reports/statements/BH06HFORM.h"
#include "reports/statements/DCTGFORM.h"
#include "reports/statements/StatementForms.h"

using namespace vuk::test;

namespace {

// Returns a form filled in but not yet run; the caller owns it and starts it with
// cmdChap_NhanClick. The kind sets both the report id and lLoai_Bc, so kind 2 gives rId 150221,
// and the two must change together.
std::unique_ptr<TDCTGFORM> sheet(int kind, const QString& tk, int quarter)
{
    auto f = std::make_unique<TDCTGFORM>();
    f->rId = 150219 + kind;
    f->lLoai_Bc = static_cast<qint16>(kind);
    f->TFMS21->txtTk->setText(tk);
    f->TFMS21->refreshObject();
    f->TFTG21->spnQui->setValue(quarter);
    return f;
}

// Goes through the decimal type to a whole number, so the expected amounts can be written as
// integer literals.
qint64 amount(const ds::Dataset& d, const QString& f)
{
    return d.field(f).asDecimal().toInt64();
}

// Runs a fresh form per kind for the second quarter and checks the document handed over, the merge
// record behind it and the database's own figure for the same account.
TEST_F(Statements, BalanceSheetFillsTheAccountsRecordPerKind)
{
    struct Case {
        int kind;
        const char* tk;
        const char* file;
        // For 1121 the closing is the opening less the credits, 50.000.000 - 4.200.000. For 1122
        // the rise of 2.300.000 is a debit, so its credits are 0. lkCo equals psCo because neither
        // account is credited in the first quarter.
        qint64 du1, psCo, lkCo, du2;  // debit opening, credits of the period and the year, closing
        // The USD 100 leaves 1121 on the credit side, so its debit turnover stays 0 while the
        // closing falls to -100. On 1122 the same 100 is a debit: 1.000 + 100 = 1.100.
        qint64 du1Nt, psNoNt, du2Nt;  // in foreign currency
    } cases[] = {
        // 1121: 50.000.000 less 1.200.000 + 2.300.000 + 700.000 paid out in the quarter
        // (the purchase line's USD 100 counts on both of its accounts)
        {1, "1121", "DCTG.xlsx", 50'000'000, 4'200'000, 4'200'000, 45'800'000, 0, 0, -100},
        {2, "1121", "DCTGHN.xlsx", 50'000'000, 4'200'000, 4'200'000, 45'800'000, 0, 0, -100},
        // 1122: USD 1.000 at 01/01 and USD 100 bought in June
        {3, "1122", "DCTGNT.xlsx", 23'000'000, 0, 0, 25'300'000, 1'000, 100, 1'100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // docs gathers the documents of every run in the test; without clearing, the second kind
        // would find two and fail the size check.
        docs.clear();
        auto f = sheet(c.kind, c.tk, 2);
        ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        ASSERT_EQ(docs.size(), 1u);
        // The extension reported with the document is XLS although the file itself ends in .xlsx;
        // the two are checked apart.
        EXPECT_EQ(docs[0].ext, "XLS");
        EXPECT_TRUE(docs[0].file.endsWith(".xlsx"));
        EXPECT_EQ(QFileInfo(docs[0].file).completeBaseName().size(), 20);  // "T" + 19 letters
        const ds::MemTable& m = f->mThamSo;
        EXPECT_EQ(amount(m, "DU_NO1"), c.du1);
        EXPECT_EQ(amount(m, "DU_CO1"), 0);
        EXPECT_EQ(amount(m, "PS_CO"), c.psCo);
        EXPECT_EQ(amount(m, "LK_CO"), c.lkCo);
        EXPECT_EQ(amount(m, "DU_NO2"), c.du2);
        EXPECT_EQ(amount(m, "DU_NO1_NT"), c.du1Nt);
        EXPECT_EQ(amount(m, "PS_NO_NT"), c.psNoNt);
        EXPECT_EQ(amount(m, "DU_NO2_NT"), c.du2Nt);
        EXPECT_EQ(m.field("THOIGIAN").asString(), "Quí 2 năm 2024");
        EXPECT_EQ(m.field("TEN_CQ2").asString(), "Trường Tiểu học Ánh Dương");
        EXPECT_EQ(m.field("MA_DVSDNS").asString(), "1099999");
        EXPECT_EQ(m.field("TEN_KTT").asString(), "Trần Văn Kế");
        // The record is the account's own balance row.
        const auto row = dm->Cnn.selectOne(
            "SELECT DU_NO2, PS_CO FROM PDU1TK(NULL, 2024, '2024-04-01', '2024-06-30', NULL, NULL, NULL, "
            "NULL, :TK, "
            "NULL, NULL, NULL, NULL)",
            {{"TK", QString(c.tk)}});
        // The procedure is called with 01/04 to 30/06 written out, so this also catches a form
        // that turns quarter 2 into other dates.
        EXPECT_EQ(row->value("DU_NO2").toDecimal().toInt64(), c.du2);
    }
}

// Two refusals, each with exactly one message and no document: first a missing template, then an
// empty account.
TEST_F(Statements, BalanceSheetChecksItsOwnTemplateAndTheAccount)
{
    // XLS/ of the program folder is shared with the other tests: this one gets its own copy.
    const QString shared = QFileInfo(dir.file("XLS")).symLinkTarget();
    // XLS is a symbolic link here, and QFile::remove takes away the link, not the folder behind
    // it. Its target has to be read before this line, since afterwards there is no link to ask.
    QFile::remove(dir.file("XLS"));
    QDir().mkpath(dir.file("XLS"));
    // Every template but the one of kind 2 is copied. DCTG.xlsx is therefore present for the
    // second half, where the empty account is the only thing wrong.
    for (const QString& f : QDir(shared).entryList(QDir::Files))
        if (f != "DCTGHN.xlsx") QFile::copy(shared + "/" + f, dir.file("XLS/" + f));
    auto f = sheet(2, "1121", 2);
    EXPECT_FALSE(f->cmdChap_NhanClick());
    ASSERT_EQ(messages().size(), 1);
    // Only the start and the end of the message are compared, as the folder between them is a
    // temporary one.
    EXPECT_TRUE(messages()[0].startsWith("File: ")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].endsWith("XLS/DCTGHN.xlsx không có!")) << messages()[0].toStdString();
    EXPECT_TRUE(docs.empty());

    // Empties the log so that the exact comparison below sees only the second form's message.
    QzMessageLog::instance().clear();
    auto g = sheet(1, "", 2);
    EXPECT_FALSE(g->cmdChap_NhanClick());
    EXPECT_EQ(messages(), QStringList{"Chưa chọn tài khoản"});
    EXPECT_TRUE(docs.empty());
}

// The same form runs for quarter 1 and then quarter 2. Each run must write a file of its own while
// the record is overwritten, not added to, so it ends with the second quarter's 45.800.000 and not
// the 50.000.000 that closes the first.
TEST_F(Statements, BalanceSheetTwoRunsEditOneRecordIntoTwoFiles)
{
    auto f = sheet(1, "1121", 1);
    ASSERT_TRUE(f->cmdChap_NhanClick());
    f->TFTG21->spnQui->setValue(2);
    ASSERT_TRUE(f->cmdChap_NhanClick());
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_NE(docs[0].file, docs[1].file);
    EXPECT_EQ(f->mThamSo.recordCount(), 1);
    EXPECT_EQ(amount(f->mThamSo, "DU_NO2"), 45'800'000);
}

TEST_F(Statements, BalanceSheetLevelOneTakesTheUnitOfTheChosenCode)
{
    // Gives code 12 of group 05 a unit name and number of its own, which the report must show in
    // place of the school's.
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET, TEN_DV, MSNS) VALUES (2024, '05', '12', "
        "'Tài khoản dự toán 12', 'C', 'Phòng Giáo dục huyện Đông Anh', '1077777')");
    dm->M_CAP1 = true;
    struct Case {
        const char* nguon;
        const char* tenCq2;
        const char* msns;
    } cases[] = {
        {"12", "Phòng Giáo dục huyện Đông Anh", "1077777"},
        // a code the group lacks: empty, never another unit's
        {"13", "", ""},
        {"12", "Phòng Giáo dục huyện Đông Anh", "1077777"},
    };
    // One form serves all three cases. The middle one would fail if the unit of 12 stayed in the
    // record, and the last one shows that the fields fill again after being emptied.
    auto f = sheet(1, "1121", 2);
    // The choice is made by position, counted from 0, so a new item placed before it in the group
    // would make this test pick another one.
    f->TFMS21->opgBCTHEO->setItemIndex(3);  // "Nguồn vốn"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nguon);
        f->TFMS21->txtMa_Nv->setText(c.nguon);
        // An unknown code does not stop the report: the run succeeds and only the unit fields are
        // blank.
        ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        EXPECT_EQ(f->mThamSo.field("TKTG").asString(), c.nguon);
        EXPECT_EQ(f->mThamSo.field("TEN_CQ2").asString(), c.tenCq2);
        EXPECT_EQ(f->mThamSo.field("MA_DVSDNS").asString(), c.msns);
    }
}

// Runs the form twice to show that the single record is reused, then compares it with hand-worked
// figures and with the procedure's rows for the whole year.
TEST_F(Statements, NotesCarryTheYearsBalancesOf111And112And152)
{
    TBH06HFORM f;
    ASSERT_TRUE(f.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_TRUE(f.cmdChap_NhanClick());
    EXPECT_EQ(f.mThamSo.recordCount(), 1);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].ext, "DOC");
    const ds::MemTable& m = f.mThamSo;
    // Pins the size of the merge record; a field added to or dropped from the form's record has to
    // be matched here.
    EXPECT_EQ(m.fieldCount(), 72);
    // DU1 is the balance at 01/01 and DU2 the one at 31/12. For 112 the opening is 50.000.000 of
    // 1121 plus 23.000.000 of 1122. Its closing equals the June balances of the two, so they have
    // no net movement in the second half.
    const std::pair<const char*, qint64> expected[] = {
        {"DU1_111", 10'000'000},
        {"DU2_111", 15'700'000},  // + 5.000.000 - 1.500.000 - 500.000 - 300.000 + 3.000.000
        {"DU1_112", 73'000'000},
        {"DU2_112", 71'100'000},  // 1121 45.800.000 and 1122 25.300.000
        {"DU1_152", 4'000'000},
        {"DU2_152", 5'200'000},
    };
    for (const auto& [field, v] : expected) EXPECT_EQ(amount(m, field), v) << field;
    EXPECT_EQ(m.field("TEN_CQ1").asString(), "SỞ GIÁO DỤC VÀ ĐÀO TẠO");
    EXPECT_EQ(m.field("TEN_NLB").asString(), "Nguyễn Thị Lập");
    EXPECT_EQ(m.field("NAM").asInt(), 2024);
    EXPECT_EQ(m.field("NGAY").asInt(), 0);
    // Each figure is the account's row of the year.
    for (const char* tk : {"111", "112", "152"}) {
        const auto row = dm->Cnn.selectOne(
            "SELECT DU_NO2 FROM PDU1TK(NULL, 2024, '2024-01-01', '2024-12-31', NULL, NULL, NULL, NULL, :TK, "
            "NULL, NULL, "
            "NULL, NULL)",
            {{"TK", QString(tk)}});
        // The field name is built from the account number, so an account added to the loop needs a
        // DU2_ field of that name. The procedure is given the parent account 112 and must return
        // the sum of its details.
        EXPECT_EQ(row->value("DU_NO2").toDecimal().toInt64(), amount(m, QString("DU2_") + tk));
    }
}

// docs keeps the order of the runs: the balance sheet is docs[0] and the notes are docs[1].
TEST_F(Statements, BalanceSheetAndNotesReopenInOffice)
{
    keepDocuments = true;
    auto f = sheet(1, "1121", 2);
    ASSERT_TRUE(f->cmdChap_NhanClick()) << messages().join("\n").toStdString();
    TBH06HFORM notes;
    ASSERT_TRUE(notes.cmdChap_NhanClick()) << messages().join("\n").toStdString();
    ASSERT_EQ(docs.size(), 2u);

    const QString csv = officeText(
        docs[0].file, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false");
    ASSERT_FALSE(csv.isEmpty());
    for (const char* s : {"BẢNG ĐỐI CHIẾU SỐ DƯ TÀI KHOẢN TIỀN GỬI", "Trường Tiểu học Ánh Dương",
                          "Quí 2 năm 2024", "Tài khoản: 1121", "Trần Văn Kế"})
        EXPECT_TRUE(csv.contains(QString::fromUtf8(s))) << s << "\n" << csv.toStdString();
    // Numbers stay numbers: the raw values, not the formatted texts.
    for (const char* s : {"50000000", "4200000", "45800000"})
        EXPECT_TRUE(csv.contains(s)) << s << "\n" << csv.toStdString();

    const QString text = officeText(docs[1].file, "txt:Text");
    ASSERT_FALSE(text.isEmpty());
    // Unlike the spreadsheet, the notes hold their amounts as text, so they are looked for with
    // the dots between thousands.
    for (const char* s :
         {"THUYẾT MINH BÁO CÁO TÀI CHÍNH", "SỞ GIÁO DỤC VÀ ĐÀO TẠO", "Mẫu số B06-H", "Năm 2024", "10.000.000",
          "15.700.000", "73.000.000", "71.100.000", "4.000.000", "5.200.000", "Lê Thị Trưởng"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

}  // namespace

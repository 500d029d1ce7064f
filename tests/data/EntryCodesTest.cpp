// The check of an entry row's codes against each entry form's rules, on the standard database and
// without a window: rows × rules × (message, field).
#include <gtest/gtest.h>

#include <functional>

#include "controls/Qzutility.h"
#include "data/EntryCodes.h"
#include "data/VukDMDFORM.h"
#include "support/TestEnv.h"

using vuk::EntryCodes;
using vuk::EntryField;
namespace rules = vuk::entryrules;

namespace {

// Runs each rule table over a list of single deviations from one good row. A test passes its table
// and cases to run(), which builds a fresh validRow() per case, applies the change, calls
// checkEntryCodes and compares the refusal's text and field, or expects none. The rows inserted in
// SetUp give the codes their meaning: ZZ and 997 are the parent levels, ZZ1, 9971 and 9972 the
// posting ones, while QQ, 9979 and QQQ are left out so that they count as unknown. The database is
// shared by the suite, and the cases alter only the row in memory.
class EntryCodesTest : public ::testing::Test {
protected:
    // One database for the suite, made at its first test (a failure there fails that test).
    void SetUp() override
    {
        // gtest makes a new fixture object for each test, so the static pointer is what tells a
        // later test that the database already exists.
        if (dm) return;
        dir = new vuk::test::ProgramDir;
        dm = new TVukDMDFORM(dir->path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
        // The same NAM value is bound into each statement below, so the added codes belong to the
        // year the module itself works in.
        const fb::Params y{{"NAM", int(dm->M_Nam)}};
        // a group with a parent code and its posting code; a summary account and its posting accounts
        for (const char* sql :
             {"UPDATE OR INSERT INTO DMNH (NAM, STT_NH, TEN_RG) VALUES (:NAM, '06', 'Hoạt động') MATCHING "
              "(NAM, STT_NH)",
              "INSERT INTO DM (NAM, STT_NH, MA_HIEU, CHITIET) VALUES (:NAM, '06', 'ZZ', 'K')",
              "INSERT INTO DM (NAM, STT_NH, MA_HIEU, CHITIET) VALUES (:NAM, '06', 'ZZ1', 'C')",
              "INSERT INTO DMTK (NAM, MA_HIEU, LOAI_TK) VALUES (:NAM, '997', 'T')",
              "INSERT INTO DMTK (NAM, MA_HIEU, LOAI_TK) VALUES (:NAM, '9971', 'C')",
              "INSERT INTO DMTK (NAM, MA_HIEU, LOAI_TK) VALUES (:NAM, '9972', 'C')",
              "INSERT INTO DMTTE (NAM, MA_HIEU) VALUES (:NAM, 'ZZD')"})
            dm->Cnn.execute(QString::fromUtf8(sql), y);
    }
    static void TearDownTestSuite()
    {
        // The module was built on the directory's path, so it goes before the directory does.
        delete dm;
        delete dir;
    }

    // A row every table passes: posting codes of group 06 everywhere, posting accounts on the sheet,
    // the first two details on each side.
    static EntryCodes validRow()
    {
        // Fills code, group, label and asked, in that order. The label is the text the detail
        // messages quote, as in "Chưa vào Hoạt động"; asked = false marks a code the row does not
        // call for, which may then stay blank.
        auto code = [](const char* c, bool asked = true) {
            return vuk::EntryCode{c, "06", "Hoạt động", asked};
        };
        EntryCodes r;
        r.tkNo = {"9971"};
        r.tkCo = {"9972"};
        // The sheet numbers of the two accounts: 1 is on the sheet, 2 off it, and the cases set 0
        // for a side without an account. They must agree here, since 1 against 2 is refused as a
        // bad entry.
        r.sheetNo = r.sheetCo = 1;
        r.no[0] = r.no[1] = r.co[0] = r.co[1] = code("ZZ1");
        // The third details are blank and not asked for, so a case about one must first copy an
        // asked detail over it.
        r.no[2] = r.co[2] = code("", false);
        r.clk = r.dv = r.ctmt = r.nv = code("ZZ1");
        r.tte = {"ZZD"};
        return r;
    }

    // One deviation from validRow() and the answer expected. A null change leaves the row as it
    // is; a case that names no field expects the refusal at the debit account.
    struct Case {
        const char* what;
        std::function<void(EntryCodes&)> change;
        QString message;  // empty: the row passes
        EntryField field = EntryField::TkNo;
    };
    // Checks the cases against one table, all through the same catalog. A missing refusal ends the
    // run at that case, because ASSERT_TRUE returns from this function.
    static void run(const vuk::EntryRules& table, const std::vector<Case>& cases)
    {
        vuk::EntryCatalog catalog(*dm);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Built anew for each case, so one case's change cannot leak into the next.
            EntryCodes row = validRow();
            // Calling an empty std::function would throw, and the "valid" cases pass nullptr.
            if (c.change) c.change(row);
            const auto refusal = vuk::checkEntryCodes(row, table, catalog);
            if (c.message.isEmpty()) {
                // The message is read only when the expectation fails, that is, when there is a
                // refusal to read it from.
                EXPECT_FALSE(refusal) << refusal->message.toStdString();
                continue;
            }
            ASSERT_TRUE(refusal);
            // Compared whole, spacing included, so a changed blank in a message fails the case.
            EXPECT_EQ(refusal->message, c.message);
            EXPECT_EQ(refusal->field, c.field);
        }
    }

    static inline vuk::test::ProgramDir* dir = nullptr;
    static inline TVukDMDFORM* dm = nullptr;
};

const QString kNoClk = "Chưa vào chương, loại, khoản";
const QString kUnknownDv = "Mã đơn vị không có trong danh mục";
const QString kUnknownNv = "Mã tính chất nguồn kinh phí không có trong danh mục";
const QString kBadEntry = "Định khoản nợ có không hợp lệ";

// ZZ separates the levels: it is refused as chapter, funding nature and detail, but passes as unit
// and programme. The summary account 997 passes too.
TEST_F(EntryCodesTest, VoucherLineWantsPostingChapterAndFundingAndDetails)
{
    run(rules::kVoucherLine,
        {
            {"valid", nullptr, ""},
            {"no chapter", [](EntryCodes& r) { r.clk.code.clear(); }, kNoClk, EntryField::Clk},
            {"parent chapter", [](EntryCodes& r) { r.clk.code = "ZZ"; },
             "Mã chương, loại, khoản không có trong danh mục 06 ZZ", EntryField::Clk},
            {"parent unit and programme", [](EntryCodes& r) { r.dv.code = r.ctmt.code = "ZZ"; }, ""},
            {"unknown unit", [](EntryCodes& r) { r.dv.code = "QQ"; }, kUnknownDv, EntryField::Dv},
            {"no accounts",
             [](EntryCodes& r) {
                 r.tkNo.code.clear();
                 r.tkCo.code.clear();
             },
             "Chưa vào định khoản nợ có", EntryField::TkNo},
            {"unknown credit account", [](EntryCodes& r) { r.tkCo.code = "9979"; },
             "Tài khoản có không có trong danh mục", EntryField::TkCo},
            {"summary account", [](EntryCodes& r) { r.tkNo.code = "997"; }, ""},
            // an on-sheet account alone, or beside an off-sheet one
            {"one side", [](EntryCodes& r) { r.tkCo = {}, r.sheetCo = 0; }, kBadEntry},
            {"mixed sheets", [](EntryCodes& r) { r.sheetCo = 2; }, kBadEntry},
            {"off-sheet alone",
             [](EntryCodes& r) {
                 r.tkCo = {};
                 // Sheet 2 against 0 passes, while the same one-sided entry with sheet 1 against 0
                 // is refused in the case "one side".
                 r.sheetNo = 2, r.sheetCo = 0;
             },
             ""},
            {"no second debit detail", [](EntryCodes& r) { r.no[1].code.clear(); }, "Chưa vào Hoạt động",
             EntryField::No2},
            {"parent third credit detail",
             [](EntryCodes& r) {
                 // Copying the first detail makes the third one asked for, with group 06 and its
                 // label; only then does the parent code ZZ get it refused.
                 r.co[2] = r.co[0];
                 r.co[2].code = "ZZ";
             },
             "Hoạt động không có trong danh mục", EntryField::Co3},
            {"third detail at any level",
             [](EntryCodes& r) {
                 r.co[2] = r.co[0];
                 r.co[2].code = "ZZ";
                 // The same ZZ as in the case before, now accepted because the detail itself
                 // allows any level.
                 r.co[2].anyLevel = true;
             },
             ""},
            {"parent funding nature", [](EntryCodes& r) { r.nv.code = "ZZ"; }, kUnknownNv, EntryField::Nv},
            {"funding nature not called for",
             [](EntryCodes& r) {
                 r.nv = {"", "06", "", false};
             },
             ""},
            {"unknown currency", [](EntryCodes& r) { r.tte.code = "QQQ"; },
             "Mã ngoại tệ không có trong danh mục", EntryField::Tte},
            // the first rule broken in the table's order answers
            {"chapter before accounts",
             [](EntryCodes& r) {
                 r.clk.code = "ZZ";
                 r.tkNo.code = "9979";
             },
             "Mã chương, loại, khoản không có trong danh mục 06 ZZ", EntryField::Clk},
        });
}

// Only the debit side is read. Unlike the voucher line, this table refuses 997 as an account and
// ZZ as a unit or programme, yet takes ZZ as a detail. Its messages join text and code without a
// blank: "danh mục06 ZZ".
TEST_F(EntryCodesTest, BalanceWantsPostingCodesButDetailsAtAnyLevel)
{
    run(rules::kBalance,
        {
            {"valid", nullptr, ""},
            {"parent chapter", [](EntryCodes& r) { r.clk.code = "ZZ"; },
             "Mã chương, loại, khoản không có trong danh mục06 ZZ", EntryField::Clk},
            {"parent unit", [](EntryCodes& r) { r.dv.code = "ZZ"; }, kUnknownDv, EntryField::Dv},
            {"parent programme", [](EntryCodes& r) { r.ctmt.code = "ZZ"; },
             "Mã chương trình, mục tiêu không có trong danh mục", EntryField::Ctmt},
            {"no account", [](EntryCodes& r) { r.tkNo.code.clear(); }, "Chưa vào tài khoản"},
            {"summary account", [](EntryCodes& r) { r.tkNo.code = "997"; },
             "Tài khoản không có trong danh mục"},
            {"no first detail", [](EntryCodes& r) { r.no[0].code.clear(); }, "Chưa vàoHoạt động",
             EntryField::No1},
            {"parent detail", [](EntryCodes& r) { r.no[1].code = "ZZ"; }, ""},
            {"unknown detail", [](EntryCodes& r) { r.no[1].code = "QQ"; },
             "Hoạt động không có trong danh mục", EntryField::No2},
            {"parent funding nature", [](EntryCodes& r) { r.nv.code = "ZZ"; }, kUnknownNv, EntryField::Nv},
            {"unknown currency", [](EntryCodes& r) { r.tte.code = "QQQ"; },
             "Mã ngoại tệ không có trong danh mục", EntryField::Tte},
            {"no currency asked",
             [](EntryCodes& r) {
                 // QQQ is unknown, yet passes: asked = false turns off the lookup as well as the
                 // check for a blank.
                 r.tte = {"QQQ", "", "", false};
             },
             ""},
            // the missing codes are named before an unknown account
            {"missing before unknown",
             [](EntryCodes& r) {
                 r.tkNo.code = "9979";
                 // The account is filled in, though unknown, so it gets past the checks for blanks
                 // and the empty funding nature is the first thing refused.
                 r.nv.code.clear();
             },
             "Chưa vào mã tính chất nguồn kinh phí", EntryField::Nv},
            {"credit side unread", [](EntryCodes& r) { r.co[0].code.clear(), r.tkCo.code = "9979"; }, ""},
        });
}

// ZZ passes as chapter, unit and funding nature, and 997 as account, but a code in no list is
// still refused.
TEST_F(EntryCodesTest, EstimateTakesCodesAtAnyLevelAndTwoDetails)
{
    run(rules::kEstimate,
        {
            {"valid", nullptr, ""},
            {"parents", [](EntryCodes& r) { r.clk.code = r.dv.code = r.nv.code = "ZZ"; }, ""},
            {"summary account", [](EntryCodes& r) { r.tkNo.code = "997"; }, ""},
            {"unknown chapter", [](EntryCodes& r) { r.clk.code = "QQ"; },
             "Mã chương, loại, khoản không có trong danh mục06 QQ", EntryField::Clk},
            {"no funding nature", [](EntryCodes& r) { r.nv.code.clear(); },
             "Chưa vào mã tính chất nguồn kinh phí", EntryField::Nv},
            {"unknown account", [](EntryCodes& r) { r.tkNo.code = "9979"; },
             "Tài khoản không có trong danh mục"},
            {"no second detail", [](EntryCodes& r) { r.no[1].code.clear(); }, "Chưa vàoHoạt động",
             EntryField::No2},
            {"third detail unread",
             [](EntryCodes& r) {
                 // Asked for and then blanked, this detail would be refused by a table that read
                 // it; a row left as validRow() makes it would prove nothing.
                 r.no[2] = r.no[0];
                 r.no[2].code.clear();
             },
             ""},
            {"no currency check", [](EntryCodes& r) { r.tte.code = "QQQ"; }, ""},
        });
}

// A one-sided entry passes here, though two accounts on different sheets are still refused.
// Chapter and programme are looked up, whereas an unknown credit detail or debit account is let
// through.
TEST_F(EntryCodesTest, PayLineAsksTheEntryDetailsButNotTheSecondDebitOne)
{
    run(rules::kPayLine, {
                             {"valid", nullptr, ""},
                             {"unknown chapter", [](EntryCodes& r) { r.clk.code = "QQ"; },
                              "Mã chương, loại, khoản không có trong danh mục 06 QQ", EntryField::Clk},
                             {"parent chapter", [](EntryCodes& r) { r.clk.code = "ZZ"; }, ""},
                             {"unknown programme", [](EntryCodes& r) { r.ctmt.code = "QQ"; },
                              "Mã chương trình, mục tiêu không có trong danh mục", EntryField::Ctmt},
                             {"no accounts", [](EntryCodes& r) { r.tkNo.code.clear(), r.tkCo.code.clear(); },
                              "Chưa vào định khoản nợ có"},
                             {"no pay entry",
                              [](EntryCodes& r) {
                                  // Nothing of the pay entry is asked for: both accounts and all
                                  // the credit details are blank with asked = false. Compare "no
                                  // accounts", where the codes are blank but still asked for and
                                  // the row is refused.
                                  r.tkNo = r.tkCo = {"", "", "", false};
                                  for (vuk::EntryCode& d : r.co) d = {"", "06", "", false};
                              },
                              ""},
                             {"one side", [](EntryCodes& r) { r.tkCo = {}, r.sheetCo = 0; }, ""},
                             {"mixed sheets", [](EntryCodes& r) { r.sheetCo = 2; }, kBadEntry},
                             {"no second debit detail", [](EntryCodes& r) { r.no[1].code.clear(); }, ""},
                             {"no second credit detail", [](EntryCodes& r) { r.co[1].code.clear(); },
                              "Chưa vào Hoạt động", EntryField::Co2},
                             // the pay entry's codes are checked when their boxes are left
                             {"unknown detail and account",
                              [](EntryCodes& r) { r.co[0].code = "QQ", r.tkNo.code = "9979"; }, ""},
                             {"no funding nature check", [](EntryCodes& r) { r.nv.code.clear(); }, ""},
                         });
}

// A code the user typed with a placeholder in it is shown as typed.
TEST_F(EntryCodesTest, MessagesShowTheCodeAsTyped)
{
    // The typed code holds %1 and %2 itself. Filling the message by chained QString::arg calls
    // could replace those marks inside the code, so the text must come out with "%2%1" untouched
    // after the group 06.
    run(rules::kVoucherLine, {{"percent", [](EntryCodes& r) { r.clk.code = "%2%1"; },
                               "Mã chương, loại, khoản không có trong danh mục 06 %2%1", EntryField::Clk}});
}

}  // namespace

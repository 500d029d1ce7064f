// The rule table of each entry form, side by side so that where they differ reads as deliberate.
#include "data/EntryCodes.h"

namespace vuk::entryrules {

namespace {

using F = EntryField;
using C = EntryCheck;

// The rules store these texts as bare pointers, which works because string literals live as long
// as the program; spell() decodes them from UTF-8 and fills in the markers.
constexpr const char* kNoClk = "Chưa vào chương, loại, khoản";
constexpr const char* kNoNv = "Chưa vào mã tính chất nguồn kinh phí";
constexpr const char* kUnknownDv = "Mã đơn vị không có trong danh mục";
constexpr const char* kUnknownCtmt = "Mã chương trình, mục tiêu không có trong danh mục";
constexpr const char* kUnknownNv = "Mã tính chất nguồn kinh phí không có trong danh mục";
constexpr const char* kUnknownTte = "Mã ngoại tệ không có trong danh mục";
constexpr const char* kNoEntry = "Chưa vào định khoản nợ có";
constexpr const char* kBadEntry = "Định khoản nợ có không hợp lệ";
// the balance and estimate forms put no blank before the group, nor after "Chưa vào": their
// detail names (TEN_RG) are shown as the catalog holds them
constexpr const char* kUnknownClkSpaced = "Mã chương, loại, khoản không có trong danh mục %2 %3";
constexpr const char* kUnknownClkJoined = "Mã chương, loại, khoản không có trong danh mục%2 %3";

// Where a code must be there, a Required rule stands beside the Known one, because Known lets a
// blank code pass. Unit and programme have only the Known rule and may therefore stay blank.
EntryRules voucherLine()
{
    EntryRules r{
        {F::Clk, C::Required, false, kNoClk},
        {F::Clk, C::Known, true, kUnknownClkSpaced},
        {F::Dv, C::Known, false, kUnknownDv},
        {F::Ctmt, C::Known, false, kUnknownCtmt},
        {F::TkNo, C::EitherAccount, false, kNoEntry},
        {F::TkNo, C::Known, false, "Tài khoản nợ không có trong danh mục"},
        {F::TkCo, C::Known, false, "Tài khoản có không có trong danh mục"},
        {F::TkNo, C::BothOnSheet, false, kBadEntry},
    };
    // Appended pair by pair, so one detail is fully checked before the next: an unknown No1 is
    // reported ahead of a missing No2.
    for (F d : {F::No1, F::No2, F::No3, F::Co1, F::Co2, F::Co3}) {
        r.push_back({d, C::Required, false, "Chưa vào %1"});
        // The leaf demand is dropped for a detail whose anyLevel is set.
        r.push_back({d, C::Known, true, "%1 không có trong danh mục"});
    }
    r.push_back({F::Nv, C::Required, false, kNoNv});
    r.push_back({F::Nv, C::Known, true, kUnknownNv});
    r.push_back({F::Tte, C::Known, false, kUnknownTte});
    return r;
}

EntryRules balance()
{
    EntryRules r{
        {F::Clk, C::Required, false, kNoClk},
        {F::Clk, C::Known, true, kUnknownClkJoined},
        {F::Dv, C::Known, true, kUnknownDv},
        {F::Ctmt, C::Known, true, kUnknownCtmt},
        {F::TkNo, C::Required, false, "Chưa vào tài khoản"},
    };
    // All three presence rules go in before any catalog rule for a detail, so a missing No3 is
    // reported ahead of an unknown No1, the reverse of voucherLine().
    for (F d : {F::No1, F::No2, F::No3}) r.push_back({d, C::Required, false, "Chưa vào%1"});
    r.push_back({F::Nv, C::Required, false, kNoNv});
    r.push_back({F::Nv, C::Known, true, kUnknownNv});
    // looked at again: their boxes check them when left
    r.push_back({F::TkNo, C::Known, true, "Tài khoản không có trong danh mục"});
    for (F d : {F::No1, F::No2, F::No3}) r.push_back({d, C::Known, false, "%1 không có trong danh mục"});
    r.push_back({F::Tte, C::Known, false, kUnknownTte});
    return r;
}

// No rule covers No3, the credit side or the currency, so the checker does not look at them for
// this form.
EntryRules estimate()
{
    EntryRules r{
        {F::Clk, C::Required, false, kNoClk},
        {F::Clk, C::Known, false, kUnknownClkJoined},
        {F::Dv, C::Known, false, kUnknownDv},
        {F::Ctmt, C::Known, false, kUnknownCtmt},
        {F::TkNo, C::Required, false, "Chưa vào tài khoản"},
        {F::No1, C::Required, false, "Chưa vào%1"},
        {F::No2, C::Required, false, "Chưa vào%1"},
        {F::Nv, C::Required, false, kNoNv},
        {F::Nv, C::Known, false, kUnknownNv},
        // looked at again: their boxes check them when left
        {F::TkNo, C::Known, false, "Tài khoản không có trong danh mục"},
        {F::No1, C::Known, false, "%1 không có trong danh mục"},
        {F::No2, C::Known, false, "%1 không có trong danh mục"},
    };
    return r;
}

// Accounts and details get no catalog lookup here. NoMixedSheets lets sides 1 and 0 pass, where
// the BothOnSheet rule of voucherLine() refuses them.
EntryRules payLine()
{
    EntryRules r{
        {F::Clk, C::Required, false, kNoClk},         {F::Clk, C::Known, false, kUnknownClkSpaced},
        {F::Dv, C::Known, false, kUnknownDv},         {F::Ctmt, C::Known, false, kUnknownCtmt},
        {F::TkNo, C::EitherAccount, false, kNoEntry}, {F::TkNo, C::NoMixedSheets, false, kBadEntry},
    };
    // the pay entry never asks for a second debit detail
    for (F d : {F::No1, F::No3, F::Co1, F::Co2, F::Co3}) r.push_back({d, C::Required, false, "Chưa vào %1"});
    return r;
}

}  // namespace

// The tables are filled during static initialisation, so static initialisers in other files must
// not read them. A namespace-level const is local to its file by default; the extern declarations
// in the header make these visible elsewhere.
const EntryRules kVoucherLine = voucherLine();
const EntryRules kBalance = balance();
const EntryRules kEstimate = estimate();
const EntryRules kPayLine = payLine();

}  // namespace vuk::entryrules

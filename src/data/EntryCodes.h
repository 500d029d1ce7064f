#pragma once
// The codes of an entry row and their check. A row of a voucher, an opening balance, an estimate or
// a pay line carries the same coordinates: a debit and a credit account, up to three analytic
// details on each side (their groups come from the account), the chapter-type-item, the unit, the
// programme and the funding nature (their groups are settings of the year) and a currency. What each
// entry form asks of them differs: which codes must be there, which must be posting (leaf) codes,
// which text names a missing or unknown code and in which order they are looked at. Each form states
// that as a rule table below; one checker reads a row against a table and answers the first refusal
// (message, field) or nothing. It touches no widget: the form builds the row from its dataset and,
// on a refusal, focuses its own box for the field.
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class QWidget;
class TVukDMDFORM;
namespace ds {
class Dataset;
}

namespace vuk {

enum class EntryField { TkNo, TkCo, No1, No2, No3, Co1, Co2, Co3, Clk, Dv, Ctmt, Nv, Tte };
inline constexpr int kEntryFieldCount = 13;
// A form's box for each field, in the order above (nullptr where it has none), to focus on a refusal.
using EntryBoxes = std::array<QWidget*, kEntryFieldCount>;
inline QWidget* boxOf(const EntryBoxes& boxes, EntryField f)
{
    return boxes[static_cast<int>(f)];
}

// One coordinate of the row. `asked` false: the row has no such code (a detail the account does not
// keep, a funding nature the account does not call for) and no rule looks at it.
struct EntryCode {
    EntryCode() = default;
    EntryCode(QString code_, QString group_ = {}, QString name_ = {}, bool asked_ = true,
              bool anyLevel_ = false)
        : code(std::move(code_)),
          group(std::move(group_)),
          name(std::move(name_)),
          asked(asked_),
          anyLevel(anyLevel_)
    {
    }
    QString code;
    QString group;  // the analytic group (STT_NH) of the code; unused for accounts and currency
    QString name;   // how messages name a detail: its group's short name
    bool asked = true;
    bool anyLevel = false;  // the account takes this detail at any level, even where a rule asks a leaf
};

struct EntryCodes {
    EntryCode tkNo, tkCo;
    EntryCode no[3], co[3];
    EntryCode clk, dv, ctmt, nv, tte;
    // Balance-sheet side of each account: 0 unknown or blank, 1 on the sheet, 2 off it (TRONG_BANG).
    int sheetNo = 0, sheetCo = 0;

    const EntryCode& at(EntryField f) const;
};

enum class EntryCheck {
    Required,       // an asked code must not be blank
    Known,          // an asked code, when not blank, is in its catalog (a leaf code with leafOnly)
    EitherAccount,  // the debit or the credit account is there (the field names the box to focus)
    BothOnSheet,    // both accounts on the balance sheet or neither (a blank one counts as off it)
    NoMixedSheets,  // not one account on the sheet and the other off it (a blank or unknown passes)
};

// The message is a QString::arg pattern: %1 the code's name, %2 its group, %3 the code.
struct EntryRule {
    EntryField field;
    EntryCheck check;
    bool leafOnly;
    const char* message;  // UTF-8
};
using EntryRules = std::vector<EntryRule>;

struct EntryRefusal {
    QString message;
    EntryField field;
};

// Where the checker finds codes. The default asks the data module: accounts in DMTK (a leaf is
// LOAI_TK 'C'), currencies in DMTTE, analytic codes through IsCatalogCode.
class EntryCatalog {
public:
    explicit EntryCatalog(TVukDMDFORM& dm) : dm_(dm) {}
    virtual ~EntryCatalog() = default;
    virtual bool knowsAccount(const QString& tk, bool leafOnly);
    virtual bool knowsCurrency(const QString& code);
    virtual bool knowsCode(const QString& group, const QString& code, bool leafOnly);

protected:
    TVukDMDFORM& dm_;
};

// The first rule of the table the row breaks, in the table's order.
std::optional<EntryRefusal> checkEntryCodes(const EntryCodes& row, const EntryRules& rules,
                                            EntryCatalog& catalog);

// After a row passed: the chapter-type-item, unit, programme and funding nature of the row (MA_CLK,
// MA_DV, MA_CTMT, MA_NV) keep their groups (NHOM_CLK …); one the row does not ask or leaves blank is
// cleared with its group. A field that already holds its value is not written again.
void keepCodeGroups(ds::Dataset& row, const EntryCodes& codes);

// The rules of each entry form.
namespace entryrules {
// A voucher line: chapter-type-item and funding nature are posting codes, so are the details but a
// third one of an account that takes it at any level; unit and programme at any level.
extern const EntryRules kVoucherLine;
// An opening balance (TK is the debit account): codes looked at when their box is left are posting
// codes; the save checks them once more, the details at any level.
extern const EntryRules kBalance;
// An estimate (TK is the debit account, two details): any level.
extern const EntryRules kEstimate;
// A pay line: codes at any level; the details of the pay entry are only asked to be there, and not
// the second debit detail.
extern const EntryRules kPayLine;
}  // namespace entryrules

}  // namespace vuk

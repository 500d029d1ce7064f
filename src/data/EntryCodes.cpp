/*
 * Checks one entry row against a rule table and tidies the row's groups afterwards.
 * checkEntryCodes hands the rules in order to breaks(), which asks the EntryCatalog only when a
 * code has to be looked up, and spell() turns the first broken rule into its message. Account and
 * currency lookups are limited to the year in M_Nam. keepCodeGroups does no checking of its own,
 * so it belongs after a check that found nothing.
 */
#include "data/EntryCodes.h"

#include "data/VukDMDFORM.h"
#include "platform/data/Dataset.h"

namespace vuk {

const EntryCode& EntryCodes::at(EntryField f) const
{
    switch (f) {
        case EntryField::TkNo:
            return tkNo;
        case EntryField::TkCo:
            return tkCo;
        case EntryField::No1:
            return no[0];
        case EntryField::No2:
            return no[1];
        case EntryField::No3:
            return no[2];
        case EntryField::Co1:
            return co[0];
        case EntryField::Co2:
            return co[1];
        case EntryField::Co3:
            return co[2];
        case EntryField::Clk:
            return clk;
        case EntryField::Dv:
            return dv;
        case EntryField::Ctmt:
            return ctmt;
        case EntryField::Nv:
            return nv;
        case EntryField::Tte:
            // Leaves the switch so that the return below also covers a value outside the enum.
            break;
    }
    return tte;
}

bool EntryCatalog::knowsAccount(const QString& tk, bool leafOnly)
{
    QString sql = QStringLiteral("SELECT 1 FROM DMTK WHERE NAM=:NAM AND MA_HIEU=:TK");
    if (leafOnly) sql += QStringLiteral(" AND LOAI_TK='C'");
    return dm_.Cnn
        .selectOne(
            sql, {{QStringLiteral("NAM"), fb::Value(int(dm_.M_Nam))}, {QStringLiteral("TK"), fb::Value(tk)}})
        .has_value();
}

bool EntryCatalog::knowsCurrency(const QString& code)
{
    return dm_.Cnn
        .selectOne(
            QStringLiteral("SELECT 1 FROM DMTTE WHERE NAM=:NAM AND MA_HIEU=:T"),
            {{QStringLiteral("NAM"), fb::Value(int(dm_.M_Nam))}, {QStringLiteral("T"), fb::Value(code)}})
        .has_value();
}

bool EntryCatalog::knowsCode(const QString& group, const QString& code, bool leafOnly)
{
    return dm_.IsCatalogCode(group, code, leafOnly);
}

namespace {

// %1 %2 %3 replaced in one pass, so a code that holds "%2" stays as typed.
QString spell(const char* pattern, const EntryCode& c)
{
    const QString p = QString::fromUtf8(pattern);
    QString out;
    for (qsizetype i = 0; i < p.size(); ++i) {
        // A % that stands last or is not followed by 1 to 3 is copied as it is. Otherwise ++i
        // steps over the digit: "%2 %3" with group 5 and code 01 gives "5 01".
        if (p[i] == u'%' && i + 1 < p.size() && p[i + 1] >= u'1' && p[i + 1] <= u'3') {
            const char16_t k = p[++i].unicode();
            out += k == u'1' ? c.name : k == u'2' ? c.group : c.code;
        } else {
            out += p[i];
        }
    }
    return out;
}

bool known(const EntryCodes& row, const EntryRule& r, EntryCatalog& catalog)
{
    const EntryCode& c = row.at(r.field);
    const bool leaf = r.leafOnly && !c.anyLevel;
    switch (r.field) {
        case EntryField::TkNo:
        case EntryField::TkCo:
            return catalog.knowsAccount(c.code, leaf);
        case EntryField::Tte:
            return catalog.knowsCurrency(c.code);
        default:
            return catalog.knowsCode(c.group, c.code, leaf);
    }
}

bool breaks(const EntryCodes& row, const EntryRule& r, EntryCatalog& catalog)
{
    const EntryCode& c = row.at(r.field);
    // This gate tests the rule's own field, so EitherAccount and the two sheet checks are also
    // skipped when that account is not asked.
    if (!c.asked) return false;
    switch (r.check) {
        case EntryCheck::Required:
            return c.code.isEmpty();
        case EntryCheck::Known:
            // Blank is tested first, which saves a catalog query and leaves a missing code to the
            // Required rule.
            return !c.code.isEmpty() && !known(row, r, catalog);
        case EntryCheck::EitherAccount:
            return row.tkNo.code.isEmpty() && row.tkCo.code.isEmpty();
        case EntryCheck::BothOnSheet:
            // Only side 1 counts as on the sheet: 1 with 0 or 2 breaks the rule, 0 with 2 passes.
            return (row.sheetNo == 1) != (row.sheetCo == 1);
        case EntryCheck::NoMixedSheets:
            // Needs both sides known: 1 with 2 breaks the rule, 1 with 0 passes.
            return (row.sheetNo == 1 && row.sheetCo == 2) || (row.sheetNo == 2 && row.sheetCo == 1);
    }
    return false;
}

}  // namespace

void keepCodeGroups(ds::Dataset& row, const EntryCodes& codes)
{
    const std::pair<const EntryCode*, const char*> kept[] = {
        {&codes.clk, "CLK"}, {&codes.dv, "DV"}, {&codes.ctmt, "CTMT"}, {&codes.nv, "NV"}};
    for (const auto& [c, name] : kept) {
        ds::Field& code = row.field(QStringLiteral("MA_") + QLatin1String(name));
        ds::Field& group = row.field(QStringLiteral("NHOM_") + QLatin1String(name));
        if (c->asked && !c->code.isEmpty()) {
            // Only the group is written on this path; the MA_ field is left untouched.
            if (group.asString().trimmed() != c->group) group.setString(c->group);
        } else {
            for (ds::Field* f : {&code, &group})
                if (!f->isNull()) f->clear();
        }
    }
}

std::optional<EntryRefusal> checkEntryCodes(const EntryCodes& row, const EntryRules& rules,
                                            EntryCatalog& catalog)
{
    // Stops at the first broken rule, so no catalog queries are made for the later ones.
    for (const EntryRule& r : rules)
        if (breaks(row, r, catalog)) return EntryRefusal{spell(r.message, row.at(r.field)), r.field};
    return std::nullopt;
}

}  // namespace vuk

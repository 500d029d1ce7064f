#pragma once
// An account family: account prefixes written as text with a comma after every prefix, the last one
// included ("111,112,4612,"). An account belongs to the family when its first three or its first
// four characters are one of the prefixes. Prefixes are compared as whole tokens: "621" is not in
// "4621," although the text "621," occurs in it.
#include <QString>
#include <QStringList>

namespace vuk::accountfamily {

// The prefixes of the family, trimmed, blanks dropped.
QStringList prefixes(const QString& family);
// Whether the (trimmed) account's first three or four characters are a prefix of the family.
bool contains(const QString& family, const QString& account);
// The SQL test that a column's first four characters are one of the family's prefixes, for the
// filter of an account list. The prefixes are the program's own, never typed text.
QString firstFourInSql(const QString& family, const QString& column);

// The funding accounts of the detail book of estimates and of the funds statement.
inline constexpr const char* kFundingAccounts = "4612,4621,4411,4642,4652,";

}  // namespace vuk::accountfamily

#pragma once
// A code list: a set of analytic codes kept in one text column. Each member is one token "+code;"
// (the code without surrounding blanks) and the tokens stand in ascending code order, so the codes
// 01 and 02 read "+01;+02;" and the empty text is the empty set. Funding kinds (KBNKP.MA1..MA6)
// and item groups (DMNMUC.MUC) are stored this way; vouchers and reports test membership here.
#include <QString>
#include <QStringList>

namespace vuk::codelist {

// "+" + trimmed code + ";"; empty for a blank code.
QString token(const QString& code);
// The list of the codes: blanks dropped, each code once, ascending.
QString build(const QStringList& codes);
// The member codes in the order they are stored.
QStringList parse(const QString& list);
// Whether the code's token occurs in the list; a blank code is never a member.
bool contains(const QString& list, const QString& code);

}  // namespace vuk::codelist

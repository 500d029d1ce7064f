#pragma once
// The voucher journal's rules that need no window: the account families that decide which boxes a
// line shows, what a new line carries over and which codes a save demands, and the arithmetic of
// amounts and issue prices.
//
// A voucher is one row of CTKT_H (type, number, dates, posting voucher, payee) with at least one row
// of CTKT_D (a line: one debit and one credit account, one amount, the analytic details of each
// side). Keys come from the generator G_ID when a row is appended; the lines of a voucher are kept in
// key order. Money, quantities, prices and rates are exact decimals with four places.
#include <QDate>
#include <QString>

#include "platform/fb/Decimal.h"

namespace vuk::vouchers {

// Account families (see catalogs/AccountFamily.h). Off-balance accounts are spelt with a leading N;
// the lists that name an off-balance account name both spellings.
// The line calls for a funding nature.
extern const QString kFundingAccounts;
// Spending accounts: the nature of an advance and the budget-expenditure recording.
extern const QString kSpendingAccounts;
// Estimate accounts: the correction flag of a negative amount and the commitment link.
extern const QString kEstimateAccounts;
// Credit accounts whose line shows the tax amount.
extern const QString kTaxCreditAccounts;
// A new line carries the funding nature and the programme when the credit account is in the first
// list or the debit account in the second; a side whose account is in the first list does not carry
// its third detail.
extern const QString kCarryCreditAccounts;
extern const QString kCarryDebitAccounts;
// Accounts whose third detail may be any code of its group (not only a leaf code).
extern const QString kThirdDetailFreeAccounts;

bool inFamily(const QString& family, const QString& account);

// A computed amount: a x b rounded to four places.
fb::Decimal amountOf(const fb::Decimal& a, const fb::Decimal& b);
// The weighted-average issue price of stock worth `value` for `quantity` units: the whole number
// nearest to value / quantity + 0.1, halves going to the even neighbour; 0 when the quantity is 0.
fb::Decimal averageIssuePrice(const fb::Decimal& value, const fb::Decimal& quantity);
// The price of stock batches taken: value / quantity to four places; 0 when the quantity is 0.
fb::Decimal batchIssuePrice(const fb::Decimal& value, const fb::Decimal& quantity);

// The vouchers of a working year are dated from 01/01 of the year to 31/03 of the next (the
// adjustment period included).
QDate voucherDateFirst(int year);
QDate voucherDateLast(int year);
bool inVoucherDateWindow(const QDate& date, int year);

}  // namespace vuk::vouchers

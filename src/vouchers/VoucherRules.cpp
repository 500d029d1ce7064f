/*
 * Stateless voucher rules that other code can share: account family lists, the rounding of amounts
 * and issue prices, and the span of dates a voucher may carry. Family tests go through inFamily,
 * and the date window is built from the same first and last dates that are offered separately, so
 * its limits are set in one place.
 */
#include "vouchers/VoucherRules.h"

#include <stdexcept>

#include "data/AccountFamily.h"

namespace vuk::vouchers {

const QString kFundingAccounts =
    QStringLiteral("4411,4612,4622,6642,6352,6612,6621,6622,N008,N009,241,008,009,");
const QString kSpendingAccounts = QStringLiteral("6612,6642,6352,6621,6622,241,");
const QString kEstimateAccounts = QStringLiteral("4612,4642,4652,4621,4411,N008,N009,008,009,");
const QString kTaxCreditAccounts = QStringLiteral("112,461,441,462,465,464,");
const QString kCarryCreditAccounts = QStringLiteral("461,464,465,462,441,008,009,003,N008,N009,N003,");
const QString kCarryDebitAccounts = QStringLiteral("661,664,635,662,241,");
const QString kThirdDetailFreeAccounts = QStringLiteral("N008,N009,341,441,461,462,463,464,008,009,");

bool inFamily(const QString& family, const QString& account)
{
    return vuk::accountfamily::contains(family, account);
}

fb::Decimal amountOf(const fb::Decimal& a, const fb::Decimal& b)
{
    return a.multiplied(b, 4);
}

// Worked in integers to avoid rounding twice. For value 100 and quantity 8, n = 1008 and d = 80,
// so whole = 12 and rest = 48; twice the rest exceeds 80 and the price is 13. Value 62 and
// quantity 5 give exactly 12.5, which goes to the even 12.
fb::Decimal averageIssuePrice(const fb::Decimal& value, const fb::Decimal& quantity)
{
    if (quantity.isZero()) return fb::Decimal(0, 0);
    // value / quantity + 1/10 as the fraction n / d over the mantissas, then rounded half to even
    const int scale = std::max(value.scale(), quantity.scale());
    const __int128 v = value.rescaled(scale).mantissa();
    __int128 q = quantity.rescaled(scale).mantissa();
    __int128 n = 10 * v + q;
    __int128 d = 10 * q;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 whole = n / d;
    __int128 rest = n % d;
    // C++ division truncates towards zero, so a negative n is moved to the floor: -7 / 2 gives -3
    // rest -1, which becomes -4 rest 1.
    if (rest < 0) {
        rest += d;
        --whole;
    }
    const __int128 twice = 2 * rest;
    if (twice > d || (twice == d && (whole % 2 != 0))) ++whole;
    // Tested in 128 bits, before the cast could cut the value.
    if (whole > INT64_MAX || whole < INT64_MIN) throw std::overflow_error("issue price out of range");
    return fb::Decimal(static_cast<std::int64_t>(whole), 0);
}

fb::Decimal batchIssuePrice(const fb::Decimal& value, const fb::Decimal& quantity)
{
    if (quantity.isZero()) return fb::Decimal(0, 4);
    return value.divided(quantity, 4);
}

QDate voucherDateFirst(int year)
{
    return QDate(year, 1, 1);
}

QDate voucherDateLast(int year)
{
    return QDate(year + 1, 3, 31);
}

bool inVoucherDateWindow(const QDate& date, int year)
{
    // Both ends count: for 2024 the window is 01/01/2024 to 31/03/2025.
    return date.isValid() && date >= voucherDateFirst(year) && date <= voucherDateLast(year);
}

}  // namespace vuk::vouchers

#pragma once
// The criteria of the voucher search and the condition they make over CTKT_H (the voucher form's
// LoadVouchers adds the working year). Every typed value travels as a parameter. A voucher is found
// when its header meets the header criteria and one of its lines meets every line criterion; the
// locked vouchers and the types of the automatic runs (D08, KCP, KCQ) are never found, and a user
// who is not an administrator finds only the types UDMCT enables for him.
#include <QDate>
#include <QString>

#include "platform/fb/Decimal.h"
#include "platform/fb/Params.h"

namespace vuk::vouchers {

struct VoucherSearch {
    QDate tuNgay, denNgay;  // range of NGAY_CT
    QString tk, tkDu;       // account, contra account
    QString so1, so2;       // range of voucher numbers (compared by SOCT2N)
    QString soCtgs, maClk, maCtmt, maNv, maDv;
    QString maSo[3];           // the account's details
    int chinhLy = 2;           // 0 adjustment period (NGAY_CT after the year), 1 in the year, 2 both
    int dangPs = 2;            // 0 debit, 1 credit, 2 either
    bool tamUngShown = false;  // "Loại chứng từ" applies (a spending account of budget funding)
    int tamUng = 2;            // 0 advance, 1 actual spending, 2 both
    int tcTu = 2;              // 0 TC_TU 1, 1 TC_TU 2, 2 both (with tamUng 0 only)
    int locTien = 4;           // 0 "=", 1 ">=", 2 "<=", 3 between, 4 none
    fb::Decimal tien1, tien2;
};

// The condition and its parameters (NGAY1, NGAY2, PUSERADMIN, PUSERNAME and the typed values).
QString searchCondition(const VoucherSearch& s, int year, bool admin, const QString& userName,
                        fb::Params& params);

}  // namespace vuk::vouchers

/*
 * Builds the search condition over CTKT_H and binds its parameters along the way, so names in the
 * text and their values stay in step. Criteria gather in four lists: h for the header, l for a
 * line, debit and credit for the two sides on which a line can carry the account. At the end debit
 * and credit become one entry of l, and l goes inside a single EXISTS over CTKT_D, which is what
 * makes one and the same line satisfy the line criteria together.
 */
#include "vouchers/VoucherSearch.h"

#include <QStringList>

namespace vuk::vouchers {

QString searchCondition(const VoucherSearch& s, int year, bool admin, const QString& userName,
                        fb::Params& params)
{
    QStringList h, l, debit, credit;
    auto param = [&](const QString& name, const fb::Value& v) {
        params.set(name, v);
        return QStringLiteral(":") + name;
    };
    // the voucher date tells the adjustment period (after 31/12) from the year itself
    if (s.chinhLy == 0)
        h << QStringLiteral("(NGAY_CT > ") + param(QStringLiteral("PCUOINAM"), QDate(year, 12, 31)) + u')';
    if (s.chinhLy == 1)
        h << QStringLiteral("(NGAY_CT <= ") + param(QStringLiteral("PCUOINAM"), QDate(year, 12, 31)) + u')';
    // IS DISTINCT FROM treats a null KHOACT as not locked; a plain <> would give unknown and drop
    // the voucher. These conditions are added on every call, so h is not empty when it is joined
    // below.
    h << QStringLiteral("(NGAY_CT BETWEEN :NGAY1 AND :NGAY2)")
      << QStringLiteral("(KHOACT IS DISTINCT FROM 1)")
      << QStringLiteral("(MA_CT NOT IN ('D08', 'KCP', 'KCQ'))");
    params.set(QStringLiteral("NGAY1"), s.tuNgay);
    params.set(QStringLiteral("NGAY2"), s.denNgay);
    // an empty user name has no rights of its own
    h << QStringLiteral(
        "(CAST(:PUSERADMIN AS INTEGER) = 1 OR EXISTS (SELECT 1 FROM UDMCT U WHERE "
        "TRIM(U.MA_CT) = TRIM(CTKT_H.MA_CT) AND U.USERNAME = :PUSERNAME AND U.ENABLED = 1))");
    // For an ordinary user the parameter is null, the comparison with 1 is unknown, and the EXISTS
    // on UDMCT decides alone.
    params.set(QStringLiteral("PUSERADMIN"), admin ? fb::Value(1) : fb::Value());
    params.set(QStringLiteral("PUSERNAME"), userName.trimmed().isEmpty() ? fb::Value() : fb::Value(userName));
    // Either bound may be given alone. Both sides pass through SOCT2N, so the range follows SO_CTN
    // and not the spelling of SO_CT.
    if (!s.so1.trimmed().isEmpty())
        h << QStringLiteral("((SELECT SO_CTN FROM SOCT2N(CTKT_H.SO_CT)) >= (SELECT SO_CTN FROM SOCT2N(") +
                 param(QStringLiteral("PSO1"), s.so1.trimmed()) + QStringLiteral(")))");
    if (!s.so2.trimmed().isEmpty())
        h << QStringLiteral("((SELECT SO_CTN FROM SOCT2N(CTKT_H.SO_CT)) <= (SELECT SO_CTN FROM SOCT2N(") +
                 param(QStringLiteral("PSO2"), s.so2.trimmed()) + QStringLiteral(")))");
    if (!s.soCtgs.trimmed().isEmpty())
        h << QStringLiteral("(TRIM(SO_CTGS) = ") + param(QStringLiteral("PSO_CTGS"), s.soCtgs.trimmed()) +
                 u')';

    const std::pair<const QString*, const char*> dims[] = {
        {&s.maClk, "MA_CLK"}, {&s.maDv, "MA_DV"}, {&s.maNv, "MA_NV"}, {&s.maCtmt, "MA_CTMT"}};
    for (const auto& [v, col] : dims)
        if (!v->trimmed().isEmpty())
            l << QStringLiteral("(TRIM(D.%1) = ").arg(QLatin1String(col)) +
                     param(QStringLiteral("P") + QLatin1String(col), v->trimmed()) + u')';
    const char* ops[] = {"=", ">=", "<="};
    // locTien picks the operator by its index, so 1 gives D.TIEN >= :PTIEN1. The typed amount is
    // brought to zero decimals before it is bound; 4 matches neither test and adds nothing.
    if (s.locTien >= 0 && s.locTien <= 2)
        l << QStringLiteral("(D.TIEN %1 ").arg(QLatin1String(ops[s.locTien])) +
                 param(QStringLiteral("PTIEN1"), s.tien1.rescaled(0)) + u')';
    if (s.locTien == 3)
        l << QStringLiteral("(D.TIEN BETWEEN ") + param(QStringLiteral("PTIEN1"), s.tien1.rescaled(0)) +
                 QStringLiteral(" AND ") + param(QStringLiteral("PTIEN2"), s.tien2.rescaled(0)) + u')';

    // The contra account, the details and the advance choice count only when an account is given.
    if (!s.tk.trimmed().isEmpty()) {
        const QString tk = param(QStringLiteral("PTK"), s.tk.trimmed());
        const QString du =
            s.tkDu.trimmed().isEmpty() ? QString() : param(QStringLiteral("PTK_DU"), s.tkDu.trimmed());
        // With dangPs 2 both lists fill and share PTK and PTK_DU. Account 1111 with contra 511
        // gives ((TK_NO = 1111 AND TK_CO = 511) OR (TK_CO = 1111 AND TK_NO = 511)).
        if (s.dangPs != 1) {
            debit << QStringLiteral("(TRIM(D.TK_NO) = ") + tk + u')';
            if (!du.isEmpty()) debit << QStringLiteral("(TRIM(D.TK_CO) = ") + du + u')';
        }
        if (s.dangPs != 0) {
            credit << QStringLiteral("(TRIM(D.TK_CO) = ") + tk + u')';
            if (!du.isEmpty()) credit << QStringLiteral("(TRIM(D.TK_NO) = ") + du + u')';
        }
        for (int k = 0; k < 3; ++k) {
            if (s.maSo[k].trimmed().isEmpty()) continue;
            const QString code = param(QStringLiteral("PMA_SO%1").arg(k + 1), s.maSo[k].trimmed());
            if (s.dangPs != 1) debit << QStringLiteral("(TRIM(D.MA_NO%1) = ").arg(k + 1) + code + u')';
            if (s.dangPs != 0) credit << QStringLiteral("(TRIM(D.MA_CO%1) = ").arg(k + 1) + code + u')';
        }
        if (s.tamUngShown) {
            if (s.tamUng == 0) {
                h << QStringLiteral("(TAM_UNG = 1)");
                // The digit is computed from two checked values, so it goes straight into the text
                // and needs no parameter.
                if (s.tcTu == 0 || s.tcTu == 1) l.prepend(QStringLiteral("(D.TC_TU = '%1')").arg(s.tcTu + 1));
            } else if (s.tamUng == 1) {
                h << QStringLiteral("(TAM_UNG = 0)");
            }
        }
    }
    const QString d = debit.join(QStringLiteral(" AND ")), c = credit.join(QStringLiteral(" AND "));
    if (!d.isEmpty() && !c.isEmpty())
        l << QStringLiteral("((%1) OR (%2))").arg(d, c);
    else if (!d.isEmpty() || !c.isEmpty())
        l << QStringLiteral("(") + (d.isEmpty() ? c : d) + u')';

    QString cond = h.join(QStringLiteral(" AND "));
    // The EXISTS is written even without line criteria, so a voucher that has no lines is not
    // found.
    cond += QStringLiteral(" AND EXISTS (SELECT 1 FROM CTKT_D D WHERE D.STT_REC = CTKT_H.STT_REC");
    if (!l.isEmpty()) cond += QStringLiteral(" AND ") + l.join(QStringLiteral(" AND "));
    cond += u')';
    return cond;
}

}  // namespace vuk::vouchers

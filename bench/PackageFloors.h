// Plain SQL for the lines of a report layout (MF021) as the line evaluator gives them: each line's
// terms "[-]MEASURE:prefix,prefix" joined by ";", its counter-accounts and its formula of other lines,
// worked out in one statement. The journal is read once through the account index of each side the
// terms measure, with the voucher by key; the balances per account on its own side (the chart's
// balance side, else the sign) from the 01/01 openings and the lines; the estimates of each kind
// posted to the period's end. Optionally a row per code of one group (the code of that group on the
// measured side, the openings' and estimates' own), as the evaluator's MA_DT grouping gives.
// Layout texts are checked before they are put into SQL: an account prefix is digits or N and
// digits, a line code letters and digits; anything else is no floor.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace pkgfloor {

// The dates are spliced into the SQL between quotes as they stand, so they must be ISO dates and
// the last one is inclusive. The year gives only the 01/01 boundary here; the statements select
// the year through the parameter :NAM, which the caller binds to match.
struct Period {
    int year;
    QString first, last;  // 'YYYY-MM-DD'
    QString yearStart() const { return QString::number(year) + QStringLiteral("-01-01"); }
};

// The text columns of one MF021 row in the order layout() fills them. An empty tk means the line
// has no terms of its own and rests on its formula alone; a non-empty dt makes compile() refuse
// the line if it is needed.
struct LayoutLine {
    QString cot, tk, tkDu, dt, formula;
};

// Line codes and the group name end up between quotes in the SQL, so compile() runs this check
// first. An underscore passes, an empty text fails, and the limit of 20 matches the VARCHAR(20)
// that stands for G when there are no terms.
inline bool isCode(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,20}$"));
    return re.match(s).hasMatch();
}

inline bool isAccount(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^N?[0-9]+$"));
    return s.size() <= 8 && re.match(s).hasMatch();
}

// An unknown report code gives an empty vector, not an error, and compile() then returns its query
// without terms.
inline std::vector<LayoutLine> layout(fb::Connection& db, const QString& code)
{
    std::vector<LayoutLine> out;
    // COALESCE and TRIM turn null and blank columns into empty strings, which the isEmpty() tests
    // in compile() rely on. MA_COT is taken untrimmed, so a code with blanks is stopped later by
    // isCode().
    fb::Statement st(db, QStringLiteral("SELECT MA_COT, TRIM(COALESCE(TK, '')), TRIM(COALESCE(TK_DU, '')), "
                                        "TRIM(COALESCE(DT, '')), TRIM(COALESCE(CONGTHUC, '')) FROM MF021 "
                                        "WHERE MA_BC = :C ORDER BY MA_COT"));
    st.setParam("C", code);
    st.execute();
    while (st.fetch())
        out.push_back({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(),
                       st.value(3).toString(), st.value(4).toString()});
    return out;
}

// An off-balance account in both spellings (N0081 and 0081).
inline QStringList spellings(const QString& p)
{
    // Either spelling in a layout must find accounts stored in the other one: N0081 gives N0081
    // and 0081, 0081 gives 0081 and N0081, and 111 stays alone.
    if (p.startsWith(u'N')) return {p, p.mid(1)};
    if (p.startsWith(u'0')) return {p, u'N' + p};
    return {p};
}

// The outer brackets let callers join the result with AND or put NOT before it without changing
// how the ORs bind. The list must not be empty, since that would give a bare pair of brackets, and
// its items must have passed isAccount().
inline QString anyPrefix(const QString& column, const QStringList& prefixes)
{
    QStringList f;
    for (const QString& p : prefixes) f << column + QStringLiteral(" STARTING WITH '") + p + u'\'';
    return u'(' + f.join(QStringLiteral(" OR ")) + u')';
}

// Prefixes without those inside another, so no line is read twice on one side.
inline QStringList outermost(const std::set<QString>& all)
{
    // For 111, 1111 and 112 this leaves 111 and 112, because a read on 111 already covers 1111.
    // What is left is disjoint, so the reads can be joined by UNION ALL without counting a journal
    // line twice on a side. Dropping the longer prefix loses nothing, as the terms test their own
    // prefixes again on the rows.
    QStringList out;
    for (const QString& p : all) {
        bool inside = false;
        for (const QString& o : all)
            if (o != p && p.startsWith(o)) inside = true;
        if (!inside) out << p;
    }
    return out;
}

// The code of group `g` on one side of a journal line ("NO"/"CO"), as the evaluator finds it.
inline QString journalCode(const QString& side, const QString& g)
{
    // The group name is compared with the NHOM columns in order and the first match gives the
    // code, so the order of the lists decides when two columns carry the same group. With side NO
    // the first branch is WHEN D.NHOM_NO1 THEN D.MA_NO1. A line without the group gives null and
    // falls into the row where G is null.
    QString s = QStringLiteral("CASE '") + g + u'\'';
    for (const char* n : {"1", "2", "3"})
        s += QStringLiteral(" WHEN D.NHOM_%1%2 THEN D.MA_%1%2").arg(side, QLatin1String(n));
    for (const char* k : {"DV", "CLK", "CTMT", "NV"})
        s += QStringLiteral(" WHEN D.NHOM_%1 THEN D.MA_%1").arg(QLatin1String(k));
    return s + QStringLiteral(" END");
}

inline QString headerCode(const QString& alias, const QString& g, const QStringList& kinds)
{
    // The same first-match rule for tables whose columns have no debit and credit variants: alias
    // O and kind SO1 give WHEN O.NHOM_SO1 THEN O.MA_SO1.
    QString s = QStringLiteral("CASE '") + g + u'\'';
    for (const QString& k : kinds) s += QStringLiteral(" WHEN %1.NHOM_%2 THEN %1.MA_%2").arg(alias, k);
    return s + QStringLiteral(" END");
}

// One parsed term: -PSN:111,0081 becomes sign -1, measure PSN and the prefixes 111, 0081 and
// N0081.
struct Term {
    int sign = 1;
    QString measure;
    QStringList prefixes;  // both spellings
};

// The layout compiled: `values` one row of the terms' sums (C1, K1, C2, K2, …; K the figure from
// 01/01, with `fromYearStart`), or a row per code G when grouped; each line's figure over them.
struct Compiled {
    // Stays empty when error is set. Where the layout has terms the text uses the parameter :NAM,
    // which the caller must bind; without terms it has no parameter at all.
    QString values;
    // The expressions name columns as V.C1 or V.K1, so the caller has to give the values query the
    // alias V. Without fromYearStart the K columns are 0, and so is what fromYear works out.
    std::map<QString, QString> amount, fromYear;  // line -> expression over V
    // To be tested before the rest is used: after a formula error the two maps may already hold
    // expressions, though values is empty.
    QString error;
};

// Works in passes: check the codes, collect the needed lines, turn each term into SQL fragments
// under a number k, expand the formulas into expressions over those numbers, then build the reads
// for just the sides and estimates the terms asked for. An unsupported layout ends in error
// instead of a partial query.
inline Compiled compile(const std::vector<LayoutLine>& lines, const Period& pd, bool fromYearStart,
                        const QString& group = {}, const QStringList& only = {})
{
    Compiled c;
    const bool grouped = !group.isEmpty();
    if (grouped && !isCode(group)) {
        c.error = QStringLiteral("group ") + group;
        return c;
    }
    // Holds pointers into the caller's vector, so that vector must stay unchanged while compile()
    // runs.
    std::map<QString, const LayoutLine*> byCot;
    for (const LayoutLine& l : lines) {
        if (!isCode(l.cot)) {
            c.error = QStringLiteral("line ") + l.cot;
            return c;
        }
        byCot[l.cot] = &l;
    }
    // The lines needed: those asked for and what their formulas use.
    std::set<QString> need;
    // Inserting before following the formula ends the recursion on a repeated or circular
    // reference. A code the layout lacks still enters need but goes no further; figure() reports
    // it when it expands the formula that names it.
    std::function<void(const QString&)> want = [&](const QString& cot) {
        if (!need.insert(cot).second || !byCot.count(cot)) return;
        static const QRegularExpression ref(QStringLiteral("\\[([^\\]]*)\\]"));
        for (auto m = ref.globalMatch(byCot[cot]->formula); m.hasNext();)
            want(m.next().captured(1).trimmed());
    };
    // An empty `only` asks for the whole layout. A code in `only` that no line carries adds
    // nothing and raises no error.
    for (const LayoutLine& l : lines)
        if (only.isEmpty() || only.contains(l.cot)) want(l.cot);

    const QString y1 = pd.yearStart();
    // Each term adds exactly two entries, C then K, to each of the three lists. The final SQL
    // matches them by position with C1, K1, C2, K2, so a new measure must fill all three, with 0
    // where it has nothing to give.
    QStringList rowTerms, estTerms, outerTerms;  // per term: the journal row's, the estimate's, the sum's
    // The prefixes to read on each side of the journal and in the estimates. A set left empty
    // means that side or source is not read at all.
    std::set<QString> debit, credit, estimated;
    bool balances = false, counters = false;
    std::map<QString, QStringList> lineTerms;  // line -> its terms' columns (signed inside)
    int k = 0;
    // Numbers the term and writes its fragments. They refer to fixed aliases: J for journal rows,
    // A for sums per account and E for estimates. On false the number is already used up and error
    // is set, so the caller must stop.
    const auto addTerm = [&](const QString& cot, const Term& t, const QStringList& use,
                             const QStringList& skip) -> bool {
        ++k;
        const QString ms = t.measure;
        const QString sg = t.sign < 0 ? QStringLiteral("-") : QString();
        QString cond, amount = QStringLiteral("J.T");
        // Turnover measures are settled on the journal row itself. J.KC = 0 keeps closing vouchers
        // out of them, while the balances further down take those vouchers in. The last letter
        // picks the side: N reads debits, C and R credits.
        if (ms == "PSN" || ms == "LKN" || ms == "PSC" || ms == "LKC" || ms == "PSR" || ms == "LKR") {
            const bool debitSide = ms.endsWith(u'N');
            const bool restored = ms.endsWith(u'R');
            for (const QString& p : t.prefixes) (debitSide ? debit : credit).insert(p);
            cond = QStringLiteral("J.S = '%1' AND J.KC = 0 AND ")
                       .arg(debitSide ? QStringLiteral("N") : QStringLiteral("C")) +
                   anyPrefix(QStringLiteral("J.TK"), t.prefixes);
            // Makes the counter-account a real grouping key in the reads; without it J.CT would be
            // null and the tests added below could not match.
            if (!use.isEmpty() || !skip.isEmpty()) counters = true;
            if (!use.isEmpty()) cond += QStringLiteral(" AND ") + anyPrefix(QStringLiteral("J.CT"), use);
            if (!skip.isEmpty())
                cond += QStringLiteral(" AND NOT ") + anyPrefix(QStringLiteral("J.CT"), skip);
            // J.R marks negative amounts flagged K. The sign is turned, so a credit line of -500
            // adds 500 to the figure.
            if (restored) {
                cond += QStringLiteral(" AND J.R = 1");
                amount = QStringLiteral("-J.T");
            }
            // J.B is 0 before 01/01, 1 from then to the eve of the period and 2 within it. For a
            // period from 2024-04-01, a voucher of 2024-02-15 has B = 1 and one of 2024-05-10 has
            // B = 2. PS measures take B = 2, and B >= 1 in the K column; LK measures take whatever
            // was read up to the period's end.
            const bool lk = ms.startsWith(QLatin1String("LK"));
            rowTerms << QStringLiteral("IIF(%1%2, %3%4, 0)")
                            .arg(cond, lk ? QString() : QStringLiteral(" AND J.B = 2"), sg, amount);
            rowTerms << (fromYearStart
                             ? QStringLiteral("IIF(%1%2, %3%4, 0)")
                                   .arg(cond, lk ? QString() : QStringLiteral(" AND J.B >= 1"), sg, amount)
                             : QStringLiteral("0"));
            estTerms << QStringLiteral("0") << QStringLiteral("0");
            outerTerms << QStringLiteral("SUM(A.C%1)").arg(k) << QStringLiteral("SUM(A.K%1)").arg(k);
        } else if (ms.startsWith(QLatin1String("DT")) && ms.size() == 3 &&
                   QStringLiteral("0123").contains(ms[2])) {
            // The third character of the measure is compared with LOAI_DT. Estimates have no split
            // at 01/01, so C and K get the same expression, and the journal side gets zeros to
            // keep the positions in step.
            for (const QString& p : t.prefixes) estimated.insert(p);
            const QString e = QStringLiteral("IIF(E.LOAI_DT = '%1' AND %2, %3E.T, 0)")
                                  .arg(QString(ms[2]), anyPrefix(QStringLiteral("E.TK"), t.prefixes), sg);
            rowTerms << QStringLiteral("0") << QStringLiteral("0");
            estTerms << e << (fromYearStart ? e : QStringLiteral("0"));
            outerTerms << QStringLiteral("SUM(A.C%1)").arg(k) << QStringLiteral("SUM(A.K%1)").arg(k);
        } else if (ms.size() == 3 && (ms[2] == u'N' || ms[2] == u'C') &&
                   (ms.startsWith(QLatin1String("DN")) || ms.startsWith(QLatin1String("DK")) ||
                    ms.startsWith(QLatin1String("CK")))) {
            balances = true;
            // A balance needs both debits and credits of its accounts, so the prefixes go into
            // both sets whichever side the measure shows.
            for (const QString& p : t.prefixes) {
                debit.insert(p);
                credit.insert(p);
            }
            // the balance at 01/01, the period's start or its end; from 01/01 the start is 01/01
            const QString x = ms.startsWith(QLatin1String("DN"))   ? QStringLiteral("A.D0")
                              : ms.startsWith(QLatin1String("DK")) ? QStringLiteral("A.D1")
                                                                   : QStringLiteral("A.D2");
            // Only the balance at the period's start differs when the figure runs from 01/01: its
            // start is then DY, the balance before the first voucher of the year, in place of D1.
            const QString xl = ms.startsWith(QLatin1String("DK")) ? QStringLiteral("A.DY") : x;
            // Splits a debit-less-credit balance v into its debit or credit figure. An account
            // with side N keeps the whole of v as debit even when negative, side C gives debit 0,
            // and other accounts go by sign. Credit is debit less v: v = -300 without a side gives
            // 0 and 300, and v = 200 on side C gives 0 and -200.
            const auto own = [&](const QString& v) {
                const QString dn =
                    QStringLiteral("IIF(A.SIDE = 'N' OR (A.SIDE IS DISTINCT FROM 'C' AND %1 >= 0), %1, 0)")
                        .arg(v);
                return ms[2] == u'N' ? dn : QStringLiteral("(%1 - %2)").arg(dn, v);
            };
            const QString m = anyPrefix(QStringLiteral("A.TK"), t.prefixes);
            // The row fragments are zeros because the side can be decided only once the account's
            // rows are summed, which is why the real expression sits in outerTerms.
            rowTerms << QStringLiteral("0") << QStringLiteral("0");
            estTerms << QStringLiteral("0") << QStringLiteral("0");
            outerTerms << QStringLiteral("SUM(IIF(%1, %2%3, 0))").arg(m, sg, own(x))
                       << (fromYearStart ? QStringLiteral("SUM(IIF(%1, %2%3, 0))").arg(m, sg, own(xl))
                                         : QStringLiteral("0"));
        } else {
            c.error = QStringLiteral("line %1: measure %2").arg(cot, ms);
            return false;
        }
        lineTerms[cot] << QString::number(k);
        return true;
    };

    for (const LayoutLine& l : lines) {
        if (!need.count(l.cot) || l.tk.isEmpty()) continue;
        // Refused outright, since dropping the filter would give a figure for more than the line
        // asks.
        if (!l.dt.isEmpty()) {
            c.error = QStringLiteral("line %1: a DT filter").arg(l.cot);
            return c;
        }
        QStringList use, skip;
        // A leading minus moves the account to the excluded ones: "111,-1121" gives use 111 and
        // skip 1121. The lists hold for every term of the line, though only the turnover measures
        // look at them.
        for (QString u : l.tkDu.split(u',', Qt::SkipEmptyParts)) {
            u = u.trimmed();
            const bool out = u.startsWith(u'-');
            if (out) u = u.mid(1).trimmed();
            if (!isAccount(u)) {
                c.error = QStringLiteral("line %1: counter-account %2").arg(l.cot, u);
                return c;
            }
            (out ? skip : use) << spellings(u);
        }
        for (QString term : l.tk.split(u';', Qt::SkipEmptyParts)) {
            term = term.trimmed();
            Term t;
            if (term.startsWith(u'-')) t.sign = -1;
            if (term.startsWith(u'-') || term.startsWith(u'+')) term = term.mid(1).trimmed();
            // The colon must be the fourth character once the sign is gone, which guarantees a
            // measure of three characters; addTerm() indexes its third one.
            if (term.indexOf(u':') != 3) {
                c.error = QStringLiteral("line %1: term %2").arg(l.cot, term);
                return c;
            }
            t.measure = term.left(3).toUpper();
            for (QString p : term.mid(4).split(u',', Qt::SkipEmptyParts)) {
                p = p.trimmed();
                if (!isAccount(p)) {
                    c.error = QStringLiteral("line %1: account %2").arg(l.cot, p);
                    return c;
                }
                t.prefixes << spellings(p);
            }
            if (!addTerm(l.cot, t, use, skip)) return c;
        }
    }

    // Each needed line over the terms' sums, formulas expanded.
    std::map<QString, std::pair<QString, QString>> done;
    // The lines on the current path of the recursion. Meeting one again is a cycle, while a line
    // met again after it is finished comes from done.
    std::set<QString> busy;
    // Returns the period's expression and the one from 01/01. On a cycle or a missing line it sets
    // error and returns zeros so that the recursion can unwind; the error is acted on after all
    // the lines are done.
    std::function<std::pair<QString, QString>(const QString&)> figure =
        [&](const QString& cot) -> std::pair<QString, QString> {
        if (const auto f = done.find(cot); f != done.end()) return f->second;
        if (!busy.insert(cot).second || !byCot.count(cot)) {
            c.error = QStringLiteral("line %1: a cycle or a missing line").arg(cot);
            return {QStringLiteral("0"), QStringLiteral("0")};
        }
        QStringList a, y;
        for (const QString& t : lineTerms[cot]) {
            a << QStringLiteral("V.C") + t;
            y << QStringLiteral("V.K") + t;
        }
        // Takes the formula piece by piece as an optional sign and a bracketed line code; a piece
        // without a sign is added.
        static const QRegularExpression piece(QStringLiteral("([+-]?)\\s*\\[([^\\]]*)\\]"));
        for (auto m = piece.globalMatch(byCot[cot]->formula); m.hasNext();) {
            const auto p = m.next();
            const auto [ra, ry] = figure(p.captured(2).trimmed());
            const QString op = p.captured(1) == u'-' ? QStringLiteral(" - ") : QStringLiteral(" + ");
            a << op + u'(' + ra + u')';
            y << op + u'(' + ry + u')';
        }
        QString ea = a.isEmpty() ? QStringLiteral("0") : a.join(QStringLiteral(" + "));
        QString ey = y.isEmpty() ? QStringLiteral("0") : y.join(QStringLiteral(" + "));
        // Signs were put before the pieces and the join adds another plus, so these steps tidy the
        // text. V.C5 with "[01]-[02]" first reads "V.C5 +  + (x) +  - (y)" and ends as "V.C5 + (x)
        // - (y)". A line without terms begins with a sign, which is then dropped if plus or drawn
        // to the bracket if minus.
        ea.replace(QStringLiteral("+  - "), QStringLiteral("- "))
            .replace(QStringLiteral("+  + "), QStringLiteral("+ "));
        ey.replace(QStringLiteral("+  - "), QStringLiteral("- "))
            .replace(QStringLiteral("+  + "), QStringLiteral("+ "));
        if (ea.startsWith(QLatin1String(" + "))) ea = ea.mid(3);
        if (ey.startsWith(QLatin1String(" + "))) ey = ey.mid(3);
        if (ea.startsWith(QLatin1String(" - "))) ea = u'-' + ea.mid(3);
        if (ey.startsWith(QLatin1String(" - "))) ey = u'-' + ey.mid(3);
        busy.erase(cot);
        return done[cot] = {ea, ey};
    };
    for (const QString& cot : need) {
        if (!byCot.count(cot)) continue;
        const auto [a, y] = figure(cot);
        c.amount[cot] = a;
        c.fromYear[cot] = y;
    }
    // figure() cannot stop the loop above by itself, so its errors are picked up here, before any
    // SQL is built.
    if (!c.error.isEmpty()) return c;
    // No needed line has a term, so the expressions are made of zeros alone and name no column of
    // V. One row from RDB$DATABASE still gives the caller something to join with.
    if (k == 0) {
        c.values = QStringLiteral("SELECT ") +
                   (grouped ? QStringLiteral("CAST(NULL AS VARCHAR(20)) AS G, ") : QString()) +
                   QStringLiteral("0 AS C0 FROM RDB$DATABASE");
        return c;
    }

    // The journal: each side through its account index, the voucher by key.
    const QString b =
        QStringLiteral("IIF(H.NGAY_HT < '%1', 0, IIF(H.NGAY_HT < '%2', 1, 2))").arg(y1, pd.first);
    QStringList reads;
    // A journal line whose debit and credit accounts are both wanted is read once under each side,
    // with S and CT telling the two apart. That is intended: the flow counts it plus on one
    // account and minus on the other.
    for (const auto& [side, set] :
         {std::pair{QStringLiteral("NO"), &debit}, std::pair{QStringLiteral("CO"), &credit}}) {
        if (set->empty()) continue;
        const QString other = side == QLatin1String("NO") ? QStringLiteral("CO") : QStringLiteral("NO");
        // one index range a prefix, as ranges OR'ed into one read scan far more of the index
        for (const QString& p : outermost(*set))
            reads << QStringLiteral(
                         "SELECT '%1' AS S, D.TK_%2 AS TK, D.TK_%3 AS CT, IIF(COALESCE(H.MA_CT, '') IN "
                         "('KCP', 'KCQ'), 1, 0) AS KC, %4 AS B, IIF(D.TIEN < 0 AND D.DIEU_CHINH = 'K', 1, "
                         "0) AS R, D.TIEN AS T%5 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC "
                         "WHERE D.NAM = :NAM AND D.TK_%2 STARTING WITH '%6' AND H.NGAY_HT <= '%7' PLAN JOIN "
                         "(D INDEX (FK_CTKT_D_TK_%2), H INDEX (PK_CTKT_H))")
                         .arg(side == QLatin1String("NO") ? QStringLiteral("N") : QStringLiteral("C"), side,
                              other, b,
                              grouped
                                  ? QStringLiteral(", ") + journalCode(side, group) + QStringLiteral(" AS G")
                                  : QString(),
                              p, pd.last);
    }
    // the lines grouped first on the few keys the terms read, as narrow sort records
    if (!reads.isEmpty()) {
        // When no term tests the counter-account, a constant null takes its place, so lines
        // differing only in CT fall together while the columns and their positions in GROUP BY
        // stay the same.
        const QString keys =
            QStringLiteral("S, TK, ") +
            (counters ? QStringLiteral("CT") : QStringLiteral("CAST(NULL AS VARCHAR(8)) AS CT")) +
            QStringLiteral(", KC, B, R") + (grouped ? QStringLiteral(", G") : QString());
        // The separate reads become one query with the same column names, so the later parts can
        // go on using J.S, J.TK, J.T and the others.
        reads = QStringList{QStringLiteral("SELECT %1, SUM(T) AS T FROM (%2) Q GROUP BY 1, 2, 3, 4, 5, 6%3")
                                .arg(keys, reads.join(QStringLiteral(" UNION ALL ")),
                                     grouped ? QStringLiteral(", 7") : QString())};
    }
    const QString g = grouped ? QStringLiteral("G, ") : QString();
    QStringList cols, zeros, sums;
    // The order C1, K1, C2, K2 must be that of rowTerms and estTerms, as names and fragments are
    // paired by index. The zeros fill these columns for opening rows, which have no turnover.
    for (int i = 1; i <= k; ++i) {
        cols << QStringLiteral("C%1").arg(i) << QStringLiteral("K%1").arg(i);
        zeros << QStringLiteral("0") << QStringLiteral("0");
        sums << QStringLiteral("SUM(X.C%1) AS C%1, SUM(X.K%1) AS K%1").arg(i);
    }
    QStringList parts;
    if (!reads.isEmpty()) {
        // per account when a balance is asked (its side is the account's), else straight
        QStringList rowCols;
        for (int i = 0; i < rowTerms.size(); ++i) rowCols << rowTerms[i] + u' ' + cols[i];
        // Debit less credit, the same direction in which the openings are taken and own() reads
        // its balance.
        const QString flow = QStringLiteral("IIF(J.S = 'N', J.T, -J.T)");
        if (balances) {
            QStringList opening;
            for (const char* n : {"SO1", "SO2", "SO3", "DV", "CLK", "CTMT", "NV"})
                opening << QLatin1String(n);
            std::set<QString> all = debit;
            all.insert(credit.begin(), credit.end());
            // Journal rows carry turnovers and balance changes together; opening rows add one
            // amount to all four balances. With an opening of 100, a debit of 40 earlier in the
            // year and a credit of 30 in the period, D0 and DY are 100, D1 is 140 and D2 is 110. A
            // journal row dated before 01/01 goes into DY, D1 and D2 but not into D0.
            const QString x =
                QStringLiteral(
                    "SELECT J.TK, %1%2, 0 AS D0, IIF(J.B < 2, %3, 0) AS D1, IIF(J.B = 0, %3, 0) AS DY, "
                    "%3 AS D2 FROM (%4) J UNION ALL SELECT O.TK, %5%6, COALESCE(O.DU_NO1, 0) - "
                    "COALESCE(O.DU_CO1, 0), COALESCE(O.DU_NO1, 0) - COALESCE(O.DU_CO1, 0), "
                    "COALESCE(O.DU_NO1, 0) - COALESCE(O.DU_CO1, 0), COALESCE(O.DU_NO1, 0) - "
                    "COALESCE(O.DU_CO1, 0) FROM CDTK O WHERE O.NAM = :NAM AND (O.THANG = 1 OR "
                    "O.THANG IS NULL) AND %7")
                    .arg(grouped ? QStringLiteral("J.G, ") : QString(), rowCols.join(QStringLiteral(", ")),
                         flow, reads.join(QStringLiteral(" UNION ALL ")),
                         grouped ? headerCode(QStringLiteral("O"), group, opening) + QStringLiteral(", ")
                                 : QString(),
                         zeros.join(QStringLiteral(", ")), anyPrefix(QStringLiteral("O.TK"), outermost(all)));
            QStringList perAccount;
            for (int i = 1; i <= k; ++i)
                perAccount << QStringLiteral("SUM(X.C%1) AS C%1, SUM(X.K%1) AS K%1").arg(i);
            // Summing per account comes before the choice of side: rows of 500 and -200 on one
            // account are a debit of 300, not 500 and 200 on two sides. Accounts under one prefix
            // do not net, so without a chart side 1111 at 50 and 1112 at -20 show debit 50 and
            // credit 20. The left join keeps accounts missing from the chart, which then go by
            // sign. When grouped, this holds per account and code.
            const QString accountsRows =
                QStringLiteral(
                    "SELECT A.*, S.TK_DU_NCL AS SIDE FROM (SELECT X.TK, %1%2, SUM(X.D0) AS D0, SUM(X.D1) "
                    "AS D1, SUM(X.DY) AS DY, SUM(X.D2) AS D2 FROM (%3) X (TK, %4%5, D0, D1, DY, D2) "
                    "GROUP BY X.TK%6) A LEFT JOIN DMTK S ON S.NAM = :NAM AND S.MA_HIEU = A.TK")
                    .arg(grouped ? QStringLiteral("X.G, ") : QString(), perAccount.join(QStringLiteral(", ")),
                         x, g, cols.join(QStringLiteral(", ")),
                         grouped ? QStringLiteral(", X.G") : QString());
            parts << QStringLiteral("SELECT %1%2 FROM (%3) A%4")
                         .arg(grouped ? QStringLiteral("A.G, ") : QString(),
                              outerTerms.join(QStringLiteral(", ")), accountsRows,
                              grouped ? QStringLiteral(" GROUP BY A.G") : QString());
        } else {
            // Without balances no account-level step is needed, and the row fragments are summed
            // directly over the reads.
            QStringList s;
            for (int i = 0; i < rowTerms.size(); ++i) s << QStringLiteral("SUM(") + rowTerms[i] + u')';
            parts << QStringLiteral("SELECT %1%2 FROM (%3) J%4")
                         .arg(grouped ? QStringLiteral("J.G, ") : QString(), s.join(QStringLiteral(", ")),
                              reads.join(QStringLiteral(" UNION ALL ")),
                              grouped ? QStringLiteral(" GROUP BY J.G") : QString());
        }
    }
    if (!estimated.empty()) {
        // Estimates of kind 0 and those without a date count whatever the period; the others count
        // up to its last day. The alias H must therefore be the header in each of the three
        // selects.
        const QString when = QStringLiteral(
                                 "H.NAM = :NAM AND (H.LOAI_DT = '0' OR H.NGAY_HT IS NULL OR H.NGAY_HT <= "
                                 "'%1') AND %2")
                                 .arg(pd.last, anyPrefix(QStringLiteral("H.TK"), outermost(estimated)));
        const QStringList hk{"SO1", "SO2", "DV", "CLK", "CTMT", "NV"};
        // Adds the four quarters regardless of the period's length. Each is coalesced by itself,
        // since a single null would make the whole sum null.
        const QString q = QStringLiteral(
            "COALESCE(%1.QUI1, 0) + COALESCE(%1.QUI2, 0) + COALESCE(%1.QUI3, 0) + "
            "COALESCE(%1.QUI4, 0)");
        // For the first source the detail line's own MUC code is tried before the header's
        // columns; the other two sources have only the header to go by.
        const QString g2 = grouped ? QStringLiteral("CASE '%1' WHEN D.NHOM_MUC THEN D.MUC ELSE %2 END, ")
                                         .arg(group, headerCode(QStringLiteral("H"), group, hk))
                                   : QString();
        const QString gh =
            grouped ? headerCode(QStringLiteral("H"), group, hk) + QStringLiteral(", ") : QString();
        // Two sources keep their quarters on detail lines tied by CT_ID, the third on the header
        // itself, hence the different alias passed to q. The column order is that of the list G,
        // TK, LOAI_DT, T given to E below.
        const QString est =
            QStringLiteral(
                "SELECT %1H.TK, H.LOAI_DT, %2 FROM DTKP2_H H JOIN DTKP2_D D ON D.CT_ID = H.CT_ID WHERE %3 "
                "UNION ALL SELECT %4H.TK, H.LOAI_DT, %5 FROM DTKP1_H H JOIN DTKP1_D D ON D.CT_ID = "
                "H.CT_ID WHERE %3 UNION ALL SELECT %4H.TK, H.LOAI_DT, %6 FROM DTKP3 H WHERE %3")
                .arg(g2, q.arg(QStringLiteral("D")), when, gh, q.arg(QStringLiteral("D")),
                     q.arg(QStringLiteral("H")));
        QStringList s;
        for (int i = 0; i < estTerms.size(); ++i) s << QStringLiteral("SUM(") + estTerms[i] + u')';
        parts << QStringLiteral("SELECT %1%2 FROM (%3) E (%4TK, LOAI_DT, T)%5")
                     .arg(grouped ? QStringLiteral("E.G, ") : QString(), s.join(QStringLiteral(", ")), est, g,
                          grouped ? QStringLiteral(" GROUP BY E.G") : QString());
    }
    // The journal part and the estimates part each carry zeros for the other's terms, so summing
    // them puts the figures side by side. COALESCE turns the null sums of an empty read into 0,
    // and an ungrouped query thus gives one row of numbers.
    QStringList total;
    for (int i = 1; i <= k; ++i)
        total << QStringLiteral("COALESCE(SUM(X.C%1), 0) AS C%1, COALESCE(SUM(X.K%1), 0) AS K%1").arg(i);
    // Grouped, there is a row per code found, including one with G null for amounts outside the
    // group, and no row at all when nothing was read.
    c.values = QStringLiteral("SELECT %1%2 FROM (%3) X (%4%5)%6")
                   .arg(grouped ? QStringLiteral("X.G, ") : QString(), total.join(QStringLiteral(", ")),
                        parts.join(QStringLiteral(" UNION ALL ")), g, cols.join(QStringLiteral(", ")),
                        grouped ? QStringLiteral(" GROUP BY X.G") : QString());
    return c;
}

// CASE over the line code of alias L picking each line's figure.
inline QString pick(const std::map<QString, QString>& figures,
                    const QString& line = QStringLiteral("L.MA_COT"))
{
    // The figures must hold at least one line, as CASE without a WHEN is not valid SQL. A line
    // left out of them shows 0, and the query using this needs V for the values and, by default, L
    // for the layout.
    QString s = QStringLiteral("CASE ") + line;
    for (const auto& [cot, e] : figures) s += QStringLiteral(" WHEN '%1' THEN %2").arg(cot, e);
    return s + QStringLiteral(" ELSE 0 END");
}

// Closing and year-transfer vouchers: never in a turnover.
inline const char* const kNotClosingVoucher = "COALESCE(H.MA_CT, '') NOT IN ('KCP', 'KCQ')";

// The project settlement as PF022 and its form's read give it for the period (shared by the
// settlement and package benches). Its rows: every line per
// type and sub-section (the second and third thirds of the chapter-type-item) with figures, for the
// period and from 01/01 (the chart keeps neither 462 nor 662 since its start, so the figures since
// the start are those from 01/01): the funds unused at the period's start and at 01/01 (462's credit
// balance less 662's debit one), 462's credits and debits against other accounts and 662's debits,
// closing vouchers out of the turnovers. Then 662's debits by type, sub-section and item (its third
// detail), named. Each side through its account index.
inline std::vector<QByteArray> projectSettlement(const Period& pd)
{
    // A factor of 1 or 0 multiplied into the turnovers. The opening amounts are not multiplied by
    // it, so closing vouchers before the period do count in the balance at its start.
    const QString kc = "IIF(" + QLatin1String(kNotClosingVoucher) + ", 1, 0)";
    const QString b = QStringLiteral("IIF(H.NGAY_HT < '%1', 1, 0)").arg(pd.first);
    // One read of a journal side: %1 is the factor of the change before the period, %2 the six
    // turnover columns, %3 the account column that also names the index, and %4 the prefix. The 0
    // is the place of the 01/01 opening, which comes from VSODUDAU.
    const QString side = QStringLiteral(
                             "SELECT D.MA_CLK, 0, D.TIEN * %1, %2 FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = "
                             "D.STT_REC WHERE D.NAM = :NAM AND D.%3 STARTING WITH '%4' AND H.NGAY_HT <= '") +
                         pd.last +
                         QStringLiteral("' PLAN JOIN (D INDEX (FK_CTKT_D_%3), H INDEX (PK_CTKT_H))");
    // Gives a pair, the period's turnover and the one from 01/01. A line of 100 before the period
    // gives 0 and 100, one inside it 100 and 100, and a closing voucher or a line failing the
    // condition 0 and 0.
    const auto turn = [&](const char* when) {
        return QString("IIF(%1, D.TIEN * %2 * (1 - %3), 0), IIF(%1, D.TIEN * %2, 0)")
            .arg(QLatin1String(when), kc, b);
    };
    const QString none = "0, 0, 0, 0, 0, 0";
    // Amounts count as credit less debit: credits enter the opening with plus, debits with minus,
    // and the stored DU is negated. Each read puts its pair where its figure belongs, C3 first, N7
    // second, N9 third. The 662 credits have no turnover column but still change the opening.
    // Transfers within 462 are kept out of C3 and N9.
    const QString lines =
        side.arg(b, turn("D.TK_NO NOT STARTING WITH '462'") + ", 0, 0, 0, 0", "TK_CO", "462") +
        " UNION ALL " +
        side.arg("-" + b, "0, 0, 0, 0, " + turn("D.TK_CO NOT STARTING WITH '462'"), "TK_NO", "462") +
        " UNION ALL " + side.arg("-" + b, "0, 0, " + turn("1 = 1") + ", 0, 0", "TK_NO", "662") +
        " UNION ALL " + side.arg(b, none, "TK_CO", "662") + " UNION ALL SELECT MA_CLK, -DU, 0, " + none +
        " FROM VSODUDAU WHERE NAM = :NAM AND (TK STARTING WITH '462' OR TK STARTING WITH '662')";
    // Sums by the full code first, then by its characters 4 to 6 and 7 to 9, where a code too
    // short gives null. HAVING adds absolute amounts row by row, so a code whose movements cancel
    // out, such as 100 and -100, is kept. The period columns need no test, being part of those
    // from 01/01.
    const QString groups =
        "SELECT NULLIF(SUBSTRING(X.CLK FROM 4 FOR 3), '') AS LOAI, NULLIF(SUBSTRING(X.CLK FROM 7 FOR 3), '') "
        "AS "
        "KHOAN, SUM(X.O0) AS O0, SUM(X.O0 + X.OB) AS O1, SUM(X.C3P) AS C3P, SUM(X.C3L) AS C3L, SUM(X.N7P) AS "
        "N7P, "
        "SUM(X.N7L) AS N7L, SUM(X.N9P) AS N9P, SUM(X.N9L) AS N9L FROM (SELECT CLK, SUM(O0) AS O0, SUM(OB) AS "
        "OB, "
        "SUM(C3P) AS C3P, SUM(C3L) AS C3L, SUM(N7P) AS N7P, SUM(N7L) AS N7L, SUM(N9P) AS N9P, SUM(N9L) AS "
        "N9L "
        "FROM (" +
        lines +
        ") Y (CLK, O0, OB, C3P, C3L, N7P, N7L, N9P, N9L) GROUP BY 1 HAVING SUM(ABS(O0)) + SUM(ABS(OB)) + "
        "SUM(ABS(C3L)) + SUM(ABS(N7L)) + SUM(ABS(N9L)) <> 0) X GROUP BY 1, 2";
    QStringList ps, lk;
    // Registers a line's two expressions together, the period's and the one from 01/01, so that
    // both CASE texts cover the same line codes.
    const auto line = [&](const char* cot, const char* p, const char* l) {
        ps << QString("WHEN '%1' THEN %2").arg(QLatin1String(cot), QLatin1String(p));
        lk << QString("WHEN '%1' THEN %2").arg(QLatin1String(cot), QLatin1String(l));
    };
    line("01", "G.O1", "G.O0");
    line("02", "G.O0", "G.O0");
    line("03", "G.C3P", "G.C3L");
    line("04", "G.C3L", "G.C3L");
    line("05", "G.O1 + G.C3P", "G.O0 + G.C3L");
    line("06", "G.O0 + G.C3L", "G.O0 + G.C3L");
    line("07", "G.N7P", "G.N7L");
    line("08", "G.N7L", "G.N7L");
    line("09", "G.N9P", "G.N9L");
    line("10", "G.N9L", "G.N9L");
    // The closing balance is the same in both columns. With O0 = 100, earlier credits of 30 and
    // 662 debits of 10, O1 is 120; a further credit of 50 and debit of 25 in the period give 100 +
    // 80 - 35 = 145, which is also 120 + 50 - 25.
    line("11", "G.O0 + G.C3L - G.N7L - G.N9L", "G.O0 + G.C3L - G.N7L - G.N9L");
    const QString lkExpr = "CASE L.MA_COT " + lk.join(' ') + " ELSE 0 END";
    // Two statements, each needing :NAM. The cross join gives every type and sub-section the full
    // set of F022 lines, those with zero figures too. In the second, LK sums the 662 debits up to
    // the period's end and PS those from its first day; the left join keeps items that have no
    // name in DM.
    return {
        ("SELECT G.LOAI, G.KHOAN, L.MA_BC, L.MA_COT, L.TEN_HIEU, L.MA_HIEU, L.KIEUIN, L.STT, L.CHITIET, "
         "CASE "
         "L.MA_COT " +
         ps.join(' ') + " ELSE 0 END, " + lkExpr + ", " + lkExpr + " FROM (" + groups +
         ") G CROSS JOIN MF021 L WHERE L.MA_BC = 'F022' ORDER BY 1, 2, 4")
            .toUtf8(),
        // grouped by item before the item's heading and name are looked up
        ("SELECT G.LOAI, G.KHOAN, FMUC(:NAM, '11', G.TM), G.TM, M.TEN_HIEU, G.LK, G.PS, G.LK FROM (SELECT "
         "I.LOAI, I.KHOAN, I.TM, SUM(I.LK) AS LK, SUM(I.PS) AS PS FROM (SELECT NULLIF(SUBSTRING(D.MA_CLK "
         "FROM 4 "
         "FOR 3), '') AS LOAI, NULLIF(SUBSTRING(D.MA_CLK FROM 7 FOR 3), '') AS KHOAN, D.MA_NO3 AS TM, "
         "D.TIEN AS "
         "LK, IIF(H.NGAY_HT >= '" +
         pd.first +
         "', D.TIEN, 0) AS PS FROM CTKT_D D JOIN CTKT_H H ON H.STT_REC = D.STT_REC WHERE D.NAM = :NAM AND "
         "D.TK_NO STARTING WITH '662' AND H.NGAY_HT <= '" +
         pd.last + "' AND " + QLatin1String(kNotClosingVoucher) +
         " PLAN JOIN (D INDEX (FK_CTKT_D_TK_NO), H INDEX (PK_CTKT_H))) I GROUP BY 1, 2, 3) G LEFT JOIN DM M "
         "ON "
         "M.NAM = :NAM AND M.STT_NH = '11' AND M.MA_HIEU = G.TM ORDER BY 1, 2, 3, 4")
            .toUtf8()};
}

}  // namespace pkgfloor

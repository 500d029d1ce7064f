// Before a floor is timed against its case, the two must return the same rows: the same count, and
// row for row the same keys, texts and amounts (decimals compared by value, so 1.50 and 1.5000
// agree). A difference is a failure of the bench, with the first differing row printed.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <string>
#include <vector>

#include "Verdict.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

namespace rowcheck {

// A statement of the floor and one of the case returning the case's rows in the case's order; the
// case's `setup` (a procedure filling the work table the statement reads) runs first.
struct Pair {
    const char* name;
    QByteArray floor;
    QByteArray report;
    QByteArray setup = {};
};

inline QString canonical(const fb::Value& v)
{
    if (v.isNull()) return QStringLiteral("NULL");
    QString s = v.toString();
    static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
    if (decimal.match(s).hasMatch()) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
        if (s == QLatin1String("-0")) s = QStringLiteral("0");
    }
    return s;
}

inline std::vector<QStringList> fetch(fb::Connection& db, int year, const QByteArray& sql)
{
    std::vector<QStringList> rows;
    fb::Statement st(db, QString::fromUtf8(sql));
    if (st.hasParam("NAM")) st.setParam("NAM", year);
    st.execute();
    while (st.fetch()) {
        QStringList r;
        for (int i = 0; i < static_cast<int>(st.columns().size()); ++i) r << canonical(st.value(i));
        rows.push_back(r);
    }
    return rows;
}

// True when both sides return the same rows; else a failure named after the case.
inline bool agree(fb::Connection& db, int year, const Pair& p)
{
    db.startTransaction();
    if (!p.setup.isEmpty()) fetch(db, year, p.setup);
    const std::vector<QStringList> f = fetch(db, year, p.floor);
    const std::vector<QStringList> r = fetch(db, year, p.report);
    db.rollback();
    std::string why;
    if (f.size() != r.size())
        why = "the floor returns " + std::to_string(f.size()) + " rows, the case " + std::to_string(r.size());
    for (size_t i = 0; why.empty() && i < f.size(); ++i)
        if (f[i] != r[i])
            why = "row " + std::to_string(i + 1) + " differs: floor [" + f[i].join(" | ").toStdString() +
                  "], case [" + r[i].join(" | ").toStdString() + "]";
    if (why.empty()) {
        std::printf("%s: the floor returns the case's %zu rows\n", p.name, r.size());
        return true;
    }
    verdict::fail(std::string(p.name) + ": " + why);
    std::printf("%s: %s\n", p.name, why.c_str());
    return false;
}

// The pairs a run asks for (a part of the case's name, or of its floor's; empty: all).
inline void agreeAll(fb::Connection& db, int year, const std::vector<Pair>& pairs, const QString& only = {})
{
    for (const Pair& p : pairs)
        if (only.isEmpty() || (QStringLiteral("Floor/") + QLatin1String(p.name)).contains(only))
            agree(db, year, p);
}

}  // namespace rowcheck

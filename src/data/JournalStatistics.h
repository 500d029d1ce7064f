#pragma once
// The optimizer plans the journal's reads on index statistics the engine computes only when told
// (PTHONGKE, which writes the journal's size beside them in JOURNAL_STATS). Year creation computes
// them on an empty year, so a first year typed or loaded afterwards is planned as if it were empty.
// They are due again when marked stale (a structure upgrade, a year's restore) or when the journal
// has at least doubled since and grown by kStatisticsMinGrowth lines or more: doubling keeps the
// cost of every refresh together within twice the lines ever written.
#include <QString>

namespace fb {
class Connection;
}

constexpr long long kStatisticsMinGrowth = 1000;

// Whether the journal's statistics are due; the journal's size now in `lines` when given.
bool journalStatisticsDue(fb::Connection& c, long long* lines = nullptr);
// Recomputes them when due, with a login that may alter the indices; true when it did.
bool refreshJournalStatisticsIfDue(fb::Connection& c);
// Marks them due whatever the journal's size (the tables beneath them changed).
void markJournalStatisticsStale(fb::Connection& c);

// Where a refresh connects: the working database as the program's own administrator.
struct StatisticsTarget {
    QString host;  // empty: embedded
    QString database;
    QString password;
};
// Checks and refreshes on a connection of its own, never throwing: the statistics only steer plans.
void refreshJournalStatisticsQuietly(const StatisticsTarget& target);

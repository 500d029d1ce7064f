#pragma once
// Index statistics are computed when an index is made (on the empty standard database) and never
// again by themselves; after a bench writes its generated year they would tell the optimizer that
// every journal index finds one row. Recomputing them all gives the plans a real database has.
#include <QStringList>

#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

inline void refreshJournalStatistics(fb::Connection& c)
{
    QStringList names;
    {
        fb::Statement st(
            c,
            "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
            "WHERE RDB$RELATION_NAME IN ('CTKT_H', 'CTKT_D') AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0");
        st.execute();
        while (st.fetch()) names << st.value(0).toString();
    }
    for (const QString& ix : names) c.execute("SET STATISTICS INDEX " + ix);
}

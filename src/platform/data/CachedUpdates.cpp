/*
 * Saves the cached changes of several datasets as one unit. saveCached() either commits the
 * transaction itself or works under a savepoint in the caller's, and then settles the datasets
 * only when that transaction ends. applyAllCachedUpdates() collects a connection's queries with
 * pending changes and hands them to it.
 */
#include "platform/data/CachedUpdates.h"

#include <algorithm>

#include "platform/data/Query.h"
#include "platform/fb/Transaction.h"

namespace ds {

namespace {

void quietly(const std::function<void()>& f)
{
    try {
        f();
    } catch (...) {
        // the failure of the save is the one to report; a failed rollback ends with the connection
    }
}

}  // namespace

void saveCached(const std::vector<Dataset*>& all, fb::Transaction& tr,
                const std::function<void()>& beforeCommit)
{
    std::vector<Dataset*> datasets;
    for (Dataset* d : all)
        if (d && d->isActive()) datasets.push_back(d);
    for (Dataset* d : datasets) d->checkTransaction(tr);

    // The save owns the transaction when none is running or when a query reports it as its lock
    // transaction; otherwise ending it is left to the caller.
    bool own = !tr.inTransaction();
    if (!own)
        for (Dataset* d : datasets)
            if (auto* q = dynamic_cast<Query*>(d); q && q->holdsLockTransaction(tr)) own = true;
    static int savepoints = 0;
    const QString savepoint = QStringLiteral("VUK_SAVE_%1").arg(++savepoints);
    fb::Connection& cnn = tr.connection();
    if (!tr.inTransaction()) tr.start();
    try {
        if (!own) cnn.execute(QStringLiteral("SAVEPOINT ") + savepoint, {}, &tr);
        // Every dataset passes checkBrowseMode() before the first applies, so a throw there comes
        // before any update is applied.
        for (Dataset* d : datasets) d->checkBrowseMode();
        for (Dataset* d : datasets) d->applyUpdates(tr);
        if (beforeCommit) beforeCommit();
        if (own)
            tr.commit();
        else
            cnn.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"), {}, &tr);
    } catch (...) {
        if (own)
            quietly([&] {
                if (tr.inTransaction()) tr.rollback();
            });
        else
            quietly([&] { cnn.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint, {}, &tr); });
        for (Dataset* d : datasets) d->restoreUpdates();
        throw;
    }
    if (own) {
        for (Dataset* d : datasets) d->commitUpdates();
        return;
    }
    // The caller may still roll back, so the outcome is awaited in onEnd. The weak token skips a
    // dataset destroyed meanwhile, whose pointer must not be used.
    std::vector<std::pair<std::weak_ptr<void>, Dataset*>> later;
    for (Dataset* d : datasets) later.emplace_back(d->lifeToken(), d);
    tr.onEnd([later](bool committed) {
        for (const auto& [alive, d] : later) {
            if (alive.expired()) continue;
            if (committed)
                d->commitUpdates();
            else
                d->restoreUpdates();
        }
    });
}

void applyAllCachedUpdates(fb::Connection& connection, const std::vector<const Dataset*>& exclude)
{
    std::vector<Dataset*> list;
    for (fb::ConnectionClient* c : connection.clients()) {
        auto* q = dynamic_cast<Query*>(c);
        if (!q || !q->isActive() || !q->cachedUpdates() || !q->updatesPending()) continue;
        // Queries on another transaction are left out, as the save below runs in the default one.
        if (&q->transaction() != &connection.defaultTransaction()) continue;
        if (std::find(exclude.begin(), exclude.end(), q) != exclude.end()) continue;
        list.push_back(q);
    }
    if (list.empty()) return;
    saveCached(list, connection.defaultTransaction());
}

}  // namespace ds

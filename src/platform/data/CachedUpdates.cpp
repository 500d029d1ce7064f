#include "platform/data/CachedUpdates.h"

#include <algorithm>
#include <stdexcept>

#include "platform/data/Query.h"
#include "platform/fb/Transaction.h"

namespace ds {

void saveCached(const std::vector<Dataset*>& all, fb::Transaction& tr)
{
    std::vector<Dataset*> datasets;
    for (Dataset* d : all)
        if (d->isActive()) datasets.push_back(d);
    for (Dataset* d : datasets) d->checkBrowseMode();
    const bool started = !tr.inTransaction();
    if (started) tr.start();
    try {
        for (Dataset* d : datasets) d->applyUpdates();
        tr.commit();
    } catch (...) {
        try {
            if (tr.inTransaction()) tr.rollback();
        } catch (...) {
            // the original failure is the one to report; a failed rollback ends with the connection
        }
        for (Dataset* d : datasets) d->restoreUpdates();
        throw;
    }
    for (Dataset* d : datasets) d->commitUpdates();
}

void saveCached(const std::vector<Dataset*>& datasets)
{
    fb::Transaction* tr = nullptr;
    for (Dataset* d : datasets) {
        if (auto* q = dynamic_cast<Query*>(d)) {
            if (tr && tr != &q->transaction())
                throw std::logic_error("saveCached: the queries do not share one transaction");
            tr = &q->transaction();
        }
    }
    if (!tr) {
        std::vector<Dataset*> open;
        for (Dataset* d : datasets)
            if (d->isActive()) open.push_back(d);
        for (Dataset* d : open) d->checkBrowseMode();
        try {
            for (Dataset* d : open) d->applyUpdates();
        } catch (...) {
            for (Dataset* d : open) d->restoreUpdates();
            throw;
        }
        for (Dataset* d : open) d->commitUpdates();
        return;
    }
    saveCached(datasets, *tr);
}

void applyAllCachedUpdates(fb::Connection& connection, const std::vector<const Dataset*>& exclude)
{
    std::vector<Dataset*> list;
    for (fb::ConnectionClient* c : connection.clients()) {
        auto* q = dynamic_cast<Query*>(c);
        if (!q || !q->isActive() || !q->cachedUpdates() || !q->updatesPending()) continue;
        if (&q->transaction() != &connection.defaultTransaction()) continue;
        if (std::find(exclude.begin(), exclude.end(), q) != exclude.end()) continue;
        list.push_back(q);
    }
    if (list.empty()) return;
    saveCached(list, connection.defaultTransaction());
}

}  // namespace ds

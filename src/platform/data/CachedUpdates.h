#pragma once
// Saving cached updates of several datasets as one unit.
//
// saveCached({&header, &lines}): posts open edits, starts the transaction of the datasets when none is
// active, applies the datasets in the order given (header, then lines), commits and marks the rows
// clean. On any exception it rolls the transaction back, restores the cached updates of every dataset
// (the typing stays pending, ready for the next save) and rethrows; database errors have already
// passed the connection's error hook.
#include <vector>

namespace fb {
class Connection;
class Transaction;
}  // namespace fb

namespace ds {

class Dataset;

// Datasets that are queries must share one transaction; memory tables write through their own
// onUpdateRecord handlers.
void saveCached(const std::vector<Dataset*>& datasets);
// The same transaction given explicitly (for memory tables only, or to override).
void saveCached(const std::vector<Dataset*>& datasets, fb::Transaction& transaction);

// saveCached over every open query of the connection on its default transaction that has pending
// cached updates, in the order the queries were created, except those in `exclude`.
void applyAllCachedUpdates(fb::Connection& connection, const std::vector<const Dataset*>& exclude = {});

}  // namespace ds

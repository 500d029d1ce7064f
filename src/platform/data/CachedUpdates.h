#pragma once
// The one way edits reach the database: the cached updates of several datasets saved as one unit.
//
// How a form saves a header and its lines (queries bound to the data module's transaction, and a
// memory table of detail rows written through its data driver), each with cached updates on:
//
//     void TMyForm::Save()
//     {
//         if (!vuk::runSave(this, [&] { ds::saveCached({&qHeader, &qLines, &mRows}, dm.Trans); }))
//             return;  // the message was shown once, nothing was written, the typing is all there
//         ...          // saved: every row is clean
//     }
//
// vuk::runSave (controls/SaveRunner.h) shows every failure the connection's error hook did not show.
//
// saveCached(datasets, tr, beforeCommit):
// - refuses (ds::DatasetError, before anything is written) a dataset that would write into another
//   transaction: a query whose transaction() is not tr, a memory table whose driver is bound elsewhere;
// - posts open edits, then writes the datasets in the order given (header before lines), the rows of
//   each in the order they were first changed; beforeCommit then runs in tr (a stored procedure that
//   must see the rows), and its failure fails the save;
// - commits only what it started: when tr is not active it starts it and commits it (a transaction
//   started by one of these queries' row locks counts as its own); when tr already holds other work it
//   writes inside a savepoint and commits nothing: the rows become clean when tr commits, pending
//   again when tr rolls back;
// - on any failure rolls back what it wrote, leaves every row pending with the values typed (values
//   read back from the database are dropped), and rethrows. Database errors have passed the
//   connection's error hook by then.
#include <functional>
#include <vector>

namespace fb {
class Connection;
class Transaction;
}  // namespace fb

namespace ds {

class Dataset;

void saveCached(const std::vector<Dataset*>& datasets, fb::Transaction& transaction,
                const std::function<void()>& beforeCommit = {});

// saveCached over every open query of the connection on its default transaction that has pending
// cached updates, in the order the queries were created, except those in `exclude`.
void applyAllCachedUpdates(fb::Connection& connection, const std::vector<const Dataset*>& exclude = {});

}  // namespace ds

#pragma once
// fb::TransactionScope: "start a transaction unless one is active; commit at the end; on any other exit
// roll back". It only ends what it started: inside an outer transaction it does nothing, so helpers
// can nest.
#include "platform/fb/Transaction.h"

namespace fb {

class TransactionScope {
public:
    explicit TransactionScope(Transaction& tr);
    explicit TransactionScope(Connection& c) : TransactionScope(c.defaultTransaction()) {}
    ~TransactionScope();  // rolls back if it started the transaction and commit() did not run
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void commit();  // commits if this scope started the transaction
    // Leaves the transaction running for someone else to end (a row lock held past the scope).
    void release() { done_ = true; }
    bool startedHere() const { return started_; }
    Transaction& transaction() const { return tr_; }

private:
    Transaction& tr_;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace fb

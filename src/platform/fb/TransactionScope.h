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

// The short transaction of a run: work runs in tr (started here unless already running); what was
// started here is committed when work returns, rolled back when it throws, and the exception goes on.
// A database error is shown only after that rollback, so no lock is held while its message is read.
void runInTransaction(Transaction& tr, const std::function<void()>& work);
// The same in a transaction of its own on the connection.
void runInNewTransaction(Connection& c, const std::function<void(Transaction&)>& work);

}  // namespace fb

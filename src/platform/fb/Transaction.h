#pragma once
// fb::Transaction: one Firebird transaction on a connection, started and ended explicitly. A
// transaction still active when the object dies, or when its connection closes, is rolled back.
#include <functional>
#include <vector>

#include "platform/fb/Connection.h"

namespace Firebird {
class ITransaction;
}

namespace fb {

class Transaction {
public:
    explicit Transaction(Connection& connection);
    Transaction(Connection& connection, const TransactionOptions& options);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    Connection& connection() const { return *connection_; }
    // Used at the next start(); by default the connection's options at construction.
    void setOptions(const TransactionOptions& options)
    {
        options_ = options;
        hasOwnOptions_ = true;
    }
    const TransactionOptions& options() const;

    void start();  // an error if already active
    void commit();
    void commitRetaining();  // commits and keeps the same context open
    void rollback();
    void rollbackRetaining();
    bool inTransaction() const { return handle_ != nullptr; }

    // For the layer's own classes: the handle while active, else nullptr.
    Firebird::ITransaction* handle() const { return handle_; }
    // Called by the connection while closing: rolls back without reporting.
    void abandon();

    // Runs once when the work done so far ends: true at a commit (retaining or not), false at a
    // rollback of any kind (abandon included). Hooks run in the order added and are then forgotten.
    void onEnd(std::function<void(bool committed)> hook) { endHooks_.push_back(std::move(hook)); }

private:
    friend class Connection;  // clears connection_ when it is destroyed first
    void end(int how);
    void runEndHooks(bool committed);
    Connection& conn() const;

    Connection* connection_;
    TransactionOptions options_;
    bool hasOwnOptions_ = false;
    Firebird::ITransaction* handle_ = nullptr;
    std::vector<std::function<void(bool)>> endHooks_;
};

}  // namespace fb

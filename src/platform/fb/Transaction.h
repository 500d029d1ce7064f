#pragma once
// fb::Transaction: one Firebird transaction on a connection, started and ended explicitly. A
// transaction still active when the object dies, or when its connection closes, is rolled back.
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

private:
    friend class Connection;  // clears connection_ when it is destroyed first
    void end(int how);
    Connection& conn() const;

    Connection* connection_;
    TransactionOptions options_;
    bool hasOwnOptions_ = false;
    Firebird::ITransaction* handle_ = nullptr;
};

}  // namespace fb

#pragma once
// The Firebird access layer.
//
// A Connection is one attachment to one database file, either embedded (no host: the file is opened in
// this process through the Engine12 provider, no server runs) or over TCP to a Firebird server
// ("host:path" or "host/port:path"). Work happens in transactions: every connection has a default
// transaction that forms start, commit and roll back; independent Transaction objects serve batch runs;
// a TransactionScope makes "start one if none is active, commit at the end, roll back on any exit
// path" one line. A statement that runs while its transaction is not active gets a short transaction
// of its own that commits when the statement is done, so a lone write is never left pending.
//
// Statements take SQL with named parameters (:NAME); values always travel as parameters, never as
// text pasted into SQL. Values are fb::Value (NULL-able), money is fb::Decimal end to end.
//
// Every error of every statement, procedure call or update run through a connection passes the
// connection's error hook exactly once before the exception reaches the caller; layers above report
// their own fb::Error through reportError(), which ignores an error that was reported already.
// (Backup and restore run through Services, which has no connection; its errors go to the caller only.)
// A parameter value that does not convert to its parameter's type is an fb::Error too.
//
// Other pieces: ScriptRunner (SQL scripts with SET TERM), Services (backup and restore), ServerUsers
// (server logins), SqlText (identifier checks).
//
// Datasets and other objects that live on a connection register as ConnectionClient, learn when the
// connection closes, and can be enumerated (clients()).
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/fb/Error.h"
#include "platform/fb/Params.h"

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace fb {

class Connection;
class Statement;
class Transaction;

// How a transaction isolates itself. The default suits a desktop program: see committed changes of
// others at once, never block readers, and wait at most lockTimeout seconds for a locked record before
// failing with a lock conflict (instead of hanging the window).
struct TransactionOptions {
    enum class Isolation { ReadCommitted, Snapshot, Consistency };
    Isolation isolation = Isolation::ReadCommitted;
    bool recordVersion = true;  // READ COMMITTED RECORD_VERSION (else NO RECORD_VERSION)
    bool wait = true;           // WAIT (else NO WAIT)
    int lockTimeout = 10;       // seconds, with wait; 0 = wait without limit
    bool readOnly = false;
};

// Something that lives on a connection (a dataset): told before the connection closes.
class ConnectionClient {
public:
    virtual ~ConnectionClient() = default;
    virtual void connectionClosing(Connection& connection) = 0;
    // DDL is about to run on the connection: statements kept prepared for reuse are let go, so they
    // hold no table or procedure in use.
    virtual void ddlStarting(Connection& /*connection*/) {}
};

class Connection {
public:
    Connection();
    ~Connection();  // closes
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Properties; changes take effect at the next open().
    void setDatabase(const QString& path) { database_ = path; }
    const QString& database() const { return database_; }
    // Empty = embedded; "127.0.0.1" or "127.0.0.1/3050" = TCP to that server.
    void setHost(const QString& host) { host_ = host; }
    const QString& host() const { return host_; }
    void setUser(const QString& user) { user_ = user; }
    const QString& user() const { return user_; }
    void setPassword(const QString& password) { password_ = password; }
    void setRole(const QString& role) { role_ = role; }
    const QString& role() const { return role_; }
    void setCharset(const QString& charset) { charset_ = charset; }  // "UTF8" by default
    const QString& charset() const { return charset_; }
    // "path" (embedded) or "host:path" / "host/port:path".
    QString connectString() const;
    bool isEmbedded() const { return host_.isEmpty(); }

    // Hooks. beforeConnect runs before attaching (it may still change properties); afterConnect runs
    // once attached; an exception from it fails open() and the connection is closed again.
    void setBeforeConnect(std::function<void(Connection&)> hook) { beforeConnect_ = std::move(hook); }
    void setAfterConnect(std::function<void(Connection&)> hook) { afterConnect_ = std::move(hook); }
    // Sees every fb::Error of this connection once, before it propagates.
    void setOnError(std::function<void(const Error&)> hook) { onError_ = std::move(hook); }

    void open();
    // Tells the clients, rolls back every active transaction, releases statements, detaches.
    void close();
    bool isOpen() const { return attachment_ != nullptr; }
    // close(), then open() as another user.
    void reconnect(const QString& user, const QString& password, const QString& role = {});
    // Creates the database file at path (embedded or on the server of host()) and leaves it open.
    void createDatabase(const QString& path, int pageSize = 8192);

    // Passes an error to the error hook unless it passed already, and marks it.
    void reportError(const Error& error) const;
    // reportError(), then throw.
    [[noreturn]] void raise(const Error& error) const;

    // The default transaction and shortcuts onto it.
    Transaction& defaultTransaction() { return *default_; }
    void startTransaction();
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    bool inTransaction() const;
    // Options for transactions created from now on (the default one included, at its next start).
    void setTransactionOptions(const TransactionOptions& options);
    const TransactionOptions& transactionOptions() const { return options_; }

    // Helpers; each runs in `tr` (default: the default transaction), with the autocommit rule.
    // Runs one statement; returns the rows it changed.
    long long execute(const QString& sql, const Params& params = {}, Transaction* tr = nullptr);
    // The first row of a query, or nothing.
    std::optional<Row> selectOne(const QString& sql, const Params& params = {}, Transaction* tr = nullptr);
    // EXECUTE PROCEDURE name with input parameters by name (missing ones are NULL); returns the output
    // parameters. The name must be an SQL identifier. The call is prepared once per procedure and
    // reused; any DDL run on this connection drops the prepared calls, so an altered procedure is
    // seen at once.
    Row executeProcedure(const QString& name, const Params& inputs = {}, Transaction* tr = nullptr);
    // NEXT VALUE of a generator (step 1) or GEN_ID(name, step); the name must be an SQL identifier.
    // Prepared once per generator and step and reused, like the procedure calls.
    long long nextValue(const QString& generator, long long step = 1, Transaction* tr = nullptr);
    // Whether a table, view, procedure or generator of this name exists (names are stored upper case
    // unless they were created quoted).
    bool objectExists(const QString& name);

    // Statements prepared on this connection so far; a statement that is reused is not counted again.
    long long prepareCount() const { return prepares_; }
    // Grows each time DDL runs on this connection: statements kept prepared for reuse prepare again
    // once it changed.
    long long ddlCount() const { return ddls_; }

    // Client registry (not owned).
    void addClient(ConnectionClient* client);
    void removeClient(ConnectionClient* client);
    const std::vector<ConnectionClient*>& clients() const { return clients_; }

    // For the layer's own classes.
    Firebird::IAttachment* attachment() const { return attachment_; }
    // A read-only read committed transaction kept open for prepares and catalogue lookups.
    Firebird::ITransaction* metaTransaction();
    void registerTransaction(Transaction* tr);
    void unregisterTransaction(Transaction* tr);
    void registerStatement(Statement* st);
    void unregisterStatement(Statement* st);
    // Called by Statement: a prepare, and DDL about to run.
    void countPrepare() { ++prepares_; }
    void ddlStarting();

private:
    struct ProcedureCall;
    void attach(bool create, int pageSize);

    QString database_, host_, user_, password_, role_;
    QString charset_ = QStringLiteral("UTF8");
    std::function<void(Connection&)> beforeConnect_, afterConnect_;
    std::function<void(const Error&)> onError_;
    Firebird::IAttachment* attachment_ = nullptr;
    Firebird::ITransaction* meta_ = nullptr;
    TransactionOptions options_;
    std::unique_ptr<Transaction> default_;
    std::vector<Transaction*> transactions_;
    std::vector<Statement*> statements_;
    std::vector<ConnectionClient*> clients_;
    bool closing_ = false;
    long long prepares_ = 0;
    long long ddls_ = 0;
    // After statements_: a cached call unregisters itself when it goes.
    std::vector<std::unique_ptr<ProcedureCall>> procedures_;
    std::vector<std::unique_ptr<ProcedureCall>> generators_;  // name: the statement's text
};

// Makes `folder` the engine's own folder (FIREBIRD: its firebird.conf, plugins and messages) when it
// holds a firebird.conf and the environment names none; true when it did. Only before the process's
// first use of the engine: Firebird 3 reads the settings of its whole process once, from that file.
bool useEngineFolder(const QString& folder);

}  // namespace fb

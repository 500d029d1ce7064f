/*
 * Attaches to a Firebird database and looks after what lives on that attachment. Statements,
 * transactions and clients register here, and close() winds them down in that dependency order
 * before it detaches. Failures pass through raise(), which reports an error once and then throws
 * it. A process-wide list of attached connections lets another thread cancel running work.
 * Procedure and generator calls are kept prepared between uses and are dropped before DDL.
 */
#include "platform/fb/Connection.h"

#include <ibase.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>

#include "platform/fb/Fb_p.h"
#include "platform/fb/Received.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Stop.h"
#include "platform/fb/Transaction.h"

namespace fb {

using detail::Status;

namespace {
// Connections attached now, for a stop request from another thread.
std::mutex openMutex;
// Guarded by openMutex. attach() adds a connection once it is attached, close() takes it out
// before detaching.
std::vector<Connection*> openConnections;
// Set by requestStop() and not reset afterwards.
std::atomic<bool> stopping{false};
// Connections that attach with the database triggers off (see Received.h).
std::mutex untrustedMutex;
// Addresses used for comparison, not owned.
std::vector<const Connection*> untrusted;

bool isUntrusted(const Connection* c)
{
    const std::lock_guard<std::mutex> lock(untrustedMutex);
    return std::find(untrusted.begin(), untrusted.end(), c) != untrusted.end();
}
}  // namespace

// Takes effect at the next attach, which is where the mark is read. Removing first keeps a
// connection from being listed twice.
void setNoDatabaseTriggers(Connection& c, bool off)
{
    const std::lock_guard<std::mutex> lock(untrustedMutex);
    untrusted.erase(std::remove(untrusted.begin(), untrusted.end(), &c), untrusted.end());
    if (off) untrusted.push_back(&c);
}

// Leaves an existing FIREBIRD setting alone and refuses a folder without firebird.conf. False also
// means the variable could not be set. Firebird reads it when it starts up, so the call belongs
// before the first attachment.
bool useEngineFolder(const QString& folder)
{
    if (qEnvironmentVariableIsSet("FIREBIRD") ||
        !QFileInfo::exists(folder + QStringLiteral("/firebird.conf")))
        return false;
    return qputenv("FIREBIRD", QFile::encodeName(folder));
}

void requestStop()
{
    // Set before the cancelling, so code whose statement is broken off already sees the stop when
    // it asks.
    stopping = true;
    // Held during the cancel calls: close() needs the same lock to leave the list, so an
    // attachment cannot be detached while it is being used here.
    const std::lock_guard<std::mutex> lock(openMutex);
    for (Connection* c : openConnections)
        if (Firebird::IAttachment* a = c->attachment()) {
            Status st;
            a->cancelOperation(st.get(), fb_cancel_raise);  // nothing running is no failure
        }
}

bool stopRequested()
{
    return stopping;
}

// One prepared call kept for reuse. In generators_ the name holds the whole SQL text and inputs
// stays empty.
struct Connection::ProcedureCall {
    QString name;
    std::vector<QString> inputs;  // input parameter names in order; slot i is :Pi+1
    std::unique_ptr<Statement> statement;
};

Connection::Connection()
{
    // In the body: the transaction registers itself in transactions_, which must exist by then.
    default_ = std::make_unique<Transaction>(*this);
}

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        // A failed detach at destruction has nobody left to tell.
    }
    // Otherwise a later connection created at the same address would inherit the mark.
    setNoDatabaseTriggers(*this, false);
    // What the connection owns goes first, while the lists it is registered in still exist; the
    // objects left in them belong to others.
    default_.reset();
    procedures_.clear();
    generators_.clear();
    // Objects that outlive their connection become inert instead of dangling.
    for (Statement* s : statements_) s->connection_ = nullptr;
    for (Transaction* t : transactions_) t->connection_ = nullptr;
}

// "host:path" for a server, the bare path for a local file.
QString Connection::connectString() const
{
    return host_.isEmpty() ? database_ : host_ + u':' + database_;
}

void Connection::open()
{
    if (isOpen()) return;
    // Runs before attach() reads the user, password and character set, so the hook can still
    // change them.
    if (beforeConnect_) beforeConnect_(*this);
    attach(false, 0);
}

// Closes the current attachment first and afterwards stays attached to the new database. A page
// size of 0 or less leaves the choice to the engine.
void Connection::createDatabase(const QString& path, int pageSize)
{
    close();
    database_ = path;
    if (beforeConnect_) beforeConnect_(*this);
    attach(true, pageSize);
}

void Connection::attach(bool create, int pageSize)
{
    try {
        detail::Xpb dpb(Firebird::IXpbBuilder::DPB);
        // Tells Firebird that the path is in UTF-8, which is how it is encoded below.
        dpb.tag(isc_dpb_utf8_filename);
        if (!user_.isEmpty()) dpb.str(isc_dpb_user_name, user_);
        if (!password_.isEmpty()) dpb.str(isc_dpb_password, password_);
        if (!role_.isEmpty()) dpb.str(isc_dpb_sql_role_name, role_);
        dpb.str(isc_dpb_lc_ctype, charset_.isEmpty() ? QStringLiteral("UTF8") : charset_);
        // Without a host the file is opened by the embedded engine in this process, not through a
        // server.
        if (host_.isEmpty()) dpb.str(isc_dpb_config, QStringLiteral("Providers=Engine12"));
        if (isUntrusted(this)) dpb.integer(isc_dpb_no_db_triggers, 1);
        if (create) {
            if (pageSize > 0) dpb.integer(isc_dpb_page_size, pageSize);
            // Dialect 3 makes double quotes delimit names, which quoted identifiers depend on.
            dpb.integer(isc_dpb_sql_dialect, 3);
            dpb.str(isc_dpb_set_db_charset, charset_.isEmpty() ? QStringLiteral("UTF8") : charset_);
        }
        Status st;
        const QByteArray where = connectString().toUtf8();
        Firebird::IProvider* p = detail::provider();
        attachment_ = create ? p->createDatabase(st.get(), where.constData(), dpb.length(), dpb.data())
                             : p->attachDatabase(st.get(), where.constData(), dpb.length(), dpb.data());
        // Cleared before check() throws, so that a failed attach does not look like an open
        // connection.
        if (st.failed()) attachment_ = nullptr;
        st.check();
        const std::lock_guard<std::mutex> lock(openMutex);
        openConnections.push_back(this);
    } catch (const Error& e) {
        Error err = e;
        // Adds which database was meant before the error is reported.
        err.setContext(connectString());
        raise(err);
    }
    // If the hook fails, the attachment is closed again: the caller gets a connection that is
    // fully set up or none.
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close()
{
    // closing_ stops re-entry: a client that calls close() from connectionClosing() returns here
    // at once.
    if (!isOpen() || closing_) return;
    closing_ = true;
    {
        const std::lock_guard<std::mutex> lock(openMutex);
        openConnections.erase(std::remove(openConnections.begin(), openConnections.end(), this),
                              openConnections.end());
    }
    // A client that fails does not keep the connection open; the first failure is rethrown at the end.
    std::exception_ptr clientError;
    // A copy, since clients may remove themselves or others while being told. The search in the
    // live list skips those already gone, whose pointers may dangle.
    const std::vector<ConnectionClient*> clients = clients_;
    for (ConnectionClient* c : clients) {
        if (std::find(clients_.begin(), clients_.end(), c) == clients_.end()) continue;
        try {
            c->connectionClosing(*this);
        } catch (...) {
            if (!clientError) clientError = std::current_exception();
        }
    }
    // Statements go before the transactions they run in, and both before the attachment. The loops
    // walk copies because the lists may change on the way.
    for (Statement* s : std::vector<Statement*>(statements_)) s->release();
    for (Transaction* t : std::vector<Transaction*>(transactions_)) t->abandon();
    Status st;
    if (meta_) {
        // A successful rollback also releases the interface; after a failed one that has to be
        // done by hand.
        meta_->rollback(st.get());
        if (st.failed()) meta_->release();
        meta_ = nullptr;
        st.clear();
    }
    Firebird::IAttachment* a = attachment_;
    // Cleared before detaching, so the connection counts as closed even when the detach fails, and
    // it can be opened again.
    attachment_ = nullptr;
    closing_ = false;
    a->detach(st.get());
    if (st.failed()) {
        a->release();  // the attachment is gone (lost server); drop our side of it
        Error e = detail::errorFromStatus(st.get());
        e.setContext(connectString());
        raise(e);
    }
    // Comes last, so a client's failure does not prevent the detach. If the detach fails as well,
    // its error is the one thrown.
    if (clientError) std::rethrow_exception(clientError);
}

// The new login is stored after close(). If close() throws, the old one stays; if open() fails,
// the new one is already in place.
void Connection::reconnect(const QString& user, const QString& password, const QString& role)
{
    close();
    user_ = user;
    password_ = password;
    role_ = role;
    open();
}

// Shows an error at most once, however many layers pass it on. While reports are being deferred,
// the handler is stored along with the error instead of being called.
void Connection::reportError(const Error& error) const
{
    if (error.isReported() || error.isDeferred()) return;
    if (onError_ && DeferredReports::active()) {
        DeferredReports::defer(error, onError_);
        return;
    }
    error.markReported();
    if (onError_) onError_(error);
}

void Connection::raise(const Error& error) const
{
    // Reported before the throw, so the copy that travels up is taken from an error already
    // handled by reportError().
    reportError(error);
    throw error;
}

// Started at first use and kept until close(). It is separate from the default transaction, is
// read-only and does not wait for locks. The handle stays the connection's, so a caller must not
// end it.
Firebird::ITransaction* Connection::metaTransaction()
{
    if (!isOpen()) raise(Error(QStringLiteral("Chưa kết nối cơ sở dữ liệu")));
    if (!meta_) {
        TransactionOptions o;
        o.readOnly = true;
        o.wait = false;
        try {
            meta_ = detail::startHandle(*this, o);
        } catch (const Error& e) {
            raise(e);
        }
    }
    return meta_;
}

void Connection::startTransaction()
{
    default_->start();
}

void Connection::commit()
{
    default_->commit();
}

void Connection::commitRetaining()
{
    default_->commitRetaining();
}

void Connection::rollback()
{
    default_->rollback();
}

void Connection::rollbackRetaining()
{
    default_->rollbackRetaining();
}

bool Connection::inTransaction() const
{
    return default_->inTransaction();
}

void Connection::setTransactionOptions(const TransactionOptions& options)
{
    options_ = options;
}

// Prepares anew at each call; for a statement run many times, a Statement of one's own saves that
// work.
long long Connection::execute(const QString& sql, const Params& params, Transaction* tr)
{
    Statement st(*this, sql, tr);
    st.setParams(params);
    st.execute();
    const long long n = st.rowsAffected();
    st.close();
    return n;
}

// Gives no value when there is no row; rows after the first are ignored.
std::optional<Row> Connection::selectOne(const QString& sql, const Params& params, Transaction* tr)
{
    Statement st(*this, sql, tr);
    st.setParams(params);
    st.execute();
    std::optional<Row> row;
    if (st.fetch()) row = st.row();
    st.close();
    return row;
}

// The first call looks up the inputs and prepares the statement; later calls with the same name
// reuse it. A procedure that returns no row gives an empty Row.
Row Connection::executeProcedure(const QString& name, const Params& inputs, Transaction* tr)
{
    QString proc;
    try {
        // The name becomes part of the SQL text, where a parameter cannot stand, so it must pass
        // as an identifier first.
        proc = checkedIdentifier(name);
    } catch (const Error& e) {
        raise(e);
    }
    ProcedureCall* call = nullptr;
    for (const auto& c : procedures_)
        if (c->name == proc) call = c.get();
    // A cached statement may have lost its preparation, for instance when the connection was
    // closed; it is then built again from the catalogue.
    if (!call || !call->statement->isPrepared()) {
        std::vector<QString> names;
        {
            // Parameter type 0 means input. The package test keeps out a packaged procedure of the
            // same name.
            Statement q(*this,
                        QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                                       "WHERE RDB$PROCEDURE_NAME = :P AND RDB$PARAMETER_TYPE = 0 "
                                       "AND RDB$PACKAGE_NAME IS NULL ORDER BY RDB$PARAMETER_NUMBER"),
                        tr);
            q.setParam(QStringLiteral("P"), proc);
            q.execute();
            while (q.fetch()) names.push_back(q.value(0).toString());
        }
        // Two inputs give ":P1, :P2". The numbers follow the declared order, so input i fills slot
        // i.
        QString sql = QStringLiteral("EXECUTE PROCEDURE ") + proc;
        for (size_t i = 0; i < names.size(); ++i)
            sql += (i ? QStringLiteral(", :P") : QStringLiteral(" :P")) + QString::number(i + 1);
        // Filled completely before the old entry is replaced, so a failed prepare leaves no
        // half-built one in the cache.
        auto fresh = std::make_unique<ProcedureCall>();
        fresh->name = proc;
        fresh->inputs = std::move(names);
        fresh->statement = std::make_unique<Statement>(*this, sql, tr);
        std::erase_if(procedures_, [&](const auto& c) { return c->name == proc; });
        procedures_.push_back(std::move(fresh));
        call = procedures_.back().get();
    }
    for (const auto& [n, v] : inputs) {
        (void)v;
        // A misspelled input is an error; otherwise it would quietly arrive as NULL.
        if (std::none_of(call->inputs.begin(), call->inputs.end(),
                         [&](const QString& p) { return p.compare(n, Qt::CaseInsensitive) == 0; }))
            raise(Error(QStringLiteral("Thủ tục %1 không có tham số %2").arg(proc, n)));
    }
    Statement& st = *call->statement;
    // The cached statement may have last run in another transaction.
    st.setTransaction(tr);
    st.clearParams();  // inputs not given are NULL, not the previous call's
    for (size_t i = 0; i < call->inputs.size(); ++i) {
        const int k = inputs.indexOf(call->inputs[i]);
        if (k >= 0) st.setParam(static_cast<int>(i), inputs.value(k));
    }
    st.execute();
    Row out;
    if (st.fetch()) out = st.row();
    st.close();
    return out;
}

void Connection::ddlStarting()
{
    // A prepared call would keep the old procedure in use (and block DROP).
    procedures_.clear();
    // The same goes for a prepared GEN_ID, which keeps its generator in use.
    generators_.clear();
    ++ddls_;
    for (ConnectionClient* c : std::vector<ConnectionClient*>(clients_)) c->ddlStarting(*this);
}

// Adds step and returns the new value: a generator at 10 with step 1 gives 11, and step 0 reads it
// unchanged. Generators stand outside transaction control, so a rollback does not give the number
// back.
long long Connection::nextValue(const QString& generator, long long step, Transaction* tr)
{
    QString gen;
    try {
        gen = checkedIdentifier(generator);
    } catch (const Error& e) {
        raise(e);
    }
    // Kept prepared per generator and step: a voucher's lines each draw a key.
    const QString sql = QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(gen).arg(step);
    ProcedureCall* call = nullptr;
    // The SQL text is the key, as it holds both the generator and the step.
    for (const auto& c : generators_)
        if (c->name == sql) call = c.get();
    if (!call || !call->statement->isPrepared()) {
        auto fresh = std::make_unique<ProcedureCall>();
        fresh->name = sql;
        fresh->statement = std::make_unique<Statement>(*this, sql, tr);
        std::erase_if(generators_, [&](const auto& c) { return c->name == sql; });
        generators_.push_back(std::move(fresh));
        call = generators_.back().get();
    }
    Statement& st = *call->statement;
    st.setTransaction(tr);
    st.execute();
    // RDB$DATABASE has exactly one row, so the generator advances once.
    st.fetch();
    const long long v = st.value(0).toInt64();
    st.close();
    return v;
}

bool Connection::objectExists(const QString& name)
{
    // A plain identifier is stored in upper case, so "abc" is looked up as "ABC"; other names are
    // compared as given.
    const QString n = isSqlIdentifier(name) ? name.toUpper() : name;
    return selectOne(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N "
                                    "UNION ALL SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :N "
                                    "UNION ALL SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :N"),
                     {{QStringLiteral("N"), n}})
        .has_value();
}

// Adding twice has no effect. The client is not owned and must remove itself before it goes away.
void Connection::addClient(ConnectionClient* client)
{
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
}

// May be called during close(), which checks the live list before it tells the next client.
void Connection::removeClient(ConnectionClient* client)
{
    std::erase(clients_, client);
}

// Not owned: the pointer must be taken out again when the transaction ends its life first.
void Connection::registerTransaction(Transaction* tr)
{
    transactions_.push_back(tr);
}

void Connection::unregisterTransaction(Transaction* tr)
{
    std::erase(transactions_, tr);
}

// As with transactions, close() and the destructor reach the statement through this list.
void Connection::registerStatement(Statement* st)
{
    statements_.push_back(st);
}

void Connection::unregisterStatement(Statement* st)
{
    std::erase(statements_, st);
}

}  // namespace fb

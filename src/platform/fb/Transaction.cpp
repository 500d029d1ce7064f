/*
 * Drives one Firebird transaction from start to end and keeps handle_ as the single sign that it
 * is active. start() turns the options into a parameter block and stores the handle it gets back.
 * The four public endings all pass through end(), which makes the client call, clears handle_
 * unless the context is retained, and then runs the end hooks. abandon() is the quiet way out for
 * destructors and closing connections, rolling back without reporting an error.
 */
#include "platform/fb/Transaction.h"

#include <ibase.h>

#include "platform/fb/Fb_p.h"
#include "platform/fb/Stop.h"

namespace fb {

namespace detail {

// Throws plain errors without calling raise(); start() catches them and passes them to the
// connection.
Firebird::ITransaction* startHandle(Connection& c, const TransactionOptions& o)
{
    if (!c.isOpen()) throw Error(QStringLiteral("Chưa kết nối cơ sở dữ liệu"));
    Xpb tpb(Firebird::IXpbBuilder::TPB);
    tpb.tag(o.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (o.isolation) {
        case TransactionOptions::Isolation::ReadCommitted:
            tpb.tag(isc_tpb_read_committed);
            tpb.tag(o.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
            break;
        case TransactionOptions::Isolation::Snapshot:
            tpb.tag(isc_tpb_concurrency);
            break;
        case TransactionOptions::Isolation::Consistency:
            tpb.tag(isc_tpb_consistency);
            break;
    }
    tpb.tag(o.wait ? isc_tpb_wait : isc_tpb_nowait);
    // A timeout has meaning only for a waiting transaction: wait with lockTimeout 10 gives up on a
    // lock after 10 seconds, while 0 adds no tag and so sets no limit here.
    if (o.wait && o.lockTimeout > 0) tpb.integer(isc_tpb_lock_timeout, o.lockTimeout);
    Status st;
    Firebird::ITransaction* t = c.attachment()->startTransaction(st.get(), tpb.length(), tpb.data());
    st.check();
    return t;
}

}  // namespace detail

namespace {
enum End { Commit, CommitRetaining, Rollback, RollbackRetaining };
}

Transaction::Transaction(Connection& connection) : connection_(&connection)
{
    connection_->registerTransaction(this);
}

Transaction::Transaction(Connection& connection, const TransactionOptions& options)
    : connection_(&connection), options_(options), hasOwnOptions_(true)
{
    connection_->registerTransaction(this);
}

Transaction::~Transaction()
{
    abandon();
    if (connection_) connection_->unregisterTransaction(this);
}

Connection& Transaction::conn() const
{
    if (!connection_) throw Error(QStringLiteral("Kết nối của giao dịch không còn"));
    return *connection_;
}

const TransactionOptions& Transaction::options() const
{
    // Without options of its own, the transaction asks the connection at each call, so start()
    // takes what the connection returns at that moment.
    return hasOwnOptions_ || !connection_ ? options_ : connection_->transactionOptions();
}

void Transaction::start()
{
    Connection& c = conn();
    if (handle_) c.raise(Error(QStringLiteral("Giao dịch đã được bắt đầu")));
    try {
        handle_ = detail::startHandle(c, options());
    } catch (const Error& e) {
        c.raise(e);
    }
}

void Transaction::commit()
{
    end(Commit);
}

void Transaction::commitRetaining()
{
    end(CommitRetaining);
}

void Transaction::rollback()
{
    end(Rollback);
}

void Transaction::rollbackRetaining()
{
    end(RollbackRetaining);
}

void Transaction::end(int how)
{
    Connection& c = conn();
    if (!handle_) c.raise(Error(QStringLiteral("Không có giao dịch đang mở")));
    // A stopping program commits nothing more: its open work is rolled back.
    if ((how == Commit || how == CommitRetaining) && stopRequested())
        c.raise(Error(QStringLiteral("Chương trình đang dừng")));
    detail::Status st;
    switch (how) {
        case Commit:
            handle_->commit(st.get());
            break;
        case CommitRetaining:
            handle_->commitRetaining(st.get());
            break;
        case Rollback:
            handle_->rollback(st.get());
            break;
        case RollbackRetaining:
            handle_->rollbackRetaining(st.get());
            break;
    }
    // After a failed commit or retaining call, handle_ and the hooks stay, so the caller can still
    // roll back and the hooks then receive false.
    if (st.failed()) {
        Error e = detail::errorFromStatus(st.get());
        if (how == Rollback) {
            // A failed rollback leaves nothing to keep: the transaction is unusable either way.
            handle_->release();
            handle_ = nullptr;
            runEndHooks(false);
        }
        c.raise(e);
    }
    if (how == Commit || how == Rollback) handle_ = nullptr;  // the interface released itself
    // handle_ is already null here after a full commit or rollback, so a hook sees inTransaction()
    // as false; after a retaining end it is still true.
    runEndHooks(how == Commit || how == CommitRetaining);
}

void Transaction::runEndHooks(bool committed)
{
    std::vector<std::function<void(bool)>> hooks;
    // Emptying the list first means a hook added by a running hook waits for the next end, and
    // none runs twice.
    hooks.swap(endHooks_);
    for (auto& h : hooks) h(committed);
}

void Transaction::abandon()
{
    if (!handle_) return;
    detail::Status st;
    handle_->rollback(st.get());
    // A successful rollback releases the interface itself; only a failed one leaves a reference to
    // drop here.
    if (st.failed()) handle_->release();
    handle_ = nullptr;
    try {
        runEndHooks(false);
    } catch (...) {
        // abandoning runs from destructors and closing connections: nothing may escape
    }
}

}  // namespace fb

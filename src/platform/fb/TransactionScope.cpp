#include "platform/fb/TransactionScope.h"

namespace fb {

TransactionScope::TransactionScope(Transaction& tr) : tr_(tr)
{
    if (!tr_.inTransaction()) {
        tr_.start();
        started_ = true;
    }
}

TransactionScope::~TransactionScope()
{
    if (started_ && !done_ && tr_.inTransaction()) {
        try {
            tr_.rollback();
        } catch (...) {
            // Already reported through the error hook; a destructor must not throw.
        }
    }
}

void TransactionScope::commit()
{
    if (started_ && !done_) tr_.commit();
    done_ = true;
}

void runInTransaction(Transaction& tr, const std::function<void()>& work)
{
    DeferredReports deferred;  // destroyed after scope: the message comes after the rollback
    TransactionScope scope(tr);
    work();
    scope.commit();
}

void runInNewTransaction(Connection& c, const std::function<void(Transaction&)>& work)
{
    Transaction tr(c);
    runInTransaction(tr, [&] { work(tr); });
}

}  // namespace fb

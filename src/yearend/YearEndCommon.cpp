/*
 * Turns a database error into a returned text: the connection's error hook is off during the work,
 * and fb::Error is caught here.
 */
#include "yearend/YearEndCommon.h"

#include "data/VukDMDFORM.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"
#include "platform/fb/TransactionScope.h"

namespace vuk::yearend {

QuietErrors::QuietErrors(TVukDMDFORM& dm) : dm_(dm)
{
    dm_.Cnn.setOnError({});
}

QuietErrors::~QuietErrors()
{
    // The hook outlives this guard, so it captures the data module's pointer and not `this`.
    TVukDMDFORM* dm = &dm_;
    dm_.Cnn.setOnError([dm](const fb::Error& e) { dm->CnnError(e); });
}

std::optional<QString> callQuietly(TVukDMDFORM& dm, const QString& procedure, const fb::Params& params)
{
    return runQuietly(dm, [&](fb::Transaction& t) { dm.Cnn.executeProcedure(procedure, params, &t); });
}

std::optional<QString> runQuietly(TVukDMDFORM& dm, const std::function<void(fb::Transaction&)>& work)
{
    // Declared outside the try, so the hook is still off while the error is caught.
    QuietErrors quiet(dm);
    try {
        fb::runInNewTransaction(dm.Cnn, work);
        return std::nullopt;
    } catch (const fb::Error& e) {
        return connectionErrorText(e);
    }
}

}  // namespace vuk::yearend

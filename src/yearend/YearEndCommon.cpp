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
    TVukDMDFORM* dm = &dm_;
    dm_.Cnn.setOnError([dm](const fb::Error& e) { dm->CnnError(e); });
}

std::optional<QString> callQuietly(TVukDMDFORM& dm, const QString& procedure, const fb::Params& params)
{
    QuietErrors quiet(dm);
    try {
        fb::runInNewTransaction(dm.Cnn,
                                [&](fb::Transaction& t) { dm.Cnn.executeProcedure(procedure, params, &t); });
        return std::nullopt;
    } catch (const fb::Error& e) {
        return connectionErrorText(e);
    }
}

}  // namespace vuk::yearend

#include "yearend/YearEndCommon.h"

#include "data/VukDMDFORM.h"
#include "platform/fb/Error.h"
#include "platform/fb/Transaction.h"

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
    fb::Transaction t(dm.Cnn);
    try {
        t.start();
        dm.Cnn.executeProcedure(procedure, params, &t);
        t.commit();
        return std::nullopt;
    } catch (const fb::Error& e) {
        try {
            if (t.inTransaction()) t.rollback();
        } catch (const fb::Error&) {
        }
        return connectionErrorText(e);
    }
}

}  // namespace vuk::yearend

#pragma once
// What the batch and year-end forms share: one stored-procedure call as its own short transaction on
// the data module's connection, with the error handed back instead of shown, so a run can collect its
// failures or name the step that failed.
#include <QString>
#include <functional>
#include <optional>

#include "platform/fb/Connection.h"

class TVukDMDFORM;

namespace vuk::yearend {

// Runs the procedure in a transaction of its own; committed when it succeeds, undone otherwise. The
// error's text (as the program shows database errors) when it failed.
std::optional<QString> callQuietly(TVukDMDFORM& dm, const QString& procedure, const fb::Params& params);
// Runs the work in one transaction of its own on the data module's connection: committed when all of
// it succeeds, undone whole otherwise; the error's text when it failed.
std::optional<QString> runQuietly(TVukDMDFORM& dm, const std::function<void(fb::Transaction&)>& work);

// While it lives, errors of the data module's connection are not shown by its error hook.
class QuietErrors {
public:
    explicit QuietErrors(TVukDMDFORM& dm);
    ~QuietErrors();
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    TVukDMDFORM& dm_;
};

}  // namespace vuk::yearend

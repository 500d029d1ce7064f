/*
 * Picks the telling code out of a status vector and delays error reports while a DeferredReports
 * scope is open. A deferred error holds its hook in state shared by its copies, so showing one
 * copy settles them all. The end of the outermost scope shows what is still pending.
 */
#include "platform/fb/Error.h"

#include <algorithm>

namespace fb {

namespace {
constexpr long kGeneric[] = {335544569L /*isc_dsql_error*/, 335544436L /*isc_sqlerr*/,
                             335544570L /*isc_dsql_command_err*/, 335544351L /*isc_no_meta_update*/,
                             335544342L /*isc_integ_fail*/};

bool generic(long c)
{
    // isc_dsql_create_table_failed ... isc_dsql_*_failed: "CREATE TABLE X failed" in front of the cause.
    if (c >= 336397258L && c <= 336397325L && c != 336397321L) return true;
    return std::find(std::begin(kGeneric), std::end(kGeneric), c) != std::end(kGeneric);
}
}  // namespace

// iscCode_ is computed from the member codes_, since the parameter has been moved from by then;
// codes_ must stay declared before iscCode_.
Error::Error(const QString& message, std::vector<long> codes, int sqlCode)
    : std::runtime_error(message.toStdString()),
      message_(message),
      codes_(std::move(codes)),
      iscCode_(mostSpecific(codes_)),
      sqlCode_(sqlCode)
{
}

bool Error::reportDeferred() const
{
    if (!isDeferred()) return false;
    // Marked and emptied before the hook runs, so a nested call on any copy finds nothing pending.
    state_->reported = true;
    const auto hook = std::move(state_->hook);
    state_->hook = nullptr;
    hook(*this);
    return true;
}

namespace {
int deferDepth = 0;
std::vector<Error>& deferred()
{
    static std::vector<Error> errors;
    return errors;
}
}  // namespace

DeferredReports::DeferredReports()
{
    ++deferDepth;
}

DeferredReports::~DeferredReports()
{
    if (--deferDepth > 0) return;
    std::vector<Error> errors;
    // Taking the list first lets a hook defer new errors without changing the vector being walked.
    errors.swap(deferred());
    for (const Error& e : errors) {
        try {
            e.reportDeferred();
        } catch (...) {
            // a destructor must not throw; the hook shows a message and has nothing to report
        }
    }
}

bool DeferredReports::active()
{
    return deferDepth > 0;
}

void DeferredReports::defer(const Error& error, std::function<void(const Error&)> hook)
{
    error.deferTo(std::move(hook));
    // The stored copy keeps the shared state alive after the exception object is gone.
    deferred().push_back(error);
}

bool Error::hasCode(long code) const
{
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

long Error::mostSpecific(const std::vector<long>& codes)
{
    for (long c : codes)
        if (!generic(c)) return c;
    return codes.empty() ? 0 : codes.front();
}

}  // namespace fb

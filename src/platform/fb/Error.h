#pragma once
// Errors of the Firebird layer.
//
// fb::Error carries what Firebird reported: the whole status vector's ISC codes, the SQLCODE, and the
// interpreted text. iscCode() is the most specific code: the first code of the vector that is not one
// of the generic leading codes Firebird puts before the real cause (isc_dsql_error 335544569 "Dynamic
// SQL Error", isc_sqlerr 335544436 "SQL error code", isc_dsql_command_err 335544570 "Invalid
// command", isc_no_meta_update 335544351 "unsuccessful metadata update", isc_integ_fail 335544342
// "action cancelled by trigger", and the isc_dsql_*_failed family 336397258..336397325 "ALTER TABLE X
// failed"). When every code is generic, the first one. A user exception keeps isc_except 335544517;
// a lock conflict keeps isc_deadlock 335544336 or isc_lock_timeout 335544510 ahead of the detail.
// Examples as Firebird 3 reports them:
//   335544466 isc_foreign_key           FOREIGN KEY violated (insert without master, delete of a master)
//   335544665 isc_unique_key_violation  PRIMARY KEY or UNIQUE constraint violated
//   335544349 isc_no_dup                duplicate in a unique index that is not a constraint
//   335544530 isc_primary_key_ref       dropping a PRIMARY KEY that a FOREIGN KEY uses
//   335544347 isc_not_valid             validation (domain / NOT NULL) failed
//   335544558 isc_check_constraint      CHECK constraint violated
// Errors raised by this layer itself (bad parameter name, closed connection) have iscCode() 0.
//
// An error passes the connection's error hook exactly once (see Connection::reportError); the flag
// is shared by every copy of the exception object so layers above never report it again. Inside a
// DeferredReports scope the hook does not run at once: the error keeps it and is shown after the work
// that failed has unwound.
//
// fb::Abort is the silent abort: a handler that already showed its own message throws it to stop the
// action; nobody shows anything for it. It is deliberately not an fb::Error.
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fb {

class Error : public std::runtime_error {
public:
    // codes: every ISC code of the status vector in order (may be empty for our own errors).
    Error(const QString& message, std::vector<long> codes = {}, int sqlCode = 0);

    long iscCode() const { return iscCode_; }
    int sqlCode() const { return sqlCode_; }
    const QString& message() const { return message_; }
    const std::vector<long>& codes() const { return codes_; }
    bool hasCode(long code) const;

    // The statement text or object the error belongs to, for logs and tests (never parameter values).
    const QString& context() const { return context_; }
    void setContext(const QString& context) { context_ = context; }

    bool isReported() const { return state_->reported; }
    void markReported() const { state_->reported = true; }
    // A report put off by DeferredReports: the hook waits in the error until it is shown.
    bool isDeferred() const { return !state_->reported && static_cast<bool>(state_->hook); }
    void deferTo(std::function<void(const Error&)> hook) const { state_->hook = std::move(hook); }
    // Shows a deferred error through its connection's hook now; false when none was pending.
    bool reportDeferred() const;

    // The most specific code of a status vector's codes, as described above.
    static long mostSpecific(const std::vector<long>& codes);

private:
    QString message_;
    QString context_;
    std::vector<long> codes_;
    long iscCode_ = 0;
    int sqlCode_ = 0;
    struct ReportState {
        bool reported = false;
        std::function<void(const Error&)> hook;
    };
    std::shared_ptr<ReportState> state_ = std::make_shared<ReportState>();
};

// While one lives, the connections do not show errors as they occur: each is kept and shown when the
// outermost scope ends (or earlier by whoever catches it, through reportDeferred), after the failed
// work has unwound: its transaction rolled back, so no lock is held while the message is read.
// Scopes nest; errors swallowed by the work are still shown once at the end.
class DeferredReports {
public:
    DeferredReports();
    ~DeferredReports();
    DeferredReports(const DeferredReports&) = delete;
    DeferredReports& operator=(const DeferredReports&) = delete;

    static bool active();
    // For Connection::reportError: keeps the error with the hook that shows it.
    static void defer(const Error& error, std::function<void(const Error&)> hook);
};

class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "fb::Abort"; }
};

}  // namespace fb

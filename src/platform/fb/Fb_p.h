#pragma once
// Internal to the fb layer: the Firebird OO API entry points and status handling.
#include <firebird/Interface.h>

#include <QString>

#include "platform/fb/Error.h"

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// An error from a Firebird status vector (codes, SQLCODE, interpreted UTF8 text).
Error errorFromStatus(Firebird::IStatus* status);

// A status holder; check() throws the error (unreported) when the last call failed.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
    Firebird::CheckStatusWrapper* get() { return &wrapper_; }
    bool failed() const;
    void check();
    void clear() { wrapper_.init(); }

private:
    Firebird::IStatus* status_;
    Firebird::CheckStatusWrapper wrapper_;
};

// Clump builders for DPB / TPB / SPB.
class Xpb {
public:
    Xpb(unsigned kind, const unsigned char* buf = nullptr, unsigned len = 0);
    ~Xpb();
    Xpb(const Xpb&) = delete;
    Xpb& operator=(const Xpb&) = delete;
    void tag(unsigned char t);
    void str(unsigned char t, const QString& value);  // UTF8
    void bytes(unsigned char t, const QByteArray& value);
    void integer(unsigned char t, int value);
    const unsigned char* data();
    unsigned length();

private:
    Status st_;
    Firebird::IXpbBuilder* b_;
};

}  // namespace fb::detail

namespace fb {
class Connection;
struct TransactionOptions;
}  // namespace fb

namespace fb::detail {
// Starts a raw transaction with these options (defined in Transaction.cpp); throws unreported errors.
Firebird::ITransaction* startHandle(Connection& c, const TransactionOptions& options);
}  // namespace fb::detail

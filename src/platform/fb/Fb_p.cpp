/*
 * Wraps the Firebird object interface so that failed calls surface as C++ exceptions. A call
 * writes its outcome into a Status, and check() turns a recorded error into an Error built by
 * errorFromStatus, which needs util() for the text. Xpb works the same way with a Status of its
 * own, so building a parameter block either succeeds or throws.
 */
#include "platform/fb/Fb_p.h"

#include <ibase.h>

#include <vector>

namespace fb::detail {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Error errorFromStatus(Firebird::IStatus* status)
{
    const intptr_t* v = status->getErrors();
    std::vector<long> codes;
    // Walk the vector: isc_arg_gds code, then its arguments, until isc_arg_end.
    for (const intptr_t* p = v; *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        switch (tag) {
            case isc_arg_gds:
                codes.push_back(static_cast<long>(*p++));
                break;
            // A counted string fills two slots, length and pointer, so it needs a double step;
            // stepping by one would read the pointer as the next tag.
            case isc_arg_cstring:
                p += 2;
                break;
            default:
                ++p;
                break;  // string, number, interpreted, sql_state, ...: one argument
        }
    }
    char buf[4096];
    const unsigned n = util()->formatStatus(buf, sizeof buf, status);
    QString text = QString::fromUtf8(buf, static_cast<qsizetype>(n)).trimmed();
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v)));
    return Error(text, std::move(codes), sqlCode);
}

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status()
{
    status_->dispose();
}

bool Status::failed() const
{
    return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

void Status::check()
{
    if (!failed()) return;
    // The Error is built before init(), which clears the vector it is read from. After the throw
    // the Status can be used again.
    Error e = errorFromStatus(&wrapper_);
    wrapper_.init();
    throw e;
}

Xpb::Xpb(unsigned kind, const unsigned char* buf, unsigned len)
    : b_(util()->getXpbBuilder(st_.get(), kind, buf, len))
{
    // A throw here skips ~Xpb, so dispose() is not called on a builder that was never obtained;
    // st_ is already constructed and is still destroyed.
    st_.check();
}

Xpb::~Xpb()
{
    b_->dispose();
}

void Xpb::tag(unsigned char t)
{
    b_->insertTag(st_.get(), t);
    st_.check();
}

void Xpb::str(unsigned char t, const QString& value)
{
    bytes(t, value.toUtf8());
}

void Xpb::bytes(unsigned char t, const QByteArray& value)
{
    b_->insertBytes(st_.get(), t, value.constData(), static_cast<unsigned>(value.size()));
    st_.check();
}

void Xpb::integer(unsigned char t, int value)
{
    b_->insertInt(st_.get(), t, value);
    st_.check();
}

const unsigned char* Xpb::data()
{
    const unsigned char* d = b_->getBuffer(st_.get());
    st_.check();
    return d;
}

unsigned Xpb::length()
{
    const unsigned n = b_->getBufferLength(st_.get());
    st_.check();
    return n;
}

}  // namespace fb::detail

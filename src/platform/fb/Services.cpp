#include "platform/fb/Services.h"

#include <ibase.h>

#include <QByteArray>

#include "platform/fb/Fb_p.h"

namespace fb {

using detail::Status;
using detail::Xpb;

namespace {

// Releases a service handle on every exit path.
struct ServiceRef {
    Firebird::IService* s = nullptr;
    ~ServiceRef()
    {
        if (!s) return;
        Status st;
        s->detach(st.get());
        if (st.failed()) s->release();
    }
};

}  // namespace

Services::Services(const QString& host, const QString& user, const QString& password)
    : host_(host), user_(user), password_(password)
{
}

void Services::backup(const QString& database, const QString& backupFile, const Progress& progress)
{
    Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_backup);
    spb.str(isc_spb_dbname, database);
    spb.str(isc_spb_bkp_file, backupFile);
    spb.tag(isc_spb_verbose);
    runService(QByteArray(reinterpret_cast<const char*>(spb.data()), spb.length()), progress,
               QStringLiteral("Sao lưu %1").arg(database));
}

void Services::restore(const QString& backupFile, const QString& database, bool replace,
                       const Progress& progress, int pageSize)
{
    Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    spb.str(isc_spb_bkp_file, backupFile);
    spb.str(isc_spb_dbname, database);
    spb.integer(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    if (pageSize > 0) spb.integer(isc_spb_res_page_size, pageSize);
    spb.tag(isc_spb_verbose);
    runService(QByteArray(reinterpret_cast<const char*>(spb.data()), spb.length()), progress,
               QStringLiteral("Phục hồi %1").arg(database));
}

void Services::runService(const QByteArray& startSpb, const Progress& progress, const QString& what)
{
    try {
        Xpb att(Firebird::IXpbBuilder::SPB_ATTACH);
        att.tag(isc_spb_utf8_filename);
        if (!user_.isEmpty()) att.str(isc_spb_user_name, user_);
        if (!password_.isEmpty()) att.str(isc_spb_password, password_);
        if (host_.isEmpty()) att.str(isc_spb_config, QStringLiteral("Providers=Engine12"));
        const QByteArray name =
            host_.isEmpty() ? QByteArray("service_mgr") : (host_ + QStringLiteral(":service_mgr")).toUtf8();
        Status st;
        ServiceRef svc;
        svc.s =
            detail::provider()->attachServiceManager(st.get(), name.constData(), att.length(), att.data());
        if (st.failed()) svc.s = nullptr;
        st.check();
        svc.s->start(st.get(), static_cast<unsigned>(startSpb.size()),
                     reinterpret_cast<const unsigned char*>(startSpb.constData()));
        st.check();
        // Read the output a line at a time until the service says it is done (an empty line).
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buf(16384);
        for (;;) {
            svc.s->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buf.size()),
                         buf.data());
            st.check();
            const unsigned char* p = buf.data();
            if (*p != isc_info_svc_line) break;
            ++p;
            const unsigned len = static_cast<unsigned>(isc_portable_integer(p, 2));
            p += 2;
            if (len == 0) break;
            if (progress) progress(QString::fromUtf8(reinterpret_cast<const char*>(p), len));
        }
    } catch (const Error& e) {
        Error err(what + QStringLiteral(": ") + e.message(), e.codes(), e.sqlCode());
        err.setContext(what);
        throw err;
    }
}

}  // namespace fb

/*
 * Runs backups, restores and property changes through the Firebird service manager, and drops
 * databases through an ordinary attachment. The service methods build a start block and hand it to
 * runService, which attaches, starts the action and follows it until it ends: receiveStream copies
 * its output to a local file, sendStream feeds it a local file, and otherwise a loop passes text
 * lines to progress. Each query is checked, so an action that fails after a good start is still
 * noticed while its output is read. runService and dropDatabase put the name of the operation in
 * front of the errors they pass on.
 */
#include "platform/fb/Services.h"

#include <ibase.h>

#include <QByteArray>
#include <QFile>
#include <QThread>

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
        // A successful detach() also gives up the handle, so release() is left for the failed
        // case; doing both would release it twice. The code tests failed() instead of calling
        // check() because this destructor may run while another exception is unwinding.
        if (st.failed()) s->release();
    }
};

}  // namespace

Services::Services(const QString& host, const QString& user, const QString& password)
    : host_(host), user_(user), password_(password)
{
}

namespace {

QByteArray backupSpb(const QString& database, const QString& file, bool verbose,
                     const Services::BackupOptions& options)
{
    Xpb spb(Firebird::IXpbBuilder::SPB_START);
    // The action has to come first in a start block; the items after it are read as arguments of
    // that action.
    spb.tag(isc_action_svc_backup);
    spb.str(isc_spb_dbname, database);
    spb.str(isc_spb_bkp_file, file);
    int flags = 0;
    if (options.noGarbageCollect) flags |= isc_spb_bkp_no_garbage_collect;
    if (options.ignoreLimbo) flags |= isc_spb_bkp_ignore_limbo;
    // The options are bits of one integer, so they are collected first and written as a single
    // item, or left out when none is set.
    if (flags) spb.integer(isc_spb_options, flags);
    if (verbose) spb.tag(isc_spb_verbose);
    // Makes a deep copy, which is needed because the buffer belongs to the builder and goes away
    // with spb on return.
    return QByteArray(reinterpret_cast<const char*>(spb.data()), spb.length());
}

QByteArray restoreSpb(const QString& file, const QString& database, bool replace, int pageSize)
{
    Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_restore);
    spb.str(isc_spb_bkp_file, file);
    spb.str(isc_spb_dbname, database);
    // With the create option the restore fails if the database already exists; with replace it
    // overwrites it.
    spb.integer(isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
    // Zero or less leaves the item out, and the page size recorded in the backup applies.
    if (pageSize > 0) spb.integer(isc_spb_res_page_size, pageSize);
    spb.tag(isc_spb_verbose);
    return QByteArray(reinterpret_cast<const char*>(spb.data()), spb.length());
}

// A little-endian 16-bit length (isc_portable_integer would sign-extend lengths above 32767).
unsigned get2(const unsigned char*& p)
{
    // Moves the caller's p past the two bytes. For example 0x40 0x9C gives 0x9C40, which is 40000.
    const unsigned v = static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
    p += 2;
    return v;
}

}  // namespace

void Services::backup(const QString& database, const QString& backupFile, const Progress& progress,
                      const BackupOptions& options)
{
    runService(backupSpb(database, backupFile, true, options), progress,
               QStringLiteral("Sao lưu %1").arg(database));
}

void Services::backupToLocal(const QString& database, const QString& localFile, const Progress& progress,
                             const BackupOptions& options)
{
    // Without a host the engine runs in this process and can open the local path itself. A remote
    // server would look for that path on its own disk, so the data has to be streamed.
    if (host_.isEmpty()) return backup(database, localFile, progress, options);
    QFile out(localFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Không ghi được file %1: %2").arg(localFile, out.errorString()));
    // The backup itself comes through the data channel, so no verbose lines are mixed into it.
    runService(backupSpb(database, QStringLiteral("stdout"), false, options), progress,
               QStringLiteral("Sao lưu %1").arg(database), Stream{&out, nullptr});
    // QFile buffers its writes, so a full disk may show up only here, after the service has
    // finished.
    if (!out.flush())
        throw Error(QStringLiteral("Không ghi được file %1: %2").arg(localFile, out.errorString()));
}

void Services::restore(const QString& backupFile, const QString& database, bool replace,
                       const Progress& progress, int pageSize)
{
    runService(restoreSpb(backupFile, database, replace, pageSize), progress,
               QStringLiteral("Phục hồi %1").arg(database));
}

void Services::restoreFromLocal(const QString& localFile, const QString& database, bool replace,
                                const Progress& progress, int pageSize)
{
    if (host_.isEmpty()) return restore(localFile, database, replace, progress, pageSize);
    QFile in(localFile);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Không đọc được file %1: %2").arg(localFile, in.errorString()));
    // The name "stdin" makes the service ask for the backup data over the connection, and
    // sendStream answers those requests.
    runService(restoreSpb(QStringLiteral("stdin"), database, replace, pageSize), progress,
               QStringLiteral("Phục hồi %1").arg(database), Stream{nullptr, &in});
}

void Services::setForcedWrites(const QString& database, bool on)
{
    Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_properties);
    spb.str(isc_spb_dbname, database);
    // The write mode is a one-byte item, so it goes in as a byte string of length 1; integer()
    // would write a wider value.
    spb.bytes(isc_spb_prp_write_mode, QByteArray(1, char(on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async)));
    // There is no progress callback, but runService still reads until the service stops, so an
    // error in applying the change is thrown.
    runService(QByteArray(reinterpret_cast<const char*>(spb.data()), spb.length()), {},
               QStringLiteral("Đặt chế độ ghi %1").arg(database));
}

void Services::setPageBuffers(const QString& database, int pages)
{
    Xpb spb(Firebird::IXpbBuilder::SPB_START);
    spb.tag(isc_action_svc_properties);
    spb.str(isc_spb_dbname, database);
    spb.integer(isc_spb_prp_page_buffers, pages);
    runService(QByteArray(reinterpret_cast<const char*>(spb.data()), spb.length()), {},
               QStringLiteral("Đặt bộ đệm trang %1").arg(database));
}

void Services::dropDatabase(const QString& database)
{
    try {
        Xpb dpb(Firebird::IXpbBuilder::DPB);
        // str() writes UTF8, and this tag tells the client library to read the file name and the
        // other strings that way.
        dpb.tag(isc_dpb_utf8_filename);
        if (!user_.isEmpty()) dpb.str(isc_dpb_user_name, user_);
        if (!password_.isEmpty()) dpb.str(isc_dpb_password, password_);
        // Restricts the client to the embedded engine, so a plain local path is opened in this
        // process and not through a server.
        if (host_.isEmpty()) dpb.str(isc_dpb_config, QStringLiteral("Providers=Engine12"));
        const QByteArray where = (host_.isEmpty() ? database : host_ + u':' + database).toUtf8();
        Status st;
        Firebird::IAttachment* a =
            detail::provider()->attachDatabase(st.get(), where.constData(), dpb.length(), dpb.data());
        st.check();
        a->dropDatabase(st.get());
        // A successful drop also ends the attachment, so only a failed one has to be detached. The
        // error is copied first and detach() reports into a Status of its own, so a second failure
        // cannot hide the first.
        if (st.failed()) {
            Error e = detail::errorFromStatus(st.get());
            Status again;
            a->detach(again.get());
            if (again.failed()) a->release();
            throw e;
        }
    } catch (const Error& e) {
        const QString what = QStringLiteral("Xóa %1").arg(database);
        Error err(what + QStringLiteral(": ") + e.message(), e.codes(), e.sqlCode());
        err.setContext(what);
        throw err;
    }
}

namespace {

// Whether the service started on svc still runs.
bool isRunning(Firebird::IService* svc)
{
    const unsigned char items[] = {isc_info_svc_running};
    unsigned char buf[16] = {};
    Status st;
    svc->query(st.get(), 0, nullptr, sizeof items, items, sizeof buf, buf);
    st.check();
    // The answer is the tag followed by a four-byte little-endian value, where nonzero means
    // running. An answer that starts with another tag counts as stopped.
    return buf[0] == isc_info_svc_running && isc_portable_integer(buf + 1, 4) != 0;
}

// Copies the backup the service writes on its stdout into out, until the service is done. As with
// the output lines, an empty answer ends it only once the service has stopped: one given before the
// service has got going would leave a short file.
void receiveStream(Firebird::IService* svc, QFile& out, const Services::Progress& progress)
{
    const unsigned char items[] = {isc_info_svc_to_eof};
    std::vector<unsigned char> buf(65000);
    qint64 received = 0, reported = 0;
    bool stopped = false;
    Status st;
    for (;;) {
        svc->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buf.size()), buf.data());
        st.check();
        const unsigned char* p = buf.data();
        const unsigned char* end = buf.data() + buf.size();
        unsigned len = 0;
        bool notReady = false;
        while (p < end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_to_eof) {
                len = get2(p);
                // A short write, as on a full disk, has to stop the copy at once; going on would
                // leave a hole in the backup.
                if (out.write(reinterpret_cast<const char*>(p), len) != len)
                    throw Error(
                        QStringLiteral("Không ghi được file %1: %2").arg(out.fileName(), out.errorString()));
                p += len;
                received += len;
            } else if (tag == isc_info_data_not_ready || tag == isc_info_svc_timeout ||
                       tag == isc_info_truncated) {
                // The service has nothing to give yet or has more than fits, so an answer without
                // data must not be taken for the end.
                notReady = true;
            } else {
                // The length of an unknown item is not known, so the rest of this answer cannot be
                // parsed.
                break;
            }
        }
        // An empty answer leads to a check whether the service still runs. If it does, the loop
        // waits 10 ms and asks again; if not, it makes one more query, so data written between the
        // last query and the stop is not lost. Only an empty answer after the stop ends the copy.
        if (len == 0 && !notReady) {
            if (stopped) break;
            stopped = !isRunning(svc);
            if (!stopped) QThread::msleep(10);
            continue;
        }
        // Reports about every 64 MB, 64 << 20 being 67108864 bytes. With 70000000 bytes received
        // the message says 66 MB, and the next one is due 67108864 bytes later.
        if (progress && received - reported >= (64 << 20)) {
            reported = received;
            progress(QStringLiteral("Đã nhận %1 MB").arg(received >> 20));
        }
    }
}

// Feeds in to the service's stdin as it asks for it; its verbose lines go to progress.
void sendStream(Firebird::IService* svc, QFile& in, const Services::Progress& progress)
{
    const unsigned char items[] = {isc_info_svc_line, isc_info_svc_stdin};
    std::vector<unsigned char> buf(65000);
    std::vector<unsigned char> send;
    // Number of bytes the service requested in its last answer. It starts at zero, so the first
    // query sends no data.
    unsigned asked = 0;
    Status st;
    for (;;) {
        send.clear();
        // The timeout limits how long a query may wait. When it expires the answer carries a tag
        // that sets notReady, and the loop asks again.
        send.push_back(isc_info_svc_timeout);
        send.insert(send.end(), {4, 0, 1, 0, 0, 0});  // length 4, one second
        if (asked > 0) {
            // The limit keeps the chunk within the two-byte length written below. A request for
            // 100000 bytes gets at most 32768, sent with length bytes 0x00 0x80, and the service
            // asks again for more.
            const qint64 n = std::min<qint64>(asked, 32768);
            QByteArray chunk = in.read(n);
            // At the end of the file the chunk is empty without an error, and an item of length
            // zero is sent; a failed read is told apart by error().
            if (chunk.isNull() && in.error() != QFileDevice::NoError)
                throw Error(
                    QStringLiteral("Không đọc được file %1: %2").arg(in.fileName(), in.errorString()));
            send.push_back(isc_info_svc_line);
            send.push_back(static_cast<unsigned char>(chunk.size() & 0xff));
            send.push_back(static_cast<unsigned char>((chunk.size() >> 8) & 0xff));
            send.insert(send.end(), chunk.begin(), chunk.end());
        }
        svc->query(st.get(), static_cast<unsigned>(send.size()), send.data(), sizeof items, items,
                   static_cast<unsigned>(buf.size()), buf.data());
        st.check();
        const unsigned char* p = buf.data();
        const unsigned char* end = buf.data() + buf.size();
        bool line = false, notReady = false;
        // Cleared before parsing, so each request is answered once and an answer without a request
        // sends nothing on the next pass.
        asked = 0;
        while (p < end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_info_svc_line) {
                const unsigned len = get2(p);
                if (len > 0) {
                    line = true;
                    if (progress) progress(QString::fromUtf8(reinterpret_cast<const char*>(p), len));
                }
                p += len;
            } else if (tag == isc_info_svc_stdin) {
                asked = static_cast<unsigned>(isc_portable_integer(p, 4));
                p += 4;
            } else if (tag == isc_info_data_not_ready || tag == isc_info_svc_timeout ||
                       tag == isc_info_truncated) {
                notReady = true;
            } else {
                break;
            }
        }
        // Text, a request for data or a not-ready tag each keep the loop going; an answer with
        // none of them ends it.
        if (!line && asked == 0 && !notReady) break;
    }
}

}  // namespace

void Services::runService(const QByteArray& startSpb, const Progress& progress, const QString& what,
                          const Stream& stream)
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
        // Keeps ~ServiceRef from detaching a handle that was never attached when check() throws on
        // the next line.
        if (st.failed()) svc.s = nullptr;
        st.check();
        svc.s->start(st.get(), static_cast<unsigned>(startSpb.size()),
                     reinterpret_cast<const unsigned char*>(startSpb.constData()));
        st.check();
        // Both streaming paths return from inside the try, so their errors also get the
        // operation's name, and svc is still detached.
        if (stream.out) return receiveStream(svc.s, *stream.out, progress);
        if (stream.in) return sendStream(svc.s, *stream.in, progress);
        // Read the output a line at a time until the service is done. The embedded engine can give an
        // empty line before the service has got going: a backup zipped then was an empty file. So an
        // empty line ends the reading only once the service has stopped, and its last lines (or its
        // error) are read after that.
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> buf(16384);
        bool stopped = false;
        for (;;) {
            svc.s->query(st.get(), 0, nullptr, sizeof items, items, static_cast<unsigned>(buf.size()),
                         buf.data());
            st.check();
            const unsigned char* p = buf.data();
            unsigned len = 0;
            // An answer that does not begin with a line item leaves len at 0 and is treated like
            // an empty line.
            if (*p == isc_info_svc_line) {
                ++p;
                // The signed read is enough here: the buffer has 16384 bytes, so a line's length
                // stays below 32767.
                len = static_cast<unsigned>(isc_portable_integer(p, 2));
                p += 2;
            }
            if (len == 0) {
                if (stopped) break;
                stopped = !isRunning(svc.s);
                if (!stopped) QThread::msleep(10);
                continue;
            }
            if (progress) progress(QString::fromUtf8(reinterpret_cast<const char*>(p), len));
        }
    } catch (const Error& e) {
        // A new Error is built to prefix the message; the codes and SQLCODE are carried over so
        // that callers can still test them.
        Error err(what + QStringLiteral(": ") + e.message(), e.codes(), e.sqlCode());
        err.setContext(what);
        throw err;
    }
}

}  // namespace fb

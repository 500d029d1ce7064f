/*
 * Writes, checks and unpacks ZIP archives through libzip, keeping unfinished output under
 * temporary names. write() builds the archive beside the target, reads it back with verify(),
 * compares names and sizes with the sources, syncs it and renames it. extract() picks entries by
 * mask, checks their names and the free space before the first write, then streams each pick
 * through readEntry() into a QSaveFile. verify() uses the same readEntry() without a sink, so both
 * apply the same size checks. Failures found here are thrown as archive::Error, and the Archive
 * guard discards a handle still open at that point.
 */
#include "platform/archive/Zip.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace archive {

namespace {

// Size of the read buffer, and so also the largest step in which readEntry reports progress.
constexpr qint64 kChunk = 1 << 20;

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// For a failed zip_open, which leaves only a code and no handle to ask. The text is copied into a
// QString before zip_error_fini releases the error.
QString zipErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

// Rounds up, so a small need is not shown as 0: 1 byte gives 1, 1048576 bytes give 1 and 1048577
// give 2.
qint64 megabytes(qint64 bytes)
{
    return (bytes + (1 << 20) - 1) >> 20;
}

// What a system error means for a file being written, in words the user can act on; empty for the
// others (the library's text alone then).
QString writeReason(int err)
{
    switch (err) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return QStringLiteral("ổ đĩa không còn đủ chỗ trống, hãy giải phóng chỗ trống hoặc chọn ổ khác");
        case EACCES:
        case EPERM:
        case EROFS:
            return QStringLiteral(
                "không có quyền ghi vào thư mục này (hoặc đĩa chỉ đọc), hãy chọn thư mục khác");
        case EIO:
            return QStringLiteral("lỗi đọc ghi đĩa, hãy kiểm tra đĩa hoặc chọn ổ khác");
        default:
            return {};
    }
}

// The reason for err in Vietnamese first, the system's or library's text after it for support.
QString withReason(int err, const QString& text)
{
    const QString reason = writeReason(err);
    return reason.isEmpty() ? text : reason + QStringLiteral(" (") + text + u')';
}

// Only an error of type ZIP_ET_SYS carries an errno; for the others 0 is passed, which has no
// reason text, so the library's message stands alone. The error belongs to the handle, so this
// must run before the handle is discarded.
QString zipFailure(zip_t* z)
{
    zip_error_t* e = zip_get_error(z);
    return withReason(zip_error_system_type(e) == ZIP_ET_SYS ? zip_error_code_system(e) : 0,
                      QString::fromLocal8Bit(zip_error_strerror(e)));
}

QString damaged(const QString& path, const QString& why)
{
    return QStringLiteral("File nén %1 không đọc được (không phải file ZIP hoặc đã bị hỏng): %2")
        .arg(path, why);
}

// Owns an open handle and drops it without writing anything. Code that closes the archive itself
// must set z to null afterwards, or the handle would be released twice.
struct Archive {
    zip_t* z = nullptr;
    ~Archive()
    {
        if (z) zip_discard(z);
    }
};

// Opens an archive for reading, checking its directory against the entries.
void openForReading(Archive& a, const QString& path)
{
    int code = 0;
    a.z = zip_open(native(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!a.z) throw Error(damaged(path, zipErrorText(code)));
}

// Reads entry i to its end; sink receives the bytes. libzip checks the CRC when the end is reached.
void readEntry(zip_t* z, zip_uint64_t i, const QString& path,
               const std::function<void(const char*, qint64)>& sink,
               const std::function<void(qint64)>& advanced)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, i, 0, &st) != 0)
        throw Error(damaged(path, QString::fromLocal8Bit(zip_strerror(z))));
    const QString name = QString::fromUtf8(st.name ? st.name : "");
    // The smart pointer closes the entry on every way out, including the throws below and those
    // coming from sink.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(z, i, 0), zip_fclose);
    if (!f) throw Error(damaged(path, name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_strerror(z))));
    std::vector<char> buf(kChunk);
    qint64 total = 0;
    const bool sized = st.valid & ZIP_STAT_SIZE;
    // Asking for one byte more than is left exposes an overlong entry and keeps the request above
    // 0, so a result of 0 means the end. For a declared size of 10 the first request is 11 bytes;
    // if 10 arrive, the next request is 1 and returns 0, but if 11 arrive the entry is refused.
    for (;;) {
        // An entry that inflates past the size it declares is damaged (or a bomb): stopped there,
        // before the rest of it fills the disk.
        const size_t want =
            sized ? size_t(std::min<zip_uint64_t>(buf.size(), st.size - zip_uint64_t(total) + 1))
                  : buf.size();
        const zip_int64_t n = zip_fread(f.get(), buf.data(), want);
        if (n < 0)
            throw Error(
                damaged(path, name + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(f.get())))));
        if (n == 0) break;
        total += n;
        // Checked before sink is called, so the chunk that goes past the declared size is not
        // written out.
        if (sized && static_cast<zip_uint64_t>(total) > st.size)
            throw Error(damaged(path, name + QStringLiteral(": dài hơn kích thước ghi trong file nén")));
        if (sink) sink(buf.data(), n);
        if (advanced) advanced(n);
    }
    // Reached at the end of the data, where an entry shorter than it declares is caught.
    if ((st.valid & ZIP_STAT_SIZE) && static_cast<zip_uint64_t>(total) != st.size)
        throw Error(damaged(path, name + QStringLiteral(": sai kích thước")));
}

// Entries without a known size add nothing; verify() needs the sum only as the base of its
// progress fraction.
qint64 totalSize(zip_t* z)
{
    qint64 sum = 0;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            sum += static_cast<qint64>(st.size);
    }
    return sum;
}

// Progress over a known number of bytes.
struct ByteProgress {
    // Held by reference, so the callback must outlive this object. With a total of 0 nothing is
    // reported, which avoids a division by zero.
    const Zip::Progress& progress;
    qint64 total;
    qint64 done = 0;
    void operator()(qint64 n)
    {
        done += n;
        if (progress && total > 0) progress(static_cast<double>(done) / static_cast<double>(total));
    }
};

// Shared by write() and extract(), so a name that could not be extracted is not written either.
// The ".." test looks anywhere in the name: "a..b" is refused too.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QStringLiteral("..")) && !name.contains(u':');
}

void syncFile(const QString& path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Bridges libzip's C callback to the std::function behind ud, which must stay alive until
// zip_close has returned.
void progressThunk(zip_t*, double fraction, void* ud)
{
    const auto* p = static_cast<const Zip::Progress*>(ud);
    if (p && *p) (*p)(fraction);
}

}  // namespace

// For /data/VUK.zip and process 4321 this gives /data/.VUK.zip.4321-XXXXXX. Staying in the
// target's folder keeps the later rename within one file system.
QString partialTemplate(const QString& target)
{
    const QFileInfo ti(target);
    return ti.absolutePath() + QStringLiteral("/.") + ti.fileName() + u'.' +
           QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX");
}

void removeEndedPartials(const QString& target)
{
    const QFileInfo ti(target);
    // The target's name is escaped so that its dots match only dots. The captured digits are the
    // process id that partialTemplate put there.
    const QRegularExpression partial(QStringLiteral("^\\.") + QRegularExpression::escape(ti.fileName()) +
                                     QStringLiteral("\\.(\\d+)-\\w{6}$"));
    const QDir folder(ti.absolutePath());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = partial.match(name);
        if (!m.hasMatch()) continue;
        const auto pid = static_cast<pid_t>(m.captured(1).toLongLong());
        // Files with this process's own id are kept, as another write of the same target may be
        // under way here.
        if (pid == static_cast<pid_t>(QCoreApplication::applicationPid())) continue;
        // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it
        // exists but belongs to another user, so its file stays.
        if (::kill(pid, 0) == 0 || errno == EPERM) continue;  // that run is still working
        QFile::remove(folder.filePath(name));
    }
}

void Zip::write(const QString& target, const std::vector<Entry>& entries, const Progress& progress)
{
    removeEndedPartials(target);
    // Reserve a unique name beside the target; libzip writes the archive there.
    QTemporaryFile reserve(partialTemplate(target));
    if (!reserve.open())
        throw Error(QStringLiteral("Không ghi được file %1: %2")
                        .arg(target, withReason(errno, reserve.errorString())));
    const QString tmp = reserve.fileName();
    // Closing keeps the file, so the name stays reserved for libzip. The object still removes that
    // name when it goes out of scope; after a successful rename nothing is left there.
    reserve.close();
    // This lambda always throws, so the code after a call to it is not reached and the branches
    // below need no return.
    const auto fail = [&](const QString& why) {
        QFile::remove(tmp);
        throw Error(QStringLiteral("Không ghi được file %1: %2").arg(target, why));
    };

    QStringList names;
    {
        Archive a;
        int code = 0;
        // The reserved file already exists and is empty; ZIP_TRUNCATE makes libzip start a new
        // archive instead of reading it as one.
        a.z = zip_open(native(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        if (!a.z) fail(zipErrorText(code));
        for (const Entry& e : entries) {
            if (!isPlainName(e.name)) fail(QStringLiteral("tên không hợp lệ ") + e.name);
            if (!QFileInfo(e.sourceFile).isFile()) fail(QStringLiteral("không có file ") + e.sourceFile);
            zip_source_t* src = zip_source_file_create(native(e.sourceFile).constData(), 0, 0, nullptr);
            if (!src) fail(QStringLiteral("không đọc được ") + e.sourceFile);
            // ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry, while names lists
            // it twice. Two entries "A" are thus stored as one, the read-back gives [A] against
            // [A, A], and the write fails.
            const zip_int64_t idx =
                zip_file_add(a.z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (idx < 0) {
                // The archive takes over the source only when the add succeeds; after a failure it
                // must be freed here.
                zip_source_free(src);
                fail(QString::fromLocal8Bit(zip_strerror(a.z)));
            }
            zip_set_file_compression(a.z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
            zip_file_set_mtime(a.z, static_cast<zip_uint64_t>(idx),
                               QFileInfo(e.sourceFile).lastModified().toSecsSinceEpoch(), 0);
            names << e.name;
        }
        if (progress)
            zip_register_progress_callback_with_state(a.z, 0.01, progressThunk, nullptr,
                                                      const_cast<Progress*>(&progress));
        // Sources are read, compressed and written here, not in the loop above, so the progress
        // callback has to be registered before this call. A failed close leaves the handle open,
        // and zipFailure can still read its error.
        if (zip_close(a.z) != 0) fail(zipFailure(a.z));  // the Archive guard discards it
        // A successful close has freed the handle; null keeps the guard from discarding it again.
        a.z = nullptr;
    }

    // Errors of the read-back are turned into a call of fail, which removes the temporary file and
    // names the target in the message.
    try {
        const QStringList stored = verify(tmp);
        if (stored != names) throw Error(QStringLiteral("nội dung đọc lại không khớp"));
        for (const Entry& e : entries) {
            Archive a;
            openForReading(a, tmp);
            zip_stat_t st;
            zip_stat_init(&st);
            // verify() compares an entry only with the size the archive declares; this compares it
            // with the source on disk and so notices a source whose length changed during the
            // write.
            if (zip_stat(a.z, e.name.toUtf8().constData(), 0, &st) != 0 ||
                static_cast<qint64>(st.size) != QFileInfo(e.sourceFile).size())
                throw Error(QStringLiteral("kích thước đọc lại không khớp: ") + e.name);
        }
    } catch (const Error& e) {
        fail(e.message());
    }
    // Synced before the rename, so the target's name is not moved to data that has yet to reach
    // the disk.
    syncFile(tmp);
    if (::rename(native(tmp).constData(), native(target).constData()) != 0) {
        // Copied at once, because later calls may overwrite errno.
        const int err = errno;
        fail(withReason(err, QString::fromLocal8Bit(std::strerror(err))));
    }
}

QStringList Zip::verify(const QString& archivePath, const Progress& progress)
{
    Archive a;
    openForReading(a, archivePath);
    ByteProgress bp{progress, totalSize(a.z)};
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        // The empty sink throws the bytes away; reading to the end is what brings the CRC check.
        readEntry(a.z, static_cast<zip_uint64_t>(i), archivePath, {}, [&](qint64 k) { bp(k); });
        names << QString::fromUtf8(zip_get_name(a.z, static_cast<zip_uint64_t>(i), 0));
    }
    return names;
}

QString diskFullText(const QString& folder, qint64 needed, qint64 available)
{
    return QStringLiteral("Đĩa đầy: thư mục %1 còn %2 MB chỗ trống, cần %3 MB")
        .arg(folder)
        .arg(megabytes(available))
        .arg(megabytes(needed));
}

// Works in two passes: the first collects and checks the matching entries, the second writes them,
// so a bad name among the matches is found before any file exists.
QStringList Zip::extract(const QString& archivePath, const QString& mask, const QString& folder,
                         const Progress& progress)
{
    Archive a;
    openForReading(a, archivePath);
    const QRegularExpression matcher(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    struct Pick {
        zip_uint64_t index;
        QString name;
    };
    std::vector<Pick> picks;
    const zip_int64_t n = zip_get_num_entries(a.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(a.z, static_cast<zip_uint64_t>(i), 0);
        if (!raw) throw Error(damaged(archivePath, QString::fromLocal8Bit(zip_strerror(a.z))));
        const QString name = QString::fromUtf8(raw);
        // The mask is tried on the part after the last slash or backslash, the name check on the
        // whole. With "VUK.*", "x/VUK.FDB" matches and is then refused, while "x/readme.txt" is
        // just skipped.
        const QString base = name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
        if (!matcher.match(base).hasMatch()) continue;
        if (!isPlainName(name))
            throw Error(QStringLiteral("File nén %1 chứa tên file không hợp lệ: %2").arg(archivePath, name));
        picks.push_back({static_cast<zip_uint64_t>(i), name});
    }

    qint64 total = 0;
    for (const Pick& p : picks) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(a.z, p.index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) total += st.size;
    }
    ByteProgress bp{progress, total};
    QStringList written;
    const QString dir = folder.endsWith(u'/') ? folder : folder + u'/';
    // What the archive says it holds must fit before a byte is written.
    if (const QStorageInfo disk(dir);
        disk.isValid() && disk.bytesAvailable() >= 0 && total > disk.bytesAvailable())
        throw Error(diskFullText(dir, total, disk.bytesAvailable()));
    // Reads errno, so it must be called right after the failing operation. The callers set errno
    // to 0 beforehand, so that an old ENOSPC is not taken for a full disk.
    const auto writeFailed = [&](const QString& out, const QFileDevice& f) {
        if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
            return Error(QStringLiteral("Đĩa đầy: không ghi được file %1 (cần %2 MB chỗ trống)")
                             .arg(out)
                             .arg(megabytes(total)));
        return Error(
            QStringLiteral("Không ghi được file %1: %2").arg(out, withReason(errno, f.errorString())));
    };
    for (const Pick& p : picks) {
        const QString out = dir + p.name;
        QSaveFile f(out);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly))
            throw Error(
                QStringLiteral("Không ghi được file %1: %2").arg(out, withReason(errno, f.errorString())));
        try {
            readEntry(
                a.z, p.index, archivePath,
                [&](const char* data, qint64 len) {
                    errno = 0;
                    if (f.write(data, len) != len) throw writeFailed(out, f);
                },
                [&](qint64 k) { bp(k); });
        } catch (...) {
            // Drops the temporary file of the current entry; files committed in earlier rounds
            // stay in the folder.
            f.cancelWriting();
            throw;
        }
        errno = 0;
        // The file gets its final name only here, after readEntry has accepted all of its data.
        if (!f.commit()) throw writeFailed(out, f);
        written << out;
    }
    return written;
}

}  // namespace archive

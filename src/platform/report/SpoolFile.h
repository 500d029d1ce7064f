#pragma once
// A temporary file for what a report would otherwise hold in memory whatever its length: records
// are appended and read back by the offset append() gave, and the file goes with the object. Every
// failure throws PageFileError with the holder's own message, so it reaches the user the way a page
// that cannot be written does: as the error of Report::prepare, of an export, of the preview.
//
// A record is in the file once append() returns: a full disk fails the append, never a later read.
//
// SpoolOut and SpoolIn write and read a record's bytes: variable-length integers (zigzag for signed
// ones), fixed-size values, byte strings and texts (UTF-8); reading past the end of a record is the
// file's "damaged" message, never a read outside the record.
#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <cstring>
#include <string>

#include "platform/report/PreparedReport.h"

namespace rpt {

class SpoolFile {
public:
    // What the user reads when the file cannot be made, written or read back, or is not as written.
    struct Messages {
        QString cannotCreate, cannotWrite, cannotRead, damaged;
    };
    explicit SpoolFile(Messages messages);  // creates the file
    // Where the bytes start in the file.
    qint64 append(const std::string& bytes);
    QByteArray read(qint64 offset, qint64 length);
    [[noreturn]] void damaged() const { throw PageFileError(messages_.damaged.toStdString()); }

    // Test seam: the size no file may grow past, as a disk with that much room left; negative (the
    // default) for no limit.
    static void setRoomLeft(qint64 bytes);

private:
    Messages messages_;
    QTemporaryFile file_;
    qint64 end_ = 0;
};

class SpoolOut {
public:
    // A std::string grows in place: a record is some thousand small appends.
    std::string bytes;
    void u8(quint8 v) { bytes.push_back(static_cast<char>(v)); }
    void var(quint64 v)
    {
        while (v >= 0x80) {
            u8(static_cast<quint8>(v | 0x80));
            v >>= 7;
        }
        u8(static_cast<quint8>(v));
    }
    void i64(qint64 v) { var((static_cast<quint64>(v) << 1) ^ static_cast<quint64>(v >> 63)); }
    void raw(const void* p, qsizetype n)
    {
        bytes.append(static_cast<const char*>(p), static_cast<size_t>(n));
    }
    void string(const void* p, qsizetype n)
    {
        var(static_cast<quint64>(n));
        raw(p, n);
    }
    void text(const QString& s)
    {
        // Numbers and dates are ASCII: their UTF-8 is their characters, with no conversion.
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        const qsizetype n = s.size();
        qsizetype k = 0;
        while (k < n && p[k] < 0x80) ++k;
        if (k == n) {
            var(static_cast<quint64>(n));
            for (k = 0; k < n; ++k) u8(static_cast<quint8>(p[k]));
            return;
        }
        const QByteArray u = s.toUtf8();
        string(u.constData(), u.size());
    }
};

class SpoolIn {
public:
    SpoolIn(const QByteArray& bytes, const SpoolFile& file)
        : p_(bytes.constData()), end_(p_ + bytes.size()), file_(file)
    {
    }
    bool atEnd() const { return p_ == end_; }
    quint8 u8()
    {
        need(1);
        return static_cast<quint8>(*p_++);
    }
    quint64 var()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const quint8 b = u8();
            v |= static_cast<quint64>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        file_.damaged();
    }
    qint64 i64()
    {
        const quint64 z = var();
        return static_cast<qint64>(z >> 1) ^ -static_cast<qint64>(z & 1);
    }
    void raw(void* to, qsizetype n)
    {
        need(n);
        std::memcpy(to, p_, static_cast<size_t>(n));
        p_ += n;
    }
    // A byte string: where it starts in the record and its size.
    const char* string(qsizetype* size)
    {
        const quint64 n = var();
        if (n > static_cast<quint64>(end_ - p_)) file_.damaged();
        *size = static_cast<qsizetype>(n);
        const char* s = p_;
        p_ += *size;
        return s;
    }
    QString text()
    {
        qsizetype n = 0;
        const char* s = string(&n);
        return QString::fromUtf8(s, n);
    }

private:
    void need(qsizetype n)
    {
        if (end_ - p_ < n) file_.damaged();
    }
    const char* p_;
    const char* end_;
    const SpoolFile& file_;
};

}  // namespace rpt

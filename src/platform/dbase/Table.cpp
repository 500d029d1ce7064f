/*
 * Reads a dBASE table and its memo file through read-only memory maps, one record at a time. The
 * constructor checks the header, the field descriptors and the file size against each other, so
 * the later reads can compute offsets without checking them again. next() then moves current_ to
 * each record not marked deleted, and text(), number(), date() and logical() decode fields of that
 * record, so they may be called only after next() has returned true. Damaged content ends in an
 * Error naming the file and, for a field, its record and name.
 */
#include "platform/dbase/Table.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>

namespace dbase {
namespace {

quint32 le32(const uchar* p)
{
    // The top byte is made unsigned before the shift, as 0x80 or more shifted by 24 does not fit
    // an int. Bytes 10 01 00 00 give 272.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24);
}
quint16 le16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}
quint32 be32(const uchar* p)
{
    return (quint32(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
quint16 be16(const uchar* p)
{
    return quint16((p[0] << 8) | p[1]);
}

bool hasMemoVersion(int v)
{
    // These only widen the set of accepted version bytes; whether a memo file is opened depends on
    // the table having an M field.
    return v == 0x83 || v == 0x8B || v == 0xF5;
}

// Returns a copy, so the result does not depend on the file mapping. Leading spaces are kept.
QByteArray rightTrimmed(const char* p, qsizetype n)
{
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return QByteArray(p, n);
}

// The memo file beside the table: same base name, ".fpt" for FoxPro, else ".dbt", case ignored.
QString memoPath(const QString& table, bool fpt)
{
    const QFileInfo fi(table);
    const QString base = fi.completeBaseName();
    const QStringList wanted = fpt ? QStringList{QStringLiteral("fpt"), QStringLiteral("dbt")}
                                   : QStringList{QStringLiteral("dbt"), QStringLiteral("fpt")};
    // The directory is listed instead of testing for one name, so TABLE.DBT is found beside
    // table.dbf on a case-sensitive file system too. Extensions form the outer loop, so the
    // preferred one wins when both files exist.
    const QStringList names = fi.dir().entryList(QDir::Files);
    for (const QString& ext : wanted)
        for (const QString& n : names)
            if (n.compare(base + u'.' + ext, Qt::CaseInsensitive) == 0) return fi.dir().filePath(n);
    return {};
}

}  // namespace

Table::Table(const QString& path) : path_(path), file_(path)
{
    const QString name = QFileInfo(path).fileName();
    if (!file_.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Không mở được tệp ") + name);
    size_ = file_.size();
    // The least a table can hold: 32 bytes of header, one 32-byte field descriptor and the
    // terminator byte.
    if (size_ < 32 + 32 + 1)
        throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" không phải tệp dBASE"));
    data_ = file_.map(0, size_);
    if (!data_) throw Error(QStringLiteral("Không đọc được tệp ") + name);

    version_ = data_[0];
    if (version_ == 0x30 || version_ == 0x31 || version_ == 0x32)
        throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" là bảng Visual FoxPro, không đọc được"));
    if (version_ != 0x03 && version_ != 0x04 && version_ != 0x05 && !hasMemoVersion(version_))
        throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" không phải tệp dBASE"));
    count_ = le32(data_ + 4);
    headerLength_ = le16(data_ + 8);
    recordLength_ = le16(data_ + 10);
    // With the header inside the file, the descriptor loop below needs to test only against
    // headerLength_.
    if (headerLength_ < 32 + 32 + 1 || headerLength_ > size_)
        throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" có phần đầu không hợp lệ"));

    int pos = 32;
    // Field offsets start at 1 because byte 0 of each record is its deletion flag.
    int offset = 1;
    bool terminated = false;
    while (pos < headerLength_) {
        if (data_[pos] == 0x0D) {
            terminated = true;
            break;
        }
        // A descriptor that would run past the header ends the loop with `terminated` still false,
        // which is refused below.
        if (pos + 32 > headerLength_) break;
        const uchar* d = data_ + pos;
        Field f;
        // A name may fill all 11 bytes with no NUL after it, so its length is bounded.
        f.name = QString::fromLatin1(reinterpret_cast<const char*>(d),
                                     int(strnlen(reinterpret_cast<const char*>(d), 11)))
                     .trimmed()
                     .toUpper();
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C') {  // long texts keep the high byte of the width in the decimals byte
            // For example, a length byte of 0x2C and a decimals byte of 0x01 make a width of 300.
            f.length |= f.decimals << 8;
            f.decimals = 0;
        }
        if (f.name.isEmpty() || f.length <= 0)
            throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" có mô tả trường không hợp lệ"));
        if (!QByteArrayView("CNFDLM").contains(f.type))
            throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(": trường ") + f.name +
                        QStringLiteral(" kiểu ") + QChar::fromLatin1(f.type) +
                        QStringLiteral(" không đọc được"));
        // logical() reads its single byte without a length test, relying on this.
        if ((f.type == 'D' && f.length != 8) || (f.type == 'L' && f.length != 1))
            throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(": trường ") + f.name +
                        QStringLiteral(" có độ dài không hợp lệ"));
        f.offset = offset;
        offset += f.length;
        fields_.push_back(f);
        pos += 32;
    }
    if (!terminated || fields_.empty())
        throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" có phần đầu không hợp lệ"));
    // The flag byte plus the field widths must give exactly the record length: fields of 10 and 8
    // bytes need 19. This keeps every field inside its record.
    if (offset != recordLength_)
        throw Error(QStringLiteral("Tệp ") + name +
                    QStringLiteral(": độ dài bản ghi (%1) không khớp với các trường (%2)")
                        .arg(recordLength_)
                        .arg(offset));
    // All the records promised by the header must be present, so next() and raw() stay inside the
    // mapping. Extra bytes after the last record are accepted.
    if (qint64(headerLength_) + count_ * recordLength_ > size_)
        throw Error(QStringLiteral("Tệp ") + name +
                    QStringLiteral(" bị cắt cụt: thiếu bản ghi (có %1 bản ghi trong phần đầu)").arg(count_));
    for (const Field& f : fields_)
        if (f.type == 'M') {
            // One memo file serves all M fields, so the first one found is enough.
            openMemo();
            break;
        }
}

Table::~Table() = default;

void Table::openMemo()
{
    const QString name = QFileInfo(path_).fileName();
    const QString mp = memoPath(path_, version_ == 0xF5);
    if (mp.isEmpty())
        throw Error(QStringLiteral("Tệp ") + name + QStringLiteral(" thiếu tệp ghi chú (.dbt)"));
    memoFile_.setFileName(mp);
    // The 512-byte minimum also covers the block size reads below, at offsets 6 and 20.
    if (!memoFile_.open(QIODevice::ReadOnly) || memoFile_.size() < 512)
        throw Error(QStringLiteral("Tệp ghi chú ") + QFileInfo(mp).fileName() +
                    QStringLiteral(" không hợp lệ"));
    memoSize_ = memoFile_.size();
    memoData_ = memoFile_.map(0, memoSize_);
    if (!memoData_) throw Error(QStringLiteral("Không đọc được tệp ") + QFileInfo(mp).fileName());
    // The layout follows the file actually found, not the version byte, since memoPath() may fall
    // back to the other extension.
    fpt_ = mp.endsWith(QLatin1String(".fpt"), Qt::CaseInsensitive);
    if (fpt_) {
        blockSize_ = be16(memoData_ + 6);
    } else if (version_ == 0x8B) {
        dbaseIvMemo_ = true;
        blockSize_ = le16(memoData_ + 20);
    }
    // A block size of 0 would make memo() divide by zero, so it becomes 512.
    if (blockSize_ <= 0) blockSize_ = 512;
}

int Table::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// Moves to the next record not marked deleted, counting the deleted ones it passes. A flag other
// than space or '*' throws with current_ already on that record, so a further call goes on after
// it. At the end current_ rests at count_, and calling again keeps returning false.
bool Table::next()
{
    while (current_ + 1 < count_) {
        ++current_;
        const uchar flag = data_[headerLength_ + current_ * recordLength_];
        if (flag == '*') {
            ++deleted_;
            continue;
        }
        if (flag != ' ')
            throw Error(QStringLiteral("Tệp ") + QFileInfo(path_).fileName() +
                        QStringLiteral(": bản ghi %1 hỏng").arg(current_ + 1));
        return true;
    }
    current_ = count_;
    return false;
}

void Table::rewind()
{
    current_ = -1;
    deleted_ = 0;
}

// The bytes are not copied: the result points into the mapping, is not NUL-terminated and must not
// outlive the table. With a 97-byte header and 19-byte records, the third record (current_ 2)
// starts at 97 + 38 = 135, and the field's offset is added to that.
QByteArray Table::raw(int field) const
{
    const Field& f = fields_.at(size_t(field));
    const char* p =
        reinterpret_cast<const char*>(data_ + headerLength_ + current_ * recordLength_ + f.offset);
    return QByteArray::fromRawData(p, f.length);
}

// Always throws; number() and logical() count on this, having no return after calling it.
void Table::bad(int field, const QString& why) const
{
    throw Error(QStringLiteral("Tệp ") + QFileInfo(path_).fileName() +
                QStringLiteral(", bản ghi %1, trường ").arg(recordNumber()) + fields_.at(size_t(field)).name +
                QStringLiteral(": ") + why);
}

// A memo is judged by its text, so this may read the memo file and throw as text() does. Other
// types are judged by raw bytes: a date of "00000000" or a logical '?' is not blank here, though
// date() and logical() give no value for it.
bool Table::isBlank(int field) const
{
    if (fields_.at(size_t(field)).type == 'M') return text(field).isEmpty();
    const QByteArray r = raw(field);
    for (char c : r)
        if (c != ' ' && c != '\0') return false;
    return true;
}

QByteArray Table::text(int field) const
{
    const QByteArray r = raw(field);
    if (fields_.at(size_t(field)).type != 'M') return rightTrimmed(r.constData(), r.size());
    // An M field holds a block number in decimal digits; blank or 0 means no memo. "12" with
    // 512-byte blocks leads to offset 6144.
    const QByteArray digits = r.trimmed();
    if (digits.isEmpty()) return {};
    bool ok = false;
    const qint64 block = digits.toLongLong(&ok);
    if (!ok || block < 0) bad(field, QStringLiteral("số khối ghi chú không hợp lệ"));
    if (block == 0) return {};
    const QByteArray m = memo(block);
    // Null and empty differ here: an empty memo is valid, a null one means the block or its length
    // does not fit the file.
    if (m.isNull()) bad(field, QStringLiteral("ghi chú nằm ngoài tệp ghi chú"));
    return rightTrimmed(m.constData(), m.size());
}

// The memo at block; a null array when it lies outside the memo file. The block number and the
// lengths come from the files: each is compared with what is left of the memo file before it is
// multiplied or added, so no value can overflow into an offset outside it.
QByteArray Table::memo(qint64 block) const
{
    // The quotient is the last block with at least one byte in the file: for 1025 bytes and
    // 512-byte blocks it is 2, leaving a room of 1.
    if (block < 0 || block > (memoSize_ - 1) / blockSize_) return QByteArray();
    const qint64 start = block * blockSize_;
    const char* p = reinterpret_cast<const char*>(memoData_ + start);
    const qint64 room = memoSize_ - start;
    if (fpt_) {
        if (room < 8) return QByteArray();
        // This length does not count the 8-byte block header, unlike the one read further down.
        const qint64 len = be32(memoData_ + start + 4);
        if (len > room - 8) return QByteArray();
        return QByteArray(p + 8, qsizetype(len));
    }
    if (dbaseIvMemo_ && room >= 8 && std::memcmp(p, "\xFF\xFF\x08\x00", 4) == 0) {
        const qint64 len = le32(memoData_ + start + 4);  // counts the 8 bytes of the block header
        // A stored length of 20 means 12 bytes of text; less than 8 would make the size negative.
        if (len < 8 || len > room) return QByteArray();
        QByteArray out(p + 8, qsizetype(len - 8));
        if (const qsizetype end = out.indexOf('\x1A'); end >= 0) out.truncate(end);
        return out;
    }
    // Blocks without a length header run to the first 0x1A, or to the end of the file if there is
    // none.
    const void* end = std::memchr(p, 0x1A, size_t(room));
    return QByteArray(p, end ? qsizetype(static_cast<const char*>(end) - p) : qsizetype(room));
}

// A blank field gives no value rather than zero. The position of the decimal point comes from the
// text alone; the descriptor's decimals are not consulted.
std::optional<num::Decimal> Table::number(int field) const
{
    const QByteArray t = raw(field).trimmed();
    if (t.isEmpty()) return std::nullopt;
    try {
        return num::Decimal::fromString(QString::fromLatin1(t));
    } catch (const std::exception&) {
        bad(field, QStringLiteral("\"") + QString::fromLatin1(t) + QStringLiteral("\" không phải số"));
    }
}

// Blank and all-zero dates give an invalid QDate; any other text must be a real day, so "20240229"
// is accepted and "20230229" throws.
QDate Table::date(int field) const
{
    const QByteArray t = raw(field).trimmed();
    if (t.isEmpty() || t == "00000000") return {};
    const QDate d = QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        bad(field, QStringLiteral("\"") + QString::fromLatin1(t) + QStringLiteral("\" không phải ngày"));
    return d;
}

// A space, '?' or NUL means not filled in, which stays apart from false.
std::optional<bool> Table::logical(int field) const
{
    switch (raw(field).at(0)) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return true;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return false;
        case ' ':
        case '?':
        case '\0':
            return std::nullopt;
        default:
            bad(field, QStringLiteral("giá trị logic không hợp lệ"));
    }
}

}  // namespace dbase

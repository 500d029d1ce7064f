#pragma once
// dbase::Table: reads a dBASE table (".dbf"), the format of the older program's data folders.
//
// Accepted: dBASE III and IV files (version bytes 0x03, 0x04, 0x05, and 0x83 / 0x8B with a memo
// file) and FoxPro 2 files with a memo (0xF5). Opening checks the header before any record is read:
// the version, the field descriptors and their terminator, the record length against the fields'
// widths, and the file size against the record count, so a truncated or foreign file is refused
// by name. Field kinds: C text, N and F numbers, D dates, L logicals and M memos (read from the
// ".dbt" or ".fpt" file beside the table). Any other kind (the binary ones of FoxPro and later
// dBASE versions) refuses the file.
//
// Values come from the raw record: texts as the bytes stored (right-trimmed; the caller decides
// their code page), numbers as exact decimals (never binary floating point), dates as QDate (blank
// gives an invalid date), logicals as T/Y/F/N (blank or '?' gives none). Deleted records are
// skipped by next() and counted.
//
// Every failure throws dbase::Error with a Vietnamese text.
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/decimal/Decimal.h"

namespace dbase {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Field {
    QString name;  // upper case as stored
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0;  // within the record, after the deletion flag
};

class Table {
public:
    // Opens and checks path; throws Error.
    explicit Table(const QString& path);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& path() const { return path_; }
    int version() const { return version_; }
    const std::vector<Field>& fields() const { return fields_; }
    int fieldIndex(const QString& name) const;  // case-insensitive; -1 when missing
    // Records in the file, deleted ones included.
    qint64 recordCount() const { return count_; }

    // Moves to the next record that is not deleted; false at the end. Starts before the first.
    bool next();
    void rewind();
    // 1-based number of the current record in the file (deleted ones counted).
    qint64 recordNumber() const { return current_ + 1; }
    // Deleted records passed over so far.
    qint64 deletedCount() const { return deleted_; }

    // The field's bytes as stored, blanks at the end removed (memo: the memo's text).
    QByteArray text(int field) const;
    // Blank: no value.
    bool isBlank(int field) const;
    // N and F fields; blank gives none; a text that is no number throws.
    std::optional<num::Decimal> number(int field) const;
    // D fields: YYYYMMDD; blank (or zeros) gives an invalid date; anything else that is no date throws.
    QDate date(int field) const;
    // L fields: T t Y y true, F f N n false; blank or '?' none.
    std::optional<bool> logical(int field) const;

private:
    QByteArray raw(int field) const;
    QByteArray memo(qint64 block) const;
    [[noreturn]] void bad(int field, const QString& why) const;
    void openMemo();

    QString path_;
    QFile file_;
    const uchar* data_ = nullptr;
    qint64 size_ = 0;
    int version_ = 0;
    int headerLength_ = 0;
    int recordLength_ = 0;
    qint64 count_ = 0;
    qint64 current_ = -1;
    qint64 deleted_ = 0;
    std::vector<Field> fields_;

    // Memo file, when the table has memo fields.
    QFile memoFile_;
    const uchar* memoData_ = nullptr;
    qint64 memoSize_ = 0;
    bool fpt_ = false;
    int blockSize_ = 512;
    bool dbaseIvMemo_ = false;
};

}  // namespace dbase

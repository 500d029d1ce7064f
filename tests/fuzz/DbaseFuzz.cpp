// libFuzzer target of the dBASE reader. An input is a table and its memo file: two bytes
// (little-endian) give the table's length, the table follows and the rest is the memo file, written
// as ".fpt" beside a FoxPro table (version 0xF5), else as ".dbt". Every record is read through every
// accessor its field's kind has; a refusal (dbase::Error) is the expected end of a damaged file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "platform/dbase/Table.h"

namespace {

void writeFile(const QString& path, const char* data, qsizetype size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(data, size);
}

void readAll(const QString& path)
{
    dbase::Table t(path);
    (void)t.fieldIndex(QStringLiteral("DIEN_GIAI"));
    int records = 0;
    while (t.next() && ++records <= 4096) {
        for (int i = 0; i < int(t.fields().size()); ++i) {
            try {
                (void)t.isBlank(i);
                (void)t.text(i);
                switch (t.fields()[size_t(i)].type) {
                    case 'N':
                    case 'F':
                        (void)t.number(i);
                        break;
                    case 'D':
                        (void)t.date(i);
                        break;
                    case 'L':
                        (void)t.logical(i);
                        break;
                    default:
                        break;
                }
            } catch (const dbase::Error&) {
                // A damaged value; the next one is read all the same.
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vuk-fuzz-dbase-XXXXXX"));
    if (size < 2) return 0;
    const size_t tableSize = std::min<size_t>(size - 2, size_t(data[0]) | (size_t(data[1]) << 8));
    const char* table = reinterpret_cast<const char*>(data + 2);
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    QFile::remove(dir.filePath(QStringLiteral("t.dbt")));
    QFile::remove(dir.filePath(QStringLiteral("t.fpt")));
    writeFile(path, table, qsizetype(tableSize));
    const bool fox = tableSize > 0 && uint8_t(table[0]) == 0xF5;
    writeFile(dir.filePath(fox ? QStringLiteral("t.fpt") : QStringLiteral("t.dbt")), table + tableSize,
              qsizetype(size - 2 - tableSize));
    try {
        readAll(path);
    } catch (const dbase::Error&) {
        // Refused as damaged.
    }
    return 0;
}

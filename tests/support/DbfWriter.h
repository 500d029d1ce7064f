#pragma once
// Small dBASE fixtures written by shapelib (an independent writer), so the tests read files made
// the way other programs make them. Values are the raw bytes a record stores; memos go into a
// dBASE III ".dbt" written here.
#include <shapefil.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>
#include <vector>

namespace vuk::test {

struct DbfField {
    const char* name;
    char type;  // C N F D L M
    int width;
    int decimals = 0;
};

struct DbfRow {
    std::vector<QByteArray> values;  // one per field; numbers are right-aligned here
    bool deleted = false;
};

inline void writeDbf(const QString& path, const std::vector<DbfField>& fields,
                     const std::vector<DbfRow>& rows)
{
    DBFHandle h = DBFCreate(QFile::encodeName(path).constData());
    if (!h) throw std::runtime_error("DBFCreate failed");
    for (const DbfField& f : fields)
        if (DBFAddNativeFieldType(h, f.name, f.type, f.width, f.decimals) < 0) {
            DBFClose(h);
            throw std::runtime_error("DBFAddNativeFieldType failed");
        }
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int i = 0; i < int(fields.size()); ++i) {
            QByteArray v = i < int(rows[r].values.size()) ? rows[r].values[size_t(i)] : QByteArray();
            if ((fields[size_t(i)].type == 'N' || fields[size_t(i)].type == 'F') &&
                v.size() < fields[size_t(i)].width)
                v = QByteArray(fields[size_t(i)].width - v.size(), ' ') + v;
            DBFWriteAttributeDirectly(h, r, i, v.data());
        }
        if (rows[r].deleted) DBFMarkRecordDeleted(h, r, 1);
    }
    DBFClose(h);
}

// A dBASE III memo file holding memos from block 1 on; returns each memo's block number as the
// table's M field stores it.
inline std::vector<QByteArray> writeDbt(const QString& path, const std::vector<QByteArray>& memos)
{
    QByteArray body;
    std::vector<QByteArray> refs;
    int block = 1;
    for (const QByteArray& m : memos) {
        refs.push_back(QByteArray::number(block).rightJustified(10, ' '));
        QByteArray b = m + "\x1A\x1A";
        b.append(QByteArray((512 - b.size() % 512) % 512, '\0'));
        body += b;
        block += int(b.size() / 512);
    }
    QByteArray head(512, '\0');
    head[0] = char(block & 0xFF);
    head[1] = char((block >> 8) & 0xFF);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the memo file");
    f.write(head + body);
    return refs;
}

}  // namespace vuk::test

/*
 * Writes small DBF and memo files into a temporary directory, opens them with dbase::Table and
 * compares the values or the error text that comes back. Sound files come from the writer helpers,
 * while damaged ones and other versions are mostly made by overwriting bytes of a file already on
 * disk, so the write must come before the patch and both before the Table. Damage to the file as a
 * whole is expected to fail on opening, a bad value only when that field is read. A Table moves
 * forward with next(), which must succeed before a record's fields are read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "platform/dbase/Table.h"
#include "support/DbfWriter.h"

using vuk::test::DbfField;
using vuk::test::DbfRow;

namespace {

// EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only in a void
// function.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// WriteOnly truncates, so nothing of a longer earlier file remains. A failed ASSERT leaves only
// this helper; the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Swaps bytes for the same number of new ones, so the file length and all later offsets stay as
// they were. The range must lie inside the file.
void patch(const QString& path, int at, const QByteArray& bytes)
{
    QByteArray b = readAll(path);
    b.replace(at, bytes.size(), bytes);
    writeAll(path, b);
}

// Runs f and returns the text of its dbase::Error. Without an error it returns a marker that no
// expected text matches, so the caller's check fails and shows why. Other exception types pass
// through.
QString message(const std::function<void()>& f)
{
    try {
        f();
    } catch (const dbase::Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

TEST(DbaseTable, ReadsEveryKindAndSkipsDeletedRecords)
{
    QTemporaryDir dir;
    // The memo goes first because the pointer it returns is stored in the row below. Its 601 bytes
    // exceed one 512-byte block, so the reader must carry on into the next.
    const auto memo = vuk::test::writeDbt(dir.filePath("ct.dbt"), {QByteArray(600, 'x') + "\xB8"});
    const QString path = dir.filePath("ct.dbf");
    vuk::test::writeDbf(path,
                        {{"MA", 'C', 10},
                         {"TEN", 'C', 40},
                         {"TIEN", 'N', 17, 2},
                         {"SL", 'F', 12, 4},
                         {"NGAY", 'D', 8},
                         {"CO", 'L', 1},
                         {"GHI", 'M', 10}},
                        {{{"111", "Ti\xAAn m\xB6t", "-1234567890123.45", "2.5000", "20110315", "T", memo[0]}},
                         {{"999", "gone", "1", "1", "20110101", "F", ""}, true},
                         {{"112", "", "", ".0001", "", "?", ""}}});
    dbase::Table t(path);
    // The count includes the deleted record.
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.fieldIndex("tien"), 2);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.recordNumber(), 1);
    EXPECT_EQ(t.text(0), QByteArray("111"));
    EXPECT_EQ(t.text(1), QByteArray("Ti\xAAn m\xB6t"));
    EXPECT_EQ(t.number(2)->toString(), QStringLiteral("-1234567890123.45"));
    EXPECT_EQ(t.number(3)->toString(), QStringLiteral("2.5000"));
    EXPECT_EQ(t.date(4), QDate(2011, 3, 15));
    EXPECT_EQ(t.logical(5), std::optional<bool>(true));
    EXPECT_EQ(t.text(6), QByteArray(600, 'x') + "\xB8");
    ASSERT_TRUE(t.next());
    // Record numbers are positions in the file, counted from 1, so skipping the deleted record
    // goes from 1 to 3.
    EXPECT_EQ(t.recordNumber(), 3);
    EXPECT_EQ(t.deletedCount(), 1);
    EXPECT_TRUE(t.isBlank(1));
    EXPECT_FALSE(t.number(2).has_value());
    EXPECT_EQ(t.number(3)->toString(), QStringLiteral("0.0001"));
    EXPECT_FALSE(t.date(4).isValid());
    // A question mark means the logical was never set: no value, which is not the same as false.
    EXPECT_FALSE(t.logical(5).has_value());
    EXPECT_TRUE(t.isBlank(6));
    EXPECT_FALSE(t.next());
}

// dBASE IV memos carry a block header with their length; FoxPro memos are big-endian with their
// own block size.
TEST(DbaseTable, ReadsDbaseIvAndFoxProMemos)
{
    QTemporaryDir dir;
    struct Case {
        const char* ext;
        char version;
        QByteArray memoFile;
    };
    // Block 0 is the file header and block 1 starts at 512, so the pointer "1" gives 1 * 512. The
    // length 0x0D counts the 8-byte block header too, leaving 5 bytes of text.
    QByteArray db4(1024, '\0');
    db4[20] = 0x00;  // block size 512, little-endian at 20
    db4[21] = 0x02;
    db4.replace(512, 8, QByteArray("\xFF\xFF\x08\x00\x0D\x00\x00\x00", 8));  // 8 + 5 bytes
    db4.replace(520, 5, "memo4");
    // The header takes 512 bytes whatever the block size, so the first memo is block 8: 8 * 64 =
    // 512. Here the length 5 counts the text alone.
    QByteArray fpt(512 + 64, '\0');
    fpt[7] = 64;  // block size 64, big-endian at 6
    fpt.replace(512, 8, QByteArray("\x00\x00\x00\x01\x00\x00\x00\x05", 8));
    fpt.replace(520, 5, "memoF");
    for (const Case& c : {Case{"dbt", char(0x8B), db4}, Case{"FPT", char(0xF5), fpt}}) {
        SCOPED_TRACE(c.ext);
        const QString path = dir.filePath(QStringLiteral("m%1.dbf").arg(c.ext));
        const QByteArray block = c.version == char(0xF5) ? "8" : "1";
        vuk::test::writeDbf(path, {{"GHI", 'M', 10}}, {{{block}}});
        patch(path, 0, QByteArray(1, c.version));
        // arg() replaces both %1, giving mdbt.dbt and mFPT.FPT. The upper-case extension must be
        // found as well; a later test uses lower case.
        writeAll(dir.filePath(QStringLiteral("m%1.%1").arg(c.ext)), c.memoFile);
        dbase::Table t(path);
        ASSERT_TRUE(t.next());
        EXPECT_EQ(t.text(0), c.version == char(0xF5) ? QByteArray("memoF") : QByteArray("memo4"));
    }
}

TEST(DbaseTable, RefusesForeignAndDamagedFiles)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.dbf");
    vuk::test::writeDbf(good, {{"MA", 'C', 10}, {"TIEN", 'N', 12, 2}}, {{{"A", "1"}}, {{"B", "2"}}});
    const QByteArray bytes = readAll(good);
    // The header length is little-endian at bytes 8 and 9. Without uchar a byte above 0x7F would
    // be sign-extended and spoil the result. The header's last byte, at header - 1, is its
    // terminator.
    const int header = uchar(bytes[8]) | (uchar(bytes[9]) << 8);

    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        const char* expected;
    };
    // Each case breaks one thing, so the message shows which check refused the file. The plain
    // text is repeated to 120 bytes, longer than the 32-byte start of a DBF header, so it is not
    // refused merely for being short.
    const std::vector<Case> cases = {
        {"text", [](const QString& p) { writeAll(p, QByteArray("MA,TEN\n111,Tiền mặt\n").repeated(5)); },
         "không phải tệp dBASE"},
        {"truncated", [&](const QString& p) { writeAll(p, bytes.left(bytes.size() - 8)); }, "bị cắt cụt"},
        {"record length",
         [&](const QString& p) {
             // The fields need 1 + 10 + 12 = 23 bytes, counting the deletion flag; the header now
             // says 16.
             writeAll(p, bytes);
             patch(p, 10, QByteArray("\x10\x00", 2));
         },
         "độ dài bản ghi"},
        {"visual foxpro",
         [&](const QString& p) {
             writeAll(p, bytes);
             patch(p, 0, "\x30");
         },
         "Visual FoxPro"},
        {"unknown version",
         [&](const QString& p) {
             writeAll(p, bytes);
             patch(p, 0, "\x07");
         },
         "không phải tệp dBASE"},
        {"no terminator",
         [&](const QString& p) {
             writeAll(p, bytes);
             patch(p, header - 1, " ");
         },
         "phần đầu không hợp lệ"},
        {"binary field",
         [](const QString& p) {
             vuk::test::writeDbf(p, {{"MA", 'C', 4}, {"SO", 'I', 4}}, {});
         },
         "SO kiểu I không đọc được"},
        {"memo file missing",
         [](const QString& p) {
             // No memo file is written, and opening must fail even though there are no records to
             // read.
             vuk::test::writeDbf(p, {{"GHI", 'M', 10}}, {});
         },
         "thiếu tệp ghi chú"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p =
            dir.filePath(QStringLiteral("bad_%1.dbf").arg(QString::fromLatin1(c.name).replace(u' ', u'_')));
        c.make(p);
        // Only the constructor runs, so the refusal must come before any record is read.
        const QString m = message([&] { dbase::Table t(p); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.expected))) << m.toStdString();
    }
}

TEST(DbaseTable, BadValuesNameTheirRecordAndField)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("v.dbf");
    vuk::test::writeDbf(path, {{"TIEN", 'N', 10, 2}, {"NGAY", 'D', 8}, {"CO", 'L', 1}},
                        {{{"1", "20110101", "T"}}, {{"12a", "20111340", "X"}}});
    dbase::Table t(path);
    ASSERT_TRUE(t.next());
    // Moving to the bad record succeeds; its values are checked only when asked for. Month 13 and
    // "X" must be errors, unlike blanks, which read as no value.
    ASSERT_TRUE(t.next());
    EXPECT_TRUE(message([&] { (void)t.number(0); }).contains(QStringLiteral("bản ghi 2, trường TIEN")));
    EXPECT_TRUE(message([&] { (void)t.date(1); }).contains(QStringLiteral("trường NGAY")));
    EXPECT_TRUE(message([&] { (void)t.logical(2); }).contains(QStringLiteral("trường CO")));
}

// A memo's block number, and the length a memo block gives, come from the files: one that points past
// the memo file (or that multiplied by the block size passes the largest offset) names the record and
// field, and nothing is read outside the file.
TEST(DbaseTable, MemoPointersOutsideTheMemoFileNameTheirRecordAndField)
{
    QTemporaryDir dir;
    const auto memo = vuk::test::writeDbt(dir.filePath("m.dbt"), {QByteArray("kept")});
    const QString path = dir.filePath("m.dbf");
    // With 512-byte blocks, the first is 2^55 - 1, whose offset wraps to -512 in signed 64 bits,
    // and the second is 2^54, whose offset is 2^63, one past the maximum. The fourth does not fit
    // 64 bits at all, "3" is merely past the end, and "-1" is negative.
    const std::vector<QByteArray> pointers = {
        "36028797018963967", "18014398509481984", "9223372036854775807", "99999999999999999999", "3", "-1"};
    std::vector<DbfRow> rows = {{{memo[0]}}};
    for (const QByteArray& p : pointers) rows.push_back({{p}});
    vuk::test::writeDbf(path, {{"DIEN_GIAI", 'M', 20}}, rows);
    dbase::Table t(path);
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.text(0), QByteArray("kept"));
    for (const QByteArray& p : pointers) {
        SCOPED_TRACE(p.toStdString());
        // A failed memo read must not stop the cursor: the next record is still reached.
        ASSERT_TRUE(t.next());
        const QString m = message([&] { (void)t.text(0); });
        EXPECT_TRUE(
            m.startsWith(QStringLiteral("Tệp m.dbf, bản ghi %1, trường DIEN_GIAI: ").arg(t.recordNumber())))
            << m.toStdString();
    }

    // A FoxPro memo block whose length passes the end of the file.
    QByteArray fpt(512 + 64, '\0');
    fpt[7] = 64;
    // The pointer is valid, 8 * 64 = 512, and only the length is wrong: 0xFFFFFFF0 is far beyond
    // the 576-byte file, and would be -16 if taken as signed 32 bits.
    fpt.replace(512, 8, QByteArray("\x00\x00\x00\x01\xFF\xFF\xFF\xF0", 8));
    const QString fox = dir.filePath("f.dbf");
    vuk::test::writeDbf(fox, {{"GHI", 'M', 10}}, {{{"8"}}});
    patch(fox, 0, QByteArray(1, char(0xF5)));
    writeAll(dir.filePath("f.fpt"), fpt);
    dbase::Table f(fox);
    ASSERT_TRUE(f.next());
    EXPECT_TRUE(message([&] { (void)f.text(0); }).contains(QStringLiteral("bản ghi 1, trường GHI")));
}

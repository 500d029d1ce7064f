/*
 * Checks the ZIP writer and reader on real files in a temporary folder: what Zip::write produces
 * goes through Zip::verify, Zip::extract and the system's unzip. Damaged archives are made by
 * changing the bytes of a good one, and entry names the writer refuses are put in through libzip.
 * After a failure the tests look at the folder as well as at the error, since a failed call must
 * leave neither partial output nor a changed older archive. A lowered file size limit plays the
 * full disk, and a child process that has ended plays a run that was cut off.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/archive/Zip.h"
#include "support/FileSizeLimit.h"

using archive::Zip;

namespace {

// A file that cannot be opened reads as empty, so a missing output fails the comparison with the
// expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// Bytes that deflate only a little, so the archive is about as large as the file.
QByteArray noise(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator gen(42);
    for (char& c : b) c = static_cast<char>(gen.bounded(256));
    return b;
}

// An archive written by libzip directly, so that names the writer refuses can be put in.
void rawArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
        // libzip reads the buffer only in zip_close and, with the last argument 1 below, releases
        // it with free(). The data therefore needs its own malloc copy that outlives this loop.
        auto* copy = static_cast<char*>(malloc(data.size()));
        memcpy(copy, data.constData(), data.size());
        zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
        ASSERT_GE(zip_file_add(z, name.constData(), src, 0), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// Partial files begin with a dot, so without QDir::Hidden the checks for leftovers would miss
// them. Sorting by name lets the result be compared with a fixed list.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& rel) const { return dir.filePath(rel); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ZipTest, WritesRootEntriesThatStockUnzipAcceptsAndExtractsThemBack)
{
    QDir().mkpath(path("src/sub"));
    // A part that hardly shrinks followed by one that shrinks to almost nothing, 500000 bytes
    // together.
    const QByteArray fbk = noise(300000) + QByteArray(200000, 'x');
    writeAll(path("src/sub/VUK.FBK"), fbk);
    writeAll(path("src/note.txt"), QString::fromUtf8("Sao lưu dữ liệu").toUtf8());
    // The entry name is given apart from the source path, so the folder src/sub does not get into
    // the archive.
    Zip::write(path("VUKBK.ZIP"), {{"VUK.FBK", path("src/sub/VUK.FBK")}, {"GHI.TXT", path("src/note.txt")}});
    EXPECT_EQ(Zip::verify(path("VUKBK.ZIP")), (QStringList{"VUK.FBK", "GHI.TXT"}));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"VUKBK.ZIP"});  // nothing temporary left

    QProcess unzip;
    // Another program tests the archive, so an error shared by our writer and reader would still
    // be found.
    unzip.start("unzip", {"-t", path("VUKBK.ZIP")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    unzip.start("unzip", {"-Z", "-v", path("VUKBK.ZIP")});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    EXPECT_TRUE(listing.contains("compression method:                             deflated"))
        << listing.toStdString();
    EXPECT_TRUE(listing.contains("fast")) << listing.toStdString();  // level 1

    // The mask ignores case; only matching entries are written.
    QDir().mkpath(path("x"));
    EXPECT_EQ(Zip::extract(path("VUKBK.ZIP"), "vuk.*", path("x")), QStringList{path("x/VUK.FBK")});
    EXPECT_EQ(readAll(path("x/VUK.FBK")), fbk);
    EXPECT_EQ(filesIn(path("x")), QStringList{"VUK.FBK"});

    // A second write replaces the archive.
    Zip::write(path("VUKBK.ZIP"), {{"VUK.FBK", path("src/note.txt")}});
    // GHI.TXT of the first write is gone: the entries are not merged with the older ones.
    EXPECT_EQ(Zip::verify(path("VUKBK.ZIP")), QStringList{"VUK.FBK"});
}

TEST_F(ZipTest, DamagedOrUnsafeArchivesAreRefusedBeforeAnythingIsWritten)
{
    const QByteArray fbk = noise(100000);
    writeAll(path("VUK.FBK"), fbk);
    Zip::write(path("good.zip"), {{"VUK.FBK", path("VUK.FBK")}});
    const QByteArray good = readAll(path("good.zip"));

    QByteArray flipped = good;
    // XOR with a value other than zero is certain to change the byte. Half-way lies in the noise,
    // so the headers stay intact and the fault shows only when the data is read.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);  // inside the data
    // Cutting off 40 bytes takes the 22-byte end record and part of the directory before it.
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"flipped byte", [&](const QString& p) { writeAll(p, flipped); }},
        {"truncated", [&](const QString& p) { writeAll(p, good.left(good.size() - 40)); }},
        {"text file", [&](const QString& p) { writeAll(p, "Đây không phải file nén\n"); }},
        {"empty file", [&](const QString& p) { writeAll(p, ""); }},
        {"parent folder",
         [&](const QString& p) {
             rawArchive(p, {{"../VUK.FBK", fbk}});
         }},
        {"sub folder",
         [&](const QString& p) {
             // Refused with an error, not passed over like an entry the mask does not match.
             rawArchive(p, {{"a/VUK.FBK", fbk}});
         }},
        {"backslash folder",
         [&](const QString& p) {
             // On Linux a backslash is an ordinary character in a file name, so this needs a rule
             // of its own; elsewhere it would separate folders.
             rawArchive(p, {{"a\\VUK.FBK", fbk}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString zipPath = path(QString("case.zip"));
        c.make(zipPath);
        // A new folder for each case, so a file one case left behind cannot be blamed on the next.
        QTemporaryDir out;
        EXPECT_THROW(Zip::extract(zipPath, "VUK.*", out.path()), archive::Error);
        EXPECT_TRUE(filesIn(out.path()).isEmpty());
        if (QString(c.name).contains("folder")) continue;  // those read fine; only extracting refuses
        EXPECT_THROW(Zip::verify(zipPath), archive::Error);
    }
    // An entry that declares fewer bytes than it inflates to is damaged, not a full disk: a bomb
    // would otherwise be read until the disk filled.
    QByteArray lying = good;
    const QByteArray declared("\xA0\x86\x01\x00", 4);  // 100000, little-endian
    for (const QByteArray& header : {QByteArray("PK\x03\x04"), QByteArray("PK\x01\x02")}) {
        // The uncompressed size stands 22 bytes into the local header and 24 into the directory
        // entry. Both are changed, so the two agree and only the data itself contradicts them.
        const qsizetype at = lying.indexOf(header) + (header[2] == '\x03' ? 22 : 24);
        // Guards the patch: had the signature been found by chance inside the noise, other bytes
        // would stand here.
        ASSERT_EQ(lying.mid(at, 4), declared);
        lying.replace(at, 4, QByteArray("\x10\x27\x00\x00", 4));  // 10000
    }
    writeAll(path("lying.zip"), lying);
    for (const bool extracting : {false, true}) {
        SCOPED_TRACE(extracting);
        QTemporaryDir out;
        try {
            extracting ? (void)Zip::extract(path("lying.zip"), "VUK.*", out.path())
                       : (void)Zip::verify(path("lying.zip"));
            ADD_FAILURE() << "no error";
        } catch (const archive::Error& e) {
            EXPECT_EQ(e.message(),
                      "File nén " + path("lying.zip") +
                          " không đọc được (không phải file ZIP hoặc đã bị hỏng): VUK.FBK: dài hơn "
                          "kích thước ghi trong file nén");
        }
        // The surplus shows only while the entry is being inflated, so output already begun has to
        // be removed again.
        EXPECT_TRUE(filesIn(out.path()).isEmpty());
    }

    // An archive without the entry is read fine and yields nothing.
    rawArchive(path("other.zip"), {{"KHAC.TXT", "x"}});
    QTemporaryDir out;
    EXPECT_TRUE(Zip::extract(path("other.zip"), "VUK.*", out.path()).isEmpty());
}

TEST_F(ZipTest, AFullDiskLeavesTheOlderArchiveAndNoTemporaryFile)
{
    writeAll(path("small.txt"), "cũ");
    Zip::write(path("VUKBK.ZIP"), {{"VUK.FBK", path("small.txt")}});
    const QByteArray before = readAll(path("VUKBK.ZIP"));
    writeAll(path("big.bin"), noise(400000));
    {
        // Holds until the end of the block. The 400000 bytes of noise hardly shrink, so the new
        // archive passes 100000 part-way through; the input was written before the limit applied.
        vuk::test::FileSizeLimit limit(100000);
        try {
            Zip::write(path("VUKBK.ZIP"), {{"VUK.FBK", path("big.bin")}});
            FAIL() << "no error";
        } catch (const archive::Error& e) {
            // the reason in Vietnamese, the library's text after it
            EXPECT_TRUE(
                e.message().startsWith("Không ghi được file " + path("VUKBK.ZIP") +
                                       ": ổ đĩa không còn đủ chỗ trống, hãy giải phóng chỗ trống hoặc "
                                       "chọn ổ khác ("))
                << e.what();
        }
    }
    EXPECT_EQ(readAll(path("VUKBK.ZIP")), before);
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"VUKBK.ZIP", "big.bin", "small.txt"}));

    // Written outside the limit, so that the extraction below is what runs into it.
    Zip::write(path("bigarc.zip"), {{"VUK.FBK", path("big.bin")}});
    // Extracting more than fits fails the same way and leaves nothing behind.
    QDir().mkpath(path("x"));
    {
        vuk::test::FileSizeLimit limit(100000);
        EXPECT_THROW(Zip::extract(path("bigarc.zip"), "VUK.FBK", path("x")), archive::Error);
    }
    EXPECT_TRUE(filesIn(path("x")).isEmpty());
}

// What a write cut off half-way left beside its target goes at the next write of that target, unless
// the run that wrote it still works; nothing else in the folder is touched.
TEST_F(ZipTest, TheNextWriteRemovesThePartialFilesOfEndedRuns)
{
    writeAll(path("a.txt"), "noi dung");
    // Gives a process number that belonged to a real run now over. _exit keeps the child out of
    // the test program's own cleanup, and waitpid is needed because a child not yet collected
    // still counts as existing.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const QString left = path(QString(".VUKBK.ZIP.%1-Ab12Cd").arg(ended));
    // The parent process is certainly another one than this and still runs, so its file must stay.
    const QString working = path(QString(".VUKBK.ZIP.%1-Ab12Cd").arg(::getppid()));
    const QString other = path(QString(".K_DV.ZIP.%1-Ab12Cd").arg(ended));
    for (const QString& f : {left, working, other}) writeAll(f, "mot phan");
    // Ties the names made up above to the pattern the writer really uses; if that changed, the
    // test would otherwise check names that mean nothing.
    EXPECT_TRUE(archive::partialTemplate(path("VUKBK.ZIP"))
                    .endsWith(QString("/.VUKBK.ZIP.%1-XXXXXX").arg(QCoreApplication::applicationPid())));

    Zip::write(path("VUKBK.ZIP"), {{"a.txt", path("a.txt")}});
    EXPECT_EQ(filesIn(dir.path()), (QStringList{QFileInfo(other).fileName(), QFileInfo(working).fileName(),
                                                "VUKBK.ZIP", "a.txt"}));
}

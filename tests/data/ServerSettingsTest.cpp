/*
 * Checks how the program learns from files in its folder where the database is and which passwords
 * to use. parseServerTxt turns lines into an optional result, and readServerSettings adds the case
 * of no server.txt, which means the embedded database under DATA. InstallSettings::load lets
 * VUK_DBA_PASSWORD win over vuk.settings and leaves a text in problem when it refuses that file.
 * The environment belongs to the whole process, so the tests unset the variables they depend on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/InstallSettings.h"
#include "data/ServerSettings.h"
#include "support/TestEnv.h"

namespace {

// One input for parseServerTxt; ip and path are compared only when ok is true.
struct ServerTxtCase {
    const char* name;
    QStringList lines;
    bool ok;
    QString ip;
    QString path;
};

TEST(ServerTxt, Cases)
{
    const ServerTxtCase cases[] = {
        {"both", {"SERVERIP:10.0.0.5", "SERVERPATH:/srv/vuk/"}, true, "10.0.0.5", "/srv/vuk/"},
        {"folder without separator", {"SERVERIP:srv", "SERVERPATH:/srv/vuk"}, true, "srv", "/srv/vuk/"},
        {"windows folder keeps its backslash",
         {"SERVERIP:srv", "SERVERPATH:D:\\VUK\\"},
         true,
         "srv",
         "D:\\VUK\\"},
        {"only server", {"SERVERIP:srv"}, false, "", ""},
        {"only folder", {"SERVERPATH:/srv"}, false, "", ""},
        {"empty values", {"SERVERIP:", "SERVERPATH:   "}, false, "", ""},
        // the last line of each marker wins; other lines are ignored
        {"several lines",
         {"SERVERIP:a", "# note", "SERVERPATH:/x", "SERVERIP: b ", "SERVERPATH:/y"},
         true,
         "b",
         "/y/"},
        {"blanks trimmed",
         {"SERVERIP:  127.0.0.1/3051  ", "SERVERPATH:  /d  "},
         true,
         "127.0.0.1/3051",
         "/d/"},
        {"empty file", {}, false, "", ""},
    };
    for (const auto& c : cases) {
        const auto r = parseServerTxt(c.lines);
        // ASSERT, because the lines below dereference r, which must not happen on an empty
        // optional.
        ASSERT_EQ(r.has_value(), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_FALSE(r->localhost) << c.name;
        EXPECT_EQ(r->serverip, c.ip) << c.name;
        EXPECT_EQ(r->serverpath, c.path) << c.name;
    }
}

TEST(ServerTxt, NoFileMeansEmbeddedOnData)
{
    vuk::test::ProgramDir dir;
    const auto r = readServerSettings(dir.path() + "/");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->localhost);
    EXPECT_EQ(r->serverip, "localhost");
    EXPECT_EQ(r->serverpath, dir.path() + "/DATA/");

    // A server.txt that lacks its folder is an error and does not fall back to the embedded
    // database.
    dir.writeFile("server.txt", "SERVERIP:127.0.0.1\r\n");
    EXPECT_FALSE(readServerSettings(dir.path() + "/"));
    dir.writeFile("server.txt", "SERVERIP:127.0.0.1\r\nSERVERPATH:/srv/db\r\n");
    const auto s = readServerSettings(dir.path() + "/");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->serverpath, "/srv/db/");
}

TEST(InstallSettings, FileReadOnlyWhenPrivate)
{
    qunsetenv("VUK_DBA_PASSWORD");
    qunsetenv("VUK_USER_PASSWORD");
    vuk::test::ProgramDir dir;
    // Blanks around the equals sign and at the line end are dropped, so the second line gives
    // "u1".
    dir.writeFile("vuk.settings", "DBA_PASSWORD=abc\nUSER_PASSWORD = u1 \n");
    const QString f = dir.file("vuk.settings");
    // The group's read bit alone is enough for a refusal; without it the same file is read.
    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    auto s = InstallSettings::load(dir.path() + "/");
    EXPECT_TRUE(s.dbaPassword.isEmpty());
    EXPECT_FALSE(s.problem.isEmpty());

    QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner);
    s = InstallSettings::load(dir.path() + "/");
    EXPECT_EQ(s.dbaPassword, "abc");
    EXPECT_EQ(s.userPassword, "u1");

    // The file still says abc here, so the result shows which source wins.
    qputenv("VUK_DBA_PASSWORD", "fromenv");
    EXPECT_EQ(InstallSettings::load(dir.path() + "/").dbaPassword, "fromenv");
    qunsetenv("VUK_DBA_PASSWORD");
}

TEST(InstallSettings, LinkFolderOrFifoIsRefusedNamingTheFile)
{
    qunsetenv("VUK_DBA_PASSWORD");
    QTemporaryDir other, linked, folder, none;
    const QString secret = other.filePath("secret");
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DBA_PASSWORD=abc\n");
    }
    // The target is private, so only the link itself can be the cause of the refusal.
    QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
    // a link to a private file is refused too: whoever made the link chose what is read
    ASSERT_TRUE(QFile::link(secret, linked.filePath("vuk.settings")));
    ASSERT_TRUE(QDir(folder.path()).mkdir("vuk.settings"));
    // a FIFO is refused by its type without waiting for a writer (opened first, the start hung)
    QTemporaryDir fifo;
    // Mode 0600 rules out the permissions as the reason for refusing the FIFO.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo.filePath("vuk.settings")).constData(), 0600), 0);
    for (const QTemporaryDir* dir : {&linked, &folder, &fifo}) {
        const auto s = InstallSettings::load(dir->path() + "/");
        EXPECT_TRUE(s.dbaPassword.isEmpty());
        EXPECT_TRUE(s.problem.contains(dir->filePath("vuk.settings"))) << s.problem.toStdString();
    }
    // A folder without vuk.settings is a normal case and reports no problem.
    EXPECT_TRUE(InstallSettings::load(none.path() + "/").problem.isEmpty());
}

}  // namespace

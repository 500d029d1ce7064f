/*
 * Checks the path and folder helpers, partly with literal strings and partly against the real file
 * system. The tests that create files or folders do so inside a QTemporaryDir of their own, which
 * removes its tree when it goes out of scope. No state passes from one test to the next, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrint.h"
#include "controls/Qzutility.h"

namespace {

TEST(QzutilityFiles, Paths)
{
    EXPECT_EQ(ExePath(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(ExtractPath("/opt/vuk/REPORTS/SOCAI.FR3"), "/opt/vuk/REPORTS/");
    EXPECT_EQ(ExtractPath("SOCAI.FR3"), "");
    EXPECT_EQ(ExtractPath("/"), "/");
    // The blanks around the path go before the slash is added. An empty path stays empty, because
    // adding a slash would turn it into the root folder.
    EXPECT_EQ(AddBackslash(" /tmp/a "), "/tmp/a/");
    EXPECT_EQ(AddBackslash("/tmp/a/"), "/tmp/a/");
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_TRUE(TempFolderPath().endsWith('/'));
    EXPECT_TRUE(FolderExists(TempFolderPath()));
    EXPECT_FALSE(FolderExists(""));
}

TEST(QzutilityFiles, ForceFolderAndWritable)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString deep = tmp.path() + "/a/b/c/";
    EXPECT_TRUE(ForceFolder(deep));
    EXPECT_TRUE(FolderExists(deep));
    EXPECT_TRUE(ForceFolder(deep));  // existing
    EXPECT_TRUE(ForceFolder("/"));
    EXPECT_TRUE(IsFolderWritable(deep));
    // The writability check must leave nothing behind in the folder it looked at.
    EXPECT_FALSE(QFile::exists(deep + "chk.tmp"));

    // A file in the way: no folder, and no exception.
    QFile f(tmp.path() + "/file");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(ForceFolder(tmp.path() + "/file/sub"));
    EXPECT_FALSE(IsFolderWritable(tmp.path() + "/missing"));

    // Without the owner's write bit the folder can still be entered and listed, but it refuses new
    // files.
    ASSERT_TRUE(QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    if (QFile(deep + "probe").open(QIODevice::WriteOnly)) {
        QFile::remove(deep + "probe");  // running as root: permissions do not stop us
    } else {
        EXPECT_FALSE(IsFolderWritable(deep));
    }
    QFile::setPermissions(deep, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(QzutilityFiles, FindsFilesWhateverTheirCase)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath("REPORTS"));
    // The second name has one more letter at its end, so a search that compared only the beginning
    // could return the wrong file.
    for (const char* name : {"REPORTS/SoCai.fr3", "REPORTS/socai.FR3x"}) {
        QFile f(tmp.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString real = tmp.path() + "/REPORTS/SoCai.fr3";
    EXPECT_EQ(FindFileCaseInsensitive(tmp.path(), "reports/SOCAI.FR3"), real);
    EXPECT_EQ(FindFileCaseInsensitive(tmp.path() + "/REPORTS/", "SOCAI.FR3"), real);
    EXPECT_EQ(FindFileCaseInsensitive(tmp.path() + "/REPORTS", "SoCai.fr3"), real);
    EXPECT_EQ(FindFileCaseInsensitive(tmp.path(), "REPORTS/SOCHITIET.FR3"), "");
    EXPECT_EQ(FindFileCaseInsensitive(tmp.path(), "REPORTS"), "");  // a folder is not a file
}

}  // namespace

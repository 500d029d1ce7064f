/*
 * Checks that two program folders get separate paths and that one holds writable, non-empty
 * databases and a REPORTS folder.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "support/TestEnv.h"

using vuk::test::ProgramDir;

TEST(ProgramDir, LaysOutAFreshProgramFolder)
{
    // Both live at once, so a shared path would show.
    ProgramDir a;
    ProgramDir b;
    EXPECT_NE(a.path(), b.path());
    for (const char* rel : {"CHUAN.FDB", "DATA/VUK.FDB", "DATA/NAM.FDB", "DATA/BKHIS.FDB"}) {
        QFileInfo fi(a.file(rel));
        EXPECT_TRUE(fi.isFile() && fi.isWritable() && fi.size() > 0) << rel;
    }
    EXPECT_TRUE(QFileInfo(a.file("REPORTS")).isDir());
}

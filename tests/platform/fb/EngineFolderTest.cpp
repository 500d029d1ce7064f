// The embedded engine's settings come from the program's own engine folder: with it a sort of about
// 100 MB stays in memory, with the engine's defaults (64 MB) it goes to a sort file. Each case runs
// in a process of its own, since the engine reads its settings once a process.
#include <dirent.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "support/ChildProcess.h"
#include "support/TestEnv.h"

namespace {

// Whether the process holds a sort file open now.
bool sortFileOpen()
{
    bool open = false;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            char link[512];
            const ssize_t n =
                readlink((std::string("/proc/self/fd/") + e->d_name).c_str(), link, sizeof link - 1);
            if (n > 0 && std::string_view(link, n).find("fb_sort_") != std::string_view::npos) open = true;
        }
        closedir(d);
    }
    return open;
}

TEST(EngineFolder, TheProgramsFolderGivesTheSortsTheirMemory)
{
    if (qEnvironmentVariableIsSet("FIREBIRD")) GTEST_SKIP() << "FIREBIRD names an engine folder already";
    for (const bool programFolder : {true, false}) {
        SCOPED_TRACE(programFolder ? "the program's engine folder" : "the engine's defaults");
        const auto result = vuk::test::runInChild([&]() -> QString {
            if (programFolder && !fb::useEngineFolder(vuk::test::builtBinDir() + "/firebird"))
                return "the program's engine folder was not taken";
            QTemporaryDir dir;
            fb::Connection c;
            c.setUser("SYSDBA");
            c.createDatabase(dir.path() + "/S.FDB");
            // rows of 8 KB in the sort, whatever their text: 12,000 of them make about 100 MB
            c.execute("CREATE TABLE T (ID INTEGER, S VARCHAR(8000) CHARACTER SET NONE)");
            c.execute(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 12000) DO BEGIN "
                "INSERT INTO T VALUES (:I, MOD(:I * 7919, 1000003)); I = I + 1; END END");
            std::atomic<bool> done{false}, spilled{false};
            std::thread watch([&] {
                while (!done) {
                    if (sortFileOpen()) spilled = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
            int rows = 0;
            {
                fb::Statement st(c, "SELECT ID, S FROM T ORDER BY S, ID");
                st.execute();
                while (st.fetch()) ++rows;
            }
            done = true;
            watch.join();
            c.close();
            if (rows != 12000) return QString("%1 rows sorted").arg(rows);
            if (spilled == programFolder)
                return programFolder ? "the sort went to a file" : "the sort stayed in memory";
            return QString();
        });
        EXPECT_EQ(result, vuk::test::ChildResult::Passed);
    }
}

}  // namespace

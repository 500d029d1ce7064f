/*
 * Builds, fills and compares the databases of the administration tests. A Program starts a data
 * module on its own folder, fillJournal writes known vouchers through a connection, and two dumps
 * taken before and after an operation can be compared with ==. The child runner and the second
 * start serve tests that kill a run and then look at what the next start reports. The message log
 * and the environment are shared by the whole process, so the helpers clear or unset them around
 * each start.
 */
#include "AdminFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "admin/AdminHooks.h"
#include "controls/Qzutility.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Decimal.h"
#include "platform/fb/Statement.h"

namespace admintest {

QMap<QString, QStringList> dumpDatabase(fb::Connection& c)
{
    QStringList tables;
    {
        // Leaves persistent user tables only: system tables, views, and external, virtual and
        // temporary tables are filtered out. COALESCE counts a NULL flag or type as 0, so such
        // tables stay in.
        fb::Statement st(
            c,
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
            "AND RDB$VIEW_BLR IS NULL AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1");
        // the statistics' bookkeeping, rewritten by the refresh whenever the program opens the
        // database, is no data a backup or a restore keeps
        st.execute();
        while (st.fetch())
            if (st.value(0).toString() != QLatin1String("JOURNAL_STATS")) tables << st.value(0).toString();
    }
    QMap<QString, QStringList> out;
    for (const QString& t : tables) {
        fb::Statement st(c, "SELECT * FROM \"" + t + "\"");
        st.execute();
        QStringList rows;
        while (st.fetch()) {
            QStringList cells;
            for (int i = 0; i < static_cast<int>(st.columns().size()); ++i) {
                const fb::Value v = st.value(i);
                // The marker keeps a NULL apart from an empty text, which would otherwise give the
                // same cell.
                cells << (v.isNull() ? QStringLiteral("<NULL>") : v.toString());
            }
            rows << cells.join(u'|');
        }
        // The SELECT has no ORDER BY, so the server may return the rows of two equal copies in
        // different orders. Sorting removes that difference; duplicate rows stay and count.
        rows.sort();
        out[t] = rows;
    }
    return out;
}

QMap<QString, QStringList> dumpDatabase(const QString& host, const QString& path, const QString& password)
{
    fb::Connection c;
    c.setHost(host);
    c.setUser("SYSDBA");
    c.setPassword(password);
    c.setDatabase(path);
    c.open();
    return dumpDatabase(c);
}

void fillJournal(fb::Connection& c)
{
    long long id = 1000;
    for (int nam : {2024, 2025}) {
        c.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, 'M_TEN_CQ2', :V)",
                  {{"N", nam}, {"V", QString::fromUtf8("Trường Tiểu học Hòa Bình")}});
        for (int v = 1; v <= 3; ++v) {
            const long long h = ++id;
            // Voucher 2 of each year has a NULL ONG_BA, and LASTEDIT carries 120 milliseconds, so
            // a copy that loses NULLs or fractions of a second can show up in a comparison.
            c.execute(
                "INSERT INTO CTKT_H (STT_REC, NAM, SO_CT, NGAY_CT, DIEN_GIAI, ONG_BA, LASTEDIT) "
                "VALUES (:ID, :N, :SO, :NGAY, :DG, :OB, :TS)",
                {{"ID", h},
                 {"N", nam},
                 {"SO", QString("PC%1").arg(v)},
                 {"NGAY", QDate(nam, v, 15)},
                 {"DG", QString::fromUtf8("Chi mua văn phòng phẩm quý %1 – đợt ‘%2’").arg(v).arg(nam)},
                 {"OB", v == 2 ? fb::Value() : fb::Value(QString::fromUtf8("Nguyễn Thị Ánh"))},
                 {"TS", QDateTime(QDate(nam, v, 15), QTime(8, 30, 15, 120))}});
            for (int l = 1; l <= 2; ++l)
                c.execute(
                    "INSERT INTO CTKT_D (NAM, STT_REC, STT_REC0, TIEN, SL, TIEN_NT) VALUES (:N, :H, :L, :T, "
                    ":SL, :NT)",
                    {{"N", nam},
                     {"H", h},
                     {"L", ++id},
                     {"T", fb::Decimal::fromString(l == 1 ? QStringLiteral("1234567890123.45")
                                                          : QStringLiteral("-0.05"))},
                     {"SL", fb::Decimal::fromString(QStringLiteral("2.5"))},
                     {"NT",
                      l == 2 ? fb::Value() : fb::Value(fb::Decimal::fromString(QStringLiteral("12.30")))}});
        }
    }
}

// A file that cannot be opened gives the same empty result as an empty file, so check for
// non-empty bytes before comparing two files.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists hidden entries and subfolders too, without descending into them: an empty list means the
// folder holds nothing of these kinds.
QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

Program::Program(const QString& serverHost)
{
    // The server file has to be in the folder before the data module is made and started on it.
    if (!serverHost.isEmpty())
        dir.writeFile("server.txt",
                      ("SERVERIP:" + serverHost + "\r\nSERVERPATH:" + dir.path() + "/DATA\r\n").toUtf8());
    dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
    installAdminHooks(*dm, nullptr, 0);
    // Cleared just before the start, so that the text kept in started comes from this start alone.
    QzMessageLog::instance().clear();
    if (!dm->DataModuleCreate()) started = QzMessageLog::instance().messages().join("\n");
    dm->M_Tmp = dir.file("tmp/");
    QDir().mkpath(dm->M_Tmp);
}

int runInChild(const std::function<void()>& work)
{
    // After the fork, _exit ends the child without running the exit handlers and static
    // destructors it inherited from the test process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by SIGKILL gives 9, one whose work returned gives -3; the sign tells the two
    // endings apart.
    return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

QStringList startAgain(const QString& folder, bool* started)
{
    qputenv("TMPDIR", QFile::encodeName(folder + "/tmp"));
    QzMessageLog::instance().clear();
    {
        // The inner block destroys the data module while TMPDIR still points into the folder, and
        // before the messages are collected.
        TVukDMDFORM dm(folder + "/");
        installAdminHooks(dm, nullptr, 0);
        const bool ok = dm.DataModuleCreate();
        if (started) *started = ok;
    }
    qunsetenv("TMPDIR");
    return QzMessageLog::instance().messages();
}

std::unique_ptr<Program> serverProgram()
{
    // The passwords are set only while the Program is constructed, since its constructor does the
    // start. Unsetting them keeps them from later starts in the same process.
    qputenv("VUK_DBA_PASSWORD", vuk::test::serverDbaPassword().toUtf8());
    qputenv("VUK_USER_PASSWORD", "user-pw-for-test");
    auto p = std::make_unique<Program>(vuk::test::serverHost());
    qunsetenv("VUK_DBA_PASSWORD");
    qunsetenv("VUK_USER_PASSWORD");
    return p;
}

}  // namespace admintest

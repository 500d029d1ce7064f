#pragma once
// FullBackup: the full backup and restore of the accounting database "VUK.FDB".
//
// A backup is Firebird's own backup ("VUK.FBK", made by the service manager without garbage
// collection) packed alone into "VUKBK.ZIP" in the folder the user chose. It counts as done only when
// this run's archive was written and read back; only then does it replace an older "VUKBK.ZIP".
//
// A restore never writes over the working database before its replacement is known good: the
// backup is restored into a new file beside it, which is opened and checked (it holds SYSVAR and
// DMTK, every table reads to its end, and it carries no database trigger), and its code is made the
// program's own: procedures, functions, triggers and views that differ from the program's standard
// database take its text, those the standard lacks are dropped (no data is). Embedded, the files are
// then swapped so that VUK.FDB names the old or the new database at every moment, and the old one
// goes only once the new one opens. On a server, where files cannot be renamed, the working database is
// first backed up to this machine and restored from that copy when the replacement fails; the
// replacement is made from a backup of the checked database, and then gets the server rights again
// (grantRights).
//
// The backup file lives in a private temporary folder and is gone when the job ends. The job reports
// through AdminLog; no widget is involved.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>

class AdminLog;
namespace fb {
class Connection;
}

struct FullBackupTarget {
    QString host;    // empty = embedded
    QString folder;  // the database folder as the engine sees it, trailing "/"
    QString user = QStringLiteral("SYSDBA");
    QString password;  // handed to Firebird only
    QString tempRoot;  // where the private temporary folder is made, trailing "/"
    // The program's standard database (the program folder's CHUAN.FDB), opened on this machine: the
    // code a restored database keeps.
    QString standard;
    // The program's main connection: closed for the job, reopened at its end (true when open).
    std::function<void()> closeMain;
    std::function<bool()> openMain;
    // Server: gives the role and the logins their rights in the database just restored (throws).
    std::function<void()> grantRights;
    // Called during long work so that the window keeps painting.
    std::function<void()> pump;
    // Told each step of the embedded swap as it is done ("aside", "swapped"): where a crash may
    // fall, for the tests.
    std::function<void(const QString& step)> step;
};

class FullBackup {
public:
    FullBackup(const FullBackupTarget& target, AdminLog& log) : t_(target), log_(log) {}

    // Writes archiveFolder + "VUKBK.ZIP"; true when this run's archive was written and read back.
    bool backup(const QString& archiveFolder);
    // Restores from the "VUKBK.ZIP" of archiveFolder (its name's case ignored); true when the
    // restored database is the working one and the main connection is open again. On false the
    // working database is as it was and errorText() says why.
    bool restore(const QString& archiveFolder);

    const QString& errorText() const { return error_; }
    // After a restore: what of the backup's code was not the program's, replaced or dropped, for the
    // closing message; empty when its code was the program's own.
    QString noteText() const;

    // The text shown when others still use the database (server mode).
    static QString othersAttachedText(int others);

private:
    bool fail(const QString& why);
    void pumpSometimes();
    bool reopen();
    int otherAttachments();
    void openRestored(fb::Connection& c, const QString& database);
    void checkRestored(const QString& database);
    void useProgramCode(const QString& database);
    bool swapEmbedded(const QString& restored);
    bool replaceOnServer(const QString& fbk, const QString& checkedDb, const QString& tempFolder);
    void dropDatabase(const QString& database);

    FullBackupTarget t_;
    AdminLog& log_;
    QString error_;
    QStringList replaced_, dropped_;
    QElapsedTimer pumpClock_;
};

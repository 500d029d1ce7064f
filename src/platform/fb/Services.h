#pragma once
// fb::Services: backup and restore in Firebird's own backup format (what gbak writes), through the
// service manager: in this process for embedded use (empty host), or on the server of host over TCP.
// The service's verbose output arrives line by line through the progress callback.
//
// backupToLocal / restoreFromLocal work with a backup file on this machine whatever the mode: on a
// server the backup travels over the service connection (the service's "stdout" and "stdin").
#include <QString>
#include <functional>

class QFile;

namespace fb {

struct BackupOptions {
    bool noGarbageCollect = false;  // leave old record versions alone (faster, reads only)
    bool ignoreLimbo = false;       // back up past transactions stuck in limbo
};

class Services {
public:
    using Progress = std::function<void(const QString& line)>;

    // host: empty = embedded; "127.0.0.1" or "127.0.0.1/3050" = that server. The password is only
    // handed to Firebird.
    Services(const QString& host, const QString& user, const QString& password);

    using BackupOptions = fb::BackupOptions;

    // Writes a backup of database (a path as the server sees it) to backupFile (on the server).
    void backup(const QString& database, const QString& backupFile, const Progress& progress = {},
                const BackupOptions& options = {});
    // Writes a backup of database to localFile on this machine. A failed write removes nothing but
    // throws (the caller owns the file).
    void backupToLocal(const QString& database, const QString& localFile, const Progress& progress = {},
                       const BackupOptions& options = {});
    // Restores the backup localFile (on this machine) into database, as restore() does.
    void restoreFromLocal(const QString& localFile, const QString& database, bool replace = false,
                          const Progress& progress = {}, int pageSize = 0);
    // Restores backupFile into database; replace = overwrite an existing file (else it must not
    // exist). pageSize 0 keeps the size of the backup.
    void restore(const QString& backupFile, const QString& database, bool replace = false,
                 const Progress& progress = {}, int pageSize = 0);

    // Deletes the database file (a path as the server sees it); it must not be in use.
    void dropDatabase(const QString& database);

    // Turns synchronous page writes of database on or off (no other attachment may be open).
    void setForcedWrites(const QString& database, bool on);
    // Writes the page cache every later attachment of database gets (in pages) into its header;
    // it takes effect when the database is next opened by a first attachment.
    void setPageBuffers(const QString& database, int pages);

private:
    // What runService does with the service's data channel besides its output lines.
    struct Stream {
        QFile* out;  // backup arriving on the service's stdout
        QFile* in;   // backup the service reads from its stdin
    };
    void runService(const class QByteArray& startSpb, const Progress& progress, const QString& what)
    {
        runService(startSpb, progress, what, Stream{nullptr, nullptr});
    }
    void runService(const class QByteArray& startSpb, const Progress& progress, const QString& what,
                    const Stream& stream);

    QString host_, user_, password_;
};

}  // namespace fb

#pragma once
// fb::Services: backup and restore in Firebird's own backup format (what gbak writes), through the
// service manager: in this process for embedded use (empty host), or on the server of host over TCP.
// The service's verbose output arrives line by line through the progress callback.
#include <QString>
#include <functional>

namespace fb {

class Services {
public:
    using Progress = std::function<void(const QString& line)>;

    // host: empty = embedded; "127.0.0.1" or "127.0.0.1/3050" = that server. The password is only
    // handed to Firebird.
    Services(const QString& host, const QString& user, const QString& password);

    // Writes a backup of database (a path as the server sees it) to backupFile.
    void backup(const QString& database, const QString& backupFile, const Progress& progress = {});
    // Restores backupFile into database; replace = overwrite an existing file (else it must not
    // exist). pageSize 0 keeps the size of the backup.
    void restore(const QString& backupFile, const QString& database, bool replace = false,
                 const Progress& progress = {}, int pageSize = 0);

private:
    void runService(const class QByteArray& startSpb, const Progress& progress, const QString& what);

    QString host_, user_, password_;
};

}  // namespace fb

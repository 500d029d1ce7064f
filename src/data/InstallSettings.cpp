#include "data/InstallSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

// Opens the file without following a link and checks what was opened (not the name, which could be
// swapped between a check and the open). Returns the descriptor, or -1 with `problem` set; -1 with
// `problem` empty when there is no file. The open never waits: a FIFO or a device under the name is
// opened without blocking and then refused by its type.
int openPrivate(const QString& path, QString& problem)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return -1;
        if (err == ELOOP)
            problem = QStringLiteral("File %1 không được dùng vì nó là một liên kết (symlink)").arg(path);
        else
            problem = QStringLiteral("Không mở được file %1: %2")
                          .arg(path, QString::fromLocal8Bit(std::strerror(err)));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("Không đọc được thông tin của file %1").arg(path);
    else if (!S_ISREG(st.st_mode))
        problem = QStringLiteral("File %1 không được dùng vì nó không phải là một file thường").arg(path);
    else if (st.st_uid != ::geteuid())
        problem = QStringLiteral("File %1 không được dùng vì nó thuộc về người sử dụng khác").arg(path);
    else if ((st.st_mode & 077) != 0)
        problem = QStringLiteral(
                      "File %1 không được dùng vì người khác có thể đọc được "
                      "(chỉ chủ file được có quyền: chmod 600)")
                      .arg(path);
    if (!problem.isEmpty()) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

struct TakenSecrets {
    bool taken = false;
    std::optional<QString> dba, user;
};

TakenSecrets& taken()
{
    static TakenSecrets t;
    return t;
}

std::optional<QString> secret(const char* name, const std::optional<QString>& takenValue)
{
    if (taken().taken) return takenValue;
    if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name);
    return std::nullopt;
}

}  // namespace

void InstallSettings::takeSecretsFromEnvironment()
{
    TakenSecrets& t = taken();
    if (qEnvironmentVariableIsSet("VUK_DBA_PASSWORD")) t.dba = qEnvironmentVariable("VUK_DBA_PASSWORD");
    if (qEnvironmentVariableIsSet("VUK_USER_PASSWORD")) t.user = qEnvironmentVariable("VUK_USER_PASSWORD");
    t.taken = true;
    for (const char* name : {"VUK_DBA_PASSWORD", "VUK_USER_PASSWORD", "VUK_ADMIN_PASSWORD"}) qunsetenv(name);
}

InstallSettings InstallSettings::load(const QString& appPath)
{
    InstallSettings s;
    s.backupC = QDir::homePath();
    const QString path = appPath + QStringLiteral("vuk.settings");
    const int fd = openPrivate(path, s.problem);
    if (fd >= 0) {
        QFile f;
        if (f.open(fd, QIODevice::ReadOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                const int eq = line.indexOf('=');
                if (eq <= 0) continue;
                const QString key = line.left(eq).trimmed();
                const QString value = line.mid(eq + 1).trimmed();
                if (key == QLatin1String("DBA_PASSWORD"))
                    s.dbaPassword = value;
                else if (key == QLatin1String("USER_PASSWORD"))
                    s.userPassword = value;
                else if (key == QLatin1String("BACKUP_C"))
                    s.backupC = value;
                else if (key == QLatin1String("BACKUP_D"))
                    s.backupD = value;
                else if (key == QLatin1String("BACKUP_E"))
                    s.backupE = value;
            }
        } else {
            ::close(fd);
            s.problem = QStringLiteral("Không đọc được file %1").arg(path);
        }
    }
    // The environment wins over the file, so a test or a service can supply its own.
    if (auto v = secret("VUK_DBA_PASSWORD", taken().dba)) s.dbaPassword = *v;
    if (auto v = secret("VUK_USER_PASSWORD", taken().user)) s.userPassword = *v;
    return s;
}

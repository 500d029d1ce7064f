#include "data/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

InstallSettings InstallSettings::load(const QString& appPath)
{
    InstallSettings s;
    s.backupC = QDir::homePath();
    const QString path = appPath + QStringLiteral("vuk.settings");
    QFile f(path);
    if (f.exists()) {
        struct stat st {};
        const QByteArray native = QFile::encodeName(path);
        if (::stat(native.constData(), &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
            s.problem = QStringLiteral("File vuk.settings không được dùng vì người khác có thể đọc được");
        } else if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&f);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                const int eq = line.indexOf('=');
                if (eq <= 0) continue;
                const QString key = line.left(eq).trimmed();
                const QString value = line.mid(eq + 1).trimmed();
                if (key == QLatin1String("DBA_PASSWORD")) s.dbaPassword = value;
                else if (key == QLatin1String("USER_PASSWORD")) s.userPassword = value;
                else if (key == QLatin1String("BACKUP_C")) s.backupC = value;
                else if (key == QLatin1String("BACKUP_D")) s.backupD = value;
                else if (key == QLatin1String("BACKUP_E")) s.backupE = value;
            }
        }
    }
    // The environment wins over the file, so a test or a service can supply its own.
    if (qEnvironmentVariableIsSet("VUK_DBA_PASSWORD")) s.dbaPassword = qEnvironmentVariable("VUK_DBA_PASSWORD");
    if (qEnvironmentVariableIsSet("VUK_USER_PASSWORD"))
        s.userPassword = qEnvironmentVariable("VUK_USER_PASSWORD");
    return s;
}

/*
 * Turns the optional server.txt into a server name and a folder, or supplies the embedded defaults
 * when the file does not exist. A file that exists but cannot be opened gives nothing instead of
 * falling back to embedded mode, so a broken server setup does not silently switch to local data.
 */
#include "data/ServerSettings.h"

#include <QFile>
#include <QTextStream>

QString withTrailingSeparator(const QString& folder)
{
    const QString f = folder.trimmed();
    if (f.isEmpty() || f.endsWith('/') || f.endsWith('\\')) return f;
    return f + '/';
}

std::optional<ServerSettings> parseServerTxt(const QStringList& lines)
{
    static const QString kIp = QStringLiteral("SERVERIP:");
    static const QString kPath = QStringLiteral("SERVERPATH:");
    QString ip, path;
    for (const QString& line : lines) {
        // The value is what follows the marker; files put the marker at the start of the line.
        if (int at = line.indexOf(kIp); at >= 0) ip = line.mid(at + kIp.size());
        if (int at = line.indexOf(kPath); at >= 0) path = line.mid(at + kPath.size());
    }
    // Blanks alone count as empty. With "SERVERPATH: /srv/vuk" the blank after the marker is
    // trimmed and the folder becomes "/srv/vuk/".
    if (ip.trimmed().isEmpty() || path.trimmed().isEmpty()) return std::nullopt;
    ServerSettings s;
    s.localhost = false;
    s.serverip = ip.trimmed();
    s.serverpath = withTrailingSeparator(path);
    return s;
}

std::optional<ServerSettings> readServerSettings(const QString& appPath)
{
    QFile f(appPath + QStringLiteral("server.txt"));
    if (!f.exists()) {
        ServerSettings s;
        s.localhost = true;
        s.serverip = QStringLiteral("localhost");
        s.serverpath = withTrailingSeparator(appPath + QStringLiteral("DATA/"));
        return s;
    }
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd()) lines << in.readLine();
    return parseServerTxt(lines);
}

#pragma once
// Where the databases are: the optional "server.txt" beside the program names a Firebird server and
// its database folder; without it the program works on the embedded engine with DATA/ beside it.
#include <QString>
#include <QStringList>
#include <optional>

struct ServerSettings {
    bool localhost = true;  // embedded mode
    QString serverip;       // server name (may carry "/port"), "localhost" in embedded mode
    QString serverpath;     // database folder with a trailing separator
};

// Reads the lines of "server.txt" (a line containing "SERVERIP:" names the server, "SERVERPATH:" the
// folder; the last of each wins). Returns nothing when the server name or the folder is empty.
std::optional<ServerSettings> parseServerTxt(const QStringList& lines);

// The whole rule: "server.txt" in appPath decides; without it, embedded mode on appPath + "DATA/".
// Returns nothing when the file exists but does not name both a server and a folder.
std::optional<ServerSettings> readServerSettings(const QString& appPath);

// Adds "/" to a folder unless it is empty or already ends with a path separator.
QString withTrailingSeparator(const QString& folder);

#pragma once
// What the data module tells and mends when the program starts.
#include <QString>
#include <QStringList>
#include <exception>

// Why the accounting database did not open, named for the user: the server does not answer, it
// refuses the login, the database file is missing, or (anything else) the engine's own text.
// noPassword: the administrator password the settings give is empty (told as missing, not as wrong).
QString connectFailureText(const std::exception& error, const QString& host, const QString& database,
                           bool noPassword = false);

// Embedded start: a VUK.FDB missing beside a copy a restore set aside ("VUK.FDB.CU-*", left by a
// restore that was cut off) is put back from the newest such copy. The message to show, or empty
// when nothing was missing.
QString recoverInterruptedRestore(const QString& folder);

// The refusal of a database file from outside (`file` as the user knows it) whose code is not the
// program's: what it carries, by kind and name (the first few).
QString foreignCodeText(const QString& file, const QStringList& code);

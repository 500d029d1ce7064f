#pragma once
// fb::ScriptRunner: runs an SQL script the way isql does for our database scripts.
//
// Understood: statements ended by the terminator (";" until SET TERM changes it, e.g. SET TERM ^ ;
// ... ^ SET TERM ; ^), "--" and "/* */" comments, string literals and quoted names (a terminator in
// them does not end a statement), COMMIT / ROLLBACK [WORK], SET AUTODDL ON|OFF (ON by default: every
// DDL statement commits at once), and the isql display settings (SET NAMES, SET SQL DIALECT, SET
// ECHO, SET LIST, SET BAIL ...), which are accepted and ignored. CREATE DATABASE, CONNECT and INPUT
// are refused: the runner works on the open connection. Statements run in the runner's own
// transaction, committed at the end of the script; the first failing statement rolls back what is not
// committed and stops the script with "file.sql:12: <Firebird's message>" (the line where the
// statement starts).
#include <QString>

#include "platform/fb/Connection.h"

namespace fb {

class ScriptRunner {
public:
    explicit ScriptRunner(Connection& connection) : connection_(connection) {}

    // fileName only names the script in error messages.
    void run(const QString& script, const QString& fileName = QStringLiteral("script"));
    // Reads the file as UTF8 and runs it under its file name.
    void runFile(const QString& path);

    // Statements executed by the last run (COMMIT and SET commands not counted).
    int statementsRun() const { return count_; }

private:
    Connection& connection_;
    int count_ = 0;
};

}  // namespace fb

#pragma once
// Helpers of the administration tests: a started data module on a fresh program folder, a small
// two-year journal, and a table-by-table dump of a database to compare copies with.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "data/VukDMDFORM.h"
#include "support/TestEnv.h"

namespace admintest {

// Every row of every user table, as sorted text lines per table (NULL written as "<NULL>").
QMap<QString, QStringList> dumpDatabase(fb::Connection& c);
QMap<QString, QStringList> dumpDatabase(const QString& host, const QString& path, const QString& password);

// Two years of vouchers with lines: Vietnamese texts, NULLs, negative and fractional amounts.
void fillJournal(fb::Connection& c);

QByteArray fileBytes(const QString& path);
QStringList filesIn(const QString& dir);

// A program folder with a started data module whose administration hooks are installed (no pause).
// serverHost empty = embedded; else the data folder is reached through that server.
struct Program {
    explicit Program(const QString& serverHost = QString());
    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
    QString started;  // messages of a failed start
};

// Runs work in a child process and waits for it: the signal that ended it, or -(exit status). The
// child must be made before this process touches the database engine, so that it starts one of its
// own; work ends the child (a kill) or returns (the child then exits with 3).
int runInChild(const std::function<void()>& work);

// A start of the program on folder after a run was killed: its temporary folder is folder + "/tmp/"
// (the child's too), so the start sees what the killed run left there. The messages of the start.
QStringList startAgain(const QString& folder, bool* started = nullptr);

// A Program whose data folder is reached through the test server (its passwords from the environment).
std::unique_ptr<Program> serverProgram();

}  // namespace admintest

#pragma once
// OneYearBackup: one year of the books moved out of the accounting database and back in.
//
// backup() copies every year-bound table's rows of the year (tables with a column NAM, less the
// work and import tables) into a new database "VUK9" + year + ".FDB" made in a private temporary
// folder, all read in one snapshot, and packs it as the only entry of "VUK9" + year + ".ZIP" in the
// chosen folder. A table that fails stops the run: no archive is written and an older one stays.
//
// restore() reads such an archive back in one transaction of the accounting database: every table
// of the extract must exist there, the year's rows are deleted children first and inserted parents
// first (by the foreign keys), so no constraint is ever taken off; any error rolls everything back.
// Keys are kept unless one clashes with a key of another year; then every key value (columns of the
// domain DM_ID) of the extract moves up by one offset above G_ID, keeping lines with their vouchers.
// G_ID ends above every restored key. The extract is opened with its database triggers off, and one
// that carries any code of its own is refused before a row is read.
#include <QString>
#include <QStringList>

#include "admin/FullBackup.h"

class AdminLog;

class OneYearBackup {
public:
    OneYearBackup(const FullBackupTarget& target, AdminLog& log) : t_(target), log_(log) {}

    static QString archiveName(int year) { return QStringLiteral("VUK9%1.ZIP").arg(year); }
    static QString extractName(int year) { return QStringLiteral("VUK9%1.FDB").arg(year); }
    // The refusal of an extract that carries triggers, procedures or functions.
    static QString codeRefusedText(int year);
    // The refusal of an extract that does not open or read through.
    static QString damagedText(int year);

    // Writes folder + archiveName(year); true when it was written and read back.
    bool backup(const QString& folder, int year);
    // Reads folder's archiveName(year) (its case ignored) into the accounting database.
    bool restore(const QString& folder, int year);

    const QString& errorText() const { return error_; }
    // The tables the last run copied, in the order they were written.
    const QStringList& tables() const { return tables_; }
    // The offset the last restore added to the extract's keys (0: kept).
    long long keyShift() const { return shift_; }

private:
    bool fail(const QString& why);
    void pump() const
    {
        if (t_.pump) t_.pump();
    }

    FullBackupTarget t_;
    AdminLog& log_;
    QString error_;
    QStringList tables_;
    long long shift_ = 0;
};

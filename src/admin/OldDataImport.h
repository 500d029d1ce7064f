#pragma once
// OldDataImport: takes one year over from the older dBASE program.
//
// The year's tables live in folder + "data/" + year + "/" (names of folders and files in any case);
// "cdtk.dbf" marks a year folder with data. Every table present is checked before anything is
// touched; a corrupt or foreign file (not dBASE, wrong lengths, a binary field kind, no key field)
// is refused by name. Then one transaction of the accounting database empties the IMP_* staging
// tables, copies every file into its staging table (texts converted from TCVN3, cut to the column
// they end in, each cut counted), deletes the year's vouchers, estimates and opening balances
// (PDELALLNAM), runs the import procedures and commits. Any error rolls it all back: the database
// is as it was and errorText() names the file and record that stopped it.
//
// The import refuses to run while other users are attached, and for a year not created yet.
// Before it runs, the foreign keys of the database are written as statements to
// tempRoot + "ALTERCONS2.SQL" (written, not run).
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "admin/FullBackup.h"

class AdminLog;

class OldDataImport {
public:
    OldDataImport(const FullBackupTarget& target, AdminLog& log) : t_(target), log_(log) {}

    struct FileReport {
        QString file;        // as found on disk
        QString staging;     // IMP_ table
        qint64 read = 0;     // records in the file
        qint64 deleted = 0;  // marked deleted, skipped
        qint64 blank = 0;    // every field blank, skipped
        qint64 staged = 0;
        qint64 cut = 0;        // texts longer than their column, cut
        QStringList notTaken;  // fields with no column of that name
    };

    // True when the year was imported and committed.
    bool run(const QString& folder, int year);

    const QString& errorText() const { return error_; }
    const std::vector<FileReport>& files() const { return files_; }
    // Rows of the year in each table the import fills, after the import.
    const std::vector<std::pair<QString, long long>>& tableRows() const { return tableRows_; }
    // Staged rows no procedure took (parameters the year does not have).
    const QStringList& notMoved() const { return notMoved_; }

    // The report lines of the last run, as the window shows them.
    QStringList report() const;

private:
    bool fail(const QString& why);

    FullBackupTarget t_;
    AdminLog& log_;
    QString error_;
    std::vector<FileReport> files_;
    std::vector<std::pair<QString, long long>> tableRows_;
    QStringList notMoved_;
};

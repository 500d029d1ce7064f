#pragma once
// Brings the installed working database (VUK.FDB) up to the program's standard database (CHUAN.FDB
// beside the program) when the program starts. Both carry a structure version (the generator
// G_STRUCTURE_VERSION, written when the standard database is built). When the working one is older
// and no one else is attached, a backup is taken, StructureSync replaces procedures and triggers and
// adds and widens objects, the one-time steps not yet recorded in STRUCTURE_STEPS run in order (those
// that ready rows for a new key before StructureSync), and the version is written last. A failure puts the
// backup back, so the database stays as it was.
#include <QString>
#include <functional>
#include <vector>

namespace fb {
class Connection;
class Services;
}  // namespace fb

// A one-time step, for what StructureSync cannot do (an index dropped for speed). Numbers are
// never reused; a step must also be harmless on a database whose structure already lacks what it
// removes (one made from a newer standard), since it runs wherever its number is not recorded.
struct StructureUpgradeStep {
    int number;
    QString what;  // for the message when it fails
    std::function<void(fb::Connection& working)> run;
    // for what only the service manager writes (the header), on the working database's path
    std::function<void(fb::Services& server, const QString& database)> service = {};
    // runs before the standard's structure is applied, to ready the rows for a key it adds; it is
    // recorded with the others afterwards
    bool beforeSync = false;
};

// The page cache of the working and standard databases, in pages, kept in their headers (the standard
// ones are built with it, scripts/build-db.sh). Embedded, the cache lives in the program's memory. On a
// year of 1,000,000 lines the book of the busiest account took 7.9-8.6 s with the engine's default of
// 2,048 pages (every voucher read again through the system for each line), 5.3-5.5 s with 8,192 or
// 16,384 and 4.1 s with 32,768, which holds 250-360 MB of the program and made the first pass after a
// year was unlocked slower (bench/CacheBench.cpp, bench/BooksBench.cpp).
constexpr int kPageBuffers = 8192;
// What step 2 wrote, before step 3 set kPageBuffers.
constexpr int kYearPageBuffers = 32768;

// The program's steps, in order (StructureUpgradeSteps.cpp).
const std::vector<StructureUpgradeStep>& structureUpgradeSteps();
// Helpers for steps.
void dropIndexIfExists(fb::Connection& working, const QString& index);
// Gives every 64-bit decimal column of the table with fewer decimals NUMERIC(18, decimals), keeping
// its rows (StructureSync::moveColumns); a table that has them all already is left as it is.
void widenDecimals(fb::Connection& working, const QString& table, int decimals);

// The structure version of a database; 0 when it has none.
long long structureVersion(fb::Connection& c);

class StructureUpgrade {
public:
    struct Target {
        QString standard;  // the program's CHUAN.FDB, opened on this machine
        QString host;      // of the working database; empty = embedded
        QString folder;    // of the working database, trailing separator
        QString user = QStringLiteral("SYSDBA");
        QString password;
    };
    enum class Outcome { Current, Upgraded, OthersAttached, Failed };

    explicit StructureUpgrade(Target target,
                              std::vector<StructureUpgradeStep> steps = structureUpgradeSteps());

    // Never throws; message() says what happened when the outcome is not Current or Upgraded.
    Outcome run();
    const QString& message() const { return message_; }
    // The backup taken before the upgrade (a file beside the working database, or on the server).
    const QString& backupFile() const { return backup_; }
    // Told true when an upgrade starts (after the checks) and false when it ends.
    std::function<void(bool running)> busy;

private:
    void openWorking(fb::Connection& c) const;
    void takeBackup(long long version);
    void putBackupBack();
    void upgrade(fb::Connection& standard, long long version);

    Target t_;
    std::vector<StructureUpgradeStep> steps_;
    QString message_, backup_;
};

/*
 * Upgrades the working database between a backup and, on failure, its restore. run() compares the
 * two structure versions, refuses while others are attached, closes its own connection, takes the
 * backup and hands over to upgrade(), which opens a connection of its own; a failure there leads
 * to putBackupBack(). takeBackup() sets backup_ and putBackupBack() reads it, so they must run in
 * that order. Inside upgrade() the order is early steps, sync, remaining steps with their records,
 * then the version, which decides at the next start whether work is left.
 */
#include "admin/StructureUpgrade.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "admin/AdminError.h"
#include "admin/FullBackup.h"
#include "admin/StructureSync.h"
#include "data/JournalStatistics.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"

namespace {

const QString kMainDb = QStringLiteral("VUK.FDB");

// A failure of one part of the upgrade, with what was being done.
struct UpgradeFailure {
    // Not a std::exception, so run() needs a catch of its own for it. The text already names the
    // step or the failed statement.
    QString text;
};

}  // namespace

void dropIndexIfExists(fb::Connection& working, const QString& index)
{
    // The engine stores unquoted names in upper case, so the lookup and the DROP both use that
    // form. Without the lookup a missing index would make the DROP fail.
    const auto row = working.selectOne(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N"),
                                       {{QStringLiteral("N"), fb::Value(index.toUpper())}});
    // the name is the step's own constant, checked against the catalogue above
    if (row) working.execute(QStringLiteral("DROP INDEX ") + index.toUpper());
}

void widenDecimals(fb::Connection& working, const QString& table, int decimals)
{
    QStringList columns;
    // The catalogue keeps decimals as a negative scale, so fewer decimals means a larger number:
    // with decimals = 4 the bound is -4, a NUMERIC(18,2) column (-2) is taken, one at -4 is not,
    // and whole numbers (0) are left out. The table name is compared as given, so it must be
    // written as the catalogue has it.
    fb::Statement st(
        working,
        QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T "
                       "AND F.RDB$FIELD_TYPE = 16 AND F.RDB$FIELD_SCALE < 0 AND "
                       "F.RDB$FIELD_SCALE > :S AND F.RDB$COMPUTED_BLR IS NULL "
                       "ORDER BY RF.RDB$FIELD_POSITION"));
    st.setParams({{QStringLiteral("T"), fb::Value(table)}, {QStringLiteral("S"), fb::Value(-decimals)}});
    st.execute();
    while (st.fetch()) columns << st.value(0).toString();
    StructureSync::moveColumns(working, table, columns, QStringLiteral("NUMERIC(18,%1)").arg(decimals));
}

long long structureVersion(fb::Connection& c)
{
    // A query naming a missing generator would fail, so the catalogue is asked first.
    if (!c.objectExists(QStringLiteral("G_STRUCTURE_VERSION"))) return 0;
    // GEN_ID with a step of 0 reads the generator without moving it.
    const auto row = c.selectOne(QStringLiteral("SELECT GEN_ID(G_STRUCTURE_VERSION, 0) FROM RDB$DATABASE"));
    return row ? row->value(0).toInt64() : 0;
}

StructureUpgrade::StructureUpgrade(Target target, std::vector<StructureUpgradeStep> steps)
    : t_(std::move(target)), steps_(std::move(steps))
{
}

void StructureUpgrade::openWorking(fb::Connection& c) const
{
    c.setHost(t_.host);
    c.setUser(t_.user);
    c.setPassword(t_.password);
    c.setCharset(QStringLiteral("UTF8"));
    c.setDatabase(t_.folder + kMainDb);
    c.open();
}

StructureUpgrade::Outcome StructureUpgrade::run()
{
    message_.clear();
    long long want = 0;
    fb::Connection standard;
    fb::Connection working;
    try {
        // a database that does not open is left to the program's own connect and its message
        if (!QFileInfo::exists(t_.standard)) return Outcome::Current;
        standard.setUser(t_.user);
        standard.setPassword(t_.password);
        standard.setCharset(QStringLiteral("UTF8"));
        standard.setDatabase(t_.standard);
        standard.open();
        want = structureVersion(standard);
        openWorking(working);
    } catch (const fb::Error&) {
        return Outcome::Current;
    }
    // For failures before upgrade() is entered. It ends the busy state itself, because endBusy
    // below does not exist yet.
    const auto notStarted = [&](const QString& why) {
        if (busy) busy(false);
        message_ = QStringLiteral("Không nâng cấp được cấu trúc cơ sở dữ liệu: ") + why;
        return Outcome::Failed;
    };
    try {
        // A standard without a version gives want = 0, which a working database without one meets
        // too, so nothing is upgraded then.
        if (structureVersion(working) >= want) return Outcome::Current;
        // This connection and the engine's own system attachments are not counted. The standard is
        // a separate database, so the connection to it does not show up here either.
        const auto others = working.selectOne(QStringLiteral(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
        if (const long long n = others ? others->value(0).toInt64() : 0; n > 0) {
            message_ =
                FullBackup::othersAttachedText(static_cast<int>(n)) +
                QStringLiteral("\rCơ sở dữ liệu cần được nâng cấp cấu trúc cho phiên bản chương trình này");
            return Outcome::OthersAttached;
        }
        const long long have = structureVersion(working);
        // Closed before the backup, which for an embedded database is a plain copy of the file.
        working.close();
        if (busy) busy(true);
        takeBackup(have);
    } catch (const fb::Error& e) {
        // nothing has been changed yet
        return notStarted(e.message());
    } catch (const AdminError& e) {
        return notStarted(e.message());
    }
    // Its destructor runs as run() returns, so the busy state ends on success and on failure
    // alike, and on failure only after the attempt to put the backup back.
    struct EndBusy {
        const std::function<void(bool)>& busy;
        ~EndBusy()
        {
            if (busy) busy(false);
        }
    } endBusy{busy};
    try {
        upgrade(standard, want);
        return Outcome::Upgraded;
    } catch (const UpgradeFailure& f) {
        message_ = f.text;
    } catch (const std::exception& e) {
        message_ = QString::fromUtf8(e.what());
    }
    // The connection upgrade() worked on was destroyed as the exception left it, before the file
    // is replaced here. If the restore fails too, its error is added to the first one and the text
    // names the backup file.
    QString restored;
    try {
        putBackupBack();
        restored = QStringLiteral("\rCơ sở dữ liệu được giữ nguyên như trước khi nâng cấp");
    } catch (const std::exception& e) {
        restored = QStringLiteral("\rKhông khôi phục được bản sao lưu %1: %2")
                       .arg(backup_, QString::fromUtf8(e.what()));
    }
    message_ = QStringLiteral("Nâng cấp cấu trúc cơ sở dữ liệu không thành công: ") + message_ + restored;
    return Outcome::Failed;
}

void StructureUpgrade::takeBackup(long long version)
{
    const QString db = t_.folder + kMainDb;
    if (t_.host.isEmpty()) {
        // nobody is attached: a copy of the file is the database as it is
        backup_ = t_.folder + QStringLiteral("VUK_%1.FDB").arg(version);
        // QFile::copy does not overwrite, so the copy of an earlier attempt from the same version
        // goes first: version 7 gives VUK_7.FDB each time.
        QFile::remove(backup_);
        if (!QFile::copy(db, backup_))
            throw AdminError(QStringLiteral("không sao lưu được %1 sang %2").arg(db, backup_));
        return;
    }
    backup_ = t_.folder + QStringLiteral("VUK_%1.FBK").arg(version);
    fb::Services(t_.host, t_.user, t_.password).backup(db, backup_);
}

void StructureUpgrade::putBackupBack()
{
    const QString db = t_.folder + kMainDb;
    if (t_.host.isEmpty()) {
        // QFile::copy refuses an existing target, so the half-upgraded database has to go before
        // the backup takes its name. The backup is copied, not moved, and stays.
        if (QFile::exists(db) && !QFile::remove(db)) throw AdminError(QStringLiteral("không xóa được ") + db);
        if (!QFile::copy(backup_, db)) throw AdminError(QStringLiteral("không chép được ") + backup_);
        QFile(db).setPermissions(QFile(backup_).permissions());
        return;
    }
    fb::Services(t_.host, t_.user, t_.password).restore(backup_, db, true);
}

void StructureUpgrade::upgrade(fb::Connection& standard, long long version)
{
    fb::Connection working;
    openWorking(working);
    // STRUCTURE_STEPS may not exist until the sync has made it; the && then stops before a query
    // on a missing table, and the step counts as not recorded.
    const auto recorded = [&](const StructureUpgradeStep& step) {
        return working.objectExists(QStringLiteral("STRUCTURE_STEPS")) &&
               working
                   .selectOne(QStringLiteral("SELECT 1 FROM STRUCTURE_STEPS WHERE STEP = :S"),
                              {{QStringLiteral("S"), fb::Value(step.number)}})
                   .has_value();
    };
    // A step may have run, service or both; step 3, for one, has only service. What it throws is
    // wrapped with its number and description.
    const auto run = [&](const StructureUpgradeStep& step) {
        try {
            if (step.run) step.run(working);
            if (step.service) {
                fb::Services server(t_.host, t_.user, t_.password);
                step.service(server, t_.folder + kMainDb);
            }
        } catch (const std::exception& e) {
            throw UpgradeFailure{QStringLiteral("bước %1 (%2): %3")
                                     .arg(step.number)
                                     .arg(step.what, QString::fromUtf8(e.what()))};
        }
    };
    // The table that records steps may still be missing here, so the numbers are held in memory
    // and the later loop records them without a second run. Step 6, for example, runs here ahead
    // of steps 1 to 5 and is only recorded below.
    std::vector<int> ranEarly;
    for (const StructureUpgradeStep& step : steps_)
        if (step.beforeSync && !recorded(step)) {
            run(step);
            ranEarly.push_back(step.number);
        }
    const StructureSync::Result sync = StructureSync(standard, working).apply();
    // A failed statement stops the upgrade; differences the sync left as they were do not.
    if (!sync.errors.isEmpty()) throw UpgradeFailure{sync.errors.first()};
    // the per-date count of locked vouchers is derived: a table just created starts empty
    if (working.objectExists(QStringLiteral("PKHOADEM")))
        working.execute(QStringLiteral("EXECUTE PROCEDURE PKHOADEM"));
    for (const StructureUpgradeStep& step : steps_) {
        if (recorded(step)) continue;
        if (std::find(ranEarly.begin(), ranEarly.end(), step.number) == ranEarly.end()) run(step);
        // Reached only when the step succeeded, since a failure in it throws.
        working.execute(
            QStringLiteral("INSERT INTO STRUCTURE_STEPS (STEP, APPLIED) VALUES (:S, CURRENT_TIMESTAMP)"),
            {{QStringLiteral("S"), fb::Value(step.number)}});
    }
    // indices the sync or a step made again carry the figures of the moment they were made; the
    // refresh runs off the window's thread once the program has opened the database
    if (working.objectExists(QStringLiteral("JOURNAL_STATS"))) markJournalStatisticsStale(working);
    // last: a database that stopped before this point is upgraded again at the next start
    working.execute(QStringLiteral("SET GENERATOR G_STRUCTURE_VERSION TO ") + QString::number(version));
    working.close();
}

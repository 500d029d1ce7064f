/*
 * Saves one year of the accounting database as a small database packed in an archive, and puts
 * such a year back in place of the current one. Both directions find their tables through
 * yearTables() and move rows with TableCopier. restore() first proves the archive readable, free
 * of stored code and limited to its year; it then moves keys that collide with other years,
 * deletes the year from children to parents and inserts it from parents to children in one
 * transaction. The key generator is raised after the commit. closeMain and openMain bracket the
 * part that works on the live database.
 */
#include "admin/OneYearBackup.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "admin/AdminError.h"
#include "admin/AdminLog.h"
#include "controls/Qzutility.h"
#include "data/JournalStatistics.h"
#include "data/Leftovers.h"
#include "platform/archive/Zip.h"
#include "platform/fb/Catalog.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Error.h"
#include "platform/fb/Received.h"
#include "platform/fb/Services.h"
#include "platform/fb/Statement.h"
#include "platform/fb/TableCopier.h"
#include "platform/fb/Transaction.h"

namespace {

using fb::quotedName;

// Work, import and report tables hold nothing of a year worth keeping.
const char* const kBackupSkip[] = {
    "IBE$",  "IMP_",  "UNIDAC", "TONTTTS", "TL1",   "TL2",   "TGIAM", "TANGMOI", "TG1",     "TG2",    "DCTS1",
    "DCTS2", "CDTK_", "CTPN_",  "CTPX_",   "CTDC_", "TMOI1", "TMOI2", "TONKHO",  "KHAUHAO", "HAOMON", "TMP"};
// Shorter than the backup list, so a table such as TONKHO, should an extract hold it, is still
// restored. Entries of both lists are prefixes: CDTK_ excludes CDTK_X but not CDTK itself, and a
// new table whose name starts with one is left out.
const char* const kRestoreSkip[] = {"IBE$", "IMP_", "UNIDAC", "TMP"};

// Tables of a database with a column NAM that no prefix excludes, by name.
template <size_t N>
QStringList yearTables(fb::Connection& c, fb::Transaction& tr, const char* const (&skip)[N])
{
    QStringList out;
    // Views, system tables and tables that are not ordinary stored ones, such as temporary ones,
    // are excluded by the catalog query; the prefixes are applied afterwards. The result is in
    // name order, which parentsFirst() keeps where it can.
    for (const auto& r : fb::catalogRows(
             c,
             QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME) FROM RDB$RELATIONS R "
                            "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                            "AND COALESCE(R.RDB$RELATION_TYPE, 0) = 0 AND EXISTS (SELECT 1 FROM "
                            "RDB$RELATION_FIELDS F WHERE F.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                            "AND F.RDB$FIELD_NAME = 'NAM') ORDER BY 1"),
             &tr)) {
        const QString name = r[0].toString();
        if (std::none_of(std::begin(skip), std::end(skip), [&](const char* p) {
                return name.startsWith(QLatin1String(p), Qt::CaseInsensitive);
            }))
            out << name;
    }
    return out;
}

// One fixed view of the data for the whole copy: a voucher saved by someone else halfway through
// cannot appear in one table and be absent from another.
fb::TransactionOptions snapshotReadOnly()
{
    fb::TransactionOptions o;
    o.isolation = fb::TransactionOptions::Isolation::Snapshot;
    o.readOnly = true;
    return o;
}

// Parents before children by the foreign keys among tables (a self reference does not count). The
// code-list trigger of DM reads KBNKP, DMNMUC and SYSVAR when a code is deleted, so those go out
// before DM does: they count as its children.
QStringList parentsFirst(fb::Connection& c, fb::Transaction& tr, const QStringList& tables)
{
    const QSet<QString> in(tables.begin(), tables.end());
    std::map<QString, std::set<QString>> parents;
    for (const auto& r : fb::catalogRows(
             c,
             QStringLiteral("SELECT TRIM(C.RDB$RELATION_NAME), TRIM(P.RDB$RELATION_NAME) "
                            "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$REF_CONSTRAINTS F ON "
                            "F.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME JOIN "
                            "RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = F.RDB$CONST_NAME_UQ "
                            "WHERE C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
             &tr)) {
        const QString child = r[0].toString(), parent = r[1].toString();
        // A parent that is not being copied puts no condition on the order, and a table that
        // refers to itself would otherwise wait for itself for good.
        if (child != parent && in.contains(child) && in.contains(parent)) parents[child].insert(parent);
    }
    for (const char* t : {"KBNKP", "DMNMUC", "SYSVAR"})
        if (in.contains(QString::fromLatin1(t)) && in.contains(QStringLiteral("DM")))
            parents[QString::fromLatin1(t)].insert(QStringLiteral("DM"));
    QStringList out;
    QSet<QString> placed;
    QStringList left = tables;
    // Each pass places the first table whose parents are all placed and starts over. If A refers
    // to C, the list A, B, C comes out as B, C, A. A table with no parents gets an empty set here
    // and is free at once.
    while (!left.isEmpty()) {
        bool moved = false;
        for (int i = 0; i < left.size(); ++i) {
            const auto& ps = parents[left[i]];
            if (std::all_of(ps.begin(), ps.end(), [&](const QString& p) { return placed.contains(p); })) {
                placed.insert(left[i]);
                out << left.takeAt(i);
                moved = true;
                break;
            }
        }
        if (!moved) {  // a cycle: what is left goes by name
            out << left;
            break;
        }
    }
    return out;
}

long long generatorValue(fb::Connection& c, fb::Transaction* tr)
{
    // A step of 0 reads the generator without moving it.
    const auto r = c.selectOne(QStringLiteral("SELECT GEN_ID(G_ID, 0) FROM RDB$DATABASE"), {}, tr);
    return r ? r->value(0).toInt64() : 0;
}

// The keys of a table with one DM_ID primary-key column, in the accounting database: table -> column.
std::map<QString, QString> keyColumns(fb::Connection& c, fb::Transaction& tr)
{
    std::map<QString, QString> out;
    for (const auto& r : fb::catalogRows(
             c,
             QStringLiteral("SELECT TRIM(RC.RDB$RELATION_NAME), MIN(TRIM(S.RDB$FIELD_NAME)), "
                            "COUNT(*), MIN(TRIM(RF.RDB$FIELD_SOURCE)) FROM RDB$RELATION_CONSTRAINTS RC "
                            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                            "JOIN RDB$RELATION_FIELDS RF ON RF.RDB$RELATION_NAME = RC.RDB$RELATION_NAME "
                            "AND RF.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
                            "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' GROUP BY 1"),
             &tr))
        if (r[2].toInt64() == 1 && r[3].toString() == QLatin1String("DM_ID"))
            out[r[0].toString()] = r[1].toString();
    return out;
}

// Sorted values of one column of a query.
std::vector<long long> sortedValues(fb::Connection& c, fb::Transaction& tr, const QString& sql,
                                    const fb::Params& p = {})
{
    // The order comes from the query, not from this function. Each query passed in needs an ORDER
    // BY, since the intersection in restore() relies on sorted input.
    fb::Statement st(c, sql, &tr);
    st.setParams(p);
    st.execute();
    std::vector<long long> out;
    while (st.fetch())
        if (!st.value(0).isNull()) out.push_back(st.value(0).toInt64());
    return out;
}

// "STT_REC = 88, STT_REC0 = 7": the named columns of the row a statement fetched, from column `from`.
QString rowText(const fb::Statement& st, const QStringList& columns, int from = 0)
{
    QStringList parts;
    for (int i = 0; i < columns.size(); ++i) {
        const fb::Value v = st.value(from + i);
        parts << columns[i] + QStringLiteral(" = ") + (v.isNull() ? QStringLiteral("NULL") : v.toString());
    }
    return parts.join(QStringLiteral(", "));
}

// Why the extract cannot be the year's rows, checked before anything changes: a row of another year
// (which the copy would silently leave out, while the year's own rows are deleted), or a row whose
// reference (a line to its voucher, and the like) finds nothing inside the extract and would point
// into another year's rows. Empty when neither. `columns` holds the columns both databases share.
QString extractFault(fb::Connection& db, fb::Transaction& tr, fb::Connection& bk, fb::Transaction& bkTr,
                     const QStringList& tables, const std::map<QString, QStringList>& columns, int year)
{
    const QString file = OneYearBackup::extractName(year);
    const QSet<QString> listed(tables.begin(), tables.end());
    // Uses at(), so it may be asked about listed tables alone; the callers below test listed
    // first.
    const auto has = [&](const QString& t, const QString& c) { return columns.at(t).contains(c); };
    std::map<QString, QStringList> keyOf;
    for (const auto& r : fb::catalogRows(
             db,
             QStringLiteral("SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM "
                            "RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                            "RC.RDB$INDEX_NAME WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                            "ORDER BY 1, S.RDB$FIELD_POSITION"),
             &tr))
        if (listed.contains(r[0].toString()) && has(r[0].toString(), r[1].toString()))
            keyOf[r[0].toString()] << r[1].toString();
    const QString y = QString::number(year);
    for (const QString& t : tables) {
        const QStringList key = keyOf[t];
        // NAM is always column 0 of the result and the key starts at column 1, which is why
        // rowText() is called with 1 below.
        QStringList select{QStringLiteral("\"NAM\"")};
        for (const QString& c : key) select << quotedName(c);
        fb::Statement st(bk,
                         QStringLiteral("SELECT FIRST 1 ") + select.join(u',') + QStringLiteral(" FROM ") +
                             quotedName(t) + QStringLiteral(" WHERE \"NAM\" IS DISTINCT FROM ") + y,
                         &bkTr);
        st.execute();
        if (st.fetch())
            return QStringLiteral(
                       "File %1 không phục hồi được: bảng %2 có dòng %3 (%4), không phải của năm %5")
                .arg(file, t,
                     st.value(0).isNull() ? QStringLiteral("không có năm")
                                          : QStringLiteral("của năm ") + st.value(0).toString(),
                     key.isEmpty() ? rowText(st, {QStringLiteral("NAM")}) : rowText(st, key, 1), y);
    }

    // One foreign key: from[i] in the child refers to to[i] in the parent. The query pairs the
    // columns by position and returns one row per pair, so a key of two columns fills the lists in
    // two turns.
    struct Reference {
        QString child, parent;
        QStringList from, to;
    };
    std::map<QString, Reference> refs;
    for (const auto& r : fb::catalogRows(
             db,
             QStringLiteral("SELECT TRIM(C.RDB$CONSTRAINT_NAME), TRIM(C.RDB$RELATION_NAME), "
                            "TRIM(P.RDB$RELATION_NAME), TRIM(CS.RDB$FIELD_NAME), TRIM(PS.RDB$FIELD_NAME) "
                            "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$REF_CONSTRAINTS F ON "
                            "F.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME JOIN RDB$RELATION_CONSTRAINTS P "
                            "ON P.RDB$CONSTRAINT_NAME = F.RDB$CONST_NAME_UQ JOIN RDB$INDEX_SEGMENTS CS ON "
                            "CS.RDB$INDEX_NAME = C.RDB$INDEX_NAME JOIN RDB$INDEX_SEGMENTS PS ON "
                            "PS.RDB$INDEX_NAME = P.RDB$INDEX_NAME AND PS.RDB$FIELD_POSITION = "
                            "CS.RDB$FIELD_POSITION WHERE C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                            "ORDER BY 1, CS.RDB$FIELD_POSITION"),
             &tr)) {
        Reference& ref = refs[r[0].toString()];
        ref.child = r[1].toString();
        ref.parent = r[2].toString();
        ref.from << r[3].toString();
        ref.to << r[4].toString();
    }
    for (const auto& [name, ref] : refs) {
        // A reference that carries the year is held to it by the database's own constraint; one that
        // does not (a line's voucher key) can reach another year's rows.
        if (!listed.contains(ref.child) || !listed.contains(ref.parent) ||
            ref.from.contains(QStringLiteral("NAM")))
            continue;
        // Every column of the reference must exist on both sides, otherwise the SELECTs below
        // would fail on a missing one.
        bool shared = true;
        for (int i = 0; i < ref.from.size(); ++i)
            shared = shared && has(ref.child, ref.from[i]) && has(ref.parent, ref.to[i]);
        if (!shared) continue;  // the database's own constraint judges what the extract lacks
        // Read here, not joined in the extract: it has no index, and a year's lines would each scan
        // every voucher.
        const auto keyText = [](const fb::Statement& st, int from, int n) {
            QString k;
            // The separator keeps keys of several columns apart: 1 and 23 would otherwise give the
            // same text as 12 and 3.
            for (int i = 0; i < n; ++i) k += st.value(from + i).toString() + u'\x1f';
            return k;
        };
        // The glue also builds conditions: columns A and B joined with " IS NOT NULL AND ", with a
        // final " IS NOT NULL" added by the caller, require both to be filled.
        const auto list = [](const QStringList& cols, const QString& glue) {
            QStringList out;
            for (const QString& c : cols) out << quotedName(c);
            return out.join(glue);
        };
        QSet<QString> targets;
        {
            // No year filter is needed: the loop above has already shown that each listed table
            // holds rows of this year alone.
            fb::Statement st(bk,
                             QStringLiteral("SELECT ") + list(ref.to, QStringLiteral(",")) +
                                 QStringLiteral(" FROM ") + quotedName(ref.parent),
                             &bkTr);
            st.execute();
            while (st.fetch()) targets.insert(keyText(st, 0, int(ref.to.size())));
        }
        const QStringList shown = keyOf[ref.child];
        // The referring columns come first and the child's key after them, so the key text for the
        // message starts at from.size(). Rows with a NULL in any referring column are left out, as
        // a foreign key does not bind them.
        fb::Statement st(bk,
                         QStringLiteral("SELECT ") + list(ref.from, QStringLiteral(",")) +
                             (shown.isEmpty() ? QString() : u',' + list(shown, QStringLiteral(","))) +
                             QStringLiteral(" FROM ") + quotedName(ref.child) + QStringLiteral(" WHERE ") +
                             list(ref.from, QStringLiteral(" IS NOT NULL AND ")) +
                             QStringLiteral(" IS NOT NULL"),
                         &bkTr);
        st.execute();
        // The first row without a target ends the search; one is enough to refuse the file.
        while (st.fetch())
            if (!targets.contains(keyText(st, 0, int(ref.from.size()))))
                return QStringLiteral(
                           "File %1 không phục hồi được: dòng %2của bảng %3 trỏ tới bảng %4 (%5) nhưng file "
                           "không có dòng đó của năm %6")
                    .arg(file,
                         shown.isEmpty()
                             ? QString()
                             : u'(' + rowText(st, shown, int(ref.from.size())) + QStringLiteral(") "),
                         ref.child, ref.parent, rowText(st, ref.from), y);
    }
    return {};
}

}  // namespace

QString OneYearBackup::codeRefusedText(int year)
{
    return QStringLiteral(
               "File %1 có chứa trigger hoặc thủ tục, không phải dữ liệu sao lưu 1 năm của chương trình: "
               "không phục hồi từ file này")
        .arg(extractName(year));
}

QString OneYearBackup::damagedText(int year)
{
    return QStringLiteral(
               "File %1 trong file nén bị hỏng hoặc không đầy đủ, không phải dữ liệu sao lưu 1 năm đọc "
               "được: không phục hồi từ file này")
        .arg(extractName(year));
}

bool OneYearBackup::fail(const QString& why)
{
    // Keeps the first reason for the caller, while the log receives each one.
    if (error_.isEmpty()) error_ = why;
    log_.stepError(why);
    return false;
}

bool OneYearBackup::backup(const QString& archiveFolder, int year)
{
    error_.clear();
    tables_.clear();
    const QString folder = AddBackslash(archiveFolder);
    // The folder and the extract in it are removed when tmp goes out of scope. It is declared
    // outside the try block, so the connections opened inside are gone before that.
    QTemporaryDir tmp(t_.tempRoot + runName(QStringLiteral("vuk1n-")) + QStringLiteral("XXXXXX"));
    if (!tmp.isValid()) return fail(QStringLiteral("Không tạo được thư mục tạm trong ") + t_.tempRoot);
    const QString extract = tmp.filePath(extractName(year));
    try {
        fb::Connection src, dst;
        src.setHost(t_.host);
        src.setUser(t_.user);
        src.setPassword(t_.password);
        src.setDatabase(t_.folder + QStringLiteral("VUK.FDB"));
        try {
            src.open();
        } catch (const fb::Error& e) {
            // Logged as a connection error and not as a failed step, so error_ is set directly
            // instead of through fail().
            log_.connectError(e.message());
            error_ = e.message();
            return false;
        }
        log_.progress(QStringLiteral("Đang tạo database kết quả..."));
        // No host is set for dst: the extract is a local file in the temporary folder, even when
        // the accounting database is on a server.
        dst.setUser(t_.user);
        dst.createDatabase(extract, 16384);
        // The extract is scratch until it is packed: the copy's commits every 500 rows need not
        // wait for the disk (a crash leaves no archive, the older one stays).
        dst.close();
        // The engine makes its files group-writable whatever the umask: the year's books are the user's
        // alone.
        QFile::setPermissions(extract, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Changed while the extract is closed, so that the connection opened next works with the
        // new setting from its first write.
        fb::Services(QString(), t_.user, QString()).setForcedWrites(extract, false);
        dst.setDatabase(extract);
        dst.open();
        // dstTr is not started here; the copier begins and commits it as rows go over.
        fb::Transaction srcTr(src, snapshotReadOnly()), dstTr(dst);
        srcTr.start();
        fb::TableCopier copier(src, srcTr, dst, dstTr, [this](const QString& line) {
            log_.progress(line);
            pump();
        });
        // tables_ receives just the tables that had rows. A year without any still yields an
        // archive, holding an empty database.
        for (const QString& table : yearTables(src, srcTr, kBackupSkip)) {
            // a table with no row of the year is left out (existence only: counting reads them all)
            if (src.selectOne("SELECT FIRST 1 1 FROM " + quotedName(table) + " WHERE \"NAM\" = :Y",
                              {{QStringLiteral("Y"), year}}, &srcTr)) {
                log_.progress(QStringLiteral("Đang kết xuất dữ liệu bảng:") + table + QStringLiteral("..."));
                copier.copy(table, table, year);
                tables_ << table;
            }
            pump();
        }
        // The last batch may still be open, or there may be none when no table had a row, so the
        // state is tested before the commit.
        if (dstTr.inTransaction()) dstTr.commit();
        srcTr.commit();
        // Closed before packing, so that the file on disk is complete when the archive reads it.
        dst.close();
        log_.progress(QStringLiteral("Đang thực hiện nén dữ liệu..."));
        archive::Zip::write(folder + archiveName(year), {{extractName(year), extract}},
                            [this](double) { pump(); });
    } catch (const fb::Error& e) {
        return fail(e.message());
    } catch (const archive::Error& e) {
        return fail(e.message());
    }
    log_.progress(QStringLiteral("Đã thực hiện xong!"));
    return true;
}

bool OneYearBackup::restore(const QString& archiveFolder, int year)
{
    error_.clear();
    tables_.clear();
    shift_ = 0;
    const QString folder = AddBackslash(archiveFolder);
    // The name on disk may differ in case from archiveName(), for instance after a copy from
    // another system.
    const QString archivePath = FindFileCaseInsensitive(folder, archiveName(year));
    if (archivePath.isEmpty())
        return fail(QStringLiteral("File ") + folder + archiveName(year) + QStringLiteral(" không có"));
    QTemporaryDir tmp(t_.tempRoot + runName(QStringLiteral("vuk1p-")) + QStringLiteral("XXXXXX"));
    if (!tmp.isValid()) return fail(QStringLiteral("Không tạo được thư mục tạm trong ") + t_.tempRoot);
    QString extract;
    try {
        log_.progress(QStringLiteral("Đang giải nén file dữ liệu.."));
        // All .FDB files are unpacked, but the one named after the requested year is the one used,
        // so an archive of another year renamed to this one ends at the message below.
        for (const QString& f : archive::Zip::extract(archivePath, QStringLiteral("*.FDB"), tmp.path(),
                                                      [this](double) { pump(); }))
            if (QFileInfo(f).fileName().compare(extractName(year), Qt::CaseInsensitive) == 0) extract = f;
    } catch (const archive::Error& e) {
        return fail(e.message());
    }
    if (extract.isEmpty()) return fail(QStringLiteral("Không có file ") + tmp.filePath(extractName(year)));

    // The extract came from outside: none of its code runs, and one that carries any is refused
    // before anything is read from it (a year's extract holds tables and rows only).
    fb::Connection bk;
    // bk is declared after tmp and is destroyed first, so the extract is closed before its folder
    // is removed on any return.
    bk.setUser(t_.user);
    bk.setDatabase(extract);
    // Must precede open(), as database triggers would fire on connecting. The stored-code test
    // then comes before the first read of a table.
    fb::setNoDatabaseTriggers(bk);
    try {
        bk.open();
        if (!fb::storedCode(bk).isEmpty()) return fail(codeRefusedText(year));
        // Read through once, so that a damaged or cut-off file is told as such before anything changes.
        for (const QString& t : yearTables(bk, bk.defaultTransaction(), kRestoreSkip)) {
            // The engine keeps no row total, so a count visits the records of the table, and a
            // damaged page shows up here and not halfway through the restore.
            bk.selectOne("SELECT COUNT(*) FROM " + quotedName(t));
            pump();
        }
    } catch (const fb::Error& e) {
        // The engine's own text goes to the log for diagnosis, while the user is shown the plain
        // sentence from damagedText().
        log_.stepError(e.message());
        return fail(damagedText(year));
    }

    // All refusals above leave the main connection alone. From here to openMain nothing may
    // return; faults are thrown as AdminError so that the main database is opened again.
    if (t_.closeMain) t_.closeMain();
    bool ok = false;
    long long lastKey = 0;
    try {
        fb::Connection db;
        db.setHost(t_.host);
        db.setUser(t_.user);
        db.setPassword(t_.password);
        db.setDatabase(t_.folder + QStringLiteral("VUK.FDB"));
        db.open();
        if (!t_.host.isEmpty()) {
            const auto others = db.selectOne(QStringLiteral(
                "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
            if (const int n = others ? static_cast<int>(others->value(0).toInt64()) : 0; n > 0)
                throw AdminError(FullBackup::othersAttachedText(n));
        }
        fb::Transaction bkTr(bk, snapshotReadOnly());
        // The snapshot lets the clash test, the deletion and the copy work from the same state of
        // the accounting database.
        fb::TransactionOptions writeOptions;
        writeOptions.isolation = fb::TransactionOptions::Isolation::Snapshot;
        fb::Transaction tr(db, writeOptions);
        bkTr.start();
        tr.start();

        const QStringList listed = yearTables(bk, bkTr, kRestoreSkip);
        // A table unknown to the accounting database, or one that is a view there, refuses the
        // archive before any deletion; its rows would have nowhere to go.
        for (const QString& t : listed)
            if (!db.selectOne(
                    QStringLiteral(
                        "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N AND RDB$VIEW_BLR IS NULL"),
                    {{QStringLiteral("N"), t}}, &tr))
                throw AdminError(QStringLiteral("Bảng ") + t +
                                 QStringLiteral(" không có trong cơ sở dữ liệu kế toán"));
        const QStringList order = parentsFirst(db, tr, listed);
        fb::TableCopier copier(bk, bkTr, db, tr, [this](const QString& line) {
            log_.progress(line);
            pump();
        });

        log_.progress(QStringLiteral("Đang kiểm tra ID..."));
        // Columns holding keys: the accounting database's DM_ID columns that the extract has too.
        std::map<QString, QStringList> columnsOf;
        std::map<QString, QSet<QString>> keyColsOf;
        long long lowest = 0, highest = 0;
        bool any = false;
        for (const QString& t : order) {
            columnsOf[t] = copier.copyColumns(t, t);
            const QSet<QString> common(columnsOf[t].begin(), columnsOf[t].end());
            // Chosen by domain, so references to a key are collected as well as the key itself.
            // Both are later shifted by the same amount, which keeps a line attached to its
            // voucher.
            for (const fb::CatalogColumn& c : fb::catalogColumns(db, t, &tr))
                if (c.domain == QLatin1String("DM_ID") && common.contains(c.name))
                    keyColsOf[t].insert(c.name);
            for (const QString& c : keyColsOf[t]) {
                const auto r = bk.selectOne("SELECT MIN(" + quotedName(c) + "), MAX(" + quotedName(c) +
                                                ") FROM " + quotedName(t) + " WHERE \"NAM\" = :Y",
                                            {{QStringLiteral("Y"), year}}, &bkTr);
                // MIN is NULL when the table has no row of the year or the column is empty
                // throughout; such a column says nothing about the range.
                if (!r || r->value(0).isNull()) continue;
                const long long lo = r->value(0).toInt64(), hi = r->value(1).toInt64();
                // any marks whether a key has been seen, so that the starting 0 is not mistaken
                // for the lowest one.
                lowest = any ? std::min(lowest, lo) : lo;
                highest = any ? std::max(highest, hi) : hi;
                any = true;
            }
            pump();
        }
        // Placed before the first deletion: an extract that does not hold together is refused with
        // the current year still whole.
        if (const QString fault = extractFault(db, tr, bk, bkTr, order, columnsOf, year); !fault.isEmpty())
            throw AdminError(fault);
        // A key clashes when a row of another year holds it.
        bool clash = false;
        const auto keys = keyColumns(db, tr);
        for (const QString& t : order) {
            const auto k = keys.find(t);
            // One clash is enough, because the shift applies to all key columns of all tables; the
            // remaining tables are then skipped.
            if (k == keys.end() || !keyColsOf[t].contains(k->second) || clash) continue;
            const QString col = quotedName(k->second);
            const std::vector<long long> ours = sortedValues(
                bk, bkTr, "SELECT " + col + " FROM " + quotedName(t) + " WHERE \"NAM\" = :Y ORDER BY 1",
                {{QStringLiteral("Y"), year}});
            if (ours.empty()) continue;
            // Rows of the restored year are ignored because they are deleted before the copy.
            // Limiting the query to the range of our keys spares reading the whole table; front()
            // and back() need the test for an empty list above.
            const std::vector<long long> theirs =
                sortedValues(db, tr,
                             "SELECT " + col + " FROM " + quotedName(t) + " WHERE " + col +
                                 " BETWEEN :LO AND :HI AND \"NAM\" <> :Y ORDER BY 1",
                             {{QStringLiteral("LO"), ours.front()},
                              {QStringLiteral("HI"), ours.back()},
                              {QStringLiteral("Y"), year}});
            std::vector<long long> both;
            std::set_intersection(ours.begin(), ours.end(), theirs.begin(), theirs.end(),
                                  std::back_inserter(both));
            clash = !both.empty();
            pump();
        }
        if (clash) {
            long long top = generatorValue(db, &tr);
            // Goes over the keys of the whole accounting database, not just the listed tables, so
            // a shifted key also lies above rows that this restore does not touch.
            for (const auto& [t, c] : keys)
                if (const auto r =
                        db.selectOne("SELECT MAX(" + quotedName(c) + ") FROM " + quotedName(t), {}, &tr);
                    r && !r->value(0).isNull())
                    top = std::max<long long>(top, r->value(0).toInt64());
            // Puts the lowest restored key just above everything in use. With keys 100 to 180 and
            // top 500 the shift is 401, so 100 becomes 501 and 180 becomes 581. Without a clash
            // the shift stays 0 and the keys return unchanged.
            shift_ = top - lowest + 1;
        }
        // The highest key after the shift, 581 in that example; the generator is compared with it
        // after the commit.
        if (any) lastKey = highest + shift_;

        // Backwards through the order, so lines go before the vouchers they refer to. All
        // deletions finish before the first insert, or the old rows would collide with the same
        // keys coming back.
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            copier.deleteYear(*it, year);
            pump();
        }
        for (const QString& t : order) {
            log_.progress(QStringLiteral("Đang nhận dữ liệu bảng:") + t + QStringLiteral("..."));
            fb::TableCopier::RowOptions o;
            o.year = year;
            // The set holds keys and references alike; shifting just one kind would break the
            // links between the tables.
            o.shiftColumns = keyColsOf[t];
            o.shiftBy = shift_;
            copier.copyRows(t, t, columnsOf[t], o);
            tables_ << t;
            pump();
        }
        // Deletion and copy become visible together. An exception before this point means that the
        // year was neither removed nor replaced.
        tr.commit();
        bkTr.commit();
        // the year's lines came in beneath the journal's statistics: recomputed when the main
        // database opens again
        markJournalStatisticsStale(db);
        // Keys handed out from now on lie above every restored one (the generator only ever rises).
        if (any) {
            const long long now = generatorValue(db, nullptr);
            // The step is the difference, not the target: with the generator at 450 and lastKey
            // 581 it moves by 131. A generator already at or above lastKey is left alone, so it is
            // not turned back.
            if (lastKey > now)
                db.execute(
                    QStringLiteral(
                        "EXECUTE BLOCK (D BIGINT = :D) AS DECLARE X BIGINT; BEGIN X = GEN_ID(G_ID, :D); END"),
                    {{QStringLiteral("D"), lastKey - now}});
        }
        ok = true;
    } catch (const fb::Error& e) {
        fail(e.message());
    } catch (const AdminError& e) {
        fail(e.message());
    }
    // Runs after failures too. db and both transactions were local to the try block and have ended
    // by now.
    if (t_.openMain) {
        try {
            // A main database that does not come back turns a finished restore into a reported
            // failure, although its rows are committed. After an earlier failure the message is
            // not added, so the first cause stays in front.
            if (!t_.openMain() && ok)
                ok = fail(QStringLiteral("Không kết nối lại được cơ sở dữ liệu kế toán"));
        } catch (const std::exception& e) {
            log_.connectError(QString::fromUtf8(e.what()));
            ok = false;
        }
    }
    if (ok) log_.progress(QStringLiteral("Đã thực hiện xong!"));
    return ok;
}

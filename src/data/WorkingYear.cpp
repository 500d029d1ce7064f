/*
 * Copies standard rows from a second Firebird database into the main one and drives the stored
 * procedures that make or convert a working year. Each run goes through a StepRunner, which
 * reports progress, executes one unit of work through runStep and records whether it succeeded; a
 * failed step does not stop the later ones. The refresh comes first, since the procedures work on
 * the NAM 0 rows it puts in the main database. All steps share the data module's Cnn and Trans,
 * and the recorded YearRun decides the closing message and the result.
 */
#include "data/WorkingYear.h"

#include <QSet>
#include <algorithm>

#include "controls/Qzutility.h"
#include "controls/SaveRunner.h"
#include "data/VukDMDFORM.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/Field.h"
#include "platform/fb/Error.h"
#include "platform/fb/Received.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace vuk {

namespace {

const QString kDone = QStringLiteral("Đã thực hiện xong");
const QString kConverted = QStringLiteral("Dữ liệu năm này đã được chuyển sang MLNS mới");

void notice(const QString& text)
{
    QzMessageBox(mbOK, text, mtInformation, {mbOK}, kCaution);
}

// The tables whose standard rows the refresh copies, in the order their references need. Year-bound
// ones are copied for NAM 0; MAPCHI2018 holds no year and is copied whole.
struct StandardTable {
    // Used both as a bound value against the system tables and as a quoted identifier, so it must
    // match the stored name exactly, upper case included.
    const char* name;
    // Restricts both reads to NAM = 0 and requires NAM to be part of the comparison key;
    // refreshTable replaces a primary key that lacks it.
    bool yearBound;
};
constexpr StandardTable kStandardTables[] = {
    {"DMNH", true},   {"DM", true},     {"DMTK", true},     {"DMTTE", true},  {"DMCT", true},
    {"DMDTTT", true}, {"DMDV", true},   {"DMCTGS", true},   {"DMBT", true},   {"DMKC", true},
    {"DMKC2", true},  {"DK008", true},  {"NTNN", true},     {"DMNMUC", true}, {"SYSVAR", true},
    {"DMPC", true},   {"DMGTRU", true}, {"DMTNKHAC", true}, {"KBNKP", true},  {"MAPCHI2018", false},
};

// A double-quoted identifier is case-sensitive in Firebird, so pass the name as the system tables
// store it. Identifiers cannot be bound as parameters, which is why they go through
// checkedIdentifier before being joined into SQL.
QString quoted(const QString& name)
{
    return QLatin1Char('"') + fb::checkedIdentifier(name) + QLatin1Char('"');
}

// Gives the stored columns in field order. Computed columns are left out because they cannot be
// inserted into. TRIM removes the blank padding of system-table names, without which the name
// comparisons in refreshTable would miss. An unknown table gives an empty list.
QStringList tableColumns(fb::Connection& c, const QString& table, fb::Transaction* tr)
{
    fb::Statement q(c,
                    QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$COMPUTED_BLR IS NULL "
                                   "ORDER BY RF.RDB$FIELD_POSITION"),
                    tr);
    q.setParam(QStringLiteral("T"), table);
    q.execute();
    QStringList cols;
    while (q.fetch()) cols << q.value(0).toString();
    return cols;
}

// Gives the primary key's columns in index order, or an empty list when the table has no primary
// key; refreshTable then skips the table, unless it is year-bound and falls back to NAM.
QStringList primaryKey(fb::Connection& c, const QString& table, fb::Transaction* tr)
{
    fb::Statement q(
        c,
        QStringLiteral("SELECT TRIM(SG.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                       "JOIN RDB$INDEX_SEGMENTS SG ON SG.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                       "WHERE RC.RDB$RELATION_NAME = :T AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                       "ORDER BY SG.RDB$FIELD_POSITION"),
        tr);
    q.setParam(QStringLiteral("T"), table);
    q.execute();
    QStringList cols;
    while (q.fetch()) cols << q.value(0).toString();
    return cols;
}

// Joins the key columns of the current row into one string for the set lookup. The separator after
// every part keeps ("1", "23") apart from ("12", "3"), and the marker for NULL keeps it apart from
// an empty text. Both sides of the comparison must use the same select list, because keyIndex
// holds positions in it.
QString keyOf(const fb::Statement& q, const std::vector<int>& keyIndex)
{
    QString k;
    for (int i : keyIndex) {
        const fb::Value v = q.value(i);
        k += (v.isNull() ? QStringLiteral("\x01") : v.toString()) + QChar(0x1f);
    }
    return k;
}

// Copies the rows of one table that the main database lacks.
void refreshTable(fb::Connection& src, fb::Connection& dst, fb::Transaction& tr, const StandardTable& t)
{
    const QString table = QString::fromLatin1(t.name);
    const QStringList srcCols = tableColumns(src, table, nullptr);
    // Only columns both sides have are copied, in the destination's order; a column missing from
    // either side is left out of the select and the insert alike.
    QStringList cols;
    for (const QString& c : tableColumns(dst, table, &tr))
        if (srcCols.contains(c)) cols << c;
    // A table one side lacks is the structure check's business.
    if (cols.isEmpty()) return;

    QStringList key = primaryKey(dst, table, &tr);
    // A year-bound table keyed by a surrogate (KBNKP) holds one row per year: the year is its key,
    // and the surrogate is drawn afresh.
    QStringList fresh;
    if (t.yearBound && !key.contains(QStringLiteral("NAM"))) {
        fresh = key;
        // With NAM alone as key and only NAM 0 read, at most one row can be added: if the
        // destination already has a NAM 0 row, its key is present and the source row is skipped.
        key = QStringList{QStringLiteral("NAM")};
    }
    if (key.isEmpty()) return;
    std::vector<int> keyIndex;
    for (const QString& k : key) {
        const int i = static_cast<int>(cols.indexOf(k));
        // A key column that is not shared by both sides leaves no way to tell which rows are
        // present, so the table is skipped rather than risk duplicates.
        if (i < 0) return;
        keyIndex.push_back(i);
    }

    QStringList select;
    for (const QString& c : cols) select << quoted(c);
    const QString where = t.yearBound ? QStringLiteral(" WHERE NAM = 0") : QString();
    const QString from = QStringLiteral(" FROM ") + quoted(table) + where;

    // Read inside tr, so rows written earlier in the same transaction count as present. The inner
    // block ends this statement before the insert is prepared.
    QSet<QString> present;
    {
        fb::Statement q(dst, QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from, &tr);
        q.execute();
        while (q.fetch()) present.insert(keyOf(q, keyIndex));
    }

    // Parameters are numbered by column position, not consecutively. With columns ID, NAM, TEN and
    // ID in fresh, the list becomes GEN_ID(G_ID, 1), :P1, :P2; the loop that fills them skips
    // position 0 by the same test, so both must change together.
    QStringList values;
    for (int i = 0; i < cols.size(); ++i)
        values << (fresh.contains(cols[i]) ? QStringLiteral("GEN_ID(G_ID, 1)")
                                           : QStringLiteral(":P%1").arg(i));
    fb::Statement ins(dst,
                      QStringLiteral("INSERT INTO ") + quoted(table) + QStringLiteral(" (") +
                          select.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          values.join(QStringLiteral(", ")) + QStringLiteral(")"),
                      &tr);
    fb::Statement q(src, QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + from);
    q.execute();
    while (q.fetch()) {
        const QString k = keyOf(q, keyIndex);
        if (present.contains(k)) continue;
        for (int i = 0; i < cols.size(); ++i)
            if (!fresh.contains(cols[i])) ins.setParam(QStringLiteral("P%1").arg(i), q.value(i));
        ins.execute();
        // Recording the new key at once also drops a later source row with the same key, which
        // would otherwise be inserted a second time.
        present.insert(k);
    }
}

// One step in a transaction of its own (or inside a savepoint when the connection's transaction is
// already open): committed when it succeeds, rolled back once the error has been shown.
bool runStep(TVukDMDFORM& dm, const std::function<void()>& work)
{
    // The empty list means no dataset's cached updates go with the step: the work itself does all
    // the writing. The returned flag is what StepRunner records.
    return vuk::runSave(nullptr, [&] { ds::saveCached({}, dm.Trans, work); });
}

// Runs steps in call order and collects their outcome in run. It keeps references to the data
// module and the progress callback, so both must outlive it; that holds while it is a local of the
// function that received them.
class StepRunner {
public:
    StepRunner(TVukDMDFORM& dm, int count, const YearProgress& progress)
        : dm_(dm), count_(count), progress_(progress)
    {
    }
    // The caption is announced before the work starts, numbered from the steps already recorded:
    // with two recorded, the third is announced as 3 of count_. A failed step is recorded too, so
    // the numbering stays in line with the calls. count_ is given by hand and must equal the
    // number of step and procedure calls made.
    bool step(const QString& caption, const std::function<void()>& work)
    {
        if (progress_) progress_(caption, static_cast<int>(run.steps.size()) + 1, count_);
        const bool ok = runStep(dm_, work);
        run.steps.push_back({caption, ok});
        return ok;
    }
    // Executes a stored procedure as one step, with its name as the caption, so that name appears
    // in the failure message. PCNNSTR may be passed only to procedures that declare it, hence
    // withPath.
    bool procedure(const QString& name, int year, bool withPath)
    {
        fb::Params p{{QStringLiteral("PNAM"), fb::Value(year)}};
        if (withPath) p.set(QStringLiteral("PCNNSTR"), fb::Value(standardDatabasePath(dm_)));
        return step(name, [&] { dm_.Cnn.executeProcedure(name, p, &dm_.Trans); });
    }
    YearRun run;

private:
    TVukDMDFORM& dm_;
    int count_;
    const YearProgress& progress_;
};

const QString kRefreshCaption = QStringLiteral("Cập nhật dữ liệu chuẩn từ CHUAN.FDB");

// The done text is used only on full success; a failure lists the captions of the failed steps
// instead, joined by commas.
void closingMessage(const YearRun& run, const QString& done = kDone)
{
    if (run.ok())
        notice(done);
    else
        QzMessageBox(mbOK,
                     QStringLiteral("Có lỗi khi thực hiện: ") + run.failedSteps().join(QStringLiteral(", ")),
                     mtError, {mbOK}, kCaution);
}

// Commits what is open on the main connection, then closes and opens it again.
void resetConnection(TVukDMDFORM& dm)
{
    try {
        if (dm.Trans.inTransaction()) dm.Trans.commit();
    } catch (const fb::Error& e) {
        dm.Cnn.reportError(e);
    }
    dm.Cnn.close();
    dm.Cnn.open();
}

// A SYSVAR row named MLNS2018 for the year marks it as converted. Its mere existence counts; its
// value is not looked at.
bool yearConverted(TVukDMDFORM& dm, int year)
{
    return dm.Cnn
        .selectOne(QStringLiteral("SELECT 1 FROM SYSVAR WHERE NAM = :N AND NAME = 'MLNS2018'"),
                   {{QStringLiteral("N"), fb::Value(year)}})
        .has_value();
}

}  // namespace

// A run without steps counts as successful, because all_of is true for an empty range.
bool YearRun::ok() const
{
    return std::all_of(steps.begin(), steps.end(), [](const YearStep& s) { return s.ok; });
}

QStringList YearRun::failedSteps() const
{
    QStringList out;
    for (const YearStep& s : steps)
        if (!s.ok) out << s.caption;
    return out;
}

QString standardDatabasePath(const TVukDMDFORM& dm)
{
    return dm.serverpath + QStringLiteral("CHUAN.FDB");
}

// Closing first lets the new parameter take effect on a fresh open, and closing afterwards leaves
// the shared query ready for the next caller.
bool hasDatabaseObject(TVukDMDFORM& dm, const QString& name)
{
    dm.qCheckObj.close();
    dm.qCheckObj.setParam(QStringLiteral("PTBLNAME"), fb::Value(name));
    dm.qCheckObj.open();
    const bool found = !dm.qCheckObj.isEmpty();
    dm.qCheckObj.close();
    return found;
}

void refreshStandardRows(TVukDMDFORM& dm)
{
    fb::Connection chuan;
    chuan.setHost(dm.Cnn.host());
    chuan.setDatabase(standardDatabasePath(dm));
    fb::setNoDatabaseTriggers(chuan);  // received from outside: its own code never runs
    chuan.setUser(QStringLiteral("SYSDBA"));
    chuan.setPassword(dm.settings.dbaPassword);
    chuan.setCharset(QStringLiteral("UTF8"));
    chuan.setOnError([&dm](const fb::Error& e) { dm.CnnError(e); });
    chuan.open();
    // Only the stored columns of its tables are read (tableColumns leaves computed ones out), so none
    // of its code runs; a view or an external file under a table's name would run or read what the
    // file says, and refuses it.
    for (const StandardTable& t : kStandardTables)
        if (chuan.selectOne(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :T AND "
                                           "(RDB$VIEW_BLR IS NOT NULL OR RDB$EXTERNAL_FILE IS NOT NULL)"),
                            {{QStringLiteral("T"), fb::Value(QString::fromLatin1(t.name))}}))
            throw ds::DatasetError(
                QStringLiteral("File %1 có %2 không phải bảng dữ liệu: không lấy dữ liệu chuẩn từ file này")
                    .arg(standardDatabasePath(dm), QString::fromLatin1(t.name)));
    // The standard database is only read.
    fb::TransactionOptions ro;
    ro.readOnly = true;
    chuan.setTransactionOptions(ro);
    dm.StartTrans();
    // Array order matters here: rows that others refer to must be inserted first, or a foreign key
    // could reject the later ones.
    for (const StandardTable& t : kStandardTables) refreshTable(chuan, dm.Cnn, dm.Trans, t);
}

// Both ends are included: 1900 and 2099 pass, 1899, 2100 and the standard year 0 do not.
bool isWorkingYear(int year)
{
    return year >= kFirstWorkingYear && year <= kLastWorkingYear;
}

QString workingYearRangeText()
{
    return QStringLiteral("Năm làm việc phải từ %1 đến %2").arg(kFirstWorkingYear).arg(kLastWorkingYear);
}

// Refuses a year outside the range before touching anything. After that, step failures are not
// thrown: they are in the returned YearRun, and the caller should look at its ok().
YearRun createWorkingYear(TVukDMDFORM& dm, int year, const YearProgress& progress)
{
    if (!isWorkingYear(year)) throw ds::DatasetError(workingYearRangeText());
    // MAPCHI2018 serves as the sign that the structure is up to date. The check is an optional
    // callback, and without one the run goes straight on to the steps.
    if (!hasDatabaseObject(dm, QStringLiteral("MAPCHI2018")) && dm.runStructureCheck) {
        dm.runStructureCheck();
        // The check works with the main connection closed.
        if (!dm.Cnn.isOpen()) dm.Cnn.open();
    }

    // Five steps: the refresh and four procedures. Change the count when adding or removing one,
    // or the progress display will be wrong.
    StepRunner r(dm, 5, progress);
    r.step(kRefreshCaption, [&] { refreshStandardRows(dm); });
    r.procedure(QStringLiteral("PCHECKCHUAN_DMNH"), year, true);
    r.procedure(QStringLiteral("PCHECKCHUAN_DM"), year, true);
    r.procedure(QStringLiteral("PNAMMOI"), year, false);
    r.procedure(QStringLiteral("PCHECKCHUAN"), year, true);
    // the year typed is the year made: the message says which
    closingMessage(r.run, kDone + QStringLiteral(", đã tạo năm ") + QString::number(year));
    return r.run;
}

// M_Nam must be set before the connection is reopened, because the queries receive the year during
// connecting. The range check also guarantees that the year fits into qint16.
void switchWorkingYear(TVukDMDFORM& dm, int year)
{
    if (!isWorkingYear(year)) throw ds::DatasetError(workingYearRangeText());
    dm.M_Nam = static_cast<qint16>(year);
    dm.Cnn.close();
    dm.Cnn.open();
}

// Passes four guards before any data changes: the working year, the user's consent, the structure
// and the conversion mark. Each returns its own result and leaves *run untouched, so the caller
// must not read steps from it unless the result is Done or Failed.
ConvertResult convertBudgetCodes2018(TVukDMDFORM& dm, const YearProgress& progress, YearRun* run)
{
    constexpr int kYear = 2018;
    if (dm.M_Nam != kYear) {
        notice(QStringLiteral("Chức năng này chỉ thực hiện cho năm 2018"));
        return ConvertResult::NotYear2018;
    }
    if (QzMessageBox(mbYes, QStringLiteral("Có chắc chắn chuyển dữ liệu sang MLNS mới không?"),
                     mtConfirmation, {mbYes, mbNo}, kCaution) != mrYes)
        return ConvertResult::Declined;
    if (!hasDatabaseObject(dm, QStringLiteral("MAPCHI2018"))) {
        notice(
            QStringLiteral("TRước khi chạy chức năng này phải chạy lần lượt các chức năng sau:\r"
                           "   1. \"Hệ thống\\Kiểm tra cấu trúc các bảng\"\r"
                           "   2. \"Hệ thống\\Tạo năm làm việc mới\" để tạo năm 2018"));
        return ConvertResult::NoStructure;
    }
    // This must stay ahead of the first step, as PCONVERTML would otherwise map codes that are
    // already new.
    if (yearConverted(dm, kYear)) {
        notice(kConverted);
        return ConvertResult::AlreadyConverted;
    }

    // Six steps, since the two PCHECKCHUAN procedures run once before PCONVERTML and once after
    // it. The resets between them are not counted as steps.
    StepRunner r(dm, 6, progress);
    resetConnection(dm);
    r.step(kRefreshCaption, [&] { refreshStandardRows(dm); });
    r.procedure(QStringLiteral("PCHECKCHUAN_DMNH"), kYear, true);
    resetConnection(dm);
    r.procedure(QStringLiteral("PCHECKCHUAN_DM"), kYear, true);
    r.procedure(QStringLiteral("PCONVERTML"), kYear, false);
    resetConnection(dm);
    r.procedure(QStringLiteral("PCHECKCHUAN_DMNH"), kYear, true);
    resetConnection(dm);
    r.procedure(QStringLiteral("PCHECKCHUAN_DM"), kYear, true);
    closingMessage(r.run);
    resetConnection(dm);
    if (run) *run = r.run;
    return r.run.ok() ? ConvertResult::Done : ConvertResult::Failed;
}

}  // namespace vuk

/*
 * Moves a year of dBASE files into the accounting database in two hops: records are converted
 * field by field into staging rows, then the database's own procedures carry those rows into the
 * final tables. Lists at the top say which files, columns and procedures take part; run() walks
 * them and stageValue() converts one value at a time. run() opens and checks the files, calls
 * closeMain, makes its database changes in one transaction, then calls openMain whether or not
 * that worked. Counts gathered on the way survive a successful commit alone, and report() turns
 * them into text.
 */
#include "admin/OldDataImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>

#include "admin/AdminError.h"
#include "admin/AdminLog.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/WorkingYearCheck.h"
#include "platform/dbase/Table.h"
#include "platform/fb/Catalog.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace {

// One dBASE table of the older program: its staging table, the busy-window group it is staged
// under, and the fields without which its rows cannot be placed.
struct Source {
    // File name without ".dbf"; run() looks it up whatever the case on disk, and also uses it in
    // the refusal message.
    const char* table;
    const char* staging;
    // Entries of one group stand next to each other, because run() announces a group each time the
    // name changes from one file to the next.
    const char* group;
    // Checked by name when the file is opened; one missing field refuses the whole import, not
    // just this file.
    std::vector<const char*> keys;
};

const std::vector<Source>& sources()
{
    // Seven voucher files share IMP_CTK, and the IMP_FILE value written with each row tells them
    // apart. A new entry needs its staging table in kStagingTables, or rows of an earlier run stay
    // in it, and in finalTables(), whose at() throws on an unknown name.
    static const std::vector<Source> s = {
        {"DMNH", "IMP_DMNH", "DMNH", {"STT_NH"}},
        {"DMTK", "IMP_DMTK", "DMTK", {"MA_HIEU"}},
        {"DM", "IMP_DM", "DM", {"STT_NH", "MA_HIEU"}},
        {"DMCTGS", "IMP_DMCTGS", "DMCTGS", {"MA_HIEU"}},
        {"DMCT", "IMP_DMCT", "SYSVAR", {"MA_CT"}},
        {"SYSVAR", "IMP_SYSVAR", "SYSVAR", {"NAME"}},
        {"DMDTTT", "IMP_DMDTTT", "DMDTTT", {"MA_HIEU"}},
        {"NTNN", "IMP_NTNN", "DMDTTT", {"TK_NN", "TK_NT"}},
        {"DK008", "IMP_DK008", "DMDTTT", {"TK_NGUON", "TK_HM"}},
        {"DMKC", "IMP_DMKC", "DMDTTT", {"MA_HIEU"}},
        {"DMKC2", "IMP_DMKC2", "DMDTTT", {"MA_HIEU"}},
        {"CTTM", "IMP_CTK", "CTTM", {"NGAY_CT"}},
        {"CTTG", "IMP_CTK", "CTTG", {"NGAY_CT"}},
        {"CTK", "IMP_CTK", "CTK", {"NGAY_CT"}},
        {"CTPNV", "IMP_CTK", "CTPNV", {"NGAY_CT"}},
        {"CTPXV", "IMP_CTK", "CTPXV", {"NGAY_CT"}},
        {"CTCHC", "IMP_CTK", "CTCHC", {"NGAY_CT"}},
        {"CTTS", "IMP_CTK", "CTTS", {"NGAY_CT"}},
        {"CDTK", "IMP_CDTK", "CDTK", {"TK"}},
        {"DUKP", "IMP_DUKP", "CDTK", {"TK"}},
        {"DUTU", "IMP_DUTU", "CDTK", {"TK"}},
        {"DTKP1_H", "IMP_DTKP1_H", "DTKP", {"CT_ID"}},
        {"DTKP1_D", "IMP_DTKP1_D", "DTKP", {"CT_ID"}},
        {"DTKP2_H", "IMP_DTKP2_H", "DTKP", {"CT_ID"}},
        {"DTKP2_D", "IMP_DTKP2_D", "DTKP", {"CT_ID"}},
    };
    return s;
}

// Emptied first, lines before headers.
const char* const kStagingTables[] = {
    "IMP_CTK",  "IMP_DTKP1_D", "IMP_DTKP1_H", "IMP_DTKP2_D", "IMP_DTKP2_H", "IMP_CDTK", "IMP_DUKP",
    "IMP_DUTU", "IMP_SYSVAR",  "IMP_DMCTGS",  "IMP_DMDTTT",  "IMP_DM",      "IMP_DMTK", "IMP_DMNH",
    "IMP_DMCT", "IMP_NTNN",    "IMP_DK008",   "IMP_DMKC",    "IMP_DMKC2"};

// The tables a staging table's rows end in: their columns bound how long a staged text may be.
const std::map<QString, std::vector<const char*>>& finalTables()
{
    // Two entries do not follow the naming pattern: IMP_CTK ends in two tables, and IMP_DTKP1_H
    // ends in DTKP3.
    static const std::map<QString, std::vector<const char*>> m = {
        {"IMP_DMNH", {"DMNH"}},       {"IMP_DMTK", {"DMTK"}},       {"IMP_DM", {"DM"}},
        {"IMP_DMCTGS", {"DMCTGS"}},   {"IMP_DMCT", {"DMCT"}},       {"IMP_SYSVAR", {"SYSVAR"}},
        {"IMP_DMDTTT", {"DMDTTT"}},   {"IMP_NTNN", {"NTNN"}},       {"IMP_DK008", {"DK008"}},
        {"IMP_DMKC", {"DMKC"}},       {"IMP_DMKC2", {"DMKC2"}},     {"IMP_CTK", {"CTKT_H", "CTKT_D"}},
        {"IMP_CDTK", {"CDTK"}},       {"IMP_DUKP", {"DUKP"}},       {"IMP_DUTU", {"DUTU"}},
        {"IMP_DTKP1_H", {"DTKP3"}},   {"IMP_DTKP1_D", {"DTKP1_D"}}, {"IMP_DTKP2_H", {"DTKP2_H"}},
        {"IMP_DTKP2_D", {"DTKP2_D"}},
    };
    return m;
}

// One progress line and the procedures run beneath it, in the order listed.
struct Step {
    const char* group;
    std::vector<const char*> procedures;
};

const std::vector<Step>& steps()
{
    // This is the order of execution: DMNH, DMTK and DM go first and the vouchers last. Each
    // procedure is called with PNAM as its single parameter, so one added here must accept exactly
    // that.
    static const std::vector<Step> s = {
        {"DMNH", {"PIMP_DMNHC"}},
        {"DMTK", {"PIMP_DMTKC"}},
        {"DM", {"PIMP_DMC"}},
        {"DMCTGS", {"PIMP_DMCTGSC", "PIMP_DMDTTTC", "PIMP_DMCTC", "PIMP_DMKCC", "PIMP_DMKC2C"}},
        {"CDTK", {"PIMP_CDTKC", "PIMP_DUKPC", "PIMP_DUTUC"}},
        {"DTKP", {"PIMP_DTKP3C", "PIMP_DTKP2C"}},
        {"CTKT", {"PIMP_CTKTC"}},
    };
    return s;
}

// The tables whose rows of the year the report counts.
const char* const kCountedTables[] = {"DMNH",  "DMTK",    "DM",      "DMCTGS", "DMCT",  "SYSVAR", "DMDTTT",
                                      "NTNN",  "DK008",   "DMKC",    "DMKC2",  "CDTK",  "DUKP",   "DUTU",
                                      "DTKP3", "DTKP2_H", "DTKP2_D", "CTKT_H", "CTKT_D"};

// What the dBASE value of one field turns into for its staging column.
struct Target {
    enum class Kind { Text, Exact, Double, Date } kind = Kind::Text;
    QString column;
    int scale = 0;
    int limit = 0;    // characters a text keeps
    int storage = 0;  // RDB$FIELD_TYPE of an exact number: 7, 8 or 16
};

// Whether d, at the column's scale, fits the integer the column is stored in.
bool fitsStorage(const num::Decimal& d, const Target& to)
{
    num::Decimal at;
    try {
        // A number that cannot be brought to the column's scale counts as one that does not fit,
        // so the caller refuses it with its own message.
        at = d.rescaled(to.scale);
    } catch (const std::exception&) {
        return false;
    }
    if (!at.fitsInt64()) return false;
    // The mantissa is the number without its decimal point. At scale 2, 327.67 becomes 32767 and
    // fits the 16 bits of storage 7, while 327.68 becomes 32768 and does not.
    const std::int64_t m = at.mantissa();
    if (to.storage == 7)
        return m >= std::numeric_limits<std::int16_t>::min() && m <= std::numeric_limits<std::int16_t>::max();
    if (to.storage == 8)
        return m >= std::numeric_limits<std::int32_t>::min() && m <= std::numeric_limits<std::int32_t>::max();
    // Other storage is taken as 64 bits wide, which fitsInt64() has already tested.
    return true;
}

// The order of tests matters little, but the last line does: a type that none of them recognises
// is written as a floating-point number.
Target::Kind kindOf(const fb::CatalogType& t)
{
    if (t.isText()) return Target::Kind::Text;
    if (t.isExactNumber()) return Target::Kind::Exact;
    if (t.type == 12 || t.type == 35) return Target::Kind::Date;
    return Target::Kind::Double;
}

// Stops the run at one record. The QString copy spares the handler in run() a conversion back from
// the UTF-8 text that std::runtime_error holds.
class StageError : public std::runtime_error {
public:
    explicit StageError(const QString& m) : std::runtime_error(m.toStdString()), message(m) {}
    QString message;
};

QString fieldText(const QString& file, qint64 record, const QString& field, const QString& why)
{
    return QStringLiteral("File ") + file + QStringLiteral(", bản ghi ") + QString::number(record) +
           QStringLiteral(", trường ") + field + QStringLiteral(": ") + why;
}

// A number typed as text, as the older program may keep one.
std::optional<num::Decimal> numberFromText(const QString& text, bool* ok)
{
    *ok = true;
    // Blank and unreadable text both return no number; ok tells them apart, so that blank becomes
    // NULL while "12a" stops the import.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    num::Decimal d;
    if (!num::Decimal::parse(t, &d)) {
        *ok = false;
        return std::nullopt;
    }
    return d;
}

// Converts one field of the record the table currently stands on. A blank text, number or logical
// becomes NULL. A text that is too long is shortened and counted in cuts, but a number that would
// lose digits or overflow throws StageError, since a changed amount must not slip into the books.
fb::Value stageValue(const dbase::Table& dbf, int field, const Target& to, const QString& file, qint64* cuts)
{
    const dbase::Field& f = dbf.fields()[size_t(field)];
    // Builds the error without throwing it; the callers write "throw refuse(...)", so the end of
    // each path stays visible.
    auto refuse = [&](const QString& why) -> StageError {
        return StageError(fieldText(file, dbf.recordNumber(), f.name, why));
    };
    const bool textField = f.type == 'C' || f.type == 'M';
    switch (to.kind) {
        case Target::Kind::Text: {
            if (f.type == 'L') {
                // True is stored as the letter C and false as K; a logical with no value becomes
                // NULL.
                const auto b = dbf.logical(field);
                return b ? fb::Value(QString(*b ? u'C' : u'K')) : fb::Value();
            }
            if (f.type == 'D') {
                const QDate d = dbf.date(field);
                return d.isValid() ? fb::Value(d.toString(QStringLiteral("dd/MM/yyyy"))) : fb::Value();
            }
            // Latin-1 maps each byte to one character, so the TCVN3 bytes reach Tcvn3ToUnicode
            // unchanged. The length limit is therefore applied to the bytes as they stand in the
            // file.
            QString s = QString::fromLatin1(dbf.text(field)).trimmed();
            if (to.limit > 0 && s.size() > to.limit) {
                // Trimmed again because the cut may end on a space: with a limit of 5, "ABCD EFG"
                // becomes "ABCD " and then "ABCD", and counts as one cut.
                s = s.left(to.limit).trimmed();
                ++*cuts;
            }
            if (s.isEmpty()) return {};
            // Character and memo fields alone hold encoded text; digits of a numeric field pass as
            // they are.
            return textField ? fb::Value(Tcvn3ToUnicode(s)) : fb::Value(s);
        }
        case Target::Kind::Exact:
        case Target::Kind::Double: {
            std::optional<num::Decimal> d;
            if (f.type == 'N' || f.type == 'F') {
                d = dbf.number(field);
            } else if (f.type == 'L') {
                // A logical with no value leaves d empty and ends as NULL, not as 0.
                if (const auto b = dbf.logical(field)) d = num::Decimal::fromInt64(*b ? 1 : 0);
            } else if (textField) {
                bool ok = true;
                d = numberFromText(QString::fromLatin1(dbf.text(field)), &ok);
                if (!ok)
                    throw refuse(QStringLiteral("\"") + QString::fromLatin1(dbf.text(field)) +
                                 QStringLiteral("\" không phải số"));
            } else {
                throw refuse(QStringLiteral("ngày không chuyển được sang cột số ") + to.column);
            }
            if (!d) return {};
            if (to.kind == Target::Kind::Double) return fb::Value(d->toDouble());
            // Extra decimals are accepted as long as dropping them changes nothing. With one
            // decimal allowed, 12.55 is refused, because the rescaled number no longer equals it.
            if (d->scale() > to.scale && d->rescaled(to.scale) != *d)
                throw refuse(QStringLiteral("số ") + d->toString() +
                             QStringLiteral(" có nhiều hơn %1 chữ số lẻ").arg(to.scale));
            if (!fitsStorage(*d, to))
                throw refuse(QStringLiteral("số ") + d->toString() + QStringLiteral(" quá lớn cho cột ") +
                             to.column);
            return fb::Value(*d);
        }
        case Target::Kind::Date: {
            if (f.type == 'D') return fb::Value(dbf.date(field));
            if (textField) {
                const QString t = QString::fromLatin1(dbf.text(field)).trimmed();
                if (t.isEmpty()) return {};
                // The formats are tried in this order and the first that gives a real date wins:
                // "05/03/1999" fails the first and is read by the second as 5 March 1999.
                for (const char* fmt : {"yyyyMMdd", "dd/MM/yyyy", "yyyy-MM-dd"})
                    if (const QDate d = QDate::fromString(t, QLatin1String(fmt)); d.isValid())
                        return fb::Value(d);
                throw refuse(QStringLiteral("\"") + t + QStringLiteral("\" không phải ngày"));
            }
            throw refuse(QStringLiteral("giá trị không chuyển được sang cột ngày ") + to.column);
        }
    }
    return {};
}

bool recordBlank(const dbase::Table& dbf)
{
    for (int i = 0; i < int(dbf.fields().size()); ++i)
        if (!dbf.isBlank(i)) return false;
    return true;
}

// The text an error of the database shows: our procedures' own text alone.
QString errorMessage(const fb::Error& e)
{
    const QString own = userExceptionText(e);
    return own.isEmpty() ? e.message() : own;
}

// A file that passed the checks, kept open until it is staged, so the table read later is the one
// that was checked. The source pointer refers to the static list in sources() and stays valid.
struct Opened {
    const Source* source;
    QString path;
    std::unique_ptr<dbase::Table> table;
};

}  // namespace

bool OldDataImport::fail(const QString& why)
{
    // The first reason is the one errorText() shows; later ones reach the log alone, so a
    // follow-up error cannot hide the cause.
    if (error_.isEmpty()) error_ = why;
    log_.stepError(why);
    return false;
}

bool OldDataImport::run(const QString& folder, int year)
{
    // Results of an earlier run are dropped first, so a refusal below does not leave old counts
    // for report().
    error_.clear();
    files_.clear();
    tableRows_.clear();
    notMoved_.clear();
    const QString base = AddBackslash(folder.trimmed());
    // For 2009 this gives "data/2009/", and the file looked for is "data/2009/cdtk.dbf" below the
    // chosen folder.
    const QString yearRel = QStringLiteral("data/") + QString::number(year) + u'/';
    const QString dbfPath = base + yearRel;
    const QString cdtk = FindFileCaseInsensitive(base, yearRel + QStringLiteral("cdtk.dbf"));
    if (cdtk.isEmpty())
        return fail(QStringLiteral("Thư mục: ") + dbfPath + QStringLiteral(" không có dữ liệu"));
    // Taken from the path that was found, so later lookups use the folder names as they are
    // written on disk.
    const QString yearDir = QFileInfo(cdtk).absolutePath() + u'/';

    // Every file is checked before anything changes.
    std::vector<Opened> opened;
    for (const Source& s : sources()) {
        const QString path =
            FindFileCaseInsensitive(yearDir, QString::fromLatin1(s.table) + QStringLiteral(".dbf"));
        // A year need not have every table. An absent file is passed over and gets no line in the
        // report, while cdtk.dbf had to exist to get this far.
        if (path.isEmpty()) continue;
        try {
            auto t = std::make_unique<dbase::Table>(path);
            for (const char* k : s.keys)
                if (t->fieldIndex(QString::fromLatin1(k)) < 0)
                    return fail(QStringLiteral("Tệp ") + QFileInfo(path).fileName() +
                                QStringLiteral(" thiếu trường ") + QString::fromLatin1(k) +
                                QStringLiteral(", không phải bảng ") + QString::fromLatin1(s.table) +
                                QStringLiteral(" của phần mềm cũ"));
            opened.push_back({&s, path, std::move(t)});
        } catch (const dbase::Error& e) {
            return fail(e.message());
        }
    }

    // The checks above may return directly because the main connection is still open. From here on
    // the code must run through to openMain below, so failures are thrown inside the try block
    // instead of returned.
    if (t_.closeMain) t_.closeMain();
    auto pump = [this] {
        if (t_.pump) t_.pump();
    };
    bool ok = false;
    try {
        fb::Connection db;
        db.setHost(t_.host);
        db.setUser(t_.user);
        db.setPassword(t_.password);
        // The name is appended directly, so t_.folder has to end with a separator; the same holds
        // for t_.tempRoot below.
        db.setDatabase(t_.folder + QStringLiteral("VUK.FDB"));
        db.open();
        const auto others = db.selectOne(QStringLiteral(
            "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
            "AND COALESCE(MON$SYSTEM_FLAG, 0) = 0"));
        // The query leaves out this connection and the engine's own attachments. Anything else
        // counts, including a connection this program still held, which is why closeMain runs
        // first.
        if (const int n = others ? int(others->value(0).toInt64()) : 0; n > 0)
            throw AdminError(FullBackup::othersAttachedText(n));
        // A year counts as created when DMNH has at least one row for it.
        if (!db.selectOne(QStringLiteral("SELECT FIRST 1 1 FROM DMNH WHERE NAM = :NAM"),
                          {{QStringLiteral("NAM"), year}}))
            throw AdminError(vuk::forms::yearNotCreatedText(year));

        {
            QStringList stm;
            fb::Statement q(db, QStringLiteral("SELECT STM FROM GETLISTCONS"));
            q.execute();
            while (q.fetch()) stm << q.value(0).toString();
            // QSaveFile puts the new file in place at commit(), so a failed write leaves an
            // earlier one as it was. This happens before the transaction starts, and a failure
            // here stops the import with the tables untouched.
            QSaveFile out(t_.tempRoot + QStringLiteral("ALTERCONS2.SQL"));
            if (!out.open(QIODevice::WriteOnly) || out.write((stm.join(u'\n') + u'\n').toUtf8()) < 0 ||
                !out.commit())
                throw AdminError(QStringLiteral("Không ghi được tệp ") + t_.tempRoot +
                                 QStringLiteral("ALTERCONS2.SQL"));
        }

        // Staging, deletion, import and counts all share this transaction. A statement run without
        // it would fall outside the rollback and would not see the staged rows.
        fb::Transaction tr(db);
        tr.start();
        for (const char* t : kStagingTables)
            db.execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t), {}, &tr);

        QString group;
        for (Opened& o : opened) {
            // Files that are absent are not in opened, so a group is announced at its first file
            // present.
            if (group != QLatin1String(o.source->group)) {
                group = QString::fromLatin1(o.source->group);
                log_.progress(QStringLiteral("Đang Import ") + group + QStringLiteral(" vào Dữ liệu tạm..."));
                pump();
            }
            const QString staging = QString::fromLatin1(o.source->staging);
            FileReport rep;
            rep.file = QFileInfo(o.path).fileName();
            rep.staging = staging;
            rep.read = o.table->recordCount();

            // Column name to the length its final table allows; text columns alone are entered.
            std::map<QString, int> finalLimit;
            for (const char* ft : finalTables().at(staging))
                for (const fb::CatalogColumn& c : fb::catalogColumns(db, QString::fromLatin1(ft), &tr))
                    if (c.type.isText()) finalLimit[c.name] = c.type.charLength;
            std::map<QString, fb::CatalogColumn> stagingCols;
            // These two columns are filled by the import itself. Leaving them out keeps a dBASE
            // field of the same name from putting the column into the INSERT twice; such a field
            // is listed as not taken.
            for (const fb::CatalogColumn& c : fb::catalogColumns(db, staging, &tr))
                if (c.name != QLatin1String("IMP_FILE") && c.name != QLatin1String("IMP_REC"))
                    stagingCols[c.name] = c;

            std::vector<std::pair<int, Target>> map;
            QStringList cols, params;
            for (int i = 0; i < int(o.table->fields().size()); ++i) {
                const QString name = o.table->fields()[size_t(i)].name;
                const auto c = stagingCols.find(name);
                // Fields are matched by name alone. One without a staging column does not stop the
                // import but is named in the report, so that the loss can be seen.
                if (c == stagingCols.end()) {
                    rep.notTaken << name;
                    continue;
                }
                const fb::CatalogType type = c->second.type;
                stagingCols.erase(c);  // a field named twice is taken once
                Target t;
                t.column = name;
                t.kind = kindOf(type);
                t.scale = type.scale;
                t.storage = type.type;
                if (t.kind == Target::Kind::Text) {
                    t.limit = type.charLength;
                    // The tighter limit wins: a staging column of 100 characters whose final
                    // column holds 50 cuts at 50, so the procedures do not meet a text too long
                    // for its destination.
                    if (const auto l = finalLimit.find(name); l != finalLimit.end())
                        t.limit = std::min(t.limit, l->second);
                }
                map.emplace_back(i, t);
                cols << fb::quotedName(name);
                // Numbered by position, so entry k of map, column k and parameter k belong
                // together. The three lists must grow in step.
                params << QStringLiteral(":P%1").arg(params.size());
            }
            // The two extra parameters follow the fields: with three fields taken, P0 to P2 are 0
            // to 2, the file name is 3 and the record number is 4.
            const int fileParam = int(params.size());
            fb::Statement ins(db,
                              QStringLiteral("INSERT INTO ") + staging + QStringLiteral(" (") +
                                  cols.join(u',') + (cols.isEmpty() ? QString() : QStringLiteral(",")) +
                                  QStringLiteral("IMP_FILE, IMP_REC) VALUES (") + params.join(u',') +
                                  (params.isEmpty() ? QString() : QStringLiteral(",")) +
                                  QStringLiteral(":PFILE, :PREC)"),
                              &tr);
            // Set once before the loop, as it is the same for all records of the file; the record
            // number is set for each row.
            ins.setParam(fileParam, rep.file);
            while (o.table->next()) {
                // Skipped before conversion, so an empty record adds no row of NULLs to the
                // staging table.
                if (recordBlank(*o.table)) {
                    ++rep.blank;
                    continue;
                }
                for (size_t k = 0; k < map.size(); ++k)
                    ins.setParam(int(k),
                                 stageValue(*o.table, map[k].first, map[k].second, rep.file, &rep.cut));
                ins.setParam(fileParam + 1, fb::Value(o.table->recordNumber()));
                try {
                    // A database error does not know which dBASE record caused it, so it is thrown
                    // again with the file and record number in front.
                    ins.execute();
                } catch (const fb::Error& e) {
                    throw StageError(QStringLiteral("File ") + rep.file + QStringLiteral(", bản ghi ") +
                                     QString::number(o.table->recordNumber()) + QStringLiteral(": ") +
                                     errorMessage(e));
                }
                // The window gets a turn after each 4000 staged rows, so a long file does not
                // freeze it.
                if (++rep.staged % 4000 == 0) pump();
            }
            rep.deleted = o.table->deletedCount();
            files_.push_back(rep);
            // Closes the file as soon as its rows are staged; the other opened tables are still
            // waiting their turn.
            o.table.reset();
        }

        log_.progress(QStringLiteral("Đang xóa Dữ liệu cũ..."));
        pump();
        // Comes after all staging, so a record that cannot be converted stops the run before the
        // old year is deleted, and before the procedures, whose new rows it would otherwise
        // remove.
        db.executeProcedure(QStringLiteral("PDELALLNAM"), {{QStringLiteral("PNAM"), year}}, &tr);
        for (const Step& s : steps()) {
            log_.progress(QStringLiteral("Đang Import ") + QString::fromLatin1(s.group) +
                          QStringLiteral(" vào Dữ liệu..."));
            pump();
            for (const char* p : s.procedures)
                db.executeProcedure(QString::fromLatin1(p), {{QStringLiteral("PNAM"), year}}, &tr);
        }
        // A year of vouchers came in at once: the books' plans must see it.
        db.executeProcedure(QStringLiteral("PTHONGKE"), {}, &tr);
        log_.progress(QStringLiteral("Đang Alter constraint..."));
        // Counted through tr, which sees its own uncommitted rows, so the figures are those the
        // commit is about to make permanent.
        for (const char* t : kCountedTables) {
            const auto r = db.selectOne(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t) +
                                            QStringLiteral(" WHERE NAM = :Y"),
                                        {{QStringLiteral("Y"), year}}, &tr);
            tableRows_.emplace_back(QString::fromLatin1(t), r ? r->value(0).toInt64() : 0);
        }
        // Compares names in upper case and lists each one once. A staged name with no SYSVAR row
        // for the year goes into the report as not moved; it does not fail the import.
        fb::Statement left(
            db,
            QStringLiteral(
                "SELECT DISTINCT UPPER(S.NAME) FROM IMP_SYSVAR S WHERE S.NAME IS NOT NULL AND NOT EXISTS "
                "(SELECT 1 FROM SYSVAR V WHERE V.NAM = :Y AND V.NAME = UPPER(S.NAME)) ORDER BY 1"),
            &tr);
        left.setParam(QStringLiteral("Y"), year);
        left.execute();
        while (left.fetch()) notMoved_ << QStringLiteral("SYSVAR.") + left.value(0).toString();
        tr.commit();
        // Set after the commit and nowhere else, so any exception on the way leaves it false.
        ok = true;
    } catch (const StageError& e) {
        fail(e.message);
    } catch (const dbase::Error& e) {
        fail(e.message());
    } catch (const fb::Error& e) {
        fail(errorMessage(e));
    } catch (const AdminError& e) {
        fail(e.message());
    }
    // The rows these counts describe were rolled back, so report() must not show them.
    if (!ok) {
        files_.clear();
        tableRows_.clear();
        notMoved_.clear();
    }
    // The import's own connection lived inside the try block and is gone by now. An exception from
    // openMain is logged without changing the result, because the import has already been
    // committed or undone.
    if (t_.openMain) {
        try {
            t_.openMain();
        } catch (const std::exception& e) {
            log_.connectError(QString::fromUtf8(e.what()));
        }
    }
    if (!ok) return false;
    for (const QString& line : report()) log_.progress(line);
    log_.progress(QStringLiteral("Đã thực hiện xong"));
    return true;
}

QStringList OldDataImport::report() const
{
    QStringList out;
    // One line per file in the order staged. Cut texts and fields not taken are added when there
    // are some, so an ordinary file has a short line.
    for (const FileReport& f : files_) {
        QString line = f.file + QStringLiteral(" → ") + f.staging +
                       QStringLiteral(": đọc %1, đã xóa %2, trống %3, nhận %4")
                           .arg(f.read)
                           .arg(f.deleted)
                           .arg(f.blank)
                           .arg(f.staged);
        if (f.cut > 0) line += QStringLiteral(", %1 chuỗi bị cắt ngắn").arg(f.cut);
        if (!f.notTaken.isEmpty())
            line += QStringLiteral(", trường không nhận: ") + f.notTaken.join(QStringLiteral(", "));
        out << line;
    }
    for (const auto& [t, n] : tableRows_) out << t + QStringLiteral(": %1 dòng").arg(n);
    if (!notMoved_.isEmpty())
        out << QStringLiteral("Không chuyển được: ") + notMoved_.join(QStringLiteral(", "));
    return out;
}

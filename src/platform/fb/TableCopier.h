#pragma once
// fb::TableCopier: moves the rows of one table from a source database to a destination database,
// optionally only the rows of one year (the table then has a column NAM).
//
// Copy mode creates the destination table first: its columns with their domains (created in the
// destination when missing, or the plain types when a domain cannot be made), defaults, NOT NULL,
// collations, identity and computed columns and the descriptions, but no keys or constraints. The
// rows are then copied and committed every 500.
//
// Restore mode creates nothing: it deletes the destination's rows of the year and inserts the source's
// rows into the columns both tables have (computed ones left out), all in the caller's destination
// transaction, which it never commits.
//
// Progress lines: "    500 records copied..." every 500 rows, "    Totally N records copied." at the
// end, and from run() the closing "Total time spent: S.ms seconds" (also after a failure) and the
// failure text "\b FAILED!" of a connection that cannot be made. Blobs travel by value, so the two
// databases need not share anything. Names are always quoted; values always travel as parameters.
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/fb/Catalog.h"

namespace fb {

class Connection;
class Transaction;

// The eight parameters of a copy, as the one-year backup and restore fill them.
struct TableCopyParams {
    bool CoNam = false;
    int M_Nam = 0;
    QString SrcDBConnStr;    // "path" (embedded) or "host:path"
    QString SrcDBClientLib;  // kept for the record: this process has one client library
    QString DestDBConnStr;
    QString DestDBClientLib;
    QString SrcObjectName;
    QString DestObjectName;  // empty: the source name
};

class TableCopier {
public:
    enum class Mode { Copy, Restore };
    using Progress = std::function<void(const QString& line)>;

    // Over two open connections and their transactions (started by the copier when not active).
    TableCopier(Connection& src, Transaction& srcTr, Connection& dst, Transaction& dstTr,
                Progress progress = {});

    // Copy mode; returns the rows copied. A table that cannot be created stops the copy (fb::Error).
    long long copy(const QString& srcTable, const QString& dstTable = {}, std::optional<int> year = {});
    // Restore mode; the year is required.
    long long restore(const QString& srcTable, const QString& dstTable, int year);

    // The pieces of both modes, for callers that order many tables themselves.
    // Throws the texts of a missing source table or a system table; returns its catalogue row's
    // external file (empty for an ordinary table).
    QString checkSourceTable(const QString& table);
    // Non-computed source columns that the destination table also has (all of them when dstTable is
    // empty), in the source's order.
    QStringList copyColumns(const QString& srcTable, const QString& dstTable = {});
    long long deleteYear(const QString& dstTable, int year);
    struct RowOptions {
        std::optional<int> year;
        QSet<QString> shiftColumns;  // these columns' non-NULL values arrive plus shiftBy
        long long shiftBy = 0;
        bool commitEvery500 = false;  // commit (retaining) the destination every 500 rows
    };
    long long copyRows(const QString& srcTable, const QString& dstTable, const QStringList& columns,
                       const RowOptions& options);

    // One copy the way the table-copy script runs it: its own two connections from the parameters
    // (user SYSDBA, the given password, UTF8), the mode's steps, the time line at the end.
    static long long run(Mode mode, const TableCopyParams& params, const QString& password,
                         const Progress& progress = {});

    // "host:path" -> host and path; a plain path has no host.
    static void splitConnectString(const QString& connStr, QString& host, QString& path);

private:
    void say(const QString& line) const
    {
        if (progress_) progress_(line);
    }
    void createTable(const QString& srcTable, const QString& dstTable, const QString& externalFile);
    bool ensureDomains(const std::vector<CatalogColumn>& columns);

    Connection& src_;
    Transaction& srcTr_;
    Connection& dst_;
    Transaction& dstTr_;
    Progress progress_;
};

}  // namespace fb

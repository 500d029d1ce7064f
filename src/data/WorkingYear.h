#pragma once
// Working years. Every year-bound row carries NAM and the data module's M_Nam selects the year every
// window shows. A year is made ready inside the main database by stored procedures that add what the
// year lacks: the standard rows (stored under NAM 0) and the latest earlier year's own rows; nothing
// a year already holds is changed, so a run may be repeated.
//
// The standard rows come from the standard database CHUAN.FDB. Rather than have the procedures open
// it from PSQL (which would need a password inside the database), the program first copies the
// standard rows the main database lacks over a second connection (refreshStandardRows); the
// procedures then work within one database and take the standard database's path only for form.
//
// Each step runs in a transaction of its own. A failing step is rolled back after the connection's
// error handler showed its error, and the run goes on with the next step; the closing message says
// "Đã thực hiện xong" only when every step succeeded, otherwise which steps failed.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TVukDMDFORM;

namespace vuk {

// The years a working year can be; year 0 holds the standard rows. The functions below refuse (with
// ds::DatasetError) a year outside this range.
inline constexpr int kFirstWorkingYear = 1900;
inline constexpr int kLastWorkingYear = 2099;
bool isWorkingYear(int year);
QString workingYearRangeText();

// Called before each step with its caption, its number (from 1) and the number of steps.
using YearProgress = std::function<void(const QString& step, int index, int count)>;

struct YearStep {
    QString caption;
    bool ok = false;
};

struct YearRun {
    std::vector<YearStep> steps;
    bool ok() const;
    QStringList failedSteps() const;
};

// serverpath + "CHUAN.FDB": the standard database beside the main one.
QString standardDatabasePath(const TVukDMDFORM& dm);

// Whether the main database holds a table, view or procedure of that name (the data module's
// qCheckObj).
bool hasDatabaseObject(TVukDMDFORM& dm, const QString& name);

// Adds to the main database, in dm.Trans, the standard rows the standard database has and the main
// one lacks: NAM 0 of every year-bound catalog and the rows of the code map MAPCHI2018. Rows that are
// present stay as they are. Throws fb::Error (shown already by the error handler) when the standard
// database cannot be read or a row cannot be written.
void refreshStandardRows(TVukDMDFORM& dm);

// "Tạo năm làm việc mới" once the year is chosen: the structure check when the database lacks
// MAPCHI2018 (dm.runStructureCheck), then the steps refresh, PCHECKCHUAN_DMNH, PCHECKCHUAN_DM,
// PNAMMOI, PCHECKCHUAN for `year`, and the closing message. The working year does not change.
YearRun createWorkingYear(TVukDMDFORM& dm, int year, const YearProgress& progress = {});

// Makes `year` the working year: M_Nam, then Cnn is closed and opened again, so that its
// before-connect handler gives every year-bound query the new PNAM (SetPNAM) and closes it.
void switchWorkingYear(TVukDMDFORM& dm, int year);

enum class ConvertResult {
    NotYear2018,       // message shown, nothing done
    Declined,          // the user answered "&Không"
    NoStructure,       // the database lacks MAPCHI2018: the commands to run first were named
    AlreadyConverted,  // the year's codes were converted before: refused
    Done,              // every step succeeded ("Đã thực hiện xong" shown)
    Failed             // some step failed (its error and the failed steps shown)
};

// "Chuyển dữ liệu sang MLNS mới": converts the working year 2018 to the new budget-code list with
// PCONVERTML, bringing the groups and codes in line with the standard database before and after,
// every step on a freshly reopened connection. A year converted once is refused, since mapping its
// codes again would corrupt them. `run`, when given, receives the steps.
ConvertResult convertBudgetCodes2018(TVukDMDFORM& dm, const YearProgress& progress = {},
                                     YearRun* run = nullptr);

}  // namespace vuk

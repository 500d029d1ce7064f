#pragma once
// The data package for the superior unit: the period's results of the statutory report procedures
// copied into a copy of the export database "EXP.FDB". The steps read one snapshot of the main
// database in a transaction of their own (so the tables agree with each other and nothing else
// pending on the main connection is touched) and write into one transaction of the package copy,
// committed only after the last step. A failing step is undone alone and named; the others still
// run, and the caller decides that such a package never leaves.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Connection;
}

namespace datapkg {

// A quarter 1 to 4 of the working year, or the whole year (quarter 0).
struct Period {
    int year = 0;
    int quarter = 0;
    QDate first() const;
    QDate last() const;
    // The year followed by the period text: "20243", "20240" for the year.
    QString text() const { return QString::number(year) + QString::number(quarter); }
};

// "EXP20243.FDB": the package copy; "K_" + unit + "_20243.ZIP": the package.
QString copyName(const Period& p);
QString archiveName(const QString& unitCode, const Period& p);

// The unit code becomes a file name: letters, digits, "-", "_" and "." only, not empty, no "..".
bool validUnitCode(const QString& code);
// What in a unit code a file name cannot carry, each once in the order met, as a user reads it:
// "/", "ã", "dấu cách", "ký tự điều khiển", "\"..\""; empty for a valid (or an empty) code.
QStringList unitCodeFaults(const QString& code);

// The tables of the export database the steps fill, the one list an INSERT may name.
const QStringList& packageTables();

// What the steps take from the working year besides the period.
struct Inputs {
    int loaiDv = 2;    // the unit kind
    QString nhomHdsn;  // system parameter NHOM_HDSN: the group of the activities (B03)
};

class Exporter {
public:
    // log(title, text) as the window's log; pump() now and then to keep the window painting.
    using Log = std::function<void(const QString& title, const QString& text)>;
    Exporter(fb::Connection& main, fb::Connection& package, const Period& period, const Inputs& inputs,
             Log log, std::function<void()> pump = {});

    // Runs every step. Returns the titles of the steps that failed (each also logged with its reason);
    // the package copy holds the other steps' rows, committed.
    QStringList run();

    // The titles of the steps in order.
    static QStringList stepTitles();

private:
    fb::Connection& main_;
    fb::Connection& package_;
    Period period_;
    Inputs inputs_;
    Log log_;
    std::function<void()> pump_;
};

}  // namespace datapkg

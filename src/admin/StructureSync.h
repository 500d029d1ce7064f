#pragma once
// Brings a working database's metadata in line with the standard database without touching its data:
// what the standard database has and the working one lacks is created (domains, exceptions,
// generators, roles, tables, columns, keys, indices, views, procedures, triggers); columns and
// domains are widened (longer texts, larger integer kinds, more digits at the same scale), get the
// standard default, lose a NOT NULL the standard lacks or gain one when no row is empty; computed
// columns, views, non-key indices, procedures and triggers that differ take the standard text. All
// changes to one table go into one ALTER TABLE. Nothing is ever dropped, narrowed, changed in kind,
// scale or character set, and no key or constraint is replaced: such a difference is left and listed.
// The one exception is a global temporary table whose columns differ that way: its rows live only
// within a session, so it is dropped and made again from the standard, with its keys and indices,
// while the procedures and triggers using it are emptied and then take the standard bodies (when any
// of them, or a view, is not in the standard, the difference is listed instead).
// Extra tables and columns stay. Grants and descriptions are left alone.
// Code the standard lacks (a trigger of a table or of the database, a procedure, a function, a view)
// stays too, unless setDropForeignCode() asks for it to go: the working database's code is then the
// standard's alone (for a database restored from a file from outside).
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Connection;
}

class StructureSync {
public:
    struct Result {
        QStringList applied;      // statements that ran
        QStringList errors;       // "statement: error" for each statement that failed
        QStringList differences;  // what differs from the standard and was left as it is
        QStringList replaced;     // code that differed and took the standard text ("thủ tục PA")
        QStringList dropped;      // code the standard lacks, dropped (setDropForeignCode)
        bool ok() const { return errors.isEmpty() && differences.isEmpty(); }
    };

    StructureSync(fb::Connection& standard, fb::Connection& working);

    // The statements that would make the working database match, in the order they must run.
    QStringList plan();
    // Foreign code is dropped too: triggers, procedures, functions and views the standard lacks.
    void setDropForeignCode(bool drop) { dropForeignCode_ = drop; }
    // The working database's code that is not the standard's: what the standard lacks and what it
    // has otherwise ("thủ tục PNAMMOI", "trigger T (bảng CTKT_H)", "trigger T (cơ sở dữ liệu)").
    QStringList foreignCode();
    // The same for a database from outside against the program's own file of its kind, opened here.
    static QStringList foreignCode(fb::Connection& received, const QString& programFile);
    // Makes the code of a database from outside the program's alone (apply() with setDropForeignCode)
    // against the program's own file of its kind, opened here.
    static Result useProgramCode(fb::Connection& received, const QString& programFile,
                                 const std::function<void(const QString&)>& progress = {});
    // What the last plan() found different and will not change.
    const QStringList& differences() const { return differences_; }
    // "Khác với cơ sở dữ liệu chuẩn, không sửa: " + object.
    static QString differenceText(const QString& object);
    // Runs plan(): each statement on its own, going on after a failure. progress sees each step.
    // PGRANT is created last, and dropped when anything failed, so that the program's start-up
    // (which checks the structure while PGRANT is missing) runs the check again.
    Result apply(const std::function<void(const QString&)>& progress = {});

    // Gives columns of a persistent table a type the engine cannot give them in place (a larger
    // scale), keeping every row: each column's values go into a new column of that type, which then
    // takes the old one's name, place, default and NOT NULL. Meanwhile the procedures and triggers
    // that use the table or a view on it are emptied and the views dropped; all of them are then
    // written back as the database had them. Each statement commits on its own; throws fb::Error.
    static void moveColumns(fb::Connection& db, const QString& table, const QStringList& columns,
                            const QString& type);

private:
    fb::Connection& src_;
    fb::Connection& dst_;
    QStringList differences_, replacedCode_, droppedCode_;
    bool dropForeignCode_ = false;
};

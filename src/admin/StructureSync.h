#pragma once
// Brings a working database's metadata in line with the standard database, additively: what the
// standard database has and the working one lacks is created (domains, exceptions, generators, roles,
// tables, columns, keys, indices, views, procedures, triggers); procedures and triggers whose text
// differs are replaced with the standard text. Nothing is ever dropped, and no data is touched.
// Grants and descriptions are left alone.
#include <QString>
#include <QStringList>
#include <functional>

namespace fb {
class Connection;
}

class StructureSync {
public:
    struct Result {
        QStringList applied;  // statements that ran
        QStringList errors;   // "statement: error" for each statement that failed
        bool ok() const { return errors.isEmpty(); }
    };

    StructureSync(fb::Connection& standard, fb::Connection& working);

    // The statements that would make the working database match, in the order they must run.
    QStringList plan();
    // Runs plan(): each statement on its own, going on after a failure. progress sees each step.
    // PGRANT is created last, and dropped when anything failed, so that the program's start-up
    // (which checks the structure while PGRANT is missing) runs the check again.
    Result apply(const std::function<void(const QString&)>& progress = {});

private:
    fb::Connection& src_;
    fb::Connection& dst_;
};

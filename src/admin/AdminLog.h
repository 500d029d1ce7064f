#pragma once
// AdminLog: the one protocol by which the administration jobs (full backup and restore, structure
// check, one-year copies) report into their window's log: progress lines as they come, a failed
// connection as "Lỗi " + text, a failed step as "Lỗi: " + text, after which the job stops. The
// window decides where the lines go; the job only asks whether it may go on.
#include <QString>
#include <QStringList>
#include <functional>

class AdminLog {
public:
    using Sink = std::function<void(const QString& line)>;
    explicit AdminLog(Sink sink = {}) : sink_(std::move(sink)) {}

    void clear();
    void progress(const QString& line);
    // A connection could not be made: the job cannot run.
    void connectError(const QString& text);
    // A step failed: logged, and the job stops (stopped() is true from now on).
    void stepError(const QString& text);

    bool stopped() const { return stopped_; }
    // The first failure's text, without its prefix.
    const QString& firstError() const { return firstError_; }
    const QStringList& lines() const { return lines_; }

private:
    void put(const QString& line);
    Sink sink_;
    QStringList lines_;
    QString firstError_;
    bool stopped_ = false;
};

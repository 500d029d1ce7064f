/*
 * Keeps the job's lines in order, hands them to the sink if one is set, and holds the stopped
 * state until clear().
 */
#include "admin/AdminLog.h"

void AdminLog::clear()
{
    lines_.clear();
    firstError_.clear();
    stopped_ = false;
}

void AdminLog::put(const QString& line)
{
    lines_ << line;
    if (sink_) sink_(line);
}

void AdminLog::progress(const QString& line)
{
    put(line);
}

void AdminLog::connectError(const QString& text)
{
    // A later failure is still logged but does not replace the first.
    if (firstError_.isEmpty()) firstError_ = text;
    stopped_ = true;
    put(QStringLiteral("Lỗi ") + text);
}

void AdminLog::stepError(const QString& text)
{
    if (firstError_.isEmpty()) firstError_ = text;
    stopped_ = true;
    put(QStringLiteral("Lỗi: ") + text);
}

// The embedded engine's memory beside the process's while a step runs: a thread of its own samples,
// on a second attachment, the monitoring tables (the database, the other attachments, their
// statements: used and allocated) with the heap (mallinfo2) and the resident memory, and keeps each
// one's peak. A sample reads a fresh snapshot (each statement runs in a transaction of its own).
#pragma once

#include <malloc.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"

class EngineMemory {
public:
    explicit EngineMemory(const QString& database, int everyMs = 100) : database_(database), everyMs_(everyMs)
    {
        thread_ = std::thread([this] { run(); });
    }
    ~EngineMemory()
    {
        stop_ = true;
        thread_.join();
    }
    // The first sample and the peaks so far, MB: database, attachments and statements (used/allocated),
    // the heap and the resident memory.
    QString peaks() const
    {
        const std::lock_guard<std::mutex> lock(m_);
        return QStringLiteral("engine MB first %1, peak %2 (%3 samples)")
            .arg(line(first_), line(p_))
            .arg(samples_);
    }

private:
    static QString line(const double* v)
    {
        QString s;
        for (int i = 0; i < 8; ++i)
            s += QString::number(v[i] / 1048576.0, 'f', 0) + (i == 7 ? "" : i % 2 == 0 && i < 6 ? "/" : " ");
        return QStringLiteral("db/att/stmt/heap/rss ") + s;
    }
    static double rssBytes()
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly)) return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() * 1024;
        return 0;
    }
    void run()
    {
        fb::Connection c;
        c.setDatabase(database_);
        c.setUser(QStringLiteral("SYSDBA"));
        c.open();
        // database, then the other attachments, then their statements
        fb::Statement st(
            c, QStringLiteral(
                   "SELECT 0, SUM(M.MON$MEMORY_USED), SUM(M.MON$MEMORY_ALLOCATED) FROM MON$DATABASE D "
                   "JOIN MON$MEMORY_USAGE M ON M.MON$STAT_ID = D.MON$STAT_ID "
                   "UNION ALL SELECT 1, SUM(M.MON$MEMORY_USED), SUM(M.MON$MEMORY_ALLOCATED) "
                   "FROM MON$ATTACHMENTS A JOIN MON$MEMORY_USAGE M ON M.MON$STAT_ID = A.MON$STAT_ID "
                   "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                   "UNION ALL SELECT 2, SUM(M.MON$MEMORY_USED), SUM(M.MON$MEMORY_ALLOCATED) "
                   "FROM MON$STATEMENTS S JOIN MON$MEMORY_USAGE M ON M.MON$STAT_ID = S.MON$STAT_ID "
                   "WHERE S.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
        while (!stop_) {
            double v[8] = {};
            st.execute();
            while (st.fetch()) {
                const auto g = st.raw(0).integer;
                v[2 * g] = static_cast<double>(st.raw(1).integer);
                v[2 * g + 1] = static_cast<double>(st.raw(2).integer);
            }
            v[6] = static_cast<double>(mallinfo2().uordblks);
            v[7] = rssBytes();
            {
                const std::lock_guard<std::mutex> lock(m_);
                for (int i = 0; i < 8; ++i) {
                    if (samples_ == 0) first_[i] = v[i];
                    p_[i] = std::max(p_[i], v[i]);
                }
                ++samples_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(everyMs_));
        }
    }

    QString database_;
    int everyMs_;
    std::atomic<bool> stop_{false};
    mutable std::mutex m_;
    double p_[8] = {}, first_[8] = {};
    int samples_ = 0;
    std::thread thread_;
};

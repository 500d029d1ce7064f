#pragma once
// A small database of our own for the dataset tests: a voucher-like header and line table and a code
// catalog with a trigger, created fresh per test (embedded, or on the test server).
#include <QTemporaryDir>
#include <memory>

#include "platform/data/Query.h"
#include "platform/fb/Connection.h"

namespace dstest {

struct TestDb {
    // host empty = embedded.
    explicit TestDb(const QString& host = {}, const QString& password = {});
    ~TestDb();
    // A query on this connection.
    std::unique_ptr<ds::Query> query(const QString& sql);
    long long count(const QString& sql);

    QTemporaryDir dir;
    fb::Connection cnn;
    int errorsReported = 0;
};

}  // namespace dstest

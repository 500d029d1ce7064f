#pragma once
// A fresh embedded database in a temporary folder, open on `db`, with every error the hook saw.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "QtPrint.h"
#include "platform/fb/Connection.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

namespace fbtest {

class FbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db.setUser(QStringLiteral("SYSDBA"));
        db.setOnError([this](const fb::Error& e) { errors.push_back(e); });
        db.createDatabase(path(QStringLiteral("T.FDB")));
    }
    QString path(const QString& name) const { return dir.path() + u'/' + name; }
    // Runs DDL / setup statements, each in its own autocommitted transaction.
    void run(std::initializer_list<const char*> sqls)
    {
        for (const char* s : sqls) db.execute(QString::fromUtf8(s));
    }
    fb::Value one(const QString& sql, const fb::Params& p = {})
    {
        auto row = db.selectOne(sql, p);
        EXPECT_TRUE(row.has_value()) << sql.toStdString();
        return row ? row->value(0) : fb::Value();
    }

    QTemporaryDir dir;
    fb::Connection db;
    std::vector<fb::Error> errors;
};

}  // namespace fbtest

/*
 * Builds a throwaway Firebird database for one test: the constructor makes a temporary folder,
 * creates DS.FDB in it, then runs the table, trigger and seed statements. Queries and counts
 * afterwards share that one connection, whose error hook counts failures in errorsReported. A
 * query is tied to the connection, so tests declare the fixture before their queries.
 */
#include "DataFixture.h"

#include <QDir>
#include <stdexcept>

namespace dstest {

TestDb::TestDb(const QString& host, const QString& password) : dir(QDir::tempPath() + "/vukds-XXXXXX")
{
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    cnn.setHost(host);
    cnn.setUser(QStringLiteral("SYSDBA"));
    cnn.setPassword(password.isEmpty() ? QStringLiteral("x") : password);
    cnn.setOnError([this](const fb::Error&) { ++errorsReported; });
    QDir(dir.path()).mkpath(".");
    // QTemporaryDir makes a folder for its owner alone; a server running under another account
    // must also be able to create the file here.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
    cnn.createDatabase(dir.filePath("DS.FDB"));
    for (const char* ddl : {
             "CREATE TABLE HDR (STT_REC BIGINT NOT NULL PRIMARY KEY, SO_CT VARCHAR(10), NGAY_CT DATE, "
             "DIEN_GIAI VARCHAR(100), TIEN NUMERIC(18,2), GHI_CHU BLOB SUB_TYPE TEXT, ANH BLOB, "
             "USERNAME VARCHAR(20) DEFAULT 'ADMIN')",
             "CREATE TABLE LIN (STT_REC0 BIGINT NOT NULL PRIMARY KEY, STT_REC BIGINT NOT NULL, "
             "SO_HD VARCHAR(20), TIEN NUMERIC(18,2), CONSTRAINT UQ_LIN_SO_HD UNIQUE (SO_HD))",
             "CREATE TABLE DMX (MA VARCHAR(10) NOT NULL PRIMARY KEY, TEN VARCHAR(100), GHI VARCHAR(20), "
             "DAI COMPUTED BY (CHAR_LENGTH(TEN)))",
             "CREATE TRIGGER DMX_BI FOR DMX BEFORE INSERT AS BEGIN IF (NEW.GHI IS NULL) THEN NEW.GHI = "
             "'TRG'; END",
         })
        cnn.execute(QString::fromUtf8(ddl));
    // The trigger exists by now, so these DMX rows get GHI 'TRG'. Header amounts match their
    // lines: 60 + 40 = 100, and 200.
    for (const char* dml : {
             "INSERT INTO DMX (MA, TEN) VALUES ('A', 'Tiền mặt')",
             "INSERT INTO DMX (MA, TEN) VALUES ('B', 'Tiền gửi ngân hàng')",
             "INSERT INTO DMX (MA, TEN) VALUES ('C', 'Đồng Việt Nam')",
             "INSERT INTO HDR (STT_REC, SO_CT, TIEN) VALUES (1, 'PC1', 100)",
             "INSERT INTO HDR (STT_REC, SO_CT, TIEN) VALUES (2, 'PC2', 200)",
             "INSERT INTO LIN (STT_REC0, STT_REC, SO_HD, TIEN) VALUES (11, 1, 'HD11', 60)",
             "INSERT INTO LIN (STT_REC0, STT_REC, SO_HD, TIEN) VALUES (12, 1, 'HD12', 40)",
             "INSERT INTO LIN (STT_REC0, STT_REC, SO_HD, TIEN) VALUES (21, 2, 'HD21', 200)",
         })
        cnn.execute(QString::fromUtf8(dml));
}

TestDb::~TestDb()
{
    // An exception leaving a destructor would end the test program. The folder is removed after
    // the connection, being declared before it.
    try {
        cnn.close();
    } catch (...) {
    }
}

std::unique_ptr<ds::Query> TestDb::query(const QString& sql)
{
    auto q = std::make_unique<ds::Query>(cnn);
    q->setSql(sql);
    return q;
}

long long TestDb::count(const QString& sql)
{
    auto r = cnn.selectOne(sql);
    // COUNT(*) gives a row even for zero matches, so -1 can't be mistaken for an empty table.
    return r ? r->value(0).toInt64() : -1;
}

}  // namespace dstest

/*
 * Pins down the conversions and equality of fb::Value, and the SQL text helpers that stand between
 * named parameters and the database. The Value tests build a value from one C++ type and read it
 * as another, so each line fixes one rule about text, rounding, NULL or the exception raised. The
 * SQL tests run tables of input and expected output through pure functions. No connection is
 * opened, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "QtPrint.h"
#include "platform/fb/SqlText.h"
#include "platform/fb/Value.h"

using fb::Decimal;
using fb::Value;

TEST(FbValue, Conversions)
{
    EXPECT_EQ(Value("123.45").toDecimal(), Decimal(12345, 2));
    EXPECT_EQ(Value(0.1).toDecimal().toString(), "0.1");  // the double's shortest text
    // -19.99 loses its fraction towards zero; rounding down would give -20.
    EXPECT_EQ(Value(Decimal(-1999, 2)).toInt64(), -19);   // truncated
    EXPECT_EQ(Value("  42 ").toInt64(), 42);
    EXPECT_EQ(Value(Decimal(150, 2)).toString(), "1.50");
    EXPECT_EQ(Value(2.5).toString(), "2.5");
    EXPECT_EQ(Value(QDate(2024, 2, 29)).toString(), "2024-02-29");
    EXPECT_EQ(Value(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))).toString(), "2024-01-02 03:04:05.006");
    EXPECT_EQ(Value("2024-01-02").toDate(), QDate(2024, 1, 2));
    EXPECT_EQ(Value("2024-01-02T10:11:12").toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(10, 11, 12)));
    EXPECT_EQ(Value("1e3").toDouble(), 1000.0);
    EXPECT_TRUE(Value("TRUE").toBool());
    EXPECT_FALSE(Value(Decimal(0, 2)).toBool());
    EXPECT_EQ(Value("Tiền").toBytes(), QByteArray("Tiền"));

    // NULL reads as the empty value of every type.
    const Value n;
    EXPECT_TRUE(n.isNull());
    EXPECT_EQ(n.toString(), QString());
    EXPECT_EQ(n.toDecimal(), Decimal());
    EXPECT_FALSE(n.toDate().isValid());
    EXPECT_TRUE(Value(QDate()).isNull());

    for (const Value& bad : {Value("12a"), Value("1,5"), Value(QDate(2024, 1, 1)), Value(QByteArray("x"))})
        EXPECT_THROW(bad.toDecimal(), std::invalid_argument) << bad.toString().toStdString();
    EXPECT_THROW(Value("31/12/2024").toDate(), std::invalid_argument);
    EXPECT_THROW(Value("maybe").toBool(), std::invalid_argument);
    EXPECT_THROW(Value(1).toDate(), std::invalid_argument);
    // 1e30 is a valid number but lies far above the int64 limit of about 9.2e18, so the error is
    // an overflow and not an invalid argument.
    EXPECT_THROW(Value(1e30).toInt64(), std::overflow_error);
}

TEST(FbValue, Equality)
{
    EXPECT_EQ(Value(), Value(nullptr));
    EXPECT_EQ(Value(1), Value(Decimal(100, 2)));  // numbers compare by value
    EXPECT_NE(Value(1), Value("1"));
    // Comparing by value stops at the exact kinds: a double 1.0 is not equal to an integer 1.
    EXPECT_NE(Value(1.0), Value(1));
    EXPECT_NE(Value(), Value(0));
    EXPECT_EQ(Value("ă"), Value(QString::fromUtf8("ă")));
}

TEST(FbSqlText, NamedParameters)
{
    // `names` has one entry for each `?` in order, upper-cased and with repeats kept, so that
    // position i of the statement is bound from names[i]. Colons in strings, quoted names,
    // comments, `::` casts and PSQL bodies must survive; EXECUTE BLOCK gives up only the
    // parameters of its header.
    struct Case {
        const char* in;
        const char* sql;
        std::vector<QString> names;
    } cases[] = {
        {"SELECT * FROM T WHERE A = :a AND B = :B OR A = :A",
         "SELECT * FROM T WHERE A = ? AND B = ? OR A = ?",
         {"A", "B", "A"}},
        {"SELECT ':x', \":y\" FROM T WHERE C = :c_1$", "SELECT ':x', \":y\" FROM T WHERE C = ?", {"C_1$"}},
        {"SELECT 'it''s :no' FROM T -- :no\nWHERE /* :no */ X=:yes",
         "SELECT 'it''s :no' FROM T -- :no\nWHERE /* :no */ X=?",
         {"YES"}},
        {"SELECT q'{a :b ' c}' FROM T WHERE x::INT = :p",
         "SELECT q'{a :b ' c}' FROM T WHERE x::INT = ?",
         {"P"}},
        {"EXECUTE BLOCK (X INT = :X) RETURNS (Y INT) AS BEGIN Y = :X; SUSPEND; END",
         "EXECUTE BLOCK (X INT = ?) RETURNS (Y INT) AS BEGIN Y = :X; SUSPEND; END",
         {"X"}},
        {"CREATE PROCEDURE P (A INT) AS BEGIN INSERT INTO T VALUES (:A); END",
         "CREATE PROCEDURE P (A INT) AS BEGIN INSERT INTO T VALUES (:A); END",
         {}},
        {"UPDATE T SET TIME_ = '10:30' WHERE ID=:ID", "UPDATE T SET TIME_ = '10:30' WHERE ID=?", {"ID"}},
    };
    for (const auto& c : cases) {
        const fb::ParsedSql p = fb::parseNamedParams(QString::fromUtf8(c.in));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.sql)) << c.in;
        EXPECT_EQ(p.names, c.names) << c.in;
    }
}

TEST(FbSqlText, IdentifiersAndLiterals)
{
    for (const char* ok : {"G_ID", "gen_ts_id", "A$1", "_X"})
        EXPECT_TRUE(fb::isSqlIdentifier(QString(ok))) << ok;
    for (const char* bad : {"", "1A", "G ID", "G;DROP", "\"Q\"", "A-B", "ĐƠN"})
        EXPECT_FALSE(fb::isSqlIdentifier(QString::fromUtf8(bad))) << bad;
    // The letters are all valid here; 64 of them are too many.
    EXPECT_FALSE(fb::isSqlIdentifier(QString(64, u'A')));
    // Quotes are doubled one by one, so the pair before x becomes four.
    EXPECT_EQ(fb::sqlStringLiteral(u"it's ''x"), "'it''s ''''x'");
    EXPECT_EQ(fb::firstSqlWord(u"  -- note\n/* c */ execute procedure P"), "EXECUTE");
}

// Rows are kept packed: every value must read back exactly as stored (kind, scale, text), whether it
// packs into its cell or not, and a fetched row must hold what the statement itself reads.
#include <gtest/gtest.h>

#include <limits>

#include "DataFixture.h"
#include "platform/data/RowBuffer.h"
#include "platform/fb/Statement.h"

using ds::detail::CellSpec;
using ds::detail::CellType;
using ds::detail::RowBuffer;
using ds::detail::RowLayout;
using fb::Decimal;
using fb::Value;

namespace {

QString lone()
{
    QString s = QStringLiteral("a");
    s += QChar(0xD800);  // half of a surrogate pair: UTF-8 has no form for it
    return s;
}

// Same value, same kind, same text: what a field, a grid and a saved statement would see.
void expectIdentical(const Value& got, const Value& want, const QString& what)
{
    EXPECT_EQ(got.kind(), want.kind()) << what.toStdString();
    EXPECT_TRUE(got == want) << what.toStdString();
    EXPECT_EQ(got.toString(), want.toString()) << what.toStdString();
}

}  // namespace

TEST(RowStore, EveryValueReadsBackExactly)
{
    QString longText;
    for (int i = 0; i < 9000; ++i) longText += QStringLiteral("Đồng ");
    const QDateTime utc(QDate(2026, 3, 31), QTime(8, 30), Qt::UTC);
    struct Case {
        CellSpec cell;
        Value value;
    };
    const std::vector<Case> cases = {
        {{CellType::Int}, Value(0)},
        {{CellType::Int}, Value(-1)},
        {{CellType::Int}, Value(static_cast<long long>(std::numeric_limits<std::int64_t>::min()))},
        {{CellType::Int}, Value(static_cast<long long>(std::numeric_limits<std::int64_t>::max()))},
        {{CellType::Int}, Value("12a")},  // another kind than the cell's
        {{CellType::Decimal, 4}, Value(Decimal::fromString(u"-1234.5678"))},
        {{CellType::Decimal, 4}, Value(Decimal::fromString(u"922337203685477.5807"))},
        {{CellType::Decimal, 4}, Value(Decimal::fromString(u"1.5"))},  // another scale keeps its own
        {{CellType::Decimal, 2}, Value(Decimal::fromString(u"99999999999999999999.99"))},  // beyond 64 bits
        {{CellType::Decimal, 0}, Value(7)},
        {{CellType::Double}, Value(0.1)},
        {{CellType::Double}, Value(-2.5e300)},
        {{CellType::Text}, Value(QString())},
        {{CellType::Text}, Value(QStringLiteral("Thanh toán tiền điện – ₫ 😀"))},
        {{CellType::Text}, Value(longText)},
        {{CellType::Text}, Value(lone())},
        {{CellType::Text}, Value(QByteArray("\x00\xff", 2))},
        {{CellType::Date}, Value(QDate(1900, 1, 1))},
        {{CellType::Date}, Value(QDate(2099, 12, 31))},
        {{CellType::Date}, Value(QDate(1, 1, 1))},
        {{CellType::Time}, Value(QTime(0, 0))},
        {{CellType::Time}, Value(QTime(23, 59, 59, 999))},
        {{CellType::Timestamp}, Value(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)))},
        {{CellType::Timestamp}, Value(QDateTime(QDate(1899, 12, 31), QTime(0, 0, 0, 1)))},
        {{CellType::Timestamp}, Value(utc)},
        {{CellType::Bool}, Value(true)},
        {{CellType::Bool}, Value(false)},
        {{CellType::Boxed}, Value(QByteArray(70000, 'x'))},
    };
    // All cases side by side in one row, each between two neighbours, so a cell that grows,
    // shrinks or empties must leave the others intact.
    std::vector<CellSpec> cells;
    for (const Case& c : cases) {
        cells.push_back({CellType::Int});
        cells.push_back(c.cell);
    }
    cells.push_back({CellType::Int});
    RowLayout layout;
    layout.define(cells);
    RowBuffer row;
    row.reset(layout);
    for (int i = 0; i < layout.count(); ++i) EXPECT_TRUE(row.get(layout, i).isNull());
    for (size_t k = 0; k < cases.size(); ++k) {
        row.set(layout, int(2 * k), Value(static_cast<long long>(k)));
        row.set(layout, int(2 * k + 1), cases[k].value);
    }
    row.set(layout, layout.count() - 1, Value(-99));
    const auto check = [&](const RowBuffer& r, const QString& when) {
        for (size_t k = 0; k < cases.size(); ++k) {
            const QString what = when + QStringLiteral(" case %1").arg(k);
            expectIdentical(r.get(layout, int(2 * k)), Value(static_cast<long long>(k)), what);
            expectIdentical(r.get(layout, int(2 * k + 1)), cases[k].value, what);
        }
        expectIdentical(r.get(layout, layout.count() - 1), Value(-99), when);
    };
    check(row, "set");
    RowBuffer copy = row;
    check(copy, "copy");
    EXPECT_TRUE(copy.sameAs(layout, row));

    // overwrite every case cell with NULL, then with its value again
    for (size_t k = 0; k < cases.size(); ++k) {
        copy.set(layout, int(2 * k + 1), Value());
        EXPECT_TRUE(copy.isNull(layout, int(2 * k + 1)));
        EXPECT_FALSE(copy.sameAs(layout, row));
    }
    for (size_t k = 0; k < cases.size(); ++k) copy.set(layout, int(2 * k + 1), cases[k].value);
    check(copy, "rewritten");
    EXPECT_TRUE(copy.sameAs(layout, row));

    // equal values held differently (packed at the cell's scale, boxed at another) are the same row
    RowLayout one;
    one.define({{CellType::Decimal, 2}});
    RowBuffer a, b;
    a.set(one, 0, Value(Decimal::fromString(u"1.00")));
    b.set(one, 0, Value(1));
    EXPECT_TRUE(a.sameAs(one, b));
    b.set(one, 0, Value(Decimal::fromString(u"1.01")));
    EXPECT_FALSE(a.sameAs(one, b));
}

TEST(RowStore, FetchedRowsHoldWhatTheStatementReads)
{
    dstest::TestDb db;
    db.cnn.execute(
        "CREATE TABLE ALLTYPES (ID INTEGER, C CHAR(6), V VARCHAR(20), SI SMALLINT, BI BIGINT, "
        "N4 NUMERIC(4,1), N9 NUMERIC(9,2), N18 NUMERIC(18,4), DP DOUBLE PRECISION, FL FLOAT, D DATE, "
        "T TIME, TS TIMESTAMP, B BOOLEAN, TX BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY, "
        "OC CHAR(3) CHARACTER SET OCTETS)");
    db.cnn.execute(
        "INSERT INTO ALLTYPES VALUES (1, 'ab', 'Tiền mặt', -32768, -9223372036854775808, -999.9, "
        "-9999999.99, -92233720368547.7580, 0.1, 1.5, '1900-01-01', '23:59:59.9990', "
        "'2099-12-31 23:59:59.9990', TRUE, 'Ghi chú ₫', x'00FF10', x'414200')");
    db.cnn.execute(
        "INSERT INTO ALLTYPES VALUES (2, 'Đồng  ', '', 32767, 9223372036854775807, 999.9, 9999999.99, "
        "92233720368547.7580, -2.5e300, -0.25, '2026-03-31', '00:00:00', '1900-01-01 00:00:00', FALSE, "
        "'', x'', x'000000')");
    db.cnn.execute("INSERT INTO ALLTYPES (ID) VALUES (3)");
    const QString sql = "SELECT * FROM ALLTYPES ORDER BY ID";
    auto q = db.query(sql);
    q->open();
    fb::Statement st(db.cnn, sql);
    st.execute();
    int row = 0;
    while (st.fetch()) {
        ASSERT_LT(row, q->recordCount());
        for (int c = 0; c < static_cast<int>(st.columns().size()); ++c)
            expectIdentical(q->valueAt(row, c), st.value(c),
                            QStringLiteral("row %1 %2").arg(row).arg(st.columns()[c].name));
        ++row;
    }
    EXPECT_EQ(row, 3);
    EXPECT_EQ(q->recordCount(), 3);
    // the packed text is what a field shows, the CHAR without its trailing blanks
    ASSERT_TRUE(q->locate("ID", {2}));
    EXPECT_EQ(q->field("C").asString(), QStringLiteral("Đồng"));
    EXPECT_EQ(q->field("N18").asString(), "92233720368547.7580");
}

// Memory tables (structure, copies, statuses, master filter, order) and the grid model.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DataFixture.h"
#include "platform/data/CachedUpdates.h"
#include "platform/data/MemTable.h"
#include "platform/data/TableModel.h"

using dstest::TestDb;
using fb::FieldType;

// Follows one table from loading, through change tracking and saving, to undoing. Each expected
// count assumes the steps before it.
TEST(MemTable, CopiesStructureAndRowsAndKeepsStatuses)
{
    TestDb db;
    auto q = db.query("SELECT * FROM LIN ORDER BY STT_REC0");
    q->open();
    q->field("SO_HD").setLabel("Số HĐ");
    // The source is parked on row 2 so that the check after loading can show its cursor was put
    // back.
    q->setRecNo(2);
    ds::MemTable m;
    m.copyStructure(*q);
    // Tracking is on before the rows are loaded, yet loaded rows count as unchanged; pending work
    // starts with the first edit.
    m.setCachedUpdates(true);
    m.loadFrom(*q);
    EXPECT_EQ(q->recNo(), 2);  // the source did not move
    ASSERT_EQ(m.recordCount(), 3);
    EXPECT_EQ(m.field("SO_HD").label(), "Số HĐ");
    EXPECT_EQ(m.field("TIEN").type(), FieldType::Decimal);
    EXPECT_EQ(m.field("TIEN").asDecimal(), fb::Decimal(6000, 2));
    EXPECT_FALSE(m.updatesPending());

    m.next();
    m.edit();
    m.field("TIEN").setString("41");
    m.post();
    EXPECT_EQ(m.updateStatus(), ds::UpdateStatus::Modified);
    // The value from before the edit is kept beside the new one: 40.00 against 41.
    EXPECT_EQ(m.field("TIEN").oldValue(), fb::Value(fb::Decimal(4000, 2)));
    m.append();
    m.field("STT_REC0").setInt64(99);
    m.post();
    m.first();
    m.remove();
    EXPECT_EQ(m.pendingCount(), 3);
    EXPECT_TRUE(m.updatesPending());

    // whoever owns the table writes its pending rows, in the order they were changed
    QStringList written;
    // From the result, the kinds print as 0 for a change, 1 for an insert and 2 for a delete. The
    // removed row 11 can still be read here although it has left the table.
    m.onUpdateRecord = [&](ds::Dataset& d, ds::UpdateKind k, ds::UpdateAction& a) {
        written << QString("%1:%2").arg(int(k)).arg(d.field("STT_REC0").asString());
        a = ds::UpdateAction::Applied;
    };
    ds::saveCached({&m}, db.cnn.defaultTransaction());
    EXPECT_EQ(written, (QStringList{"0:12", "1:99", "2:11"}));
    EXPECT_FALSE(m.updatesPending());
    // Three rows loaded, one added, one removed: 12, 21 and 99 remain.
    EXPECT_EQ(m.recordCount(), 3);

    m.edit();
    m.field("TIEN").setString("1");
    m.post();
    m.cancelUpdates();
    // Undo goes back to the last save, so the amount is 41.00 and not the 40.00 first loaded.
    EXPECT_EQ(m.field("TIEN").asDecimal(), fb::Decimal(4100, 2));
    m.emptyTable();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_FALSE(m.updatesPending());
}

// The header table's cursor decides which detail rows are visible; the test moves it in several
// ways and reads the detail after each.
TEST(MemTable, AutoIncrementMasterFilterAndOrder)
{
    ds::MemTable h;
    h.addField("ID", FieldType::Integer);
    h.setAutoIncField("ID");
    h.open();
    h.append();
    h.post();
    h.append();
    h.post();
    EXPECT_EQ(h.field("ID").asInt(), 2);

    ds::MemTable d;
    d.addField("HID", FieldType::Integer);
    d.addField("MA", FieldType::String, 10);
    d.setSortFields("MA");
    // The detail's HID must equal the master's ID, and new detail rows get HID filled from it.
    d.setMasterSource(&h, "ID", "HID");
    d.open();
    // Typed as c, a, b but kept sorted by MA, so the first row reads "a" and the last "c".
    for (const char* ma : {"c", "a", "b"}) {
        d.append();  // takes the master's key
        d.field("MA").setString(ma);
        d.post();
    }
    EXPECT_EQ(d.field("HID").asInt(), 2);
    d.first();
    EXPECT_EQ(d.field("MA").asString(), "a");
    d.last();
    EXPECT_EQ(d.field("MA").asString(), "c");
    h.first();
    EXPECT_TRUE(d.isEmpty());
    // The new header takes the next number, 3, which has no detail rows.
    h.append();
    EXPECT_TRUE(d.isEmpty());
    // The header isn't posted yet; typing 2 into its key is enough to show the three rows of
    // header 2.
    h.field("ID").setInt(2);
    EXPECT_EQ(d.recordCount(), 3);
}

TEST(TableModel, ShowsFieldsAndFollowsTheCursorBothWays)
{
    ds::MemTable t;
    t.addField("MA", FieldType::String, 10).setLabel("Mã hiệu");
    t.addField("AN", FieldType::Integer).setVisible(false);
    t.addField("TIEN", FieldType::Decimal, 0, 2).setLabel("Số tiền");
    t.open();
    for (const char* ma : {"111", "112"}) {
        t.append();
        t.field("MA").setString(ma);
        t.field("TIEN").setString("1000.5");
        t.post();
    }
    t.first();
    ds::TableModel m(t);
    // The spies are connected before any movement, as the exact signal counts below depend on it.
    QSignalSpy moved(&m, &ds::TableModel::currentRowChanged);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy errors(&m, &ds::TableModel::errorOccurred);
    // Three fields but two columns: the invisible AN is left out, so column 1 is TIEN.
    ASSERT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Mã hiệu");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Số tiền");
    EXPECT_EQ(m.data(m.index(1, 0)).toString(), "112");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "1000.50");
    // The value is passed separately because a cell being drawn need not belong to the dataset's
    // current row.
    m.setFormatter([](const ds::Field& f, const fb::Value& v) { return "[" + f.textOf(v) + "]"; });
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "[111]");

    t.next();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.last().at(0).toInt(), 1);
    EXPECT_EQ(m.currentRow(), 1);
    // The opposite direction: model rows count from 0 and records from 1, so row 0 is record 1.
    EXPECT_TRUE(m.setCurrentRow(0));
    EXPECT_EQ(t.recNo(), 1);

    // Editing a cell of another row first moves the cursor there, then opens the edit and leaves
    // it unposted.
    EXPECT_TRUE(m.setData(m.index(1, 1), "7"));
    EXPECT_EQ(t.state(), ds::DatasetState::Edit);
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.field("TIEN").asString(), "7.00");
    // Sixteen characters for a field of 10: the model turns the field's exception into a false
    // result and one error signal, as a view can't catch exceptions.
    EXPECT_FALSE(m.setData(m.index(1, 0), "QUÁ DÀI 10 KÝ TỰ"));
    ASSERT_EQ(errors.count(), 1);
    t.post();
    // The new row appears in the grid before it is posted, and cancelling takes it out again.
    t.append();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(m.rowCount(), 3);
    t.cancel();
    EXPECT_EQ(m.rowCount(), 2);
    // while controls are disabled the grid hears nothing; enabling resets it once
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    const int movesBefore = moved.count();
    t.disableControls();
    t.first();
    t.next();
    EXPECT_EQ(moved.count(), movesBefore);
    t.enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m.currentRow(), 1);
    t.close();
    EXPECT_EQ(m.rowCount(), 0);
}

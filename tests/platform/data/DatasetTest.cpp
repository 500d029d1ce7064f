// Cursor, states, events, fields, locate, bookmarks, filters: the dataset behaviour that needs no
// database, shown on memory tables.
#include <gtest/gtest.h>

#include "platform/data/MemTable.h"
#include "platform/fb/Error.h"

using ds::MemTable;
using fb::FieldType;

namespace {

// MA, TEN (Vietnamese), TIEN money.
void fillCodes(MemTable& t)
{
    t.addField("MA", FieldType::String, 10).setLabel("Mã hiệu");
    t.addField("TEN", FieldType::String, 40).setLabel("Tên hiệu");
    t.addField("TIEN", FieldType::Decimal, 0, 2);
    t.open();
    // The tests count on this order and content: two names start with "Tiền", three codes start
    // with "11", and Đ tests case folding beyond ASCII.
    const char* rows[][3] = {{"111", "Tiền mặt", "10.50"},
                             {"112", "Tiền gửi ngân hàng", "20"},
                             {"1121", "Đồng Việt Nam", "0.1"},
                             {"ĐIỆN", "Điện thoại", "0.2"}};
    for (auto& r : rows) {
        t.append();
        t.field("MA").setString(QString::fromUtf8(r[0]));
        t.field("TEN").setString(QString::fromUtf8(r[1]));
        t.field("TIEN").setString(r[2]);
        t.post();
    }
    // Appending leaves the cursor on the last row; callers expect to start on 111.
    t.first();
}

// Records every event by name.
struct Recorder {
    QStringList seq;
    // The handlers capture this recorder by address, so it must stay alive and in place for as
    // long as the dataset can fire them.
    void attach(ds::Dataset& d)
    {
        // Builds one handler per event name. The name is kept as a pointer, which is enough
        // because callers pass string literals.
        auto on = [this](const char* n) { return [this, n](ds::Dataset&) { seq << n; }; };
        d.beforeInsert = on("beforeInsert");
        d.afterInsert = on("afterInsert");
        d.onNewRecord = on("onNewRecord");
        d.beforeEdit = on("beforeEdit");
        d.afterEdit = on("afterEdit");
        d.beforePost = on("beforePost");
        d.afterPost = on("afterPost");
        d.beforeCancel = on("beforeCancel");
        d.afterCancel = on("afterCancel");
        d.beforeDelete = on("beforeDelete");
        d.afterDelete = on("afterDelete");
        d.beforeScroll = on("beforeScroll");
        d.afterScroll = on("afterScroll");
    }
};

}  // namespace

// Each case runs one action on a fresh table and compares the complete event sequence, so an extra
// event fails it just as a missing one does.
TEST(Dataset, EventsFireInTheClassicOrder)
{
    struct Case {
        const char* name;
        std::function<void(MemTable&)> action;
        QStringList expected;
    } cases[] = {
        {"insert and post",
         [](MemTable& t) {
             // The scroll pair encloses the new record's setup: the cursor leaves the old row
             // before onNewRecord and arrives after afterInsert. Setting MA adds no dataset event.
             t.append();
             t.field("MA").setString("113");
             t.post();
         },
         {"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll", "beforePost",
          "afterPost"}},
        {"edit and cancel",
         [](MemTable& t) {
             // Cancelling an edit stays on the same row, hence no scroll events.
             t.edit();
             t.field("TEN").setString("x");
             t.cancel();
         },
         {"beforeEdit", "afterEdit", "beforeCancel", "afterCancel"}},
        {"delete",
         [](MemTable& t) { t.remove(); },
         {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"scroll", [](MemTable& t) { t.next(); }, {"beforeScroll", "afterScroll"}},
        // moving away from a changed row posts it first
        {"scroll while editing",
         [](MemTable& t) {
             // The post must finish before beforeScroll fires, so a scroll handler meets a row
             // that is already saved.
             t.edit();
             t.field("TEN").setString("y");
             t.next();
         },
         {"beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeScroll", "afterScroll"}},
    };
    for (const Case& c : cases) {
        MemTable t;
        fillCodes(t);
        Recorder r;
        // Attached after the fill, otherwise the events of the four appended rows would come first
        // in the sequence.
        r.attach(t);
        c.action(t);
        EXPECT_EQ(r.seq, c.expected) << c.name;
        EXPECT_EQ(t.state(), ds::DatasetState::Browse) << c.name;
    }
}

// An event has one slot for its owner, set by assignment, and a separate list of listeners, filled
// by add() and emptied by the number add() returned.
TEST(Dataset, AddedListenersStayWhenTheOwnerSetsItsHandler)
{
    MemTable t;
    t.addField("MA", FieldType::String, 10);
    QStringList calls;
    const int rule = t.beforePost.add([&](ds::Dataset&) { calls << "rule"; });
    t.beforePost = [&](ds::Dataset&) { calls << "form1"; };
    t.beforePost = [&](ds::Dataset&) { calls << "form2"; };  // replaces form1, not the rule
    t.open();
    // Nothing is typed, yet an explicit post() still fires beforePost; the listener runs ahead of
    // the assigned handler.
    t.append();
    t.post();
    EXPECT_EQ(calls, (QStringList{"rule", "form2"}));
    t.beforePost.remove(rule);
    t.beforePost = nullptr;
    // The event tests as false once both the listener and the owner's handler are gone.
    EXPECT_FALSE(t.beforePost);
    t.append();
    t.post();
    // The second post added no call, so the two from the first post are all there is.
    EXPECT_EQ(calls.size(), 2);
}

// Runs once with the silent fb::Abort and once with an ordinary exception: post() must let either
// through with its type unchanged and leave the dataset as if it had not been called.
TEST(Dataset, AFailingBeforePostKeepsTheRowInEditWithTheTyping)
{
    for (bool silent : {true, false}) {
        MemTable t;
        fillCodes(t);
        t.beforePost = [silent](ds::Dataset& d) {
            if (d.field("TEN").isNull()) {
                if (silent) throw fb::Abort();
                throw std::runtime_error("Chưa vào Tên hiệu");
            }
        };
        t.edit();
        // MA is changed as well, to show that a valid value typed beside the missing one survives
        // the refusal.
        t.field("MA").setString("999");
        t.field("TEN").clear();
        if (silent)
            EXPECT_THROW(t.post(), fb::Abort);
        else
            EXPECT_THROW(t.post(), std::runtime_error);
        EXPECT_EQ(t.state(), ds::DatasetState::Edit);
        EXPECT_EQ(t.field("MA").asString(), "999");
        // Filling TEN satisfies the same handler, so the second post goes through without MA being
        // typed again.
        t.field("TEN").setString("Tiền");
        t.post();
        EXPECT_EQ(t.state(), ds::DatasetState::Browse);
        EXPECT_EQ(t.field("MA").asString(), "999");
    }
}

TEST(Dataset, FieldsConvertAndRefuseBadValues)
{
    MemTable t;
    t.addField("S", FieldType::String, 5).setLabel("Số CT");
    t.addField("N", FieldType::Integer);
    t.addField("M", FieldType::Decimal, 0, 2);
    t.addField("D", FieldType::Date);
    t.addField("B", FieldType::BinaryBlob);
    t.open();
    t.append();
    // The cases share one row and run in order, so a refused input must leave the value of the
    // case before it: N takes "42", then "12.5" fails and "42" is still there. Reordering the rows
    // changes the expected results.
    struct Case {
        const char* field;
        QString input;
        bool ok;
        QString stored;  // asString afterwards
    } cases[] = {
        {"S", "Điện", true, "Điện"},
        {"S", "", true, ""},            // empty text is NULL
        {"S", "Đồng Việt", false, ""},  // 9 characters into 5: refused, not cut
        {"N", "42", true, "42"},
        {"N", "12.5", false, "42"},
        {"N", "abc", false, "42"},
        {"M", "1234567890123.45", true, "1234567890123.45"},
        {"M", "7", true, "7.00"},
        {"M", "1.005", false, "7.00"},  // a third decimal is refused, never rounded to 1.01
        {"M", "2.500", true, "2.50"},   // trailing zeros lose nothing
        {"D", "31/03/2025", true, "31/03/2025"},
        {"D", "2025-01-02", true, "02/01/2025"},
        {"D", "32/01/2025", false, "02/01/2025"},
    };
    for (const Case& c : cases) {
        ds::Field& f = t.field(c.field);
        if (c.ok) {
            EXPECT_NO_THROW(f.setString(c.input)) << c.field << " " << c.input.toStdString();
        } else {
            EXPECT_THROW(f.setString(c.input), ds::FieldError) << c.field << " " << c.input.toStdString();
        }
        EXPECT_EQ(f.asString(), c.stored) << c.field << " " << c.input.toStdString();
    }
    // The empty text stored NULL earlier, and the refused long text did not disturb it.
    EXPECT_TRUE(t.field("S").isNull());
    try {
        // Six characters against a size of 5: the message names the field by its label and states
        // the limit.
        t.field("S").setString("123456");
    } catch (const ds::FieldError& e) {
        EXPECT_EQ(e.message(), "Số CT chỉ nhận tối đa 5 ký tự");
    }
    // A label set while the dataset is open is used by the next error message.
    t.field("M").setLabel("Số tiền");
    try {
        t.field("M").setString("0.125");
        ADD_FAILURE() << "three decimals accepted";
    } catch (const ds::FieldError& e) {
        EXPECT_EQ(e.message(), "Số tiền chỉ nhận tối đa 2 chữ số sau dấu phẩy");
    }
    // Refused although 0.5 is exact in binary: the rule depends on the type of the setter, not on
    // the value.
    EXPECT_THROW(t.field("M").setDouble(0.5), ds::FieldError);  // no double path into money
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and be empty.
    const QByteArray bytes("\0\1\2\xff", 4);
    t.field("B").setBytes(bytes);
    t.field("M").setDecimal(fb::Decimal::fromString(u"0.1") + fb::Decimal::fromString(u"0.2"));
    t.post();
    EXPECT_EQ(t.field("B").asBytes(), bytes);
    // Decimal(30, 2) is 30 with two decimals, so 0.1 + 0.2 gives exactly 0.30, which binary
    // floating point would miss.
    EXPECT_EQ(t.field("M").asDecimal(), fb::Decimal(30, 2));
    EXPECT_THROW(t.field("M").setString("1"), ds::FieldError);  // browse: not editable
}

TEST(Dataset, ValidateChangeCalculatedAndLookupFields)
{
    // The catalog is declared before the table that looks up in it, so it is destroyed after it.
    MemTable cat;
    fillCodes(cat);
    MemTable t;
    t.addField("TK", FieldType::String, 10);
    t.addField("SL", FieldType::Integer);
    t.addField("GIA", FieldType::Decimal, 0, 2);
    t.addCalculatedField("THANH_TIEN", FieldType::Decimal, 0, 2);
    // The value of TK is searched in MA of the catalog, and TEN of the row found becomes the value
    // of TEN_TK.
    t.addLookupField("TEN_TK", "TK", cat, "MA", "TEN");
    t.onCalcFields = [](ds::Dataset& d) {
        d.field("THANH_TIEN")
            .setDecimal(d.field("GIA").asDecimal() * fb::Decimal::fromInt64(d.field("SL").asInt64()));
    };
    t.open();
    QStringList changes;
    // The handler reads the new value through the field itself, so the value is already visible
    // during validation and is taken back if the handler throws.
    t.field("SL").onValidate = [](ds::Field& f) {
        if (f.asInt() < 0) throw ds::FieldError("Số lượng âm", f.name());
    };
    t.field("SL").onChange = [&](ds::Field& f) { changes << f.asString(); };
    t.append();
    t.field("TK").setString("112");
    // The lookup answers as soon as TK is set, before the row is posted.
    EXPECT_EQ(t.field("TEN_TK").asString(), "Tiền gửi ngân hàng");
    t.field("SL").setInt(3);
    EXPECT_THROW(t.field("SL").setInt(-1), ds::FieldError);
    // The refused -1 gave way to the earlier 3.
    EXPECT_EQ(t.field("SL").asInt(), 3);
    t.field("GIA").setString("1.25");
    // 3 * 1.25 = 3.75, written as 375 with two decimals; the result follows its inputs without a
    // post.
    EXPECT_EQ(t.field("THANH_TIEN").asDecimal(), fb::Decimal(375, 2));
    t.field("TK").setString("1121");
    EXPECT_EQ(t.field("TEN_TK").asString(), "Đồng Việt Nam");
    // A lookup field's value comes from the catalog, so setting it directly is an error.
    EXPECT_THROW(t.field("TEN_TK").setString("x"), ds::FieldError);
    t.post();
    // onChange ran for the accepted 3 and not for the refused -1.
    EXPECT_EQ(changes, QStringList{"3"});
}

// Covers finding rows, returning to them and hiding them on one table. The steps build on each
// other, so the row counts further down depend on the inserts and removals before them.
TEST(Dataset, LocateBookmarksAndFilter)
{
    MemTable t;
    fillCodes(t);
    // The first option ignores case and the second accepts a value that is just the beginning of
    // the field. With neither, the whole text must match exactly.
    struct Case {
        QString value;
        ds::LocateOptions opt;
        QString found;  // MA of the row found, empty = none
    } cases[] = {
        {"Tiền mặt", {}, "111"},
        {"tiền mặt", {}, ""},
        {"tiền MẶT", {true, false}, "111"},
        {"Tiền", {false, true}, "111"},
        {"tiền g", {true, true}, "112"},
        {"điện", {true, true}, "ĐIỆN"},  // Vietnamese capital Đ folds to đ
        {"Đồng Việt", {}, ""},
    };
    for (const Case& c : cases) {
        // Starting from the last row shows that a match above the cursor is found, and that "Tiền"
        // gives 111, the first of two rows beginning with it.
        t.last();
        const bool ok = t.locate("TEN", {c.value}, c.opt);
        EXPECT_EQ(ok, !c.found.isEmpty()) << c.value.toStdString();
        if (ok) {
            EXPECT_EQ(t.field("MA").asString(), c.found) << c.value.toStdString();
        }
    }
    // Field names are separated by semicolons and pair up with the values in order. "0.10" matches
    // the stored 0.1 because amounts compare as numbers. Record numbers count from 1.
    EXPECT_TRUE(t.locate("MA;TIEN", {"1121", "0.10"}));
    EXPECT_EQ(t.recNo(), 3);

    // A bookmark survives inserts and deletes of other rows.
    const ds::Bookmark bm = t.bookmark();
    t.first();
    // insert() puts the row before the current one, so 100 becomes the first row and 111 the
    // second.
    t.insert();
    t.field("MA").setString("100");
    t.post();
    t.first();
    t.next();
    t.remove();  // 111
    ASSERT_TRUE(t.gotoBookmark(bm));
    EXPECT_EQ(t.field("MA").asString(), "1121");
    t.remove();
    // The bookmark's own row is gone: the call returns false instead of landing on a neighbour.
    EXPECT_FALSE(t.gotoBookmark(bm));

    // Setting the handler hides nothing by itself; rows are tested against it once filtering is
    // switched on.
    t.onFilterRecord = [](ds::Dataset& d) { return d.field("MA").asString().startsWith("11"); };
    EXPECT_FALSE(t.filtered());
    EXPECT_EQ(t.recordCount(), 3);  // 100, 112, ĐIỆN
    t.setFiltered(true);
    EXPECT_TRUE(t.filtered());
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.field("MA").asString(), "112");
    // Row 100 still exists but is hidden, and locate goes through visible rows.
    EXPECT_FALSE(t.locate("MA", {"100"}));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 3);
    t.first();
    EXPECT_EQ(t.field("MA").asString(), "100");  // an inserted row keeps its place in a rebuilt view
}

// Fixes what callers may rely on with no rows: both ends are reached, the record number is 0 and
// fields read as NULL, without an exception.
TEST(Dataset, CursorEdgesAndEmptyDataset)
{
    MemTable t;
    t.addField("MA", FieldType::String, 10);
    t.open();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.field("MA").isNull());
    t.edit();  // an empty dataset inserts
    EXPECT_EQ(t.state(), ds::DatasetState::Insert);
    t.cancel();
    EXPECT_TRUE(t.isEmpty());
    for (const char* m : {"a", "b", "c"}) {
        t.append();
        t.field("MA").setString(m);
        t.post();
    }
    t.first();
    int n = 0;
    // The usual reading loop. Moving past the last row sets eof but leaves the cursor on that row,
    // which is why MA still reads "c" afterwards.
    while (!t.eof()) {
        ++n;
        t.next();
    }
    EXPECT_EQ(n, 3);
    EXPECT_EQ(t.field("MA").asString(), "c");
    // From row 3 there are just two rows to go back, and the return value is the signed distance
    // really moved.
    EXPECT_EQ(t.moveBy(-5), -2);
    EXPECT_TRUE(t.bof());
    // an untouched new row is dropped when the cursor moves on
    t.append();
    t.first();
    EXPECT_EQ(t.recordCount(), 3);
}

// Enough rows for locate, lookup and bookmarks to go through their hashes: each answer must follow
// edits, inserts, deletions, filters and cancelled typing at once.
TEST(Dataset, HashedLocateLookupAndBookmarksFollowEveryChange)
{
    MemTable t;
    t.addField("ID", FieldType::Integer);
    t.addField("MA", FieldType::String, 10);
    t.addField("TIEN", FieldType::Decimal, 0, 2);
    t.setAutoIncField("ID");
    t.open();
    // IDs are i + 1, so M7 is on rows with ID 8 (i = 7) and 158 (i = 157). The repeated keys make
    // the order of equal matches testable.
    for (int i = 0; i < 200; ++i) {
        t.append();
        t.field("MA").setString(QString("M%1").arg(i % 150));  // M0..M49 twice
        t.field("TIEN").setString(QString("%1.50").arg(i));
        t.post();
    }
    EXPECT_EQ(t.field("ID").asInt(), 200);
    // Returns 0 for no match, which can't be confused with a row because IDs start at 1.
    const auto at = [&](const char* ma) { return t.locate("MA", {QString(ma)}) ? t.field("ID").asInt() : 0; };
    EXPECT_EQ(at("M7"), 8) << "the first of two equal keys";
    EXPECT_TRUE(t.locate("TIEN", {fb::Decimal::fromString(u"20.5")})) << "1 == 1.00 holds in the hash too";
    EXPECT_EQ(t.field("ID").asInt(), 21);
    // Text values match an integer field too. ID 151 is i = 150, the second M0, so both parts of
    // the key are needed.
    EXPECT_TRUE(t.locate("ID;MA", {"151", "M0"}));
    // lookup reads a value without moving the cursor; the bookmark taken next therefore marks ID
    // 151.
    EXPECT_EQ(t.lookup({"MA"}, {"M149"}, "ID").toInt64(), 150);

    const ds::Bookmark b = t.bookmark();  // ID 151
    t.locate("MA", {"M7"});
    t.edit();
    t.field("MA").setString("X");
    // The edit is still open here: locate posts it before searching, and the new key must be found
    // at once.
    EXPECT_EQ(at("X"), 8) << "a posted edit is found";
    EXPECT_EQ(at("M7"), 158);
    t.edit();
    t.field("MA").setString("Y");
    t.cancel();
    EXPECT_EQ(at("Y"), 0) << "cancelled typing is not";
    t.first();
    t.insert();
    t.field("MA").setString("M7");
    t.post();
    // The new row has the highest ID but stands first, so "first match" follows row order rather
    // than ID.
    EXPECT_EQ(at("M7"), 201) << "a row inserted first comes first";
    t.remove();
    EXPECT_EQ(at("M7"), 158);
    ASSERT_TRUE(t.gotoBookmark(b));
    EXPECT_EQ(t.field("ID").asInt(), 151);
    t.remove();
    EXPECT_FALSE(t.bookmarkValid(b));
    EXPECT_FALSE(t.gotoBookmark(b));
    // The second M0 was the removed row 151, leaving the one with ID 1.
    EXPECT_EQ(at("M0"), 1);

    t.onFilterRecord = [](ds::Dataset& d) { return d.field("ID").asInt() > 100; };
    t.setFiltered(true);
    // M1 has IDs 2 and 152; the filter hides the first, and switching it off brings it back as the
    // answer.
    EXPECT_EQ(at("M1"), 152) << "only visible rows are found";
    t.setFiltered(false);
    EXPECT_EQ(at("M1"), 2);

    // The next number continues after the largest present, also once the largest went away.
    t.last();
    EXPECT_EQ(t.field("ID").asInt(), 200);
    // With 200 removed the largest ID is 199, so 200 is handed out again. A cancelled append uses
    // up no number.
    t.remove();
    t.append();
    EXPECT_EQ(t.field("ID").asInt(), 200);
    t.cancel();
    t.append();
    EXPECT_EQ(t.field("ID").asInt(), 200);
    t.post();
}

// The entry grid of B03's prior-quarter amounts: Insert adds the report's missing lines, the amounts
// are written by the navigator's save, and closing with changes pending asks first.
#include <gtest/gtest.h>

#include <QTest>

#include "controls/DBQZNavigator.h"
#include "platform/data/Field.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"
#include "reports/b03/StatementForms.h"
#include "reports/statements/VB03HFORM.h"
#include "support/Rows.h"

using namespace vuk::test;

namespace {

// The tests drive the form's navigator and type amounts into its dataset, then query table B03H0
// to see what was really stored. Inserted lines and typed amounts stay pending in the dataset
// until the navigator saves them, so grid and table may differ in between and the checks look at
// both. An answer to a question has to be queued with answer() before the click or close that
// raises it, and the message log is cleared before a check that expects an exact list.
class B03Grid : public Statements {
protected:
    std::string stored()
    {
        ds::Query q(dm->Cnn);
        q.setSql("SELECT MA_COT, TIEN FROM B03H0 WHERE NAM = :NAM ORDER BY MA_COT");
        q.setParam("NAM", kBookYear);
        q.open();
        return rowsOf(q, {"MA_COT", "TIEN"});
    }
    // Types an amount for a line through the grid's dataset.
    static void type(TVB03HFORM& f, const QString& maCot, qint64 tien)
    {
        ds::Dataset& q = *f.SrcDm();
        // A failed ASSERT here leaves this helper but not the calling test, which goes on without
        // the amount.
        ASSERT_TRUE(q.locate(QStringLiteral("MA_COT"), {fb::Value(maCot)}));
        q.edit();
        q.field("TIEN").setDecimal(fb::Decimal::fromInt64(tien));
        // Posting ends the edit of the row in the dataset; the table keeps its old amount until
        // the navigator saves.
        q.post();
    }
};

TEST_F(B03Grid, InsertAddsTheMissingLinesOnceAndKeepsWhatIsStored)
{
    // A line the report no longer has stays.
    dm->Cnn.execute("INSERT INTO B03H0 (NAM, MA_COT, TEN_HIEU, TIEN) VALUES (:NAM, '99', 'Dòng cũ', 7000)",
                    {{"NAM", kBookYear}});
    TVB03HFORM f;
    f.DBQZNavigator1->NoticeMs = 0;
    EXPECT_EQ(f.SrcDm()->recordCount(), 2);
    EXPECT_EQ(f.GrdBaseDm->model()->columnCount(), 3);
    EXPECT_TRUE(f.SrcDm()->field("MA_COT").isReadOnly());
    f.DBQZNavigator1->BtnClick(nbInsert);
    // 01 is stored, 02..16 come from the report's lines, 99 stays; nothing is written yet.
    ASSERT_EQ(f.SrcDm()->recordCount(), 17);
    // No transaction stays open while the user types: 17 rows are in the grid, 2 in the table.
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(count("SELECT COUNT(*) FROM B03H0 WHERE NAM = :NAM"), 2);
    ASSERT_TRUE(f.SrcDm()->locate(QStringLiteral("MA_COT"), {fb::Value("16")}));
    EXPECT_EQ(f.SrcDm()->field("TEN_HIEU").asString(),
              "Chênh lệch thu lớn hơn chi chưa phân phối đến cuối kỳ");
    // An added line gets its name but a null amount, which differs from a typed zero.
    EXPECT_TRUE(f.SrcDm()->field("TIEN").isNull());
    type(f, "02", 1'500'000);
    // The second Insert asks about the pending lines first; Yes saves them, then nothing is added.
    answer({mrYes});
    f.DBQZNavigator1->BtnClick(nbInsert);
    EXPECT_EQ(messages(), QStringList{"Có ghi lại không"});
    EXPECT_EQ(f.SrcDm()->recordCount(), 17);
    EXPECT_EQ(count("SELECT COUNT(*) FROM B03H0 WHERE NAM = :NAM"), 17);
    EXPECT_EQ(count("SELECT TIEN FROM B03H0 WHERE NAM = :NAM AND MA_COT = '01'"), 5'000'000);
    EXPECT_EQ(count("SELECT TIEN FROM B03H0 WHERE NAM = :NAM AND MA_COT = '02'"), 1'500'000);
    EXPECT_EQ(count("SELECT TIEN FROM B03H0 WHERE NAM = :NAM AND MA_COT = '99'"), 7'000);
}

TEST_F(B03Grid, ClosingWithChangesAsksAndEachAnswerDoesWhatItSays)
{
    struct Case {
        const char* how;
        int answer;
        bool staysOpen;
        qint64 stored01;
    };
    // Esc and the close button press the navigator's close; the window's own close asks too.
    const Case cases[] = {
        {"button", mrYes, false, 6'000'000}, {"window", mrNo, false, 5'000'000},
        {"esc", mrCancel, true, 5'000'000},  {"window", mrCancel, true, 5'000'000},
        {"window", mrYes, false, 6'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " " + std::to_string(c.answer));
        // A Yes case leaves 6,000,000 behind, so without this reset the following No case would
        // not find its 5,000,000.
        dm->Cnn.execute("UPDATE B03H0 SET TIEN = 5000000 WHERE NAM = :NAM AND MA_COT = '01'",
                        {{"NAM", kBookYear}});
        QzMessageLog::instance().clear();
        auto f = std::make_unique<TVB03HFORM>();
        f->DBQZNavigator1->NoticeMs = 0;
        f->show();
        type(*f, "01", 6'000'000);
        answer({c.answer});
        if (QLatin1String(c.how) == QLatin1String("button"))
            f->DBQZNavigator1->BtnClick(nbClose);
        else if (QLatin1String(c.how) == QLatin1String("esc"))
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else
            f->close();
        EXPECT_EQ(messages(), QStringList{"Có ghi lại không"});
        EXPECT_EQ(f->isVisible(), c.staysOpen);
        EXPECT_EQ(count("SELECT TIEN FROM B03H0 WHERE NAM = :NAM AND MA_COT = '01'"), c.stored01);
        // Nothing pending: closing asks nothing.
        if (c.staysOpen) {
            QzMessageLog::instance().clear();
            answer({mrNo});
            f->close();
            EXPECT_FALSE(f->isVisible());
        }
        // The form is destroyed here so that the next check can see that the data module's query,
        // which outlives it, was closed.
        f.reset();
        EXPECT_FALSE(dm->qB03H0.isActive());
    }
}

TEST_F(B03Grid, AFailedSaveKeepsTheTypingAndARetryWritesOnce)
{
    // A rule of the database refuses one amount.
    dm->Cnn.execute("CREATE EXCEPTION E_TEST_B03 'Số tiền bị từ chối'");
    dm->Cnn.execute(
        "CREATE TRIGGER T_TEST_B03 FOR B03H0 BEFORE INSERT OR UPDATE AS BEGIN "
        "IF (NEW.TIEN = 13) THEN EXCEPTION E_TEST_B03; END");
    TVB03HFORM f;
    f.DBQZNavigator1->NoticeMs = 0;
    f.DBQZNavigator1->BtnClick(nbInsert);
    type(f, "02", 13);
    type(f, "03", 400);
    f.DBQZNavigator1->BtnClick(nbPost);
    ASSERT_EQ(messages().size(), 1) << messages().join("\n").toStdString();
    EXPECT_TRUE(messages()[0].contains("Số tiền bị từ chối")) << messages()[0].toStdString();
    EXPECT_FALSE(dm->Cnn.inTransaction());
    EXPECT_EQ(stored(), "01|5000000.00");
    ASSERT_TRUE(f.SrcDm()->locate(QStringLiteral("MA_COT"), {fb::Value("03")}));
    EXPECT_EQ(f.SrcDm()->field("TIEN").asDecimal().toString(), "400.00");
    QzMessageLog::instance().clear();
    type(f, "02", 14);
    f.DBQZNavigator1->BtnClick(nbPost);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM B03H0 WHERE NAM = :NAM"), 16);
    // 5,000,000 + 14 + 400 = 5,000,414; together with the 16 rows this shows that the retry stored
    // no line twice.
    EXPECT_EQ(count("SELECT SUM(TIEN) FROM B03H0 WHERE NAM = :NAM"), 5'000'414);
    EXPECT_FALSE(f.DBQZNavigator1->hasUnsaved());
}

}  // namespace

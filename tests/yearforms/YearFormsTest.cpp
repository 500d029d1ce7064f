/*
 * Runs the year forms against a real database through a data module and judges them by the SYSVAR
 * and DMNH rows they leave and by the texts collected in QzMessageLog. Some tests build a form and
 * call its button handlers directly; others call the vuk::yearforms functions, which hold control
 * while their dialog is open. For those, a zero timer queued before the call fires inside the
 * dialog's event loop, finds the visible form among the top-level widgets, works it and closes it.
 * The message and lookup logs are shared by the whole process, so a test clears them before it
 * expects an exact list.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "support/TestEnv.h"
#include "yearforms/CHONDVSDFORM.h"
#include "yearforms/ChonNamForm.h"
#include "yearforms/SYSVARFORM.h"
#include "yearforms/YearCommands.h"

// Readable texts in failed assertions.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The years just after it have to be free too: the new-year tests make kYear + 2 and kYear + 3 and
// expect kYear + 1 and kYear + 4 to stay without DMNH rows.
constexpr int kYear = 2031;  // a year without rows in the standard database

class YearFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log outlives a single test, so texts of the test before would otherwise show up in
        // the exact lists compared below.
        QzMessageLog::instance().clear();
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body, so no test runs
        // on a database that did not open.
        ASSERT_TRUE(dm.DataModuleCreate());
        // SetPNAM is called without an argument, so the year has to be in M_Nam before it.
        dm.M_Nam = kYear;
        dm.SetPNAM();
    }
    // The statement must take the year as :N and be a COUNT(*) without GROUP BY: that gives one
    // row even when nothing matches, which is why the result is used without a check.
    int count(const QString& sql, int nam)
    {
        return int(dm.Cnn.selectOne(sql, {{"N", fb::Value(nam)}})->value(0).toInt64());
    }
    QString sysvar(const QString& name)
    {
        const auto r = dm.Cnn.selectOne("SELECT VARVALUE FROM SYSVAR WHERE NAM = :N AND NAME = :V",
                                        {{"N", fb::Value(int(dm.M_Nam))}, {"V", fb::Value(name)}});
        return r ? r->value(0).toString() : QStringLiteral("<none>");
    }
    // Must stay declared before dm: members are built in this order, dm's initializer reads
    // dir.path(), and the directory is destroyed only after dm.
    vuk::test::ProgramDir dir;
    TVukDMDFORM dm{dir.path() + "/"};
};

TEST_F(YearFormsTest, ParametersOfAnEmptyYearAreCreatedOnceAndEditedAfter)
{
    // The rows of year 0 are counted first, to show at the end that saving the working year
    // neither adds to them nor removes any.
    const int standard = count("SELECT COUNT(*) FROM SYSVAR WHERE NAM = :N", 0);
    {
        TSYSVARFORM f(dm);
        EXPECT_EQ(f.pgc->currentIndex(), 1);
        EXPECT_TRUE(f.txtTen_Cq3->text().isEmpty());
        // The blanks around the name are deliberate: the stored value is expected without them.
        f.txtTen_Cq3->setText("  Sở Tài chính  ");
        f.txtMSDVSDNS->setText("1234567");
        f.txtINPHIEUTT->setText("K");
        f.btChapNhanClick();
        EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
        EXPECT_EQ(count("SELECT COUNT(*) FROM SYSVAR WHERE NAM = :N", kYear), 30);
        // A second save from the same open window has to update the 30 rows made by the first;
        // inserting again would give 60.
        f.txtMSDVSDNS->setText("7654321");
        f.btChapNhanClick();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM SYSVAR WHERE NAM = :N", kYear), 30);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SYSVAR WHERE NAM = :N", 0), standard);
    EXPECT_EQ(sysvar("M_TEN_CQ3"), "Sở Tài chính");
    EXPECT_EQ(sysvar("MSDVSDNS"), "7654321");
    // No box is filled for MSNS here. It equals the second number typed for MSDVSDNS, so it
    // follows that value on later saves too, not just when the rows are created.
    EXPECT_EQ(sysvar("MSNS"), "7654321");
    EXPECT_EQ(sysvar("LOAIDVX"), "0");

    // Reopened, the window shows what was saved.
    TSYSVARFORM g(dm);
    EXPECT_EQ(g.txtTen_Cq3->text(), "Sở Tài chính");
    EXPECT_EQ(g.txtINPHIEUTT->text(), "K");
}

TEST_F(YearFormsTest, LoadingAndChecks)
{
    dm.Cnn.execute("INSERT INTO DMNH (NAM, STT_NH, TEN_NH) VALUES (:N, '07', 'Nguồn kinh phí')",
                   {{"N", fb::Value(kYear)}});
    // a stored kind that is none is told and shown as it is, the window opens all the same, and the
    // save keeps it: it is never read nor stored as 0
    const struct {
        const char* loaiDvx;
        const char* shown;
        // True when opening the window must log a message. Being a number is not enough: "7" is
        // refused, while " 3 " is accepted once its blanks are dropped.
        bool refused;
    } kinds[] = {
        {"2", "2", false}, {"abc", "abc", true}, {"7", "7", true}, {"1,5", "1,5", true}, {" 3 ", "3", false}};
    for (const auto& c : kinds) {
        QzMessageLog::instance().clear();
        // The same row is rewritten in each round. MATCHING on NAM and NAME updates it where it
        // exists, where a plain INSERT would add a second LOAIDVX row for the year.
        dm.Cnn.execute(
            "UPDATE OR INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, 'LOAIDVX', :V) MATCHING (NAM, "
            "NAME)",
            {{"N", fb::Value(kYear)}, {"V", fb::Value(QString::fromLatin1(c.loaiDvx))}});
        dm.Cnn.execute(
            "UPDATE OR INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, 'NHOM_NKP', '07') MATCHING (NAM, "
            "NAME)",
            {{"N", fb::Value(kYear)}});
        TSYSVARFORM f(dm);
        EXPECT_EQ(f.spnLoaiDV->text(), c.shown) << c.loaiDvx;
        // The name comes from the DMNH row '07' inserted at the top of the test for this year.
        EXPECT_EQ(f.nameBoxOf(f.txtNHOM_NKP)->text(), "Nguồn kinh phí");
        if (!c.refused) {
            EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty()) << c.loaiDvx;
            continue;
        }
        EXPECT_EQ(QzMessageLog::instance().messages(),
                  QStringList{"'" + QString::fromLatin1(c.loaiDvx) +
                              "' không phải là giá trị hợp lệ của Loại đơn vị"});
        // The save demands C or K in this box, as the second table shows, so it is filled to let
        // the save get as far as LOAIDVX.
        f.txtINPHIEUTT->setText("C");
        f.btChapNhanClick();
        // Only the last text is compared, because the log still holds the complaint from opening
        // the window.
        EXPECT_EQ(QzMessageLog::instance().messages().last(), "Đã thực hiện xong");
        EXPECT_EQ(sysvar("LOAIDVX"), c.loaiDvx);
    }
    // the saves below start where nothing was saved yet
    dm.Cnn.execute("DELETE FROM SYSVAR WHERE NAM = :N AND NAME = 'INPHIEUTT'", {{"N", fb::Value(kYear)}});

    const struct {
        const char* inPhieu;
        const char* group;
        const char* message;  // nullptr: saved
    } saves[] = {
        {"X", "07", "Có in phiếu thanh toán không? phải nhận giá trị C hoặc K"},
        {"C", "99", "Chọn nhóm Nguồn kinh phí"},  // not a group of the year
        {"C", "07", nullptr},
    };
    for (const auto& c : saves) {
        // LOAIDVX was left at " 3 " by the last kind above, which opens without a message, so the
        // list holds the save's text alone.
        QzMessageLog::instance().clear();
        TSYSVARFORM f(dm);
        f.txtINPHIEUTT->setText(c.inPhieu);
        f.txtNHOM_NKP->setText(c.group);
        f.btChapNhanClick();
        EXPECT_EQ(
            QzMessageLog::instance().messages(),
            QStringList{c.message ? QString::fromUtf8(c.message) : QStringLiteral("Đã thực hiện xong")});
        EXPECT_EQ(sysvar("INPHIEUTT"), c.message ? "<none>" : "C");
    }
}

// Enter goes through the unit's boxes over the ones that cannot be typed into, so what is typed lands
// in the box the user is at; Enter in the last box saves.
TEST_F(YearFormsTest, EnterThroughTheParametersPassesOverTheReadOnlyBoxes)
{
    // These rows belong to boxes that cannot be typed into. Should the focus stop in one of them,
    // the order of names recorded below would differ.
    for (const char* name : {"M_TEN_CQ1", "M_TEN_CQ2", "MSDVSDNS2"})
        dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, :V, 'Chọn ở Chọn đơn vị')",
                       {{"N", fb::Value(kYear)}, {"V", fb::Value(QString::fromLatin1(name))}});
    const QStringList typed{"So Tai chinh", "12 Tran Phu", "1234567", "00101", "0101234567"};
    QStringList focused, messagesAtEnd;
    QString opening;
    // Queued before the dialog is opened, since showSystemParameters does not return until it is
    // closed. Capturing by reference is sound for the same reason: the locals are still alive when
    // the timer fires.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TSYSVARFORM*>(w); d && d->isVisible()) {
                d->activateWindow();
                // Without an active window there is no reliable focus widget to type into.
                // Rejecting lets the call return, and the expectations then fail instead of the
                // test hanging.
                if (!QTest::qWaitForWindowActive(d)) return d->reject();
                QWidget* f = QApplication::focusWidget();
                opening = f ? f->objectName() : QString();
                // the window opens in the first box of its page; Ctrl+PgUp shows the unit's page and its
                // first box
                QTest::keyClick(f, Qt::Key_PageUp, Qt::ControlModifier);
                QCoreApplication::processEvents();
                for (const QString& text : typed) {
                    f = QApplication::focusWidget();
                    if (!f) break;
                    // Noted before typing, so the list tells which box received each text.
                    focused << f->objectName();
                    QTest::keyClicks(f, text);
                    QTest::keyClick(f, Qt::Key_Return);
                    QCoreApplication::processEvents();
                }
                // Taken before Escape and reject, so the message can only come from Enter in the
                // last box.
                messagesAtEnd = QzMessageLog::instance().messages();
                if (QApplication::focusWidget()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                // Closes the dialog if Escape did not, because the call under test would otherwise
                // keep waiting.
                if (d->isVisible()) d->reject();
            }
    });
    vuk::yearforms::showSystemParameters(dm, nullptr);
    EXPECT_EQ(opening, "txtNLB");
    EXPECT_EQ(focused, (QStringList{"txtM_TEN_CQ3", "txtDIA_CHI", "txtMSDVSDNS", "txtMA_DBHC", "txtMST"}));
    EXPECT_EQ(messagesAtEnd, QStringList{"Đã thực hiện xong"});
    EXPECT_EQ(sysvar("M_TEN_CQ3"), typed[0]);
    EXPECT_EQ(sysvar("DIA_CHI"), typed[1]);
    EXPECT_EQ(sysvar("MSDVSDNS"), typed[2]);
    EXPECT_EQ(sysvar("MSDVSDNS2"), "Chọn ở Chọn đơn vị");
    EXPECT_EQ(sysvar("MA_DBHC"), typed[3]);
    EXPECT_EQ(sysvar("MST"), typed[4]);
}

TEST_F(YearFormsTest, NumbersRoundTripWithAPointWhateverTheLocale)
{
    // The default locale belongs to the whole process; it is kept here and put back at the end for
    // the tests that follow.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German));
    const struct {
        const char* stored;
        const char* saved;
        // German writes a comma for decimals and points between thousands: stored "1234.5" is
        // shown as "1.234,5" and saved as "1234.5" again. "1.500.000" has two points, so they can
        // only separate thousands, and it is saved as "1500000".
        const char* shown;
    } cases[] = {{"1234.5", "1234.5", "1.234,5"},
                 {"0.25", "0.25", "0,25"},
                 {"-7", "-7", "-7"},
                 {"1.500.000", "1500000", "1.500.000"},  // typed by a user
                 {"abc", nullptr, "abc"}};               // shown for mending, refused, never stored as 0
    // The form only lends its load and save methods; box is a separate edit that belongs to no
    // window.
    TSYSVARFORM f(dm);
    QLineEdit box;
    for (const auto& c : cases) {
        dm.Cnn.execute(
            "UPDATE OR INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (:N, 'TY_LE', :V) MATCHING (NAM, "
            "NAME)",
            {{"N", fb::Value(kYear)}, {"V", fb::Value(QString::fromLatin1(c.stored))}});
        // The row was changed over the connection, behind the dataset's back, so the dataset is
        // reopened to fetch it.
        dm.qSysvar.close();
        dm.qSysvar.open();
        box.clear();
        f.LoadSysvarValue("TY_LE", "N", &box);
        EXPECT_EQ(box.text(), QString::fromLatin1(c.shown)) << c.stored;
        if (c.saved) {
            f.SaveSysvarValue("TY_LE", "N", &box);
            // Checked in the dataset's current record, before the change is dropped below.
            EXPECT_EQ(dm.qSysvar.field("VARVALUE").asString(), c.saved) << c.stored;
        } else {
            EXPECT_THROW(f.SaveSysvarValue("TY_LE", "N", &box), ds::FieldError) << c.stored;
        }
        // A refused save can leave the record in edit state. Leaving it first and then dropping
        // the pending updates lets the next case start from the stored row.
        if (dm.qSysvar.isEditing()) dm.qSysvar.cancel();
        dm.qSysvar.cancelUpdates();
    }
    QLocale::setDefault(before);
}

TEST_F(YearFormsTest, YearChoiceSwitchesTheWorkingYear)
{
    // Parameters alone do not make a year: 2030 is still refused below until it has a row in DMNH.
    dm.Cnn.execute("INSERT INTO SYSVAR (NAM, NAME, VARVALUE) VALUES (2030, 'M_TEN_CQ2', 'Đơn vị 2030')");
    const auto answer = [](bool accept, int year) {
        // Captures by value, because the timer fires after answer has returned and its arguments
        // are gone. Each call serves one dialog, so it goes right before the call that opens it.
        QTimer::singleShot(0, [=] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TChonNamForm*>(w); d && d->isVisible()) {
                    d->spnNam->setValue(year);
                    accept ? d->btChapNhanClick() : d->reject();
                }
        });
    };
    // The box is set to 2030 even when the dialog is dismissed, so this shows that a changed box
    // alone does not move the working year.
    answer(false, 2030);
    EXPECT_FALSE(vuk::yearforms::chooseWorkingYear(dm, nullptr));
    EXPECT_EQ(dm.M_Nam, kYear);
    // a year that was never created is refused and the working year stays
    answer(true, 2030);
    EXPECT_FALSE(vuk::yearforms::chooseWorkingYear(dm, nullptr));
    EXPECT_EQ(QzMessageLog::instance().messages(),
              QStringList{"Năm 2030 chưa được tạo, hãy dùng Tạo năm làm việc mới"});
    EXPECT_EQ(dm.M_Nam, kYear);

    QzMessageLog::instance().clear();
    dm.Cnn.execute("INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG) VALUES (2030, '01', 'Nhóm', 'N')");
    answer(true, 2030);
    EXPECT_TRUE(vuk::yearforms::chooseWorkingYear(dm, nullptr));
    EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty());
    EXPECT_EQ(dm.M_Nam, 2030);
    // The query parameter has to move along with M_Nam; left at 2031, the parameters read next
    // would be those of the old year.
    EXPECT_EQ(dm.qSysvar.param("PNAM").toInt64(), 2030);
    EXPECT_EQ(dm.GetSysvarString("M_TEN_CQ2"), "Đơn vị 2030");
}

TEST_F(YearFormsTest, NewYearDialogIsPresetAndCancelChangesNothing)
{
    // the working year not made yet is offered first; once made, the year after it
    for (const bool made : {false, true}) {
        SCOPED_TRACE(made ? "working year made" : "fresh database");
        if (made)
            dm.Cnn.execute("INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG) VALUES (:N, '01', 'Nhóm', 'N')",
                           {{"N", fb::Value(kYear)}});
        QString title, label;
        int preset = 0;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TChonNamForm*>(w); d && d->isVisible()) {
                    title = d->windowTitle();
                    // Choosing and creating a year share one form class, so title and label show
                    // that it was set up for creating.
                    label = d->lbNam->text();
                    preset = d->spnNam->value();
                    d->reject();
                }
        });
        EXPECT_FALSE(vuk::yearforms::createNewWorkingYear(dm, nullptr));
        EXPECT_EQ(title, "Tạo năm làm việc mới");
        EXPECT_EQ(label, "Tạo năm");
        // With no DMNH row for 2031 the dialog offers 2031; once one exists it offers 2032.
        EXPECT_EQ(preset, made ? kYear + 1 : kYear);
        EXPECT_EQ(dm.M_Nam, kYear);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM = :N", kYear + 1), 0);
        EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty());
    }
}

// The year box has the focus, so typing replaces the year; one Enter in the box, or one on
// "Chấp nhận", makes that year.
TEST_F(YearFormsTest, OneEnterMakesTheYearTypedIntoTheNewYearDialog)
{
    const struct {
        const char* name;
        int year;
        // Each key goes to the widget that has the focus at that moment, so Tab decides where the
        // following Enter lands.
        std::vector<Qt::Key> keys;
    } cases[] = {
        {"Enter in the year box", kYear + 2, {Qt::Key_Return}},
        {"Tab, then Enter on Chấp nhận", kYear + 3, {Qt::Key_Tab, Qt::Key_Return}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QzMessageLog::instance().clear();
        QString focusAtStart;
        // Starts as true so that the test fails if the timer never found the dialog.
        bool openAfterKeys = true;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<TChonNamForm*>(w); d && d->isVisible()) {
                    d->activateWindow();
                    if (!QTest::qWaitForWindowActive(d)) return d->reject();
                    QWidget* f = QApplication::focusWidget();
                    focusAtStart = f ? f->objectName() : QString();
                    QTest::keyClicks(f, QString::number(c.year));
                    for (Qt::Key k : c.keys) {
                        // The Enter that closes the dialog can leave no widget with the focus.
                        if (!QApplication::focusWidget()) break;
                        QTest::keyClick(QApplication::focusWidget(), k);
                        QCoreApplication::processEvents();
                    }
                    // Read before the fallback reject, which would hide that the keys had not
                    // closed the dialog.
                    openAfterKeys = d->isVisible();
                    if (d->isVisible()) d->reject();
                }
        });
        EXPECT_TRUE(vuk::yearforms::createNewWorkingYear(dm, nullptr));
        EXPECT_EQ(focusAtStart, "spnNam");
        EXPECT_FALSE(openAfterKeys);
        EXPECT_GT(count("SELECT COUNT(*) FROM DMNH WHERE NAM = :N", c.year), 0);
        EXPECT_EQ(QzMessageLog::instance().messages(),
                  QStringList{QStringLiteral("Đã thực hiện xong, đã tạo năm %1").arg(c.year)});
    }
    // The cases made 2033 and 2034; rows for 2035 would mean that a year beyond the typed one was
    // made.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM = :N", kYear + 4), 0);
}

TEST_F(YearFormsTest, OrganisationChoiceStoresTheChosenOrganisation)
{
    TCHONDVSDFORM f(dm);
    // The form is never shown in this test, so its lists are opened by a direct call before the
    // button and boxes are used.
    f.openLists();
    f.btChapNhanClick();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Chưa chọn đơn vị"});
    EXPECT_EQ(sysvar("M_TEN_CQ2"), "<none>");

    // Takes a parent name shared by several organisations, so the second list offers a real
    // choice; ORDER BY makes FIRST 1 pick the same one on each run.
    const auto row = dm.Cnn.selectOne(
        "SELECT FIRST 1 TEN_CQ1 FROM DMDVSD GROUP BY TEN_CQ1 HAVING COUNT(*) > 1 ORDER BY TEN_CQ1");
    ASSERT_TRUE(row);
    f.cbTen_Cq1->setCurrentText(row->value(0).toString());
    // The second list depends on the name chosen in the first, so it is read only after that
    // choice. With fewer than two entries the last would also be the first and prove nothing.
    ASSERT_GT(f.cbTen_Cq2->count(), 1);
    const int last = f.cbTen_Cq2->count() - 1;  // not the first of the list
    f.cbTen_Cq2->setCurrentIndex(last);
    // The item's data, not its displayed text, is the name matched with TEN_CQ2 and expected in
    // SYSVAR.
    const QString name = f.cbTen_Cq2->currentData().toString();
    const auto expected =
        dm.Cnn.selectOne("SELECT MA_DV, LOAIDV FROM DMDVSD WHERE TEN_CQ2 = :T", {{"T", fb::Value(name)}});
    for (int i = 0; i < 2; ++i) {  // twice: no duplicate rows
        QzMessageLog::instance().clear();
        f.btChapNhanClick();
        EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
    }
    EXPECT_EQ(sysvar("M_TEN_CQ1"), row->value(0).toString());
    EXPECT_EQ(sysvar("M_TEN_CQ2"), name);
    EXPECT_EQ(sysvar("MSDVSDNS2"), expected->value(0).toString());
    EXPECT_EQ(sysvar("LOAIDVX"), QString::number(expected->value(1).toInt64()));
    // The four parameters checked above are the only rows, even after two saves; inserting each
    // time would give eight.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SYSVAR WHERE NAM = :N", kYear), 4);
}

}  // namespace

TEST_F(YearFormsTest, GroupBoxesPickTheirGroupWithF5)
{
    // Copies the groups of year 0 into the working year, leaving out numbers already there so that
    // none is doubled.
    dm.Cnn.execute(
        "INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG) SELECT :N, STT_NH, TEN_NH, TEN_RG FROM DMNH "
        "WHERE NAM = 0 AND NOT EXISTS (SELECT 1 FROM DMNH D WHERE D.NAM = :N AND D.STT_NH = DMNH.STT_NH)",
        {{"N", fb::Value(kYear)}});
    TSYSVARFORM f(dm);
    auto& lookups = QzLookupLog::instance();
    lookups.clear();
    // The answer is queued before F5 is pressed and stands for the user's pick in the list.
    lookups.answers.push_back(QzLookupAnswer::pick("22", "STT_NH"));
    // Starts from a different value, so "22" can only have come from the picker.
    f.txtNHOM_NKP->setText("99");
    QTest::keyClick(f.txtNHOM_NKP, Qt::Key_F5);
    EXPECT_EQ(f.txtNHOM_NKP->text(), "22");
    EXPECT_FALSE(f.nameBoxOf(f.txtNHOM_NKP)->text().isEmpty());
    // One key press must open the picker once; the log was cleared before it.
    ASSERT_EQ(lookups.calls.size(), 1u);

    lookups.answers.push_back(QzLookupAnswer::cancel());
    QTest::keyClick(f.txtNHOM_NKP, Qt::Key_F5);
    EXPECT_EQ(f.txtNHOM_NKP->text(), "22");  // a cancelled picker changes nothing
}

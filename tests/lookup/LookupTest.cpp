#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/FormKeys.h"
#include "lookup/DmCtgsEditOneForm.h"
#include "lookup/DmEditOneForm.h"
#include "lookup/DmTteEditOneForm.h"
#include "lookup/LookupCodeEdit.h"
#include "lookup/QzDbLookupForm.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/FieldChecks.h"
#include "support/TestEnv.h"

using vuk::test::ProgramDir;

namespace {

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TQzDbLookupForm::SearchDelayMs = 0;
        TQzDbLookupForm::SlowSearchDelayMs = 0;
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
        dm->M_Nam = 0;  // the standard rows
        dm->SetPNAM();
        dm->qDmtk.open();
        QzMessageLog::instance().clear();
    }
    void TearDown() override
    {
        QzLookupLog::instance().clear();
        QzMessageLog::instance().clear();
    }
    static QzLookupLog& log() { return QzLookupLog::instance(); }
    static QString code(ds::Dataset& d) { return d.field("MA_HIEU").asString(); }

    ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

// A window with an account box, its name label and a second box to move to.
struct CodeForm {
    explicit CodeForm(TVukDMDFORM& dm, bool required)
    {
        auto* lay = new QVBoxLayout(&w);
        box = new QLineEdit(&w);
        name = new QLabel(&w);
        other = new QLineEdit(&w);
        lay->addWidget(box);
        lay->addWidget(name);
        lay->addWidget(other);
        checks = new ui::FieldChecks(&w, vuk::forms::checkMessenger());
        lu = new TQzLookup(&w);
        lu->setLookupDataSet(&dm.qDmtk);
        lu->SearchField = QStringLiteral("MA_HIEU");
        TLookupCodeBox::Options o;
        o.caption = QStringLiteral("Chọn tài khoản");
        o.required = required;
        o.nameBox = name;
        attachment = attachLookup(box, lu, *checks, o);
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        box->setFocus();
    }
    // Types the code and leaves the box.
    void leave(const QString& text)
    {
        box->setFocus();
        box->setText(text);
        other->setFocus();
    }
    QWidget w;
    QLineEdit *box, *other;
    QLabel* name;
    ui::FieldChecks* checks;
    TQzLookup* lu;
    TLookupCodeBox* attachment;
};

TEST_F(LookupTest, CodeBoxOpensThePickerOnlyWhenItMust)
{
    CodeForm f(*dm, true);

    // an exact key passes without the picker and shows its name
    f.leave("1111");
    EXPECT_TRUE(log().calls.empty());
    EXPECT_EQ(f.name->text(), "Tiền Việt Nam");
    EXPECT_EQ(QApplication::focusWidget(), f.other);

    // a code not in the chart opens the picker; the picked code fills the box and its name
    log().answers.push_back(QzLookupAnswer::pick("1121"));
    f.leave("999");
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(log().calls[0].dialog, "TQzDbLookupForm");
    EXPECT_EQ(log().calls[0].caption, "Chọn tài khoản");
    EXPECT_EQ(log().calls[0].search, "");  // no account begins with 999
    EXPECT_EQ(f.box->text(), "1121");
    EXPECT_EQ(f.name->text(), "Tiền Việt Nam");
    EXPECT_EQ(QApplication::focusWidget(), f.other);

    // a cancelled picker keeps the focus in the box
    log().clear();
    log().answers.push_back(QzLookupAnswer::cancel());
    f.leave("11");
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(log().calls[0].search, "11");  // starts on the first account beginning with 11
    EXPECT_EQ(QApplication::focusWidget(), f.box);
    EXPECT_EQ(f.box->text(), "11");

    // required and empty: the picker opens
    log().clear();
    log().answers.push_back(QzLookupAnswer::pick("1111"));
    f.leave("");
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(f.box->text(), "1111");

    // F5 opens it even on an existing code
    log().clear();
    log().answers.push_back(QzLookupAnswer::pick("1112"));
    f.box->setFocus();
    QTest::keyClick(f.box, Qt::Key_F5);
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(f.box->text(), "1112");
    EXPECT_EQ(f.name->text(), "Ngoại tệ");
    EXPECT_FALSE(f.attachment->Force);
}

TEST_F(LookupTest, LookupCodeEditSteps)
{
    TQzLookup lu;
    lu.setLookupDataSet(&dm->qDmtk);
    struct Case {
        const char* code;
        bool force, required;
        bool answerPick;  // the picker (if it opens) picks 1113, else it is cancelled
        bool result;
        int pickers;
        const char* codeAfter;
        bool forceAfter;
    } cases[] = {
        {"", false, false, false, true, 0, "", false},            // empty, not required: passes
        {"1111", false, true, false, true, 0, "1111", false},     // exact key
        {"1111", true, true, true, true, 1, "1113", true},        // forced: always the picker
        {"1111", true, true, false, false, 1, "1111", false},     // a cancel clears Force
        {" 1111", false, true, false, false, 1, " 1111", false},  // exact: blanks count
    };
    for (const Case& c : cases) {
        log().clear();
        log().answers.push_back(c.answerPick ? QzLookupAnswer::pick("1113") : QzLookupAnswer::cancel());
        QString code = c.code;
        bool force = c.force;
        EXPECT_EQ(LookupCodeEdit(lu, true, "MA_HIEU", code, "Chọn", force, c.required), c.result) << c.code;
        EXPECT_EQ(int(log().calls.size()), c.pickers) << c.code;
        EXPECT_EQ(code, c.codeAfter) << c.code;
        EXPECT_EQ(force, c.forceAfter) << c.code;
    }
    TQzLookup none;
    QString code = "1";
    bool force = true;
    EXPECT_THROW(LookupCodeEdit(none, true, "MA_HIEU", code, "", force, true), EInvalidDataset);
}

// The picker's list after typing text into its search box.
QStringList searchCodes(TQzDbLookupForm& f, const QString& text)
{
    f.EdtSearch->setFocus();
    f.EdtSearch->setText(text);
    ds::Dataset& d = *f.DataSource();
    // the search runs from the timer
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.Timer1->isActive(); }));
    QStringList out;
    for (int r = 0; r < d.recordCount(); ++r) out << d.valueAt(r, d.field("MA_HIEU").index()).toString();
    return out;
}

TEST_F(LookupTest, PickerSearchesByPrefixAndByPartOfAVietnameseName)
{
    ds::Query& q = dm->qDmtk;
    const int all = q.recordCount();
    TQzLookup lu;
    lu.setLookupDataSet(&q);
    lu.FormCapTion = "Chọn tài khoản";
    lu.SearchField = "MA_HIEU";
    lu.KeyField = "MA_HIEU";
    QStringList anyPart, prefix, noDiacritics, scrolled;
    bool foundScroll = false;
    log().answers.push_back([&](QDialog& d) {
        auto& f = static_cast<TQzDbLookupForm&>(d);
        // scroll style first (a filter already applied stays while the dialog is open)
        f.cboDangTim->setCurrentIndex(1);
        emit f.cboDangTim->activated(1);
        scrolled = searchCodes(f, "113");
        foundScroll = f.FindFound && code(*f.DataSource()) == "113";
        f.cboDangTim->setCurrentIndex(0);
        emit f.cboDangTim->activated(0);
        f.chkFindPos->click();  // back to any position
        EXPECT_EQ(f.FindMode, fmAnyPos);
        anyPart = searchCodes(f, "việt nam");  // lower case, part of "Tiền Việt Nam"
        noDiacritics = searchCodes(f, "viet nam");
        f.chkFindPos->click();  // at the start of the value only
        f.chkFindAllField->click();
        prefix = searchCodes(f, "112");
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(lu.Execute());
    EXPECT_EQ(anyPart, (QStringList{"1111", "1121"}));
    EXPECT_TRUE(noDiacritics.isEmpty());  // diacritics as typed
    EXPECT_EQ(prefix, (QStringList{"1121", "1122", "1123"}));
    EXPECT_EQ(scrolled.size(), all);
    EXPECT_TRUE(foundScroll);
    EXPECT_EQ(q.recordCount(), all);
    EXPECT_FALSE(q.filtered());
}

// Enter pressed before the search's delay has run picks what the typed text finds, not the row that was
// current before it.
TEST_F(LookupTest, EnterRightAfterTypingPicksWhatTheTypedTextFinds)
{
    ds::Query& q = dm->qDmtk;
    TQzLookup lu;
    lu.setLookupDataSet(&q);
    lu.FormCapTion = "Chọn tài khoản";
    lu.SearchField = "MA_HIEU";
    lu.KeyField = "MA_HIEU";
    log().answers.push_back([&](QDialog& d) {
        auto& f = static_cast<TQzDbLookupForm&>(d);
        f.EdtSearch->setFocus();
        QTest::keyClicks(f.EdtSearch, "661211");
        QTest::keyClick(f.EdtSearch, Qt::Key_Return);
        return f.result();
    });
    ASSERT_TRUE(lu.Execute());
    EXPECT_EQ(q.field("MA_HIEU").asString().trimmed(), "661211");
}

TEST_F(LookupTest, CatalogGetsItsOwnFilterAndPlaceBackWhateverTheOutcome)
{
    ds::Query& q = dm->qDmtk;
    const QString sql = q.sql();
    // the catalog's own filter: accounts of class 1 and 3
    q.onFilterRecord = [](ds::Dataset& d) {
        const QString c = d.field("MA_HIEU").asString();
        return c.startsWith('1') || c.startsWith('3');
    };
    q.setFiltered(true);
    const int own = q.recordCount();
    q.setRecNo(3);
    const QString before = code(q);

    TQzLookup lu;
    lu.setLookupDataSet(&q);
    lu.FormCapTion = "Chọn";
    lu.SearchField = lu.KeyField = "MA_HIEU";
    lu.LUFilterSql = "LEFT(MA_HIEU, 2) IN ('11', '33')";
    QStringList listed;
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        log().clear();
        log().answers.push_back([&](QDialog& d) {
            auto& f = static_cast<TQzDbLookupForm&>(d);
            listed = searchCodes(f, "Ngoại tệ");
            if (!accept) return int(QDialog::Rejected);
            f.DataSource()->last();
            f.btChapNhanClick();
            return d.result();
        });
        const bool picked = lu.Execute();
        EXPECT_EQ(picked, accept);
        ASSERT_FALSE(listed.isEmpty());
        for (const QString& c : listed)
            EXPECT_TRUE(c.startsWith("11") || c.startsWith("33")) << c.toStdString();
        EXPECT_EQ(q.sql(), sql);
        EXPECT_TRUE(q.filtered());
        EXPECT_EQ(q.recordCount(), own);
        if (accept) {
            EXPECT_EQ(code(q), listed.last());
            EXPECT_EQ(lu.chosenValue(), listed.last());
        } else {
            EXPECT_EQ(code(q), before);
        }
    }
    q.setFiltered(false);
}

TEST_F(LookupTest, PickerAddsThroughTheEditorAndAFailedSaveIsShownNotTakenAsSaved)
{
    ds::Query& q = dm->qDmtte;
    q.open();
    TQzLookup lu;
    lu.setLookupDataSet(&q);
    lu.LookupType = 2;
    lu.DataReadOnly = false;
    lu.FormCapTion = "Chọn ngoại tệ";
    lu.SearchField = lu.KeyField = "MA_HIEU";
    // F4 in the picker opens the currency editor; its answer fills it and presses "Chấp nhận"
    auto addCurrency = [&](const QString& ma, const QString& ten) {
        log().answers.push_back([&](QDialog& d) {
            QTest::keyClick(static_cast<TQzDbLookupForm&>(d).EdtSearch, Qt::Key_F4);
            return int(QDialog::Rejected);
        });
        log().answers.push_back([ma, ten](QDialog& d) {
            auto& e = static_cast<TDmTteEditOneForm&>(d);
            EXPECT_EQ(QApplication::focusWidget(), e.txtMA_HIEU);
            QTest::keyClicks(e.txtMA_HIEU, ma.toLower());  // upper-cased as typed
            QTest::keyClicks(e.txtTEN_HIEU, ten);
            return QzLookupAnswer::accept()(d);
        });
        lu.Execute();
    };
    addCurrency("EUR", "Euro");
    ASSERT_EQ(log().calls.size(), 2u);
    EXPECT_EQ(log().calls[0].dialog, "TDmTteEditOneForm");
    EXPECT_EQ(log().calls[0].caption, "Thêm ngoại tệ mới");
    EXPECT_EQ(log().calls[0].result, mrOk);
    EXPECT_EQ(dm->Cnn.selectOne("SELECT TEN_HIEU FROM DMTTE WHERE NAM = 0 AND MA_HIEU = 'EUR'")
                  ->value(0)
                  .toString(),
              "Euro");

    // a duplicate code: the catalog's message shows, the editor does not end as saved
    log().clear();
    addCurrency("EUR", "Euro hai");
    ASSERT_EQ(log().calls.size(), 2u);
    EXPECT_EQ(log().calls[0].result, mrCancel);
    // the connection's handler and the catalog's duplicate text; nothing hidden, nothing more
    EXPECT_TRUE(QzMessageLog::instance().messages().contains("Mã đơn vị đã có"));
    EXPECT_FALSE(q.isEditing());
    EXPECT_EQ(
        dm->Cnn.selectOne("SELECT COUNT(*) FROM DMTTE WHERE NAM = 0 AND MA_HIEU = 'EUR'")->value(0).toInt64(),
        1);
}

// The code editor opened from a picker (F4) reads the sub-groups again: one added since the list was
// first read is a sub-group, taken without the picker.
TEST_F(LookupTest, PickersCodeEditorReadsTheSubGroupsAgain)
{
    dm->qNtn.open();
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '34', '0199', 'Nhom moi', 'C')");
    ASSERT_TRUE(dm->qDmnh.isActive() || (dm->qDmnh.open(), true));
    ASSERT_TRUE(dm->qDmnh.locate("STT_NH", {fb::Value("11")}));
    ds::Query& codes = dm->qDm;
    codes.open();
    TQzLookup lu;
    lu.setLookupDataSet(&codes);
    lu.LookupType = 1;
    lu.Loai_nh = 3;
    lu.DMTEN_RG = "Mục, TM";
    lu.NtnDataSet = &dm->qNtn;
    lu.DataReadOnly = false;
    lu.FormCapTion = "Chọn Mục, TM";
    lu.SearchField = lu.KeyField = "MA_HIEU";
    log().answers.push_back([](QDialog& d) {
        QTest::keyClick(static_cast<TQzDbLookupForm&>(d).EdtSearch, Qt::Key_F4);
        return int(QDialog::Rejected);
    });
    bool movedOn = false;
    log().answers.push_back([&](QDialog& d) {
        auto& e = static_cast<TDmEditOneForm&>(d);
        e.txtNHOM_TN->setFocus();
        QTest::keyClicks(e.txtNHOM_TN, "0199");
        QTest::keyClick(e.txtNHOM_TN, Qt::Key_Return);
        QCoreApplication::processEvents();
        movedOn = e.focusWidget() != e.txtNHOM_TN && codes.field("NHOM_TN").asString() == "0199";
        e.btHuy_BoClick();
        return e.result();
    });
    lu.Execute();
    ASSERT_EQ(log().calls.size(), 2u);  // no sub-group picker between them
    EXPECT_EQ(log().calls[0].caption, "Thêm Mục, TM");
    EXPECT_TRUE(movedOn);
    EXPECT_EQ(codes.state(), ds::DatasetState::Browse);
}

TEST_F(LookupTest, PickerWithoutDatasetAndOffscreenWithoutAnswerCancels)
{
    TQzLookup none;
    EXPECT_THROW(none.Execute(), EInvalidDataset);
    TQzLookup lu;
    lu.setLookupDataSet(&dm->qDmtk);
    dm->qDmtk.setRecNo(2);
    const QString before = code(dm->qDmtk);
    EXPECT_FALSE(lu.Execute());
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(code(dm->qDmtk), before);
}

TEST_F(LookupTest, EscClosesThePickerAsItsCancelButtonDoes)
{
    TQzLookup lu;
    lu.setLookupDataSet(&dm->qDmtk);
    lu.KeyField = "MA_HIEU";
    bool closedByEsc = false;
    log().answers.push_back([&](QDialog& d) {
        auto& f = static_cast<TQzDbLookupForm&>(d);
        f.EdtSearch->setFocus();
        QTest::keyClick(f.EdtSearch, Qt::Key_Escape);
        closedByEsc = !d.isVisible() && d.result() == QDialog::Rejected;
        return d.result();
    });
    EXPECT_FALSE(lu.Execute());
    EXPECT_TRUE(closedByEsc);
}

TEST_F(LookupTest, PostingVoucherEditorChecksDateAndAccountAndEscAsksBeforeDiscarding)
{
    ds::Query& q = dm->qDmctgs;
    q.open();
    const int rows = q.recordCount();
    TDmCtgsEditOneForm e;
    e.LuMe->setLookupDataSet(&dm->qDmtk);
    e.LuMe->KeyField = e.LuMe->SearchField = "MA_HIEU";
    e.LuMe->FormCapTion = "Chọn tài khoản";
    e.setDs(&q);
    q.append();
    e.show();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    EXPECT_EQ(QApplication::focusWidget(), e.txtMA_HIEU);

    auto leaveDate = [&] {
        QzMessageLog::instance().clear();
        e.deNGAY_CTGS->setFocus();
        e.txtNOCO->setFocus();
        return QzMessageLog::instance().messages();
    };
    EXPECT_EQ(leaveDate(), QStringList{"Chưa vào ngày CTGS"});
    EXPECT_TRUE(e.deNGAY_CTGS->hasFocus());
    q.field("NGAY_CTGS").setDate(QDate(2025, 5, 1));  // the catalog's year is 0 here
    EXPECT_EQ(leaveDate(), QStringList{"Ngày hạch toán không hợp lệ\r ngày hạch toán phải trong năm 0"});
    EXPECT_TRUE(e.deNGAY_CTGS->hasFocus());

    // F5 in "Tài khoản" opens the account picker even for an existing account
    q.field("NGAY_CTGS").clear();
    e.boxTk->Force = false;
    e.txtTK->setFocus();
    QTest::keyClicks(e.txtTK, "1111");
    EXPECT_EQ(q.field("TK").asString(), "1111");
    log().answers.push_back(QzLookupAnswer::pick("1112"));
    QTest::keyClick(e.txtTK, Qt::Key_F5);
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(log().calls[0].caption, "Chọn tài khoản");
    EXPECT_EQ(q.field("TK").asString(), "1112");
    EXPECT_EQ(e.txtTK->text(), "1112");

    // Esc on what was typed asks first: Cancel stays, Yes saves (refused here: no date in the
    // catalog's year, the dialog stays on the date), No drops the new row
    auto& boxes = QzMessageLog::instance();
    auto esc = [&](int answer) {
        boxes.clear();
        boxes.answers.push_back(answer);
        QTest::keyClick(e.focusWidget(), Qt::Key_Escape);
        return boxes.messages();
    };
    EXPECT_EQ(esc(mrCancel), QStringList{"Có ghi lại không?"});
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(q.isEditing());
    EXPECT_EQ(esc(mrYes), (QStringList{"Có ghi lại không?", "Chưa vào ngày CTGS"}));
    EXPECT_TRUE(e.isVisible());
    EXPECT_TRUE(q.isEditing());
    EXPECT_EQ(e.focusWidget(), e.deNGAY_CTGS);
    EXPECT_EQ(esc(mrNo), QStringList{"Có ghi lại không?"});
    EXPECT_FALSE(e.isVisible());
    EXPECT_FALSE(q.isEditing());
    EXPECT_EQ(q.recordCount(), rows);

    // nothing typed: Esc closes without a question
    q.append();
    e.show();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    boxes.clear();
    QTest::keyClick(e.focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(q.recordCount(), rows);
}

TEST_F(LookupTest, DetailCodeEditorDemandsTheParentCodeThroughItsPicker)
{
    ds::Query& codes = dm->qDm;
    ASSERT_TRUE(dm->qDmnh.isActive() || (dm->qDmnh.open(), true));
    ASSERT_TRUE(dm->qDmnh.locate("STT_NH", {fb::Value("22")}));
    codes.open();
    dm->qDmFull.open();
    TDmEditOneForm e;
    e.setGroupNames("Mã nguồn", "Nguồn vốn");
    e.setParentVisible(true);
    e.LuMe->setLookupDataSet(&dm->qDmFull);
    e.LuMe->KeyField = e.LuMe->SearchField = "MA_HIEU";
    e.LuMe->FormCapTion = "Chọn Nguồn vốn";
    e.setDs(&codes);
    codes.append();
    e.show();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    EXPECT_EQ(e.lblMA_HIEU->text(), "Mã Mã nguồn");
    EXPECT_EQ(e.lblMA_HIEU1->text(), "Thuộc Nguồn vốn");

    // leaving the empty parent box opens the picker; a cancel keeps the focus there
    log().answers.push_back(QzLookupAnswer::cancel());
    e.txtMA_HIEU1->setFocus();
    e.txtCHITIET->setFocus();
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(log().calls[0].caption, "Chọn Nguồn vốn");
    EXPECT_TRUE(e.txtMA_HIEU1->hasFocus());

    // a picked parent code goes into the box and the field
    log().clear();
    log().answers.push_back(QzLookupAnswer::pick("12"));
    e.txtCHITIET->setFocus();
    ASSERT_EQ(log().calls.size(), 1u);
    EXPECT_EQ(codes.field("MA_HIEU1").asString(), "12");
    EXPECT_EQ(e.txtMA_HIEU1->text(), "12");
    EXPECT_TRUE(e.txtCHITIET->hasFocus());

    // an existing code moves on without the picker
    log().clear();
    e.txtMA_HIEU1->setFocus();
    e.txtCHITIET->setFocus();
    EXPECT_TRUE(log().calls.empty());
    e.btHuy_BoClick();
    EXPECT_FALSE(codes.isEditing());
}

}  // namespace

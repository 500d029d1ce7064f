// The analytic groups and codes form over a copy of the standard databases (year 0).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "catalogs/DmForm.h"
#include "catalogs/DmnhEditOneForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "lookup/DmEditOneForm.h"
#include "lookup/QzDbLookupForm.h"
#include "lookup/QzLookup.h"
#include "platform/ui/DataGrid.h"
#include "support/TestEnv.h"

namespace {

class DmFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        dm->M_Nam = 0;
        dm->SetPNAM();
        QzMessageLog::instance().clear();
        QzLookupLog::instance().clear();
    }

    static QStringList messages() { return QzMessageLog::instance().messages(); }
    static void answer(int a) { QzMessageLog::instance().answers.push_back(a); }
    qint64 count(const QString& sql) { return dm->Cnn.selectOne(sql)->value(0).toInt64(); }
    QString value(const QString& sql)
    {
        auto r = dm->Cnn.selectOne(sql);
        return r ? r->value(0).toString().trimmed() : QStringLiteral("<none>");
    }
    static void press(TDBQZNavigator* nav, TQZNavigateBtn b) { nav->BtnClick(b); }
    void group(const char* stt) { ASSERT_TRUE(dm->qDmnh.locate("STT_NH", {fb::Value(QString(stt))})); }
    // A key into the focused box of the dialog, as the user presses it; the focus moves it posts are done.
    static void key(QWidget& dialog, int k)
    {
        QTest::keyClick(dialog.focusWidget(), Qt::Key(k));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void typeIn(QWidget& dialog, const QString& text) { QTest::keyClicks(dialog.focusWidget(), text); }
    // In the code editor: the code and its name, then on to "Thuộc nhóm, tiểu nhóm".
    static void typeCodeAndName(QWidget& editor, const QString& code, const QString& name)
    {
        typeIn(editor, code);
        key(editor, Qt::Key_Return);
        typeIn(editor, name);
        key(editor, Qt::Key_Return);  // to "Tên rút gọn"
        key(editor, Qt::Key_Return);
    }

    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

TEST_F(DmFormTest, TheCodesFollowTheChosenGroup)
{
    TDmForm f;
    f.show();
    group("22");
    EXPECT_EQ(f.bvDm->visibleRowCount(), 3);  // 12, 13, 14
    EXPECT_EQ(f.bandDm->text(), "NGUỒN KINH PHÍ");
    EXPECT_EQ(f.lblTenNh->text(), "Nguồn kinh phí");
    EXPECT_TRUE(f.bandMe->isHidden());  // no parent group
    group("03");
    EXPECT_EQ(f.bvDm->visibleRowCount(), 2);
    EXPECT_EQ(dm->qDm.field("MA_HIEU").asString().trimmed(), "1");
    EXPECT_EQ(f.bandDm->text(), "TÍNH CHẤT NGUỒN KINH PHÍ");

    // the filter row finds the typed text anywhere in the code
    group("11");
    f.bvDm->setColumnFilter("MA_HIEU", "04");
    const qint64 found =
        count("SELECT COUNT(*) FROM DM WHERE NAM=0 AND STT_NH='11' AND MA_HIEU CONTAINING '04'");
    EXPECT_GT(found, 1);
    EXPECT_LT(found, dm->qDm.recordCount());
    EXPECT_EQ(f.bvDm->visibleRowCount(), found);
}

TEST_F(DmFormTest, AGroupIsAddedThroughItsDialogAfterItsChecks)
{
    TDmForm f;
    f.show();
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([this](QDialog& d) {
        auto& g = static_cast<TDmnhEditOneForm&>(d);
        g.btChapNhanClick();  // no name yet
        EXPECT_EQ(messages().value(0), "Chưa vào tên nhóm");
        EXPECT_TRUE(g.rbMlns->isChecked());  // a new group is of the kind "MLNS"
        QTest::keyClicks(g.txtTEN_NH, "Cong trinh");
        g.btChapNhanClick();
        EXPECT_EQ(messages().value(1), "Chưa vào tên rút gọn");
        QTest::keyClicks(g.txtTEN_RG, "CT");
        g.rbVatTu->click();
        // an unknown parent opens the picker; cancelled, the box keeps the focus
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());
        g.txtSTT_ME->setText("ZZ");
        EXPECT_FALSE(g.txtSTT_MEExit());
        g.txtSTT_ME->setText("22");
        EXPECT_TRUE(g.txtSTT_MEExit());  // an existing group: no picker
        EXPECT_EQ(g.txtTEN_ME->text(), "Nguồn kinh phí");
        g.btChapNhanClick();
        return g.result();
    }));
    press(f.DBQZNavigator3, nbInsert);
    const auto& calls = QzLookupLog::instance().calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, "Chọn nhóm");
    EXPECT_EQ(calls[0].result, mrCancel);
    EXPECT_EQ(calls[1].caption, "Thêm nhóm");
    EXPECT_EQ(calls[1].result, mrOk);
    EXPECT_EQ(messages().size(), 2);
    // the first free number, committed
    EXPECT_EQ(value("SELECT TEN_NH || '|' || TEN_RG || '|' || LOAI_NH || '|' || STT_ME FROM DMNH "
                    "WHERE NAM=0 AND STT_NH='00'"),
              "Cong trinh|CT|1|22");
    EXPECT_TRUE(f.bandMe->isVisible());  // the new group has a parent
}

TEST_F(DmFormTest, ACodeIsAddedThroughTheEditorAndProtectedGroupsWaitForF12)
{
    dm->Cnn.execute(
        "INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, '81', 'Khóa', 'K', 2)");
    TDmForm f;
    f.show();
    auto& log = QzLookupLog::instance();

    group("81");
    press(f.DBQZNavigator1, nbInsert);
    EXPECT_TRUE(log.calls.empty());  // silently refused
    QTest::keyClick(&f, Qt::Key_F12);
    EXPECT_TRUE(f.SuaThem);
    log.answers.push_back(QzLookupAnswer::cancel());
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].caption, "Thêm K");

    group("22");
    log.answers.push_back(QzLookupAnswer::script([](QDialog& d) {
        auto& e = static_cast<TDmEditOneForm&>(d);
        EXPECT_EQ(e.lblMA_HIEU->text(), "Mã Mã nguồn");
        EXPECT_TRUE(e.txtDVT->isHidden());  // kind 3
        EXPECT_FALSE(e.txtNHOM_TN->isHidden());
        QTest::keyClicks(e.txtMA_HIEU, "15");
        QTest::keyClicks(e.txtTEN_HIEU, "Kinh phi khac");
        QTest::keyClicks(e.txtNHOM_TN, "0129");
        e.cxButton1Click();
        return e.result();
    }));
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[1].caption, "Thêm Mã nguồn");
    EXPECT_EQ(log.calls[1].result, mrOk) << messages().join("\n").toStdString();
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DM WHERE NAM=0 AND STT_NH='22' AND MA_HIEU='15'"), "Kinh phi khac");
    EXPECT_EQ(f.bvDm->visibleRowCount(), 4);
}

TEST_F(DmFormTest, DeletingAsksAndCodesInUseOrGroupsWithCodesStay)
{
    // code 12 of the funding sources is used by a voucher
    dm->Cnn.execute("INSERT INTO CTKT_H (STT_REC, NAM, NHOM_TK, TK_DV) VALUES (1, 0, '22', '12')");
    TDmForm f;
    f.show();
    const QString codes = "SELECT COUNT(*) FROM DM WHERE NAM=0 AND STT_NH='22'";

    group("22");
    ASSERT_TRUE(dm->qDm.locate("MA_HIEU", {fb::Value(QString("14"))}));
    answer(mrNo);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages(), QStringList{"Có chắc chắn xóa không?"});
    EXPECT_EQ(count(codes), 3);
    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(count(codes), 2);
    EXPECT_EQ(f.bvDm->visibleRowCount(), 2);

    QzMessageLog::instance().clear();
    ASSERT_TRUE(dm->qDm.locate("MA_HIEU", {fb::Value(QString("12"))}));
    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages().value(1), "Không thể xóa được");
    EXPECT_EQ(count(codes), 2);
    EXPECT_EQ(f.bvDm->visibleRowCount(), 2);

    // a group that still holds codes: its own message alone, asked nothing, nothing deleted
    QzMessageLog::instance().clear();
    press(f.DBQZNavigator3, nbDelete);
    EXPECT_EQ(messages(), QStringList{"Không thể xóa được vì đã có chi tiết"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM=0 AND STT_NH='22'"), 1);
    EXPECT_EQ(count(codes), 2);

    // a group without codes that an account follows: the same, once
    dm->Cnn.execute(
        "INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, 'ZZ', 'Nhóm thử', 'Thử', 2)");
    dm->Cnn.execute("UPDATE DMTK SET TDKM = 'C', NH_KM = 'ZZ' WHERE NAM = 0 AND MA_HIEU = '1113'");
    dm->qDmnh.refresh();
    group("ZZ");
    QzMessageLog::instance().clear();
    press(f.DBQZNavigator3, nbDelete);
    EXPECT_EQ(messages(), QStringList{"Không thể xóa được vì đã có chi tiết"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM=0 AND STT_NH='ZZ'"), 1);

    // an unused group goes after the question
    dm->Cnn.execute("UPDATE DMTK SET TDKM = 'K', NH_KM = NULL WHERE NAM = 0 AND MA_HIEU = '1113'");
    QzMessageLog::instance().clear();
    answer(mrYes);
    press(f.DBQZNavigator3, nbDelete);
    EXPECT_EQ(messages(), QStringList{"Có chắc chắn xóa không?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNH WHERE NAM=0 AND STT_NH='ZZ'"), 0);
}

// The editor's messages name its boxes as labelled; a saved code takes its place in the list's order.
TEST_F(DmFormTest, EditorMessagesNameItsBoxesAndSavedCodesKeepTheOrder)
{
    dm->Cnn.execute(
        "INSERT INTO DMNH (NAM, STT_NH, TEN_NH, TEN_RG, LOAI_NH) VALUES (0, 'PB', 'Phòng ban', "
        "'Phòng ban', 2)");
    for (const char* code : {"A1", "C1"})
        dm->Cnn.execute(QString("INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES "
                                "(0, 'PB', '%1', 'Phòng %1', 'C')")
                            .arg(code));
    TDmForm f;
    f.show();
    dm->qDmnh.refresh();
    group("PB");
    auto& log = QzLookupLog::instance();
    log.answers.push_back(QzLookupAnswer::script([this](QDialog& d) {
        auto& e = static_cast<TDmEditOneForm&>(d);
        EXPECT_EQ(e.lblMA_HIEU->text(), "Mã Phòng ban");
        e.cxButton1Click();  // nothing typed
        EXPECT_EQ(messages(), QStringList{"Chưa vào Mã Phòng ban"});
        QTest::keyClicks(e.txtMA_HIEU, "B1");
        e.cxButton1Click();
        EXPECT_EQ(messages().value(1), "Chưa vào Tên Phòng ban");
        QTest::keyClicks(e.txtTEN_HIEU, "Phong B1");
        e.cxButton1Click();
        return e.result();
    }));
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].result, mrOk) << messages().join("\n").toStdString();
    // between A1 and C1 at once, and still the current row
    QStringList shown;
    for (int r = 0; r < dm->qDm.recordCount(); ++r)
        shown << dm->qDm.valueAt(r, dm->qDm.field("MA_HIEU").index()).toString().trimmed();
    EXPECT_EQ(shown, (QStringList{"A1", "B1", "C1"}));
    EXPECT_EQ(dm->qDm.field("MA_HIEU").asString().trimmed(), "B1");
    EXPECT_EQ(f.bvDm->view()->currentIndex().row(), 1);
    // the field's own label is back once the editor closed
    EXPECT_EQ(dm->qDm.field("MA_HIEU").label(), "Mã hiệu");
}

// The add dialog of a code: an empty sub-group may stay empty, the sub-group picker lists the
// sub-groups of the year, and Esc on typed data asks before anything is dropped.
TEST_F(DmFormTest, AddDialogLeavesTheSubGroupOptionalListsSubGroupsAndAsksOnEsc)
{
    TDmForm f;
    f.show();
    auto& log = QzLookupLog::instance();

    group("01");
    log.answers.push_back(QzLookupAnswer::script([this](QDialog& d) {
        auto& e = static_cast<TDmEditOneForm&>(d);
        EXPECT_EQ(e.focusWidget(), e.txtMA_HIEU);
        typeCodeAndName(e, "999", "Khoan moi");
        EXPECT_EQ(e.focusWidget(), e.txtNHOM_TN);
        key(e, Qt::Key_Return);  // left empty: no picker, on to the next box
        EXPECT_EQ(QzLookupLog::instance().calls.size(), 0u);
        EXPECT_EQ(e.focusWidget(), e.txtCHITIET);
        EXPECT_TRUE(messages().isEmpty());

        answer(mrCancel);
        key(e, Qt::Key_Escape);
        EXPECT_EQ(messages(), QStringList{"Có ghi lại không?"});
        EXPECT_TRUE(e.isVisible());
        EXPECT_TRUE(dm->qDm.isEditing());
        answer(mrYes);
        key(e, Qt::Key_Escape);
        return e.result();
    }));
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].caption, "Thêm C/L/K");
    EXPECT_EQ(log.calls[0].result, mrOk) << messages().join("\n").toStdString();
    EXPECT_EQ(messages().size(), 2);
    EXPECT_EQ(value("SELECT TEN_HIEU || '|' || COALESCE(NHOM_TN, '-') FROM DM WHERE NAM=0 AND STT_NH='01' "
                    "AND MA_HIEU='999'"),
              "Khoan moi|-");

    // a typed part of a sub-group opens the picker over the year's sub-groups; No to the question drops
    // the new code
    log.clear();
    QzMessageLog::instance().clear();
    group("11");
    int listed = -1;
    QStringList codes;
    log.answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
        auto& e = static_cast<TDmEditOneForm&>(d);
        typeCodeAndName(e, "9999", "Muc moi");
        typeIn(e, "01");
        QzLookupLog::instance().answers.push_back(QzLookupAnswer::script([&](QDialog& p) {
            auto& picker = static_cast<TQzDbLookupForm&>(p);
            const QAbstractItemModel* m = picker.GrdLookup->view()->model();
            listed = m->rowCount();
            ds::Dataset* list = picker.DataSource();
            for (list->first(); !list->eof(); list->next())
                codes << list->field("MA_HIEU").asString().trimmed();
            return QzLookupAnswer::pick("0129")(p);
        }));
        key(e, Qt::Key_Return);
        EXPECT_EQ(dm->qDm.field("NHOM_TN").asString(), "0129");
        EXPECT_EQ(e.focusWidget(), e.txtCHITIET);
        answer(mrNo);
        key(e, Qt::Key_Escape);
        return e.result();
    }));
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_EQ(log.calls.size(), 2u);
    EXPECT_EQ(log.calls[0].caption, "Chọn tiểu nhóm");
    EXPECT_EQ(log.calls[0].search, "01");
    EXPECT_EQ(log.calls[1].caption, "Thêm Mục, TM");
    EXPECT_EQ(log.calls[1].result, mrCancel);
    EXPECT_EQ(listed, codes.size());
    for (const char* c : {"0129", "0130", "0132"}) EXPECT_TRUE(codes.contains(c)) << c;
    EXPECT_EQ(messages(), QStringList{"Có ghi lại không?"});
    EXPECT_FALSE(dm->qDm.isEditing());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DM WHERE NAM=0 AND STT_NH='11' AND MA_HIEU='9999'"), 0);
}

}  // namespace

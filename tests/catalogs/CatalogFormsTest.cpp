// The catalog forms driven from the keyboard over a copy of the standard databases (year 0).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "catalogs/AccountPairForm.h"
#include "catalogs/DMBTFORM.h"
#include "catalogs/DMCTFORM.h"
#include "catalogs/DMDK008FORM.h"
#include "catalogs/DMDTTTFORM.h"
#include "catalogs/DMMAUBCFORM.h"
#include "catalogs/DanhDauForm.h"
#include "catalogs/DmNMucform.h"
#include "catalogs/DmTkforms.h"
#include "catalogs/KbNkpForm.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/CodeList.h"
#include "data/VukDMDFORM.h"
#include "lookup/QzLookup.h"
#include "platform/data/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "support/TestEnv.h"

namespace {

class CatalogForms : public ::testing::Test {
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
        return r ? r->value(0).toString() : QStringLiteral("<none>");
    }
    static void show(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // The picker answered by the test seam does not hand the activation back as a modal loop does.
    static void reactivate(QWidget* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static void press(TDBQZNavigator* nav, TQZNavigateBtn b)
    {
        QTest::mouseClick(nav->GetButtons(b), Qt::LeftButton);
    }
    // Types into a box as the user does: focus, select all, keys.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        QCoreApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // A key into the focused box of the window, as the user presses it; the focus moves it posts are done.
    static void key(QWidget* window, int k)
    {
        QTest::keyClick(window->focusWidget(), Qt::Key(k));
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static void typeIn(QWidget* window, const QString& text)
    {
        QTest::keyClicks(window->focusWidget(), text);
    }
    // The boxes shown since the last call.
    static QStringList takeBoxes()
    {
        const QStringList m = messages();
        QzMessageLog::instance().clear();
        return m;
    }
    // F4 on a record whose save was refused: Yes to "Có ghi lại không" meets the same refusal and the
    // record stays in edit with the focus on the refused box; No drops it for an empty new one.
    static void newRecordAfterRefusal(QWidget* form, QLineEdit* codeBox, const QStringList& refused,
                                      QWidget* refusedBox)
    {
        const QString code = codeBox->text();
        answer(mrYes);
        key(form, Qt::Key_F4);
        EXPECT_EQ(takeBoxes(), QStringList{"Có ghi lại không"} + refused);
        EXPECT_EQ(form->focusWidget(), refusedBox);
        EXPECT_EQ(codeBox->text(), code);
        answer(mrNo);
        key(form, Qt::Key_F4);
        EXPECT_EQ(takeBoxes(), QStringList{"Có ghi lại không"});
        EXPECT_EQ(form->focusWidget(), codeBox);
        EXPECT_TRUE(codeBox->text().isEmpty());
    }
    static void tab(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Runs `step` on the next modal dialog of type T once it is up.
    template <class T>
    static void whenModal(std::function<void(T&)> step)
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [step, poll] {
            if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
                step(*d);
                return;
            }
            QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(0, *poll);
    }

    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

// --- chart of accounts ---

TEST_F(CatalogForms, AccountAddedInTheFormReachesTheSharedListAndItsChecksHold)
{
    dm->qDmtk.open();
    ASSERT_FALSE(dm->qDmtk.locate("MA_HIEU", {fb::Value(QString("1119"))}));
    TDmTkforms f;
    show(&f);
    EXPECT_FALSE(dm->qDmtk.isActive());  // closed while the form is open

    press(f.DBQZNavigator1, nbInsert);
    EXPECT_EQ(f.PageControl1->currentWidget(), f.tsCapNhat);
    EXPECT_TRUE(f.txtMa_Hieu->hasFocus());
    QTest::keyClicks(f.txtMa_Hieu, "1119");
    type(f.txtTen_Hieu, "Tien thu");
    // only T and C are kinds of account, upper case
    type(f.txtLoai_Tk, "x");
    EXPECT_EQ(f.txtLoai_Tk->text(), "C");  // the default stays
    type(f.txtLoai_Tk, "t");
    EXPECT_EQ(f.txtLoai_Tk->text(), "T");
    type(f.txtLoai_Tk, "c");
    type(f.txtTK_DU_NCL, "q");
    EXPECT_EQ(f.txtTK_DU_NCL->text(), "T");
    type(f.txtTK_DU_NCL, "n");

    // a detail followed needs its group: the data module's check refuses, the account stays pending
    type(f.txtTDKM, "c");
    tab(f.txtTDKM);
    EXPECT_TRUE(f.cboNhom_So2->isEnabled());
    press(f.DBQZNavigator1, nbPost);
    EXPECT_TRUE(messages().contains(QString::fromUtf8("Chưa vào Nhóm chi tiết thứ 2")))
        << messages().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1119'"), 0);

    // choosing the group, then switching the detail off again clears it and disables the box
    f.cboNhom_So2->setCurrentIndex(0);
    EXPECT_FALSE(dm->qDmTkEdit.field("NH_KM").isNull());
    type(f.txtTDKM, "k");
    tab(f.txtTDKM);
    EXPECT_EQ(dm->qDmTkEdit.field("TDKM").asString(), "K");
    EXPECT_FALSE(f.cboNhom_So2->isEnabled());
    EXPECT_TRUE(dm->qDmTkEdit.field("NH_KM").isNull());

    QzMessageLog::instance().clear();
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Dữ liệu đã được cập nhật")});
    EXPECT_EQ(value("SELECT TEN_HIEU FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1119'"), "Tien thu");
    EXPECT_EQ(value("SELECT TK_DU_NCL FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1119'"), "N");
    f.close();

    // the voucher form's lookups read the shared list, which loads the new account
    EXPECT_FALSE(dm->qDmtk.isActive());
    dm->qDmtk.open();
    EXPECT_TRUE(dm->qDmtk.locate("MA_HIEU", {fb::Value(QString("1119"))}));
}

TEST_F(CatalogForms, DeletingAnAccountAsksAndAnAccountInUseOrWithSubAccountsStays)
{
    dm->Cnn.execute(
        "UPDATE OR INSERT INTO DK008 (NAM, TK_NGUON, TK_HM) VALUES (0, '461211', 'N00811') "
        "MATCHING (NAM, TK_NGUON, TK_HM)");
    TDmTkforms f;
    show(&f);
    ds::Query& q = dm->qDmTkEdit;
    const QString tk461211 = "SELECT COUNT(*) FROM DMTK WHERE NAM = 0 AND MA_HIEU = '461211'";

    // 111 holds 1111, 1112 and 1113: refused with one message, nothing asked, nothing deleted
    ASSERT_TRUE(q.locate("MA_HIEU", {fb::Value(QString("111"))}));
    const qint64 accounts = count("SELECT COUNT(*) FROM DMTK WHERE NAM = 0");
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Không thể xóa được")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMTK WHERE NAM = 0"), accounts);
    EXPECT_EQ(q.field("MA_HIEU").asString().trimmed(), "111");
    EXPECT_FALSE(q.updatesPending());

    QzMessageLog::instance().clear();
    ASSERT_TRUE(q.locate("MA_HIEU", {fb::Value(QString("461211"))}));
    answer(mrNo);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Có chắc chắn xóa không?")});
    EXPECT_EQ(count(tk461211), 1);

    QzMessageLog::instance().clear();
    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages(), (QStringList{QString::fromUtf8("Có chắc chắn xóa không?"),
                                       QString::fromUtf8("Không thể xóa được")}));
    EXPECT_EQ(count(tk461211), 1);
    EXPECT_TRUE(q.locate("MA_HIEU", {fb::Value(QString("461211"))}));  // shown again
    EXPECT_FALSE(q.updatesPending());

    // an unused account without sub-accounts goes
    QzMessageLog::instance().clear();
    ASSERT_TRUE(q.locate("MA_HIEU", {fb::Value(QString("1113"))}));
    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMTK WHERE NAM = 0 AND MA_HIEU = '1113'"), 0);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Có chắc chắn xóa không?")});
}

// A year that was never created takes no rows, in a catalog form as in the picker.
TEST_F(CatalogForms, NoRowIsAddedToAYearThatWasNeverCreated)
{
    dm->M_Nam = 2031;
    dm->SetPNAM();
    TDmTkforms f;
    show(&f);
    press(f.DBQZNavigator1, nbInsert);
    EXPECT_EQ(messages(),
              QStringList{QString::fromUtf8("Năm 2031 chưa được tạo, hãy dùng Tạo năm làm việc mới")});
    EXPECT_FALSE(dm->qDmTkEdit.isEditing());
    EXPECT_EQ(dm->qDmTkEdit.recordCount(), 0);
    f.close();

    QzMessageLog::instance().clear();
    TDMDTTTFORM p;
    show(&p);
    press(p.DBQZNavigator1, nbInsert);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_FALSE(p.qDmdttt.isEditing());
    EXPECT_FALSE(p.txtMa_Hieu->isEnabled());
}

// A saved account takes its place in the list at once.
TEST_F(CatalogForms, ASavedAccountTakesItsPlaceInTheList)
{
    TDmTkforms f;
    show(&f);
    ds::Query& q = dm->qDmTkEdit;
    press(f.DBQZNavigator1, nbInsert);
    QTest::keyClicks(f.txtMa_Hieu, "1114");
    type(f.txtTen_Hieu, "Tien khac");
    press(f.DBQZNavigator1, nbPost);
    ASSERT_EQ(messages(), QStringList{QString::fromUtf8("Dữ liệu đã được cập nhật")});
    EXPECT_EQ(q.field("MA_HIEU").asString().trimmed(), "1114");  // still the current row
    const int code = q.field("MA_HIEU").index();
    const int at = q.recNo() - 1;
    EXPECT_EQ(q.valueAt(at - 1, code).toString().trimmed(), "1113");
    EXPECT_LT(q.recNo(), q.recordCount());  // not left at the end
    EXPECT_EQ(f.grdDmtk->view()->currentIndex().row(), at);
}

// --- payees ---

TEST_F(CatalogForms, PayeeChecksKeepTheFocusThenSaveAndDelete)
{
    TDMDTTTFORM f;
    show(&f);
    EXPECT_FALSE(f.txtMa_Hieu->isEnabled());
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_TRUE(f.txtMa_Hieu->isEnabled());
    QTest::keyClicks(f.txtMa_Hieu, "ncc1");
    EXPECT_EQ(f.txtMa_Hieu->text(), "NCC1");
    type(f.txtTen_Hieu, "Cong ty A");
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Chưa vào địa chỉ")});
    EXPECT_TRUE(f.txtDia_Chi->hasFocus());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMDTTT WHERE NAM = 0"), 0);

    QzMessageLog::instance().clear();
    QTest::keyClicks(f.txtDia_Chi, "Ha Noi");
    // leaving the last box forward moves to the post button
    f.txtMa_CtmtDt->setFocus();
    QTest::keyClick(f.txtMa_CtmtDt, Qt::Key_Tab);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.DBQZNavigator1->GetButtons(nbPost)->hasFocus(); }, 2000));
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Dữ liệu đã được cập nhật")});
    EXPECT_EQ(value("SELECT DIA_CHI FROM DMDTTT WHERE NAM = 0 AND MA_HIEU = 'NCC1'"), "Ha Noi");

    // a duplicate code: the connection's message, nothing confirmed, the typing stays pending
    QzMessageLog::instance().clear();
    press(f.DBQZNavigator1, nbInsert);
    QTest::keyClicks(f.txtMa_Hieu, "NCC1");
    type(f.txtTen_Hieu, "B");
    type(f.txtDia_Chi, "C");
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Mã đã có")});
    EXPECT_TRUE(f.qDmdttt.updatesPending());
    f.qDmdttt.cancelUpdates();

    // deleting the only payee locks the boxes
    QzMessageLog::instance().clear();
    f.qDmdttt.first();
    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMDTTT WHERE NAM = 0"), 0);
    EXPECT_FALSE(f.txtMa_Hieu->isEnabled());
}

// A refusal keeps its record in edit with the focus on its box, whatever keys follow: F4 asks about
// the refused record first (Yes runs the same checks again), and only No starts another record.
TEST_F(CatalogForms, KeysAfterARefusedPayeeNeverWriteIntoAnotherRecord)
{
    TDMDTTTFORM f;
    show(&f);
    const QString rows =
        "SELECT LIST(R, ';') FROM (SELECT MA_HIEU || '|' || TEN_HIEU || '|' || DIA_CHI AS R FROM DMDTTT "
        "WHERE NAM = 0 ORDER BY MA_HIEU)";

    key(&f, Qt::Key_F4);
    typeIn(&f, "CB01");
    key(&f, Qt::Key_Return);
    typeIn(&f, "Nguyen Van An");
    key(&f, Qt::Key_F2);
    EXPECT_EQ(takeBoxes(), QStringList{"Chưa vào địa chỉ"});
    EXPECT_EQ(f.focusWidget(), f.txtDia_Chi);
    EXPECT_EQ(f.qDmdttt.state(), ds::DatasetState::Insert);

    // the next payee is typed into a new record only once the refused one was dropped
    newRecordAfterRefusal(&f, f.txtMa_Hieu, {"Chưa vào địa chỉ"}, f.txtDia_Chi);
    EXPECT_TRUE(value(rows).isEmpty());
    typeIn(&f, "CB02");
    key(&f, Qt::Key_Return);
    typeIn(&f, "Thi Bich");
    key(&f, Qt::Key_Return);
    typeIn(&f, "Ha Noi");
    key(&f, Qt::Key_F2);
    EXPECT_EQ(takeBoxes(), QStringList{"Dữ liệu đã được cập nhật"});
    EXPECT_EQ(value(rows), "CB02|Thi Bich|Ha Noi");

    // a code already used: refused by the database, the record stays in edit on its code box, and the
    // next Enter moves within it instead of pressing another button
    key(&f, Qt::Key_F4);
    typeIn(&f, "CB02");
    key(&f, Qt::Key_Return);
    typeIn(&f, "Tran C");
    key(&f, Qt::Key_Return);
    typeIn(&f, "Hue");
    key(&f, Qt::Key_F2);
    EXPECT_EQ(takeBoxes(), QStringList{"Mã đã có"});
    EXPECT_EQ(f.focusWidget(), f.txtMa_Hieu);
    EXPECT_TRUE(f.qDmdttt.updatesPending());
    key(&f, Qt::Key_Return);
    EXPECT_TRUE(takeBoxes().isEmpty());
    EXPECT_EQ(f.focusWidget(), f.txtTen_Hieu);
    key(&f, Qt::Key_Up);
    EXPECT_EQ(f.focusWidget(), f.txtMa_Hieu);
    typeIn(&f, "CB03");
    key(&f, Qt::Key_F2);
    EXPECT_EQ(takeBoxes(), QStringList{"Dữ liệu đã được cập nhật"});
    EXPECT_EQ(value(rows), "CB02|Thi Bich|Ha Noi;CB03|Tran C|Hue");
}

// The same in the chart of accounts, whose checks are the data module's.
TEST_F(CatalogForms, KeysAfterARefusedAccountNeverWriteIntoAnotherRecord)
{
    TDmTkforms f;
    show(&f);
    const QString added = "SELECT LIST(MA_HIEU) FROM DMTK WHERE NAM = 0 AND MA_HIEU IN ('1118', '1119')";

    key(&f, Qt::Key_F4);
    typeIn(&f, "1119");
    key(&f, Qt::Key_F2);
    const QStringList refused = takeBoxes();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Chưa vào")) << refused[0].toStdString();

    newRecordAfterRefusal(&f, f.txtMa_Hieu, refused, f.focusWidget());
    EXPECT_TRUE(value(added).isEmpty());
    typeIn(&f, "1118");
    key(&f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.txtTen_Hieu);
    typeIn(&f, "Tien khac");
    key(&f, Qt::Key_F2);
    EXPECT_EQ(takeBoxes(), QStringList{"Dữ liệu đã được cập nhật"});
    EXPECT_EQ(value(added), "1118");
}

// --- the tick list and the code lists ---

TEST_F(CatalogForms, TickListTicksWithSpaceOverAMemoryTable)
{
    ds::MemTable rows;
    rows.addField("MA_HIEU", fb::FieldType::String, 10);
    rows.addField("TEN_HIEU", fb::FieldType::String, 40);
    rows.open();
    for (const char* c : {"01", "02", "03"}) {
        rows.append();
        rows.field("MA_HIEU").setString(c);
        rows.field("TEN_HIEU").setString("x");
        rows.post();
    }
    ds::MemTable t;
    vuk::catalogs::fillTickTable(t, rows, {{"MA_HIEU", "Mã"}, {"TEN_HIEU", "Tên"}}, "+02;");
    EXPECT_EQ(vuk::catalogs::tickedCodes(t), QStringList{"02"});

    TDanhDauForm f;
    f.setSrcDD(&t);
    show(&f);
    f.Grd->setFocus();
    // first row: tick it; second row: untick it
    f.Grd->setCurrentIndex(f.gv->index(0, 0));
    QTest::keyClick(f.Grd, Qt::Key_Space);
    f.Grd->setCurrentIndex(f.gv->index(1, 0));
    QTest::keyClick(f.Grd, Qt::Key_Space);
    EXPECT_EQ(vuk::catalogs::tickedCodes(t), QStringList{"01"});
    QTest::mouseClick(f.btChapNhan, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(vuk::codelist::build(vuk::catalogs::tickedCodes(t)), "+01;");
}

TEST_F(CatalogForms, FundingKindsOfferOnlyFreeCodesAndSaveTheYearRow)
{
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '22', '1', 'Nhóm', 'K')");
    TKbNkpForm f;
    show(&f);
    EXPECT_TRUE(f.mNSDT->toPlainText().isEmpty());
    EXPECT_FALSE(f.mNSDT->isEnabled());

    // kind 1: tick every row offered (the group-level code 1 among them)
    QStringList offered;
    whenModal<TDanhDauForm>([&](TDanhDauForm& d) {
        offered = QStringList();
        for (int r = 0; r < d.gv->rowCount(); ++r) {
            offered << d.gv->index(r, 1).data().toString();
            d.Grd->setCurrentIndex(d.gv->index(r, 0));
            QTest::keyClick(d.Grd, Qt::Key_Space);
        }
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Chọn nguồn ngân sách cấp bằng dự toán"));
        QTest::mouseClick(d.btChapNhan, Qt::LeftButton);
    });
    QTest::mouseClick(f.Button1, Qt::LeftButton);
    EXPECT_EQ(offered, (QStringList{"1", "12", "13", "14"}));
    EXPECT_EQ(f.mNSDT->toPlainText(), "+12;+13;+14;");  // the group-level code is dropped

    // kind 3 offers none of them now
    whenModal<TDanhDauForm>([&](TDanhDauForm& d) {
        offered = QStringList();
        for (int r = 0; r < d.gv->rowCount(); ++r) offered << d.gv->index(r, 1).data().toString();
        QTest::mouseClick(d.btHuyBo, Qt::LeftButton);
    });
    QTest::mouseClick(f.Button3, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList{"1"});
    EXPECT_TRUE(f.mTaiTro->toPlainText().isEmpty());

    QTest::mouseClick(f.btChapNhan, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KBNKP WHERE NAM = 0"), 1);
    const QString id = value("SELECT ID FROM KBNKP WHERE NAM = 0");
    EXPECT_EQ(value("SELECT MA1 FROM KBNKP WHERE NAM = 0"), "+12;+13;+14;");

    // a second save updates the same row; unticking all gives the empty list
    TKbNkpForm g;
    show(&g);
    EXPECT_EQ(g.mNSDT->toPlainText(), "+12;+13;+14;");
    whenModal<TDanhDauForm>([&](TDanhDauForm& d) {
        for (int r = 0; r < d.gv->rowCount(); ++r) {
            d.Grd->setCurrentIndex(d.gv->index(r, 0));
            if (d.gv->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                QTest::keyClick(d.Grd, Qt::Key_Space);
        }
        QTest::mouseClick(d.btChapNhan, Qt::LeftButton);
    });
    QTest::mouseClick(g.Button1, Qt::LeftButton);
    EXPECT_TRUE(g.mNSDT->toPlainText().isEmpty());
    QTest::mouseClick(g.btChapNhan, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KBNKP WHERE NAM = 0"), 1);
    EXPECT_EQ(value("SELECT ID FROM KBNKP WHERE NAM = 0"), id);
    EXPECT_EQ(value("SELECT COALESCE(MA1, '') FROM KBNKP WHERE NAM = 0"), "");
}

TEST_F(CatalogForms, ItemGroupTakesTheTickedItems)
{
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '11', '9990', 'A', 'K')");
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '11', '9991', 'B', 'C')");
    dm->Cnn.execute(
        "INSERT INTO DM (NAM, STT_NH, MA_HIEU, TEN_HIEU, CHITIET) VALUES (0, '11', '9992', 'C', 'K')");
    TDmNMucform f;
    show(&f);
    press(f.DBQZNavigator1, nbInsert);
    EXPECT_TRUE(f.txtMa_Hieu->hasFocus());
    QTest::keyClicks(f.txtMa_Hieu, "N1");
    type(f.txtTen_Hieu, "Chi con nguoi");
    QStringList offered;
    whenModal<TDanhDauForm>([&](TDanhDauForm& d) {
        for (int r = d.gv->rowCount() - 1; r >= 0; --r) {
            const QString code = d.gv->index(r, 1).data().toString();
            offered << code;
            if (code != "9990" && code != "9992") continue;
            d.Grd->setCurrentIndex(d.gv->index(r, 0));
            QTest::keyClick(d.Grd, Qt::Key_Space);
        }
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Chọn mục thuộc nhóm mục"));
        QTest::mouseClick(d.btChapNhan, Qt::LeftButton);
    });
    QTest::mouseClick(f.cxButton1, Qt::LeftButton);
    EXPECT_TRUE(offered.contains("9990") && offered.contains("9992"));
    EXPECT_FALSE(offered.contains("9991"));  // a detail code is not an item
    EXPECT_EQ(f.mMuc->text(), "+9990;+9992;");
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(value("SELECT MUC FROM DMNMUC WHERE NAM = 0 AND MA_HIEU = 'N1'"), "+9990;+9992;");

    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_TRUE(messages().contains(QString::fromUtf8("Có chắc chắn xóa không?")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMNMUC WHERE NAM = 0"), 0);
}

// --- account pairs ---

TEST_F(CatalogForms, FundingPairsAcceptOnlyTheirAccountsAndRefuseDuplicates)
{
    auto& lookups = QzLookupLog::instance();
    // from an empty catalogue, not the standard pairs
    dm->Cnn.execute("DELETE FROM DK008 WHERE NAM = 0");
    TDMDK008FORM f;
    show(&f);
    EXPECT_FALSE(f.txtTK_NGUON->isEnabled());
    press(f.DBQZNavigator1, nbInsert);
    ASSERT_TRUE(f.txtTK_NGUON->hasFocus());

    // 111 is not a funding-source account: the picker opens; cancelled, the focus stays
    lookups.answers.push_back(QzLookupAnswer::cancel());
    QTest::keyClicks(f.txtTK_NGUON, "111");
    tab(f.txtTK_NGUON);
    ASSERT_EQ(lookups.calls.size(), 1u);
    reactivate(&f);
    EXPECT_EQ(lookups.calls[0].caption, QString::fromUtf8("Chọn tài khoản nguồn kinh phí"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.txtTK_NGUON->hasFocus(); }, 2000));

    // saving with the second account empty gives the table's message
    type(f.txtTK_NGUON, "461211");
    tab(f.txtTK_NGUON);
    EXPECT_EQ(lookups.calls.size(), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.txtTK_HM->hasFocus(); }, 2000));
    QTest::keyClick(f.txtTK_HM, Qt::Key_F2);  // the save key does not leave the box
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Chưa vào tài khoản dự toán? ")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.txtTK_HM->hasFocus(); }, 2000));

    // F5 opens the picker whatever was typed
    QzMessageLog::instance().clear();
    lookups.answers.push_back(QzLookupAnswer::pick("N00811"));
    QTest::keyClick(f.txtTK_HM, Qt::Key_F5);
    reactivate(&f);
    EXPECT_EQ(f.txtTK_HM->text(), "N00811");
    EXPECT_EQ(dm->qDk008.field("TK_HM").asString(), "N00811");
    EXPECT_EQ(f.txtName2->text(), QString::fromUtf8("Tạm ứng"));
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DK008 WHERE NAM = 0 AND TK_NGUON = '461211'"), 1);
    EXPECT_TRUE(messages().isEmpty());

    // the same source with a second estimate account is fine, the same pair twice is not
    for (const char* hm : {"N00812", "N00811"}) {
        QzMessageLog::instance().clear();
        press(f.DBQZNavigator1, nbInsert);
        QTest::keyClicks(f.txtTK_NGUON, "461211");
        tab(f.txtTK_NGUON);
        type(f.txtTK_HM, hm);
        QTest::keyClick(f.txtTK_HM, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.DBQZNavigator1->GetButtons(nbPost)->hasFocus(); }, 2000));
        press(f.DBQZNavigator1, nbPost);
    }
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Mã đã có")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DK008 WHERE NAM = 0"), 2);
    // moving on and declining to save drops the refused pair
    QzMessageLog::instance().clear();
    answer(mrNo);
    press(f.DBQZNavigator1, nbFirst);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Có ghi lại không")});
    EXPECT_FALSE(dm->qDk008.updatesPending());

    // delete asks first
    QzMessageLog::instance().clear();
    dm->qDk008.first();
    answer(mrYes);
    press(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Có chắc chắn xóa không?")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DK008 WHERE NAM = 0"), 1);
}

TEST_F(CatalogForms, FrequentEntriesCheckInOrder)
{
    TDMBTFORM f;
    show(&f);
    press(f.DBQZNavigator1, nbInsert);
    EXPECT_TRUE(f.txtMA_HIEU->hasFocus());
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Chưa vào mã bút toán ")});
    EXPECT_TRUE(f.txtMA_HIEU->hasFocus());
    QTest::keyClicks(f.txtMA_HIEU, "bt1");
    EXPECT_EQ(f.txtMA_HIEU->text(), "BT1");
    type(f.txtTen_hieu, "Rut tien");
    QzMessageLog::instance().clear();
    press(f.DBQZNavigator1, nbPost);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Chưa vào tài khoản nợ ")});
    type(f.txtTK_No, "1111");
    tab(f.txtTK_No);
    type(f.txtTK_Co, "1121");
    tab(f.txtTK_Co);
    QzMessageLog::instance().clear();
    press(f.DBQZNavigator1, nbPost);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(value("SELECT TK_CO FROM DMBT WHERE NAM = 0 AND MA_HIEU = 'BT1'"), "1121");
}

// --- voucher types and report formulas ---

TEST_F(CatalogForms, VoucherTypesHideGeneratedTypesAndFormulasFollowTheTemplate)
{
    ASSERT_EQ(count("SELECT COUNT(*) FROM DMCT WHERE NAM = 0 AND MA_CT = 'D08'"), 1);
    {
        TDMCTFORM f;
        show(&f);
        EXPECT_FALSE(dm->qDmct.isEmpty());
        EXPECT_FALSE(dm->qDmct.locate("MA_CT", {fb::Value(QString("D08"))}));
    }
    dm->Cnn.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC, BCTC, DV) VALUES ('B01', 'Bảng 1', 1, 3)");
    dm->Cnn.execute("INSERT INTO DMMAUBC (MA_BC, TEN_BC, BCTC, DV) VALUES ('B02', 'Bảng 2', 1, 2)");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU) VALUES (1, 'B01', '01', 'A')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU) VALUES (2, 'B02', '01', 'B')");
    dm->Cnn.execute("INSERT INTO MF021 (ID0, MA_BC, MA_COT, TEN_HIEU) VALUES (3, 'B02', '02', 'C')");
    TDMMAUBCFORM f;
    show(&f);
    ASSERT_TRUE(dm->qDMMAUBC2.locate("MA_BC", {fb::Value(QString("B01"))}));
    EXPECT_EQ(dm->qMF021.recordCount(), 1);
    ASSERT_TRUE(dm->qDMMAUBC2.locate("MA_BC", {fb::Value(QString("B02"))}));
    EXPECT_EQ(dm->qMF021.recordCount(), 2);
    EXPECT_FALSE(f.DBQZNavigator1->GetButtons(nbInsert)->isVisible());
    EXPECT_THROW(dm->qMF021.edit(), std::exception);
}

}  // namespace

// Typing into bound boxes from the keyboard: dates as an accountant types them, and bad input of
// every kind of box refused with its message, the focus kept and nothing saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QVBoxLayout>

#include "catalogs/DMDTTTFORM.h"
#include "controls/DBQZNavigator.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "platform/data/Query.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"
#include "support/TestEnv.h"

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        QzMessageLog::instance().clear();
        dm = std::make_unique<TVukDMDFORM>(dir.path() + "/");
        ASSERT_TRUE(dm->DataModuleCreate()) << messages().join("\n").toStdString();
        dm->M_Nam = 0;
        dm->SetPNAM();
        QzMessageLog::instance().clear();
    }
    static QStringList messages() { return QzMessageLog::instance().messages(); }
    static void show(QWidget* w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Focus, select all, type: as a user typing over what the box shows.
    static void typeOver(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        QCoreApplication::processEvents();
        e->selectAll();
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, text);
    }
    static void tab(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    vuk::test::ProgramDir dir;
    std::unique_ptr<TVukDMDFORM> dm;
};

}  // namespace

TEST_F(Input, DateBoxTypedFromTheKeyboard)
{
    TDMDTTTFORM f;
    show(&f);
    QTest::mouseClick(f.DBQZNavigator1->GetButtons(nbInsert), Qt::LeftButton);
    QTest::keyClicks(f.txtMa_Hieu, "NCC1");
    typeOver(f.txtTen_Hieu, "Cong ty A");
    typeOver(f.txtDia_Chi, "Ha Noi");
    ds::Field& ngay = f.qDmdttt.field("NGAY_CAP");

    const struct {
        const char* keys;
        const char* shownWhileTyping;  // nullptr: as typed
        QDate stored;                  // null: NULL
        bool refused;
    } cases[] = {
        {"15032020", "15/03/2020", QDate(2020, 3, 15), false},
        {"15/03/2020", nullptr, QDate(2020, 3, 15), false},
        {"15/3/2020", nullptr, QDate(2020, 3, 15), false},
        {"5/3/20", nullptr, QDate(2020, 3, 5), false},  // two-digit year: 20yy
        {"150320", "15/03/20", QDate(2020, 3, 15), false},
        {"1.2.2021", "1/2/2021", QDate(2021, 2, 1), false},
        {"31/12/2099", nullptr, QDate(2099, 12, 31), false},
        {"01/01/1900", nullptr, QDate(1900, 1, 1), false},
        {"", nullptr, QDate(), false},  // an empty box is NULL
        {"31/02/2020", nullptr, QDate(), true},
        {"31121899", "31/12/1899", QDate(), true},
        {"01/01/2100", nullptr, QDate(), true},
        {"abc", nullptr, QDate(), true},
        {"15/03", nullptr, QDate(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        QzMessageLog::instance().clear();
        // start from a known date, typed over
        ngay.setValue(fb::Value(QDate(2019, 7, 1)));
        typeOver(f.txtNgay_Cap, QString::fromLatin1(c.keys));
        EXPECT_EQ(f.txtNgay_Cap->text(),
                  QString::fromLatin1(c.shownWhileTyping ? c.shownWhileTyping : c.keys));
        tab(f.txtNgay_Cap);
        if (c.refused) {
            EXPECT_EQ(messages(), QStringList{"Ngày không hợp lệ"});
            EXPECT_TRUE(f.txtNgay_Cap->hasFocus());
            EXPECT_EQ(ngay.asDate(), QDate(2019, 7, 1));  // nothing written
        } else {
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_FALSE(f.txtNgay_Cap->hasFocus());
            EXPECT_EQ(ngay.isNull(), c.stored.isNull());
            if (!c.stored.isNull()) {
                EXPECT_EQ(ngay.asDate(), c.stored);
                EXPECT_EQ(f.txtNgay_Cap->text(), c.stored.toString("dd/MM/yyyy"));
            }
        }
    }

    // Up and Down step the part under the cursor; a saved date lands in the database.
    QzMessageLog::instance().clear();
    typeOver(f.txtNgay_Cap, "28022020");
    f.txtNgay_Cap->setCursorPosition(1);  // in the day
    QTest::keyClick(f.txtNgay_Cap, Qt::Key_Up);
    EXPECT_EQ(f.txtNgay_Cap->text(), "29/02/2020");
    f.txtNgay_Cap->setCursorPosition(4);  // in the month
    QTest::keyClick(f.txtNgay_Cap, Qt::Key_Down);
    EXPECT_EQ(f.txtNgay_Cap->text(), "29/01/2020");
    EXPECT_TRUE(f.txtNgay_Cap->hasFocus());  // the arrows did not move to another box
    QTest::mouseClick(f.DBQZNavigator1->GetButtons(nbPost), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{"Dữ liệu đã được cập nhật"});
    EXPECT_EQ(dm->Cnn.selectOne("SELECT NGAY_CAP FROM DMDTTT WHERE NAM = 0 AND MA_HIEU = 'NCC1'")
                  ->value(0)
                  .toDate(),
              QDate(2020, 1, 29));
}

// Bad input in each kind of bound box: nothing said while typing, then its message, the focus kept,
// Tab, Enter and a click on the navigator's save stopped there, and nothing saved.
TEST_F(Input, BadInputIsRefusedAtEveryKindOfBox)
{
    dm->Cnn.execute(
        "CREATE TABLE T_INPUT (ID INTEGER NOT NULL PRIMARY KEY, TIEN DECIMAL(18,2), "
        "SO INTEGER, LOAI SMALLINT, NGAY DATE, MA VARCHAR(5), TEN VARCHAR(20))");
    ds::Query q(dm->Cnn);
    q.setSql("SELECT * FROM T_INPUT");
    q.setUpdateTable("T_INPUT");
    q.setKeyFields("ID");
    q.setCachedUpdates(true);
    q.open();
    q.field("TIEN").setLabel("Số tiền");
    q.field("SO").setLabel("Số lượng");
    q.field("LOAI").setLabel("Loại");
    // a rule that the text on its way ("KE " of "KE TOAN") breaks
    q.field("TEN").onValidate = [](ds::Field& f) {
        if (f.asString().endsWith(' '))
            throw ds::FieldError("Tên không được kết thúc bằng dấu cách", f.name());
    };

    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* tien = new QLineEdit(&w);
    auto* so = new QLineEdit(&w);
    auto* loai = new QLineEdit(&w);
    loai->setValidator(new QIntValidator(1, 2, loai));
    auto* ngay = new ui::DateBox(&w);
    auto* ma = new QLineEdit(&w);
    ma->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Z]{2,5}"), ma));
    auto* ten = new QLineEdit(&w);
    auto* other = new QLineEdit(&w);
    auto* nav = new TDBQZNavigator(&w);
    nav->setDataSource(&q);
    for (QWidget* b : std::initializer_list<QWidget*>{tien, so, loai, ngay, ma, ten, other, nav})
        lay->addWidget(b);
    ui::bindField(tien, q, "TIEN");
    ui::bindField(so, q, "SO");
    ui::bindField(loai, q, "LOAI");
    ui::bindField(ngay, q, "NGAY");
    ui::bindField(ma, q, "MA");
    ui::bindField(ten, q, "TEN");
    show(&w);

    const struct {
        QLineEdit* box;
        const char* typed;
        const char* message;
    } cases[] = {
        {tien, "12a", "'12a' không phải là giá trị hợp lệ của Số tiền"},
        {tien, "1.2.3", "'1.2.3' không phải là giá trị hợp lệ của Số tiền"},
        {so, "abc", "'abc' không phải là giá trị hợp lệ của Số lượng"},
        {loai, "3", "'3' không phải là giá trị hợp lệ của Loại"},
        {ngay, "30/02/2021", "Ngày không hợp lệ"},
        {ma, "A", "'A' không phải là giá trị hợp lệ của MA"},
        {ten, "KE ", "Tên không được kết thúc bằng dấu cách"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        q.append();
        q.field("ID").setInt(1);
        QzMessageLog::instance().clear();
        typeOver(c.box, QString::fromUtf8(c.typed));
        EXPECT_TRUE(messages().isEmpty());  // nothing is judged while typing
        tab(c.box);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(c.box->hasFocus());
        // a click elsewhere: the message again, the focus stays, the click does not land
        QzMessageLog::instance().clear();
        QTest::mouseClick(other, Qt::LeftButton);
        EXPECT_TRUE(c.box->hasFocus());
        EXPECT_EQ(messages().size(), 1);
        // saving stops at the box
        QzMessageLog::instance().clear();
        QTest::mouseClick(nav->GetButtons(nbPost), Qt::LeftButton);
        EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(c.box->hasFocus());
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.typed));  // what was typed stays
        EXPECT_EQ(dm->Cnn.selectOne("SELECT COUNT(*) FROM T_INPUT")->value(0).toInt64(), 0);
        // Cancel throws the typing away
        QzMessageLog::instance().clear();
        nav->BtnClick(nbCancel);
        EXPECT_TRUE(c.box->text().isEmpty());
    }

    // the whole text passes the rule its first words broke, and is written
    q.append();
    q.field("ID").setInt(1);
    QzMessageLog::instance().clear();
    typeOver(ten, "KE TOAN");
    tab(ten);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
    EXPECT_FALSE(ten->hasFocus());
    EXPECT_EQ(q.field("TEN").asString(), "KE TOAN");
}

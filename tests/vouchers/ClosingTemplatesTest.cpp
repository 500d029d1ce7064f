// The closing-entry templates driven from the keyboard: the checks before saving, the detail codes of
// the account closed into, and a refused save corrected and saved again.
#include <QLabel>
#include <QPushButton>

#include "VoucherFixture.h"
#include "platform/data/Query.h"
#include "vouchers/DMKCFORM.h"

using namespace vuk::test;

namespace {

class ClosingTemplates : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        addDistricts();
    }
    static void click(TDBQZNavigator* nav, TQZNavigateBtn b)
    {
        QTest::mouseClick(nav->GetButtons(b), Qt::LeftButton);
        settle();
    }
    static void type(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        settle();
        e->selectAll();
        for (const QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(e, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    static void tab(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Tab);
        settle();
        settle();
    }
    static void back(QWidget* w)
    {
        QTest::keyClick(w, Qt::Key_Backtab);
        settle();
        settle();
    }
    static void reactivate(QWidget* w)
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    static bool focused(QWidget* w)
    {
        return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000);
    }
    // Presses Post; the message shown and whether the focus went to `box`.
    std::string post(TDmKcBaseForm& f, const char* expected, QWidget* box)
    {
        QzMessageLog::instance().clear();
        f.txtStt->setFocus();  // a box without a check of its own
        settle();
        click(f.DBQZNavigator1, nbPost);
        std::string out;
        if (messages() != QStringList{QString::fromUtf8(expected)})
            out += "messages: " + messages().join('|').toStdString() + "; ";
        if (box && !focused(box)) out += "focus not on " + box->objectName().toStdString();
        return out;
    }
};

TEST_F(ClosingTemplates, OperatingResultsCheckInOrderThenSaveAndACorrectedDuplicateSavesOnce)
{
    TDMKCFORM f;
    show(&f);
    EXPECT_FALSE(f.txtMa_Hieu->isEnabled());
    click(f.DBQZNavigator1, nbInsert);
    ASSERT_TRUE(focused(f.txtMa_Hieu));
    EXPECT_EQ(f.txtTY_LE->text(), "100");  // a new template closes the whole balance

    struct Step {
        QLineEdit* box;
        const char* text;
        const char* message;  // shown by Post before the box is filled
    };
    f.txtTY_LE->setFocus();
    f.txtTY_LE->selectAll();
    QTest::keyClick(f.txtTY_LE, Qt::Key_Delete);
    const Step steps[] = {{f.txtMa_Hieu, "kc531", "Chưa vào mã bút toán"},
                          {f.txtTen_hieu, "Kết chuyển thu", "Chưa vào tên bút toán"},
                          {f.txtTK_CHINH, "531", "Chưa vào tài khoản cần kết chuyển"},
                          {f.txtTK_DKC, "4212", "Chưa vào tài khoản kết chuyển đến"},
                          {f.txtTC_KC, "c", "Chưa vào tính chất kết chuyển"},
                          {f.txtTY_LE, "100", "Chưa vào tỷ lệ kết chuyển"}};
    for (const Step& s : steps) {
        EXPECT_EQ(post(f, s.message, s.box), "") << s.message;

        type(s.box, QString::fromUtf8(s.text));
        // Shift+Tab leaves an account box without moving on
        if (s.box == f.txtTK_CHINH || s.box == f.txtTK_DKC) back(s.box);
    }
    EXPECT_EQ(f.txtMa_Hieu->text(), "KC531");
    EXPECT_EQ(f.txtTC_KC->text(), "C");
    EXPECT_TRUE(QzLookupLog::instance().calls.empty());  // typed accounts of the chart need no picker
    EXPECT_EQ(post(f, "Dữ liệu đã được cập nhật", f.DBQZNavigator1->GetButtons(nbInsert)), "");
    EXPECT_EQ(
        value("SELECT TK_CHINH || TK_DKC || TC_KC || CAST(TY_LE AS INTEGER) FROM DMKC WHERE NAM = :Y AND "
              "MA_HIEU = 'KC531'",
              {{"Y", year}}),
        "5314212C100");
    EXPECT_FALSE(f.txtMa_Hieu->isEnabled());

    // the same code again: refused, the typing stays; corrected, it saves once
    click(f.DBQZNavigator1, nbInsert);
    type(f.txtMa_Hieu, "KC531");
    type(f.txtTen_hieu, "Kết chuyển chi");
    type(f.txtTC_KC, "N");
    type(f.txtTK_CHINH, "631");
    tab(f.txtTK_CHINH);
    type(f.txtTK_DKC, "4212");
    tab(f.txtTK_DKC);
    EXPECT_TRUE(focused(f.txtTY_LE));
    QzMessageLog::instance().clear();
    click(f.DBQZNavigator1, nbPost);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_NE(messages()[0], QString::fromUtf8("Dữ liệu đã được cập nhật"));
    EXPECT_EQ(f.txtTen_hieu->text(), QString::fromUtf8("Kết chuyển chi"));
    type(f.txtMa_Hieu, "KC631");
    EXPECT_EQ(post(f, "Dữ liệu đã được cập nhật", nullptr), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMKC WHERE NAM = :Y", {{"Y", year}}), 2);
    EXPECT_EQ(value("SELECT TK_CHINH FROM DMKC WHERE NAM = :Y AND MA_HIEU = 'KC631'", {{"Y", year}}), "631");

    // an account outside the chart opens the picker; cancelled, the focus stays in the box
    click(f.DBQZNavigator1, nbEdit);
    QzLookupLog::instance().answers.push_back(QzLookupAnswer::cancel());
    type(f.txtTK_DKC, "999");
    tab(f.txtTK_DKC);
    reactivate(&f);
    ASSERT_EQ(QzLookupLog::instance().calls.size(), 1u);
    EXPECT_EQ(QzLookupLog::instance().calls[0].caption, QString::fromUtf8("Chọn tài khoản cần nhập"));
    EXPECT_TRUE(focused(f.txtTK_DKC));
    click(f.DBQZNavigator1, nbCancel);
    EXPECT_EQ(value("SELECT TK_DKC FROM DMKC WHERE NAM = :Y AND MA_HIEU = 'KC631'", {{"Y", year}}), "4212");
}

TEST_F(ClosingTemplates, FundTemplatesTakeTheCodesOfTheTargetsDetails)
{
    auto& lookups = QzLookupLog::instance();
    TDMKC2FORM f;
    show(&f);
    EXPECT_FALSE(f.igMa_SO1->isVisible());
    click(f.DBQZNavigator1, nbInsert);
    EXPECT_EQ(f.txtTY_LE->text(), "");  // no default ratio for fund templates
    type(f.txtMa_Hieu, "Q1");
    type(f.txtTen_hieu, "Trích quỹ");
    type(f.txtTK_CHINH, "4212");
    tab(f.txtTK_CHINH);
    EXPECT_TRUE(focused(f.txtTC_KC));
    type(f.txtTC_KC, "C");
    type(f.txtTK_DKC, "43141");
    back(f.txtTK_DKC);
    // both details shown under their groups' short names
    EXPECT_TRUE(f.igMa_SO1->isVisible());
    EXPECT_TRUE(f.igMA_SO2->isVisible());
    EXPECT_FALSE(f.igMA_SO3->isVisible());
    EXPECT_EQ(f.txtTen_Rg1->text(), QString::fromUtf8("Tỉnh"));
    EXPECT_EQ(f.txtTen_Rg2->text(), QString::fromUtf8("Huyện"));
    type(f.txtTY_LE, "30");
    tab(f.txtTY_LE);
    EXPECT_TRUE(focused(f.DBQZNavigator1->GetButtons(nbPost)));  // the ratio is the last box
    EXPECT_EQ(post(f, "Chưa vào Tỉnh", f.txtMa_So1), "");

    // leaving an empty detail opens the picker
    lookups.answers.push_back(QzLookupAnswer::pick("HN"));
    f.txtMa_So1->setFocus();
    tab(f.txtMa_So1);
    reactivate(&f);
    ASSERT_EQ(lookups.calls.size(), 1u);
    EXPECT_EQ(lookups.calls[0].caption, QString::fromUtf8("Chọn Tỉnh cần nhập"));
    EXPECT_EQ(f.txtMa_So1->text(), "HN");
    EXPECT_EQ(f.txtTen_So1->text(), "HN");
    // the districts offered are those of the province chosen
    QStringList offered;
    lookups.answers.push_back(QzLookupAnswer::script([&](QDialog& d) {
        for (dm->qDm.first(); !dm->qDm.eof(); dm->qDm.next()) offered << dm->qDm.field("MA_HIEU").asString();
        return QzLookupAnswer::pick("HN02")(d);
    }));
    f.txtMa_So2->setFocus();
    settle();
    QTest::keyClick(f.txtMa_So2, Qt::Key_F5);
    settle();
    reactivate(&f);
    EXPECT_EQ(offered, (QStringList{"HN01", "HN02"}));
    EXPECT_EQ(f.txtMa_So2->text(), "HN02");
    EXPECT_EQ(post(f, "Dữ liệu đã được cập nhật", nullptr), "");
    EXPECT_EQ(value("SELECT NHOM_SO1 || MA_SO1 || NHOM_SO2 || MA_SO2 || CAST(TY_LE AS INTEGER) FROM DMKC2 "
                    "WHERE NAM = :Y AND MA_HIEU = 'Q1'",
                    {{"Y", year}}),
              "40HN41HN0230");

    // a target with fewer details drops the codes it no longer has
    click(f.DBQZNavigator1, nbEdit);
    type(f.txtTK_DKC, "43142");
    tab(f.txtTK_DKC);
    EXPECT_TRUE(focused(f.txtMa_So1));  // the first detail comes next
    EXPECT_TRUE(f.igMa_SO1->isVisible());
    EXPECT_FALSE(f.igMA_SO2->isVisible());
    EXPECT_EQ(post(f, "Dữ liệu đã được cập nhật", nullptr), "");
    EXPECT_EQ(value("SELECT COALESCE(NHOM_SO2, '-') || COALESCE(MA_SO2, '-') || MA_SO1 FROM DMKC2 "
                    "WHERE NAM = :Y AND MA_HIEU = 'Q1'",
                    {{"Y", year}}),
              "--HN");
    // and one without details keeps none
    click(f.DBQZNavigator1, nbEdit);
    type(f.txtTK_DKC, "4311");
    tab(f.txtTK_DKC);
    EXPECT_FALSE(f.igMa_SO1->isVisible());
    EXPECT_TRUE(focused(f.txtTY_LE));
    EXPECT_EQ(post(f, "Dữ liệu đã được cập nhật", nullptr), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMKC2 WHERE NAM = :Y AND MA_HIEU = 'Q1' AND NHOM_SO1 IS NULL AND "
                    "MA_SO1 IS NULL",
                    {{"Y", year}}),
              1);

    // deleting the only template asks first and leaves the editors disabled
    QzMessageLog::instance().clear();
    answer(mrYes);
    click(f.DBQZNavigator1, nbDelete);
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("Có chắc chắn xóa không?")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM DMKC2 WHERE NAM = :Y", {{"Y", year}}), 0);
    EXPECT_FALSE(f.txtMa_Hieu->isEnabled());
}

}  // namespace

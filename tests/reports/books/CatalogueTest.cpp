// The report catalogue and its dispatcher over the shipped BAOCAO rows: what each number opens and
// how it is preset, the listing rules, the separators, and a form that fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>

#include "reports/books/BookForms.h"
#include "reports/books/Registry.h"
#include "reports/books/S72FORM.h"
#include "reports/books/SOCTFORM.h"
#include "reports/framework/BAOCAO.h"
#include "reports/statements/Registry.h"

using namespace vuk::test;

namespace {

// One table row per report number, and the full entry is compared field by field. The unit kind
// matters too: 150170 presets account 0081 for kind 1 and N0081 for kind 2. The last row pins that
// an unknown number gives an empty entry with all flags off, not an error.
TEST(ReportDispatch, NumbersSelectTheFormAndItsPresets)
{
    struct Case {
        qint64 rid;
        int unitKind;
        const char* cls;
        // Compared as one joined string, so the order of the presets counts as well as their
        // values. "@MAU_BC" is expected here as written; the cross-tab test below sees it replaced
        // by the row's MAU_BC.
        const char* members;  // name=value;...
        const char* frame;
        const char* account;
        bool refresh, txtTitle, reportTmp2, noTemplate;
    } cases[] = {
        {10220, 2, "TSOCAIFORM", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "1111", true, true, false, false},
        {10170, 2, "TSOCAIFORM", "lLoai_Bc=2;lLoaiSl=1", "TFMS1", "", true, true, false, false},
        {10160, 2, "TSOCAIFORM", "lLoai_Bc=1;lLoaiSl=0", "", "", false, true, false, false},
        {10211, 2, "TSOCTFORM", "lLoai_Bc=2;lLoaiSl=1", "", "", false, true, false, false},
        {80011, 2, "TSOCTFORM", "lLoai_Bc=2;lLoaiSl=3", "", "", false, true, false, false},
        {10410, 2, "TS52FORM", "", "TFMS1", "5111", true, true, false, false},
        {10320, 2, "TSOCHINGANGFORM", "lLoai_Bc=1", "", "", false, true, true, false},
        {200050, 2, "TSOTGXFORM", "lNoCo=1;lLoaiTien=1", "", "", false, true, true, false},
        {200055, 2, "TSOTGXFORM", "lNoCo=2;lLoaiTien=1", "", "", false, true, true, false},
        {200100, 2, "TSOTGXFORM", "lNoCo=2;lLoaiTien=2", "", "", false, true, true, false},
        {200110, 2, "TSOTGXFORM", "lNoCo=1;lLoaiTien=2", "", "", false, true, true, false},
        {150170, 1, "TF0231FORM", "", "TFMS21", "0081", true, false, false, false},
        {150170, 2, "TF0231FORM", "", "TFMS21", "N0081", true, false, false, false},
        {150221, 2, "TDCTGFORM", "lLoai_Bc=2", "TFMS21", "1121", true, true, false, true},
        {150080, 2, "TB03FORM", "lMA_Bc=@MAU_BC", "", "", false, false, true, false},
        {10360, 2, "TS72FORM", "", "TFMS21", "4612", true, false, false, false},
        {10480, 2, "TSOCPFORM", "", "", "", false, true, true, false},
        {200120, 2, "TSOTGXFORM", "lNoCo=2;lLoaiTien=2", "", "", false, true, true, false},
        {99999, 2, "", "", "", "", false, false, false, false},
    };
    for (const Case& c : cases) {
        // A failure names only the report number, so for 150170, which is in the table twice, the
        // unit kind has to be read from the expected values.
        SCOPED_TRACE(c.rid);
        const reports::DispatchEntry e = reports::dispatchOf(c.rid, c.unitKind);
        EXPECT_EQ(e.className, QString::fromLatin1(c.cls));
        QStringList members;
        for (const auto& [n, v] : e.members) members << n + "=" + v;
        EXPECT_EQ(members.join(';'), QString::fromLatin1(c.members));
        EXPECT_EQ(e.frame, QString::fromLatin1(c.frame));
        EXPECT_EQ(e.account, QString::fromLatin1(c.account));
        EXPECT_EQ(e.refresh, c.refresh);
        EXPECT_EQ(e.txtTitle, c.txtTitle);
        EXPECT_EQ(e.reportTmp2, c.reportTmp2);
        EXPECT_EQ(e.noTemplate, c.noTemplate);
    }
    // These fields are not columns of the table, so they are checked on a few numbers only.
    EXPECT_EQ(reports::dispatchOf(10300, 2).mauBcKind, 1);
    EXPECT_EQ(reports::dispatchOf(10330, 2).mauBcKind, 2);
    EXPECT_TRUE(reports::dispatchOf(10160, 2).showLoaiDg);
    EXPECT_TRUE(reports::dispatchOf(200040, 2).lockAccount);
}

// Puts a hook where an opened form would be run: accepting a report calls the runner, which
// records the form and hands it to the test's onRun. Checks on a preset form therefore live in
// onRun, while the form still exists.
class Catalogue : public Books {
protected:
    void SetUp() override
    {
        Books::SetUp();
        books::registerForms();
        statements::registerForms();
        // The runner is set on the class, not on one catalogue, and captures this fixture, so
        // TearDown has to take it away before the fixture is gone.
        TBAOCAOFORM::setFormRunner([this](TBASERPForm& f) {
            // Recorded before onRun, so a form whose handler throws is counted too.
            ran.push_back(&f);
            if (onRun) onRun(f);
        });
    }
    void TearDown() override
    {
        // An empty function removes the hook, so no later catalogue can call into a destroyed
        // fixture.
        TBAOCAOFORM::setFormRunner({});
        Books::TearDown();
    }
    // Separators are kept in the result, so an index in it is also a row number of the list.
    static QStringList listed(const TBAOCAOFORM& c)
    {
        QStringList out;
        for (int i = 0; i < c.TreeBaocao->count(); ++i) out << c.TreeBaocao->item(i)->text();
        return out;
    }
    // Gives the first row with exactly this text, or -1. Selecting row -1 leaves the list with no
    // current row, so a misspelt name shows up as a form that never opened.
    static int rowOf(const TBAOCAOFORM& c, const QString& name)
    {
        for (int i = 0; i < c.TreeBaocao->count(); ++i)
            if (c.TreeBaocao->item(i)->text() == name) return i;
        return -1;
    }
    // Use it for counting only: a form may be freed once the click returns, as the throwing test
    // shows, and the pointer then dangles.
    std::vector<TBASERPForm*> ran;
    // Handlers capture the test's locals by reference, so set a new one before clicking again once
    // those locals are out of scope.
    std::function<void(TBASERPForm&)> onRun;
};

TEST_F(Catalogue, AcceptedReportOpensItsFormPreset)
{
    TBAOCAOFORM c;
    ASSERT_TRUE(c.openGroup(10, QStringLiteral("SỔ, THẺ KẾ TOÁN CHI TIẾT")));
    EXPECT_EQ(c.pnlCapTion->text(), "SỔ, THẺ KẾ TOÁN CHI TIẾT");
    c.TreeBaocao->setCurrentRow(rowOf(c, QStringLiteral("Sổ quỹ tiền mặt")));
    // Proves that the handler ran to its end. Without it a report that opened nothing would pass,
    // and an ASSERT inside the lambda leaves only the lambda, not the test.
    bool checked = false;
    onRun = [&](TBASERPForm& f) {
        auto* s = qobject_cast<TSOCAIFORM*>(&f);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->windowTitle(), "Sổ quỹ tiền mặt");
        EXPECT_EQ(s->rId, 10220);
        EXPECT_EQ(s->ReportTmp, "SOQUY.FR3");
        EXPECT_EQ(s->txtTitle->text(), "SỔ QUỸ TIỀN MẶT");
        EXPECT_EQ(s->lLoai_Bc, 2);
        EXPECT_EQ(s->lLoaiSl, 1);
        EXPECT_EQ(s->TFMS1->txtTk->text(), "1111");
        // Asked relative to the form, because plain isVisible() is false for every child of a form
        // that is not on screen.
        EXPECT_FALSE(s->chkLoai_Dg->isVisibleTo(s));
        // The preset form runs as it stands.
        s->TFTG21->spnQui->setValue(2);
        EXPECT_TRUE(s->cmdChap_NhanClick()) << messages().join("\n").toStdString();
        checked = true;
    };
    c.cxButton1Click();
    EXPECT_TRUE(checked);
    EXPECT_EQ(shown.size(), 1u);
    // The ledger shows "Lấy theo nội dung".
    c.TreeBaocao->setCurrentRow(rowOf(c, QStringLiteral("Sổ cái")));
    onRun = [&](TBASERPForm& f) { EXPECT_TRUE(f.findChild<QCheckBox*>("chkLoai_Dg")->isVisibleTo(&f)); };
    c.cxButton1Click();
    EXPECT_EQ(ran.size(), 2u);
}

// A stand-in for the statement form B03, which another module brings: what the dispatcher gives it.
class TB03FORM : public TBASERPForm {
public:
    TB03FORM()
    {
        // The class is local to this test, so code elsewhere cannot name its fields; the object
        // names let the title boxes be found as children. The client area is their parent and
        // deletes them.
        for (auto [box, name] : {std::pair{&txtTitle1, "txtTitle1"}, std::pair{&txtTitle2, "txtTitle2"}}) {
            *box = new QLineEdit(clientArea());
            (*box)->setObjectName(QLatin1String(name));
        }
    }
    QLineEdit *txtTitle1, *txtTitle2;
};

// A report form that chooses no box opens in its first one, not on "Chấp nhận" made before it.
TEST_F(Catalogue, AReportFormOpensInItsFirstBox)
{
    TB03FORM f;
    auto* lay = new QVBoxLayout(f.clientArea());
    lay->addWidget(f.txtTitle1);
    lay->addWidget(f.txtTitle2);
    f.show();
    f.activateWindow();
    // Qt reports a focus widget only for an active window, so the focus check means nothing before
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(QApplication::focusWidget(), f.txtTitle1);
}

TEST_F(Catalogue, PresetsReachTheFormsOfTheAdvanceBookAndTheCrossTabStatement)
{
    TBAOCAOFORM c;
    ASSERT_TRUE(c.openGroup(10, "x"));
    c.TreeBaocao->setCurrentRow(rowOf(c, QStringLiteral("Sổ theo dõi tạm ứng kinh phí của kho bạc")));
    bool checked = false;
    onRun = [&](TBASERPForm& f) {
        auto* s = qobject_cast<TS72FORM*>(&f);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->rId, 10360);
        EXPECT_EQ(s->ReportTmp, "S72.FR3");
        EXPECT_EQ(s->txtTitle1->text(), "SỔ THEO DÕI TẠM ỨNG KINH PHÍ CỦA KHO BẠC");
        EXPECT_EQ(s->TFMS21->txtTk->text(), "4612");
        // The test sets no name itself, so a filled one shows that the preset account was looked
        // up and not just written into the box.
        EXPECT_FALSE(s->TFMS21->txtTen_Tk->text().isEmpty());
        checked = true;
    };
    c.cxButton1Click();
    EXPECT_TRUE(checked);

    // B03 is a cross-tab: its continuation template comes with it.
    reports::registerForm("TB03FORM", [](QWidget*) -> TBASERPForm* { return new TB03FORM; });
    // The row goes in before openGroup(150), so that the listing can find it. It carries both
    // templates and the MAU_BC code that the form must receive.
    dm->Cnn.execute(
        "INSERT INTO BAOCAO (ID, RID, PID, RNAME, RTITLE, RTITLE2, REPORTTMP, REPORTTMP2, MAU_BC, USED, DV) "
        "VALUES (904, 150080, 150, 'Báo cáo B03', 'KẾT QUẢ HOẠT ĐỘNG', 'Quý', 'B03.FR3', 'B032.FR3', "
        "'B03H', 1, 3)");
    ASSERT_TRUE(c.openGroup(150, "y"));
    c.TreeBaocao->setCurrentRow(rowOf(c, QStringLiteral("Báo cáo B03")));
    checked = false;
    onRun = [&](TBASERPForm& f) {
        auto* b = dynamic_cast<TB03FORM*>(&f);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->windowTitle(), "Báo cáo B03");
        EXPECT_EQ(b->rId, 150080);
        EXPECT_EQ(b->ReportTmp, "B03.FR3");
        EXPECT_EQ(b->ReportTmp2, "B032.FR3");
        EXPECT_EQ(b->txtTitle1->text(), "KẾT QUẢ HOẠT ĐỘNG");
        EXPECT_EQ(b->txtTitle2->text(), "Quý");
        // The form declares no such member, so the value arrives as a dynamic property. The preset
        // "@MAU_BC" has become B03H, the code of the inserted row.
        EXPECT_EQ(b->property("lMA_Bc").toString(), "B03H");
        checked = true;
    };
    c.cxButton1Click();
    EXPECT_TRUE(checked);
}

// The added rows differ in what should hide them: 901 is in use but has DV 1, 902 has USED 0, and
// 903 with DV 2 is the one to be listed.
TEST_F(Catalogue, ListsTheOfferedRowsOfTheUnitKindAndSkipsSeparators)
{
    dm->Cnn.execute(
        "INSERT INTO BAOCAO (ID, RID, PID, RNAME, USED, DV) VALUES (901, 10999, 10, 'Chỉ loại 1', 1, 1)");
    dm->Cnn.execute(
        "INSERT INTO BAOCAO (ID, RID, PID, RNAME, USED, DV) VALUES (902, 10998, 10, 'Không dùng', 0, 3)");
    dm->Cnn.execute(
        "INSERT INTO BAOCAO (ID, RID, PID, RNAME, USED, DV) VALUES (903, 10997, 10, 'Loại 2', 1, 2)");
    TBAOCAOFORM c;
    ASSERT_TRUE(c.openGroup(10, "x"));
    const QStringList rows = listed(c);
    EXPECT_TRUE(rows.contains("Loại 2"));
    EXPECT_FALSE(rows.contains("Chỉ loại 1"));
    EXPECT_FALSE(rows.contains("Không dùng"));
    // Down onto a separator lands after it; up onto it lands before it.
    const int sep = rows.indexOf("-");
    // Rules out both -1, no separator at all, and 0, which would leave no row above it to start
    // from.
    ASSERT_GT(sep, 0);
    // The direction comes from the row left behind, so the start is set first. With a separator at
    // row 4, going 3 to 4 lands on 5; the next request for 4 then comes from below and lands on 3.
    c.TreeBaocao->setCurrentRow(sep - 1);
    c.TreeBaocao->setCurrentRow(sep);
    EXPECT_EQ(c.TreeBaocao->currentRow(), sep + 1);
    c.TreeBaocao->setCurrentRow(sep);
    EXPECT_EQ(c.TreeBaocao->currentRow(), sep - 1);
    // A row that opens nothing (no form for its number) does nothing.
    c.TreeBaocao->setCurrentRow(rows.indexOf("Loại 2"));
    c.cxButton1Click();
    EXPECT_TRUE(ran.empty());
    // An empty group: nothing to accept.
    ASSERT_TRUE(c.openGroup(60, "y"));
    EXPECT_EQ(c.TreeBaocao->count(), 0);
    c.cxButton1Click();
    EXPECT_TRUE(ran.empty());
    // Covers both clicks above: neither the row without a form nor the empty list may raise a
    // message.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(Catalogue, ThrowingFormIsFreedAndTheCatalogueStays)
{
    TBAOCAOFORM c;
    ASSERT_TRUE(c.openGroup(10, "x"));
    c.TreeBaocao->setCurrentRow(rowOf(c, QStringLiteral("Sổ chi tiết theo đối tượng")));
    bool destroyed = false;
    onRun = [&](TBASERPForm& f) {
        // Deletion must happen before the click returns: the flag is read right after it, with no
        // event loop in between to carry out a deferred delete.
        QObject::connect(&f, &QObject::destroyed, [&] { destroyed = true; });
        throw std::runtime_error("hỏng");
    };
    c.cxButton1Click();
    EXPECT_TRUE(destroyed);
    // The exception stops at the catalogue, and its text becomes the one message shown.
    EXPECT_EQ(messages(), QStringList{"hỏng"});
    EXPECT_EQ(c.TreeBaocao->count() > 0, true);
}

TEST_F(Catalogue, EveryShippedRowOpensAndItsTemplateLoads)
{
    int opened = 0;
    for (qint64 group : {10, 20, 80, 100, 150, 200}) {
        TBAOCAOFORM c;
        ASSERT_TRUE(c.openGroup(group, "x"));
        for (int i = 0; i < c.TreeBaocao->count(); ++i) {
            const QString name = c.TreeBaocao->item(i)->text();
            if (name.startsWith('-')) continue;
            SCOPED_TRACE(name.toStdString());
            // Keeps handlers of the row change out of the way, so the row accepted below is
            // exactly row i.
            c.TreeBaocao->blockSignals(true);
            c.TreeBaocao->setCurrentRow(i);
            c.TreeBaocao->blockSignals(false);
            // Compared after the click, so a row that opens no form, or more than one, fails under
            // its own name.
            const size_t before = ran.size();
            onRun = [&](TBASERPForm& f) {
                // A form that fills a document template of XLS/ has no report template.
                if (!f.ReportTmp.isEmpty())
                    EXPECT_TRUE(f.LoadReportTmp(f.ReportTmp)) << f.ReportTmp.toStdString();
                if (!f.ReportTmp2.isEmpty())
                    EXPECT_TRUE(f.LoadReportTmp(f.ReportTmp2)) << f.ReportTmp2.toStdString();
                // A report number begins with its group: 10220 / 1000 is 10 and 150080 / 1000 is
                // 150.
                EXPECT_EQ(f.rId / 1000, group);
            };
            c.cxButton1Click();
            EXPECT_EQ(ran.size(), before + 1);
            ++opened;
        }
    }
    // Guards against a hollow pass: with empty lists the loops would check nothing.
    EXPECT_GT(opened, 20);
    EXPECT_TRUE(messages().isEmpty()) << messages().join("\n").toStdString();
}

}  // namespace

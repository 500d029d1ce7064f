// Honest menus: every item either runs a command that shows something, or is disabled and named in
// the README as not built yet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <set>

#include "app/MainForm.h"
#include "app/VukApplication.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "forms/base/BaseDmForm.h"
#include "platform/data/TableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/DbEdit.h"
#include "support/TestEnv.h"
#include "support/WholeText.h"

using vuk::app::MenuLayout;
using vuk::app::TMainForm;

namespace {

// The leaf items of both layouts (those that run a command rather than open a sub-menu).
std::set<int> leafItems(const TMainForm& f)
{
    std::set<int> out;
    for (auto layout : {MenuLayout::A, MenuLayout::B})
        for (const auto& l : vuk::app::menuLayout(layout))
            if (!f.itemMenu(l.id)) out.insert(l.id);
    return out;
}

// Runs every leaf item the administrator may run (but those with an effect of their own) and hands each
// modal window it opens to `look` once, then closes it.
void openEveryWindow(TMainForm& f, const std::function<void(QWidget*)>& look)
{
    const std::set<int> ownEffect = {1, 30};
    std::set<QWidget*> seen;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (!seen.count(w)) {
            seen.insert(w);
            look(w);
        }
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    });
    closer.start();
    for (int id : leafItems(f)) {
        if (!f.canRun(id) || ownEffect.count(id)) continue;
        for (int i = 0; i < vuk::app::kMenuItemCount; ++i) f.setItemEnabled(i, true);
        seen.clear();
        f.item(id)->trigger();
    }
    QzMessageLog::instance().clear();
}

// "10: Hệ thống › Sao lưu và phục hồi dữ liệu › Sao lưu dữ liệu": the item's ID and place in layout B,
// or in layout A for the items only the kind-1 menu has.
QString menuPath(int id)
{
    for (auto layout : {MenuLayout::B, MenuLayout::A}) {
        QString at[4];
        for (const auto& l : vuk::app::menuLayout(layout)) {
            at[l.level] = vuk::app::plainCaption(vuk::app::menuItems()[l.id].caption).trimmed();
            if (l.id != id) continue;
            QStringList parts;
            for (int i = 1; i <= l.level; ++i) parts << at[i];
            return QString::number(id) + QStringLiteral(": ") + parts.join(QStringLiteral(" › ")) +
                   (layout == MenuLayout::A ? QStringLiteral(" (menu of unit kind 1)") : QString());
        }
    }
    return {};
}

// The "- ..." lines of the README between "<!-- tag: begin -->" and "<!-- tag: end -->".
QStringList readmeBlock(const QString& tag)
{
    QFile f(QStringLiteral(VUK_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<README.md not readable>")};
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QStringList out;
    bool in = false;
    for (const QString& l : lines) {
        if (l.trimmed() == QStringLiteral("<!-- %1: begin -->").arg(tag))
            in = true;
        else if (l.trimmed() == QStringLiteral("<!-- %1: end -->").arg(tag))
            in = false;
        else if (in && l.startsWith(QStringLiteral("- ")))
            out << l;
    }
    return out;
}

}  // namespace

TEST(MenuBinding, NotBuiltItemsAreRealCommandsAndStayDisabledWhateverTheRights)
{
    TMainForm f;
    int prev = -1;
    for (const char* name : vuk::app::notBuiltItems()) {
        const int id = f.itemId(QLatin1String(name));
        ASSERT_GE(id, 0) << name << " is not a menu item";
        EXPECT_GT(id, prev) << name << ": keep the list in ID order, once per item";
        prev = id;
        EXPECT_TRUE(vuk::app::isNotBuilt(id));
        EXPECT_TRUE(f.hasCommand(id)) << name << " has no command at all; it does not belong on the list";
    }

    // Everything allowed, as for an administrator: what cannot run stays disabled, the rest follows.
    for (int id = 0; id < vuk::app::kMenuItemCount; ++id) f.setItemEnabled(id, true);
    for (int id : leafItems(f)) {
        const bool runs = f.hasCommand(id) && !vuk::app::isNotBuilt(id);
        EXPECT_EQ(f.canRun(id), runs) << id;
        EXPECT_EQ(f.isItemEnabled(id), runs) << id << " " << f.itemName(id).toStdString();
    }
    // A shared action is its item: its tool-bar button follows.
    for (const auto& a : vuk::app::menuActions()) {
        if (QWidget* b = f.toolBar()->widgetForAction(f.sharedAction(QLatin1String(a.name)))) {
            EXPECT_EQ(b->isEnabled(), f.canRun(a.itemId)) << a.name;
        }
    }
}

TEST(MenuBinding, ReadmeNamesEveryItemThatDoesNothing)
{
    TMainForm f;
    QStringList notBuilt, noCommand;
    for (int id : leafItems(f)) {
        if (vuk::app::isNotBuilt(id))
            notBuilt << QStringLiteral("- ") + menuPath(id);
        else if (!f.hasCommand(id))
            noCommand << QStringLiteral("- ") + menuPath(id);
    }
    EXPECT_EQ(readmeBlock(QStringLiteral("not-built")), notBuilt)
        << "README.md, between <!-- not-built: begin --> and <!-- not-built: end -->, should read:\n"
        << notBuilt.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readmeBlock(QStringLiteral("no-command")), noCommand)
        << "README.md, between <!-- no-command: begin --> and <!-- no-command: end -->, should read:\n"
        << noCommand.join(QLatin1Char('\n')).toStdString();
}

// Clicking a usable item shows something: a window, or at least a message. An empty handler that is
// not on the not-built list fails here.
TEST(MenuBinding, EveryUsableCommandShowsAWindowOrAMessage)
{
    vuk::test::ProgramDir dir;
    QzMessageLog::instance().clear();
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    dm.M_UserName = QStringLiteral("ADMIN");
    dm.M_UserAdmin = true;

    TMainForm f(dm.M_LOAI_DV);
    // 1 closes the main window and 30 logs out; both are checked where the window is tested.
    const std::set<int> ownEffect = {1, 30};
    QStringList shown;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown << QString::fromLatin1(w->metaObject()->className());
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
        }
    });
    closer.start();
    for (int id : leafItems(f)) {
        if (!f.canRun(id) || ownEffect.count(id)) continue;
        shown.clear();
        QzMessageLog::instance().clear();
        // a cancelled login (29) locks the menu, and a disabled item does not trigger
        for (int i = 0; i < vuk::app::kMenuItemCount; ++i) f.setItemEnabled(i, true);
        f.item(id)->trigger();
        EXPECT_TRUE(!shown.isEmpty() || !QzMessageLog::instance().calls.empty())
            << id << " " << f.itemName(id).toStdString()
            << ": the command shows nothing; wire its window or put it on the not-built list";
    }
    QzMessageLog::instance().clear();
}

// The units and currencies catalogs show the data module's own queries, so its rules apply; codes are
// typed in upper case and the monthly rates shown as whole amounts.
TEST(MenuBinding, UnitAndCurrencyItemsOpenTheDataModulesCatalogs)
{
    vuk::test::ProgramDir dir;
    QzMessageLog::instance().clear();
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    dm.M_UserAdmin = true;
    TMainForm f(dm.M_LOAI_DV);
    struct Seen {
        QString title;
        ds::Dataset* data = nullptr;
        QString typedCode;
        QString rateFormat;
    } seen;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<TBaseDmForm*>(QApplication::activeModalWidget());
        if (!w) return;
        seen.title = w->windowTitle();
        seen.data = w->SrcDm();
        ds::TableModel* m = w->GrdBaseDm->model();
        const int col = m->columnOf(QStringLiteral("MA_HIEU"));
        if (col >= 0) {
            w->SrcDm()->append();
            m->setData(m->index(m->currentRow(), col), QStringLiteral("usd"));
            seen.typedCode = w->SrcDm()->field(QStringLiteral("MA_HIEU")).asString();
            w->SrcDm()->cancel();
        }
        if (ds::Field* r = w->SrcDm()->findField(QStringLiteral("TY_GIA07")))
            seen.rateFormat = r->displayFormat();
        w->reject();
    });
    closer.start();
    f.setItemEnabled(128, true);
    f.item(128)->trigger();
    EXPECT_EQ(seen.title, QStringLiteral("Danh mục đơn vị cấp dưới"));
    EXPECT_EQ(seen.data, &dm.qDmdv);
    EXPECT_EQ(seen.typedCode, QStringLiteral("USD"));
    seen = {};
    f.setItemEnabled(132, true);
    f.item(132)->trigger();
    EXPECT_EQ(seen.title, QStringLiteral("Danh mục tiền tệ"));
    EXPECT_EQ(seen.data, &dm.qDmtte);
    EXPECT_EQ(seen.typedCode, QStringLiteral("USD"));
    EXPECT_EQ(seen.rateFormat, QStringLiteral(",0;(,0)"));
    EXPECT_TRUE(QzMessageLog::instance().messages().isEmpty())
        << QzMessageLog::instance().messages().join("\n").toStdString();
}

// Every window at its default size shows its whole text: labels, buttons, group captions and column
// headers get what their size hints ask, boxes lie inside their panels, and every window has a title.
TEST(WholeText, EveryWindowTheMenuOpensShowsItsWholeTextAndATitle)
{
    vuk::test::ProgramDir dir;
    QzMessageLog::instance().clear();
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    dm.M_UserName = QStringLiteral("ADMIN");
    dm.M_UserAdmin = true;

    // as the program draws them: the skin over Fusion
    vuk::app::VukApplication::applySkin(*qApp);
    TMainForm f(dm.M_LOAI_DV);
    QStringList cut;
    openEveryWindow(f, [&](QWidget* w) {
        QApplication::processEvents();
        cut << vuk::test::cutTexts(w);
    });
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// Every box of a date in every window the menu opens reads a date as the voucher form does
// ("15012026"): it is a date box, not a plain line that reads dates its own way.
TEST(DateBoxes, EveryDateBoxTheMenuOpensTakesATypedDate)
{
    vuk::test::ProgramDir dir;
    QzMessageLog::instance().clear();
    TVukDMDFORM dm(dir.path() + "/");
    ASSERT_TRUE(dm.DataModuleCreate()) << QzMessageLog::instance().messages().join("\n").toStdString();
    dm.M_UserName = QStringLiteral("ADMIN");
    dm.M_UserAdmin = true;
    TMainForm f(dm.M_LOAI_DV);
    QStringList plain;
    int dateBoxes = 0;
    openEveryWindow(f, [&](QWidget* w) {
        for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
            if (qobject_cast<ui::DateBox*>(e)) {
                ++dateBoxes;
                continue;
            }
            const ui::FieldBinding* b = ui::bindingOf(e);
            const ds::Field* field = b ? b->field() : nullptr;
            const bool date = (field && field->type() == fb::FieldType::Date) ||
                              e->objectName().startsWith(QLatin1String("txtNgay"), Qt::CaseInsensitive);
            if (date) plain << QString::fromLatin1(w->metaObject()->className()) + u' ' + e->objectName();
        }
    });
    EXPECT_GT(dateBoxes, 0);
    EXPECT_TRUE(plain.isEmpty()) << plain.join(u'\n').toStdString();
    EXPECT_EQ(ui::parseTypedDate("15012026"), std::optional(QDate(2026, 1, 15)));
}

// Every window at its default size shows its whole text: labels, buttons, group captions and column
// headers get at least what their size hints ask, and every window has a title of its own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTimer>
#include <set>

#include "app/MainForm.h"
#include "app/VukApplication.h"
#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"
#include "support/TestEnv.h"
#include "support/WholeText.h"

using vuk::app::MenuLayout;
using vuk::app::TMainForm;

namespace {

// The leaf items of both layouts.
std::set<int> leafItems(const TMainForm& f)
{
    std::set<int> out;
    for (auto layout : {MenuLayout::A, MenuLayout::B})
        for (const auto& l : vuk::app::menuLayout(layout))
            if (!f.itemMenu(l.id)) out.insert(l.id);
    return out;
}

}  // namespace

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
    const std::set<int> ownEffect = {1, 30};
    QStringList cut;
    std::set<QWidget*> seen;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        if (!seen.count(w)) {
            seen.insert(w);
            QApplication::processEvents();
            cut << vuk::test::cutTexts(w);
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
    qApp->setStyleSheet(QString());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// Qt's own dialogs and menus speak Vietnamese once the application installs its texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "platform/ui/QtTexts.h"

namespace {

// Installs the Vietnamese texts, then builds a line edit's context menu, a button box and a file
// dialog and reads the words they show. Installation comes first because these widgets take their
// texts as they are built. The helper reduces a menu to its captions in order.
QStringList actionTexts(QMenu& menu)
{
    QStringList out;
    // Qt may append the shortcut after a tab, as in "Cut\tCtrl+X"; only the part before it is
    // compared.
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) out << a->text().section(QLatin1Char('\t'), 0, 0);
    return out;
}

TEST(QtTexts, ChoosersMenusAndButtonsAreVietnamese)
{
    ui::installQtTexts(*qApp);
    ui::installQtTexts(*qApp);  // a second call adds nothing

    QLineEdit edit;
    // The caller owns the menu this returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    EXPECT_EQ(actionTexts(*menu),
              QStringList({QStringLiteral("&Hoàn tác"), QStringLiteral("&Làm lại"), QStringLiteral("&Cắt"),
                           QStringLiteral("&Sao chép"), QStringLiteral("&Dán"), QStringLiteral("Xóa"),
                           QStringLiteral("Chọn tất cả")}));

    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("Chấp nhận"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Hủy bỏ"));

    QFileDialog dlg(nullptr, QStringLiteral("Chọn thư mục"));
    // A native dialog would have no QLabel children to search.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::Directory);
    QStringList labels;
    for (QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Tìm trong:"))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Thư mục:"))) << labels.join(QLatin1Char('|')).toStdString();
    for (const QString& l : labels) {
        // Catches English left beside the translated labels.
        EXPECT_NE(l, QStringLiteral("Look in:"));
        EXPECT_NE(l, QStringLiteral("Files of type:"));
    }
}

}  // namespace

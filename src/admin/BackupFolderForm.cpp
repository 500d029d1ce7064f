/*
 * Gives the folder dialogs their path row, their browse button and the path checks. The accept
 * button picks the descendant's DoSaoLuu or DoPhucHoi by BRType; these call checkedWritePath or
 * checkedArchivePath first and stop on an empty result, since the message has then been shown.
 */
#include "admin/BackupFolderForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/BackupPath.h"
#include "controls/Qzutility.h"
#include "forms/base/FocusBox.h"
#include "platform/ui/FileFolders.h"

TBackupFolderForm::TBackupFolderForm(TVukDMDFORM& dm, const QString& folderKind, QWidget* parent)
    : TBaseForm(parent), dm_(dm), folderKind_(folderKind)
{
    setWindowTitle(QStringLiteral("Sao lưu và phục hồi dữ liệu"));
    lbPath = new QLabel(QStringLiteral("Đường dẫn"), clientArea());
    // where the last file of this kind went: a restore starts in the folder of the last backup
    txtPath = new QLineEdit(AddBackslash(ui::lastFolder(folderKind)), clientArea());
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setMinimumWidth(360);
    lbPath->setBuddy(txtPath);
    btBrowse = new QToolButton(clientArea());
    btBrowse->setText(QStringLiteral("..."));
    rows_ = new QVBoxLayout(clientArea());
    auto* row = new QHBoxLayout;
    rows_->addLayout(row);
    row->addWidget(lbPath);
    row->addWidget(txtPath, 1);
    row->addWidget(btBrowse);
    // Read back from the box, so that browse compares with exactly the text shown.
    proposal_ = txtPath->text();
    firstBox_ = txtPath;
    connect(btBrowse, &QToolButton::clicked, this, &TBackupFolderForm::browse);
    connect(btChapNhan, &QPushButton::clicked, this, &TBackupFolderForm::btChapNhanClick);
}

void TBackupFolderForm::FormShow()
{
    TBaseForm::FormShow();
    // Comes after the base form's own FormShow, so this choice of focus is the last one made here.
    vuk::forms::focusBox(firstBox_);
}

void TBackupFolderForm::browse()
{
    const QString typed = txtPath->text().trimmed();
    // An untouched proposal is passed as an empty string. A folder picked here replaces the text,
    // so at the next browse it counts as typed unless it equals the proposal.
    const QString dir = ui::askFolder(this, folderKind_, QStringLiteral("Chọn thư mục"),
                                      typed == proposal_.trimmed() ? QString() : typed);
    if (!dir.isEmpty()) txtPath->setText(AddBackslash(dir));
}

void TBackupFolderForm::btChapNhanClick()
{
    if (BRType == 1)
        DoSaoLuu();
    else
        DoPhucHoi();
}

void TBackupFolderForm::say(const QString& text, bool error)
{
    QzMessageBox(mbOK, text, error ? mtError : mtInformation, {mbOK}, QStringLiteral("Chú ý"));
}

QString TBackupFolderForm::checkedWritePath()
{
    const QString path = txtPath->text().trimmed();
    // Succeeds only after the folder exists, so a refused path is never remembered for the next
    // dialog.
    if (prepareWritableFolder(path)) {
        ui::rememberFolder(folderKind_, path);
        return path;
    }
    say(QStringLiteral("Đường dẫn không hợp lệ"), true);
    txtPath->setFocus();
    return QString();
}

QString TBackupFolderForm::checkedArchivePath(const QString& archive, const QString& shownName)
{
    const QString path = AddBackslash(txtPath->text().trimmed());
    // Requires the archive itself, not just the folder, before a restore may start or the folder
    // is remembered.
    if (!path.isEmpty() && !FindFileCaseInsensitive(path, archive).isEmpty()) {
        ui::rememberFolder(folderKind_, path);
        return path;
    }
    say(QStringLiteral("File ") + path + shownName + QStringLiteral(" không có"), true);
    txtPath->setFocus();
    return QString();
}

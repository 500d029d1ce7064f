#pragma once
// The layout the backup and restore dialogs share: "Đường dẫn" with a folder box and its browse
// button over the base form's buttons. BRType 1 writes into the folder, 2 reads from it; the
// accept button runs DoSaoLuu or DoPhucHoi and the dialog stays open for another run. The box proposes
// the folder last used for the dialog's kind of file (`folderKind`), and the browse dialog starts
// there unless the box holds a folder the user typed; a folder that passes the path check is remembered for
// that kind. The dialog opens in its first box.
#include <QString>

#include "forms/base/BaseForm.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QToolButton;
class TVukDMDFORM;

class TBackupFolderForm : public TBaseForm {
    Q_OBJECT
public:
    TBackupFolderForm(TVukDMDFORM& dm, const QString& folderKind, QWidget* parent = nullptr);

    qint16 BRType = 1;
    QLabel* lbPath;
    QLineEdit* txtPath;
    QToolButton* btBrowse;

    void btChapNhanClick();
    void FormShow() override;
    virtual void DoSaoLuu() = 0;
    virtual void DoPhucHoi() = 0;

protected:
    // The trimmed path when it may be written into (created if need be); else the message, the
    // focus on the box, and an empty result.
    QString checkedWritePath();
    // The trimmed path with its final separator when it holds archive (name case ignored); else
    // "File " + path + shownName + " không có", the focus on the box, and an empty result.
    QString checkedArchivePath(const QString& archive, const QString& shownName);
    void say(const QString& text, bool error);

    // The box the dialog opens in (the path box unless a descendant puts one before it).
    QWidget* firstBox_;
    TVukDMDFORM& dm_;
    QVBoxLayout* rows_;  // the path row; descendants add theirs

private:
    void browse();

    QString folderKind_;
    QString proposal_;  // the box's first text: not typed by the user
};

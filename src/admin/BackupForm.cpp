/*
 * Runs the full backup or restore on the folder the base dialog has checked, and reports the data
 * module's outcome; a restore goes ahead only after an explicit yes.
 */
#include "admin/BackupForm.h"

#include "controls/Qzutility.h"
#include "data/VukDMDFORM.h"

void TBackupForm::DoSaoLuu()
{
    // An empty path means checkedWritePath has already shown its message and moved the focus.
    const QString path = checkedWritePath();
    if (path.isEmpty()) return;
    if (dm_.Backup(path, true))
        say(QStringLiteral("Đã sao lưu dữ liệu xong"), false);
    else
        say(QStringLiteral("Có lỗi trong việc sao lưu dữ liệu\r") + dm_.adminError, true);
}

void TBackupForm::DoPhucHoi()
{
    // Checked before the question, so the user is not asked to confirm a restore from a folder
    // that has no archive.
    const QString path = checkedArchivePath(QStringLiteral("VUKBK.ZIP"), QStringLiteral("VUKBK.zip"));
    if (path.isEmpty()) return;
    // everything done since the backup goes: the safe answer is the default
    if (QzMessageBox(mbNo,
                     QStringLiteral(
                         "Dữ liệu hiện tại sẽ được thay bằng dữ liệu sao lưu. Có chắc chắn phục hồi không?"),
                     mtConfirmation, {mbYes, mbNo}, QStringLiteral("Chú ý")) != mrYes)
        return;
    if (dm_.Restore(path, false))
        say(QStringLiteral("Đã phục hồi dữ liệu xong") +
                (dm_.adminNote.isEmpty() ? QString() : QStringLiteral("\r") + dm_.adminNote),
            false);
    else
        say(QStringLiteral("Có lỗi trong việc phục hồi dữ liệu\r") + dm_.adminError, true);
}

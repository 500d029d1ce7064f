/*
 * Packs the standard database into the chosen folder or takes it back from there, by checking the
 * path with the base dialog and passing it to the data module, whose adminError or adminNote
 * completes the message.
 */
#include "admin/BackupChuanForm.h"

#include "data/VukDMDFORM.h"

void TBackupChuanForm::DoSaoLuu()
{
    const QString path = checkedWritePath();
    if (path.isEmpty()) return;
    if (dm_.BackupChuan(path))
        say(QStringLiteral("Đã sao lưu dữ liệu xong"), false);
    else
        say(QStringLiteral("Có lỗi trong việc sao lưu dữ liệu\r") + dm_.adminError, true);
}

void TBackupChuanForm::DoPhucHoi()
{
    // The first name is the one searched for, the second the one shown when it is not found; an
    // empty result means the user has already been told.
    const QString path = checkedArchivePath(QStringLiteral("CHUANVUK.ZIP"), QStringLiteral("CHUANVUK.zip"));
    if (path.isEmpty()) return;
    if (dm_.RestoreChuan(path))
        say(QStringLiteral("Đã nhận dữ liệu xong") +
                (dm_.adminNote.isEmpty() ? QString() : QStringLiteral("\r") + dm_.adminNote),
            false);
    else
        say(QStringLiteral("Có lỗi trong việc phục hồi dữ liệu\r") + dm_.adminError, true);
}

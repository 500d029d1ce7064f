/*
 * Answers one question for two kinds of report, namely whether the archive chosen by lLoai is
 * present in the given folder.
 */
#include "admin/NhanLuongForm.h"

#include <QLineEdit>

#include "controls/Qzutility.h"

TNhanLuongForm::TNhanLuongForm(TVukDMDFORM& dm, int loai, QWidget* parent)
    : TBackupFolderForm(dm, QStringLiteral("payroll-reports"), parent), lLoai(loai)
{
    // Any lLoai other than 1 gets the second title, matching the two-way choice in fileName().
    setWindowTitle(lLoai == 1 ? QStringLiteral("Nhận báo cáo từ phần mềm kế toán lương sang")
                              : QStringLiteral("Nhận báo cáo từ phần mềm TSCĐ sang"));
}

void TNhanLuongForm::DoSaoLuu()
{
    // The folder is made when missing, as the other program's files are copied into it.
    const QString path = checkedWritePath();
    // An empty path ends the method without a message of its own.
    if (path.isEmpty()) return;
    const QString folder = AddBackslash(path);
    if (FindFileCaseInsensitive(folder, fileName()).isEmpty()) {
        say(QStringLiteral("File: ") + folder + fileName() + QStringLiteral(" không có"), true);
        txtPath->setFocus();
        return;
    }
    say(QStringLiteral("Đã thực hiện xong"), false);
}

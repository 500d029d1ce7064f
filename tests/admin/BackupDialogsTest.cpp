/*
 * Drives the backup, restore and receipt dialogs as a user would: a path goes into txtPath,
 * btChapNhanClick runs the action, and the messages are read back from the shared QzMessageLog,
 * cleared before each step that is compared. BRType selects the direction, 1 for saving and 2 for
 * bringing data back. The folder checks the dialogs depend on are tested first on their own. Where
 * a modal window blocks the test, a polling timer inspects and closes it. Each Program has a
 * folder of its own, so files can be removed or replaced there freely.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AdminFixture.h"
#include "admin/Backup3Form.h"
#include "admin/BackupChuanForm.h"
#include "admin/BackupForm.h"
#include "admin/BackupPath.h"
#include "admin/NhanLuongForm.h"
#include "app/MainForm.h"
#include "controls/Qzutility.h"
#include "platform/archive/Zip.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"

using namespace admintest;

namespace {

QStringList messages()
{
    return QzMessageLog::instance().messages();
}

// The entry name is independent of the source file, which lets a test put the wrong contents under
// the name a dialog expects.
void pack(const QString& archivePath, const QString& entry, const QString& source)
{
    archive::Zip::write(archivePath, {{entry, source}});
}

}  // namespace

TEST(BackupPath, WritableFoldersAreCreatedAndOthersRefused)
{
    QTemporaryDir d;
    QFile file(d.filePath("tep"));
    // A plain file named tep makes the path tep/con impossible to create.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        QString path;
        bool ok;
    } cases[] = {
        {d.path(), true},
        {d.path() + "/", true},
        {"  " + d.path() + "/moi/con/  ", true},  // trimmed, created with its parents
        {d.filePath("tep/con"), false},           // a file is in the way
        {"tuongdoi/thumuc", false},               // not an absolute path
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases) EXPECT_EQ(prepareWritableFolder(c.path), c.ok) << c.path.toStdString();
    EXPECT_TRUE(QDir(d.filePath("moi/con")).exists());
    // Relies on the loop above having created moi. Going up from moi/khong/co, khong is missing
    // too, so moi is the nearest folder that exists.
    EXPECT_EQ(nearestExistingFolder(d.filePath("moi/khong/co")), d.filePath("moi"));
}

// A mount of its own needs a private mount namespace, so this runs in a child process; a machine
// that grants none skips it.
TEST(BackupPath, AFolderOnAReadOnlyMountIsRefused)
{
    // The lambda returns the paths that gave the wrong answer, an empty string when all cases
    // hold, or kChildSkip when the mounts cannot be set up.
    const auto result = vuk::test::runInChild([]() -> QString {
        QTemporaryDir d;
        const QString ro = d.filePath("ro");
        QDir().mkpath(ro);
        // The first attempt needs the privilege to make mounts; the second gets it inside a new
        // user namespace, where the kernel allows that to ordinary users.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return vuk::test::kChildSkip;
        // The order matters. Mounts are made private first so that nothing spreads to the parent
        // namespace, then the tmpfs is mounted writable so that con can be created in it, and only
        // then is it remounted read-only.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", ro.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0 ||
            !QDir().mkpath(ro + "/con") ||
            mount("tmpfs", ro.toLocal8Bit().constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") != 0)
            return vuk::test::kChildSkip;
        const struct {
            QString path;
            bool ok;
        } cases[] = {
            {ro, false},
            {ro + "/", false},
            {ro + "/con", false},          // an existing folder below the mount
            {ro + "/con/moi/sau", false},  // the nearest existing folder is on the mount
            {d.filePath("rw/moi"), true},  // beside it, on a writable one
        };
        QString failed;
        for (const auto& c : cases)
            if (prepareWritableFolder(c.path) != c.ok) failed += c.path + " ";
        // A refusal must also leave nothing behind, not even the first missing folder of the path.
        if (QDir(ro + "/con/moi").exists()) failed += "a folder was created on the read-only mount";
        // Unmounted before the temporary folder goes out of scope, since its removal cannot delete
        // a folder that is still a mount point.
        umount(ro.toLocal8Bit().constData());
        return failed;
    });
    if (result == vuk::test::ChildResult::Skipped)
        GTEST_SKIP() << "no private mount namespace on this machine";
}

TEST(BackupDialogs, FullBackupDialogChecksThePathFirstAndStaysOpen)
{
    Program p;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    TBackupForm form(*p.dm);
    form.BRType = 1;
    QzMessageLog::instance().clear();
    form.txtPath->setText("khong/tuyet/doi");
    form.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đường dẫn không hợp lệ"});

    QzMessageLog::instance().clear();
    const QString target = p.dir.file("sao luu/2025");  // missing, with a blank in its name
    // The trailing blanks must be trimmed while the blank inside the name is kept: the archive is
    // then looked for under the path without them. The form is the one that has just refused a
    // path, which shows that it can be used again.
    form.txtPath->setText(target + "  ");
    form.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã sao lưu dữ liệu xong"});
    EXPECT_EQ(archive::Zip::verify(target + "/VUKBK.ZIP"), QStringList{"VUK.FBK"});
}

namespace {

// The folder the browse dialog of `form` opens in (the dialog is then cancelled).
QString browseStart(TBackupFolderForm& form)
{
    // The click does not return while the dialog is open, so the timer looks every 20 ms for an
    // active file dialog, notes its folder and rejects it. The result stays empty if no such
    // dialog was seen.
    QString start;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            start = dlg->directory().absolutePath();
            dlg->reject();
        }
    });
    poll.start(20);
    form.btBrowse->click();
    return start;
}

}  // namespace

TEST(BackupDialogs, OpenInTheirFirstBoxAndBrowseFromTheFolderLastUsedForTheirKind)
{
    // another installation of the same operating-system user left its folders in that user's settings
    // (the test's own ones): this installation neither reads nor writes them
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir elsewhere;
    // A foreign value under the same key; it must neither appear as a starting folder nor be
    // changed, which is checked again near the end.
    QSettings().setValue("folders/backup", elsewhere.path());
    Program p;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    // Waits for the window to become active, because the focus widget is only meaningful from then
    // on.
    auto opensIn = [](QWidget& form) {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        return QApplication::focusWidget();
    };
    {
        TBackupForm form(*p.dm);
        EXPECT_EQ(opensIn(form), form.txtPath);
        EXPECT_EQ(form.txtPath->selectedText(), form.txtPath->text());  // typing replaces the proposal
        // Nothing has been saved yet in this installation, so browsing starts from the home
        // folder.
        EXPECT_EQ(browseStart(form), QDir::homePath());
        form.BRType = 1;
        form.txtPath->setText(p.dir.file("sao luu"));
        QzMessageLog::instance().clear();
        // This successful backup is what makes the folder remembered; the restore dialog created
        // after it reads it back.
        form.btChapNhanClick();
        EXPECT_EQ(messages(), QStringList{"Đã sao lưu dữ liệu xong"});
    }
    TBackupForm restore(*p.dm);
    restore.BRType = 2;
    EXPECT_EQ(opensIn(restore), restore.txtPath);
    // The box shows the folder with a final separator, while the browse dialog reports the same
    // folder without one.
    EXPECT_EQ(restore.txtPath->text(), p.dir.file("sao luu") + "/");
    EXPECT_EQ(browseStart(restore), p.dir.file("sao luu"));
    // the restore asks before it replaces the books, "Không" the default answer
    auto& log = QzMessageLog::instance();
    log.clear();
    // No answer is queued, so the question gets its default, No, and the single call recorded
    // shows that the restore went no further.
    restore.btChapNhanClick();
    ASSERT_EQ(log.calls.size(), 1u);
    EXPECT_EQ(log.calls[0].msg,
              "Dữ liệu hiện tại sẽ được thay bằng dữ liệu sao lưu. Có chắc chắn phục hồi không?");
    EXPECT_EQ(log.calls[0].buttons, (QStringList{"Có", "&Không"}));
    EXPECT_EQ(log.calls[0].defaultResult, mrNo);
    EXPECT_EQ(log.calls[0].result, mrNo);
    log.clear();
    // Queues Yes for the next question; the second click then logs the question followed by the
    // success message.
    log.answers.push_back(mrYes);
    restore.btChapNhanClick();
    EXPECT_EQ(messages(), (QStringList{log.calls[0].msg, "Đã phục hồi dữ liệu xong"}));
    // a folder the user typed wins over the remembered one
    restore.txtPath->setText(p.dir.path());
    EXPECT_EQ(browseStart(restore), p.dir.path());
    restore.close();
    EXPECT_EQ(QSettings().value("folders/backup").toString(), elsewhere.path());
    EXPECT_TRUE(QFileInfo(p.dir.file("vuk.ini")).isFile());

    // another kind of file keeps its own folder; the one-year dialog opens in its year box
    TBackupChuanForm standard(*p.dm);
    // The full backup has already stored a folder by now, yet this dialog still starts from home,
    // as its kind has none of its own.
    EXPECT_EQ(browseStart(standard), QDir::homePath());
    TBackup3Form year(*p.dm);
    EXPECT_EQ(opensIn(year), year.spnNam);
    QTest::keyClick(year.spnNam, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), year.txtPath);
    year.close();

    // a second installation starts from the home folder, not from the first one's backups
    Program second;
    ASSERT_TRUE(second.started.isEmpty()) << second.started.toStdString();
    TBackupForm other(*second.dm);
    other.BRType = 2;
    EXPECT_EQ(other.txtPath->text(), AddBackslash(QDir::homePath()));
    EXPECT_EQ(browseStart(other), QDir::homePath());
    // Removes the value written at the start, which would otherwise stay in the test settings for
    // later runs.
    QSettings().remove("folders");
}

TEST(BackupDialogs, StandardDatabaseGoesOutAndComesBackOnlyWhenItIsOne)
{
    Program p;
    ASSERT_TRUE(p.started.isEmpty());
    const QString out = p.dir.file("mau");
    TBackupChuanForm form(*p.dm);
    form.BRType = 1;
    QzMessageLog::instance().clear();
    form.txtPath->setText(out);
    form.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã sao lưu dữ liệu xong"});
    EXPECT_EQ(archive::Zip::verify(out + "/CHUANVUK.ZIP"), QStringList{"CHUAN.FDB"});
    // Saving the standard database must not leave the main connection closed.
    EXPECT_TRUE(p.dm->Cnn.isOpen());

    // Receiving: a good archive replaces the program's copy.
    const QString chuan = p.dir.file("DATA/CHUAN.FDB");
    // The contents are dumped before the file is overwritten with the year database, so the
    // comparison after receiving proves that the copy really came from the archive.
    const auto standard = dumpDatabase(QString(), chuan, QString());
    QFile::remove(chuan);
    QFile::copy(p.dir.namDb(), chuan);
    form.BRType = 2;
    QzMessageLog::instance().clear();
    form.txtPath->setText(out);
    form.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"Đã nhận dữ liệu xong"});
    EXPECT_EQ(dumpDatabase(QString(), chuan, QString()), standard);
    // Kept as bytes, not as a dump: the refusals below must leave the file itself untouched.
    const QByteArray received = fileBytes(chuan);

    // An archive whose CHUAN.FDB is no standard database, or no database at all, is refused.
    const QString bad = p.dir.file("hong");
    QDir().mkpath(bad);
    p.dir.writeFile("khong_phai.fdb", "văn bản");
    // One source is a real database of the wrong kind, the other is plain text; the archive
    // carries the expected entry name both times, so only the contents can give them away.
    for (const QString& source : {p.dir.namDb(), p.dir.file("khong_phai.fdb")}) {
        pack(bad + "/chuanvuk.zip", "CHUAN.FDB", source);
        QzMessageLog::instance().clear();
        form.txtPath->setText(bad + "/");
        form.btChapNhanClick();
        ASSERT_EQ(messages().size(), 1);
        // The fixed title is followed by a carriage return and a cause, whose wording is left
        // open.
        EXPECT_TRUE(messages()[0].startsWith("Có lỗi trong việc phục hồi dữ liệu\r"))
            << messages()[0].toStdString();
        EXPECT_EQ(fileBytes(chuan), received);
        // The exact list also catches a temporary file left in DATA by a refused archive.
        EXPECT_EQ(filesIn(p.dir.file("DATA")), (QStringList{"BKHIS.FDB", "CHUAN.FDB", "NAM.FDB", "VUK.FDB"}));
    }

    QzMessageLog::instance().clear();
    // The program folder itself is valid but holds no such archive, so the message names the
    // missing file and not the path.
    form.txtPath->setText(p.dir.path());
    form.btChapNhanClick();
    EXPECT_EQ(messages(), QStringList{"File " + p.dir.path() + "/CHUANVUK.zip không có"});

    // Without the program's copy nothing is written.
    QFile::remove(chuan);
    form.BRType = 1;
    QzMessageLog::instance().clear();
    form.txtPath->setText(p.dir.file("mau2"));
    form.btChapNhanClick();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith("Có lỗi trong việc sao lưu dữ liệu"));
    // Holds whether the target folder was created or not; what counts is that no archive is in it.
    EXPECT_TRUE(filesIn(p.dir.file("mau2")).isEmpty());
}

TEST(BackupDialogs, ReceivedFilesAreLookedForInTheirFolder)
{
    Program p;
    QTemporaryDir d;
    // An empty file with a lower-case name is enough for the successful case, which looks for
    // LUONG.ZIP.
    QFile luong(d.filePath("co/luong.zip"));
    QDir().mkpath(d.filePath("co"));
    ASSERT_TRUE(luong.open(QIODevice::WriteOnly));
    luong.close();
    // The first value decides the file looked for, 1 for LUONG.ZIP and 2 for TSCD.ZIP. The
    // messages show one separator before the name whether the path ended in one or not.
    const struct {
        int loai;
        QString path;
        QString message;
    } cases[] = {
        {1, d.filePath("co"), "Đã thực hiện xong"},  // no final separator; the name's case ignored
        {2, d.filePath("co/"), "File: " + d.filePath("co/") + "TSCD.ZIP không có"},
        {1, d.filePath("moi/con"), "File: " + d.filePath("moi/con/") + "LUONG.ZIP không có"},
        {1, "khong/tuyet/doi", "Đường dẫn không hợp lệ"},
    };
    for (const auto& c : cases) {
        TNhanLuongForm f(*p.dm, c.loai);
        f.txtPath->setText(c.path);
        QzMessageLog::instance().clear();
        f.btChapNhanClick();
        EXPECT_EQ(messages(), QStringList{c.message}) << c.path.toStdString();
    }
    EXPECT_TRUE(QDir(d.filePath("moi/con")).exists());  // made before the file was looked for
    EXPECT_EQ(TNhanLuongForm(*p.dm, 2).windowTitle(), "Nhận báo cáo từ phần mềm TSCĐ sang");
}

TEST(BackupDialogs, ReceiptItemsOpenTheirWindow)
{
    Program p;
    vuk::app::TMainForm main(p.dm->M_LOAI_DV);
    // Item 27 must open the window with kind 1 and item 28 with kind 2, which is the item less 26.
    for (int item : {27, 28}) {
        SCOPED_TRACE(item);
        QString title;
        int loai = 0;
        QTimer poll;
        // Reads the window's title and kind before closing it. If no receipt window opens, loai
        // stays 0 and the checks below fail.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* f = qobject_cast<TNhanLuongForm*>(QApplication::activeModalWidget())) {
                title = f->windowTitle();
                loai = f->lLoai;
                f->close();
            }
        });
        poll.start(5);
        // Enabled first because a disabled action ignores trigger().
        main.setItemEnabled(item, true);
        main.item(item)->trigger();
        EXPECT_EQ(loai, item - 26);
        EXPECT_EQ(title, item == 27 ? "Nhận báo cáo từ phần mềm kế toán lương sang"
                                    : "Nhận báo cáo từ phần mềm TSCĐ sang");
    }
}

/*
 * Checks the disc side of the backup in two layers. The parsing functions of Burner and the text
 * helpers of TBackupCDForm get fixed input, while the form itself is driven through DoSaoLuu on a
 * temporary Program. No drive is needed: an empty device list leaves the ISO image as the target,
 * and askImagePath stands in for the file dialog. Results are read from the form's log, the image
 * and the shared QzMessageLog, which has to be cleared before a step whose messages are compared.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "AdminFixture.h"
#include "admin/BackupCDForm.h"
#include "controls/Qzutility.h"
#include "platform/disc/Burner.h"

using namespace admintest;
using disc::Burner;

namespace {

// Waits up to 120 s and returns standard output alone, so bytes a tool extracts to it can be
// compared with a file without messages mixed in. A program that cannot start gives an empty
// array.
QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// The log's titles and texts without their time stamps.
QStringList logEntries(const TBackupCDForm& f)
{
    QStringList out;
    // The pattern is only measured, not parsed: 10 characters of date, a blank, 8 of time and a
    // blank make the 20 cut from each line.
    for (const QString& line : f.logText().split('\n', Qt::SkipEmptyParts))
        out << line.mid(QString("dd.mm.yyyy hh:mm:ss ").size());
    return out;
}

}  // namespace

TEST(DiscBurner, ReadsXorrisosLines)
{
    const QString devices =
        "Beginning to scan for devices ...\n"
        "Full drive scan done\n"
        "-----------------------------------------------------------------------------\n"
        "0  -dev '/dev/sr0' rwrw-- :  'HL-DT-ST' 'DVDRAM GH24NSD1'\n"
        "1  -dev '/dev/sr1' rwrw-- :  'TSSTcorp' 'CDDVDW SH-S203B'\n"
        "-----------------------------------------------------------------------------\n";
    // Six lines go in and two drives must come out, so the heading, the summary and the dashed
    // rules have to be passed over.
    const auto list = Burner::parseDevices(devices);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].path, "/dev/sr0");
    EXPECT_EQ(list[1].entry(), "sr1: TSSTcorp CDDVDW SH-S203B");
    EXPECT_TRUE(Burner::parseDevices("xorriso : SORRY : No drives found\n").empty());

    const struct {
        const char* line;
        std::optional<double> percent;
        const char* speed;
    } progress[] = {
        {"xorriso : UPDATE : Writing:       1984s   13.4%   fifo   7%  buf  50%", 13.4, ""},
        {"xorriso : UPDATE : Writing:      32768s   55.0%   fifo 100%  buf  99%    8.0xD ", 55.0, "8.0xD"},
        {"xorriso : UPDATE : Writing:   2048s  100%  fifo 0%  buf 0%  24.1xC", 100.0, "24.1xC"},
        {"xorriso : UPDATE : Thank you for being patient. Working since 3 seconds.", std::nullopt, ""},
        {"Writing to 'stdio:/tmp/a.iso' completed successfully.", std::nullopt, ""},
    };
    for (const auto& c : progress) {
        // Starts as "x" so that a progress line without a speed must set it to empty; a value left
        // untouched would fail. For lines without a percentage the speed is not compared.
        QString speed = "x";
        EXPECT_EQ(Burner::parseProgress(c.line, &speed), c.percent) << c.line;
        if (c.percent) EXPECT_EQ(speed, c.speed) << c.line;
    }
    // Ready means that something can still be written: blank or appendable media pass, closed or
    // absent ones do not.
    EXPECT_TRUE(Burner::parseMediaReady("Media current: DVD+RW\nMedia status : is blank\n"));
    EXPECT_TRUE(Burner::parseMediaReady("Media status : is written , is appendable\n"));
    EXPECT_FALSE(Burner::parseMediaReady("Media status : is written , is closed\n"));
    EXPECT_FALSE(Burner::parseMediaReady("Media current: is not present\n"));

    // 3723 s = 1 × 3600 + 2 × 60 + 3, hence 01:02:03.
    EXPECT_EQ(TBackupCDForm::elapsedText(3723), "01:02:03");
    EXPECT_EQ(TBackupCDForm::elapsedText(0), "00:00:00");
    // The percentage is cut to one decimal, 12.34 to 12.3, and the flag switches the wording from
    // writing to checking.
    EXPECT_EQ(TBackupCDForm::captionText(12.34, false, "sr0", "VUKBK"), "12.3% Đang ghi sr0: [VUKBK]");
    EXPECT_EQ(TBackupCDForm::captionText(100, true, "sr1", "VUKBK"), "100.0% Kiểm tra sr1: [VUKBK]");
}

TEST(BackupCD, TheDriveListSelectsOneDriveTheLastOfSeveralOrTheImage)
{
    Program p;
    TBackupCDForm f(*p.dm);
    ASSERT_TRUE(f.activated());
    disc::Device a{"/dev/sr0", "sr0", "HL-DT-ST", "DVDRAM"}, b{"/dev/sr1", "sr1", "TSST", "CDDVDW"};
    const struct {
        std::vector<disc::Device> devices;
        QString selected;
    } cases[] = {
        {{}, "Tệp ảnh đĩa ISO"},
        {{a}, "sr0: HL-DT-ST DVDRAM"},
        {{a, b}, "sr1: TSST CDDVDW"},
    };
    // The same form is filled three times, so each fill must replace the list: the counts are 1, 2
    // and 3, the image entry being the one beyond the drives.
    for (const auto& c : cases) {
        f.fillDevices(c.devices);
        EXPECT_EQ(f.cbDrives->currentText(), c.selected);
        EXPECT_EQ(f.cbDrives->count(), static_cast<int>(c.devices.size()) + 1);
    }
    // Without the burning program the window says so and does not open.
    QzMessageLog::instance().clear();
    TBackupCDForm none(*p.dm);
    none.Burner.program = "/khong/co/xorriso";
    EXPECT_TRUE(none.Burner.activate() == false);
}

TEST(BackupCD, WritesAnImageThatStockToolsRead)
{
    Program p;
    ASSERT_TRUE(p.started.isEmpty()) << p.started.toStdString();
    fillJournal(p.dm->Cnn);
    QTemporaryDir out;
    const QString image = out.filePath("VUKBK.iso");
    TBackupCDForm f(*p.dm);
    // With no drives the image entry is selected, so the run asks askImagePath for its target.
    f.fillDevices({});
    f.askImagePath = [&] { return image; };
    QzMessageLog::instance().clear();
    ASSERT_TRUE(f.DoSaoLuu()) << f.logText().toStdString();
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Đã thực hiện xong"});
    // The temporary name beside the image must be gone after a good run.
    EXPECT_FALSE(QFile::exists(image + ".tmp"));
    const QByteArray archive = fileBytes(f.archivePath());
    // Without this bound an empty archive would match the empty output of a tool that failed, and
    // the comparisons below would prove nothing.
    ASSERT_GT(archive.size(), 1000);
    // Reads the file through the Joliet tree; the xorriso extraction after it confirms the same
    // bytes with a second reader.
    EXPECT_EQ(run("isoinfo", {"-J", "-x", "/VUKBK.ZIP", "-i", image}), archive);
    run("xorriso",
        {"-osirrox", "on", "-indev", "stdio:" + image, "-extract", "/VUKBK.ZIP", out.filePath("back.zip")});
    EXPECT_EQ(fileBytes(out.filePath("back.zip")), archive);
    EXPECT_EQ(
        logEntries(f),
        (QStringList{"[Đang thực hiện sao lưu dữ liệu...] ", "[Đang thực hiện ghi ra đĩa CD/DVD...] ",
                     "[Đã ghi xong!] Không có lỗi...", "[Bắt đầu kiểm tra kết quả ghi ra đĩa CD/DVD...] ",
                     "[Đang kiểm tra file:] VUKBK.ZIP", "[Đã kiểm tra xong] 0 lỗi"}));

    // A changed byte of the image is found when it is read back.
    QByteArray bytes = fileBytes(image);
    // Finds the archive inside the image by its first 64 bytes, so the change below lands in the
    // file's contents and not in the directory of the image.
    const int at = bytes.indexOf(archive.left(64));
    ASSERT_GT(at, 0);
    // XOR with a non-zero value is certain to change the byte, and the length stays the same.
    bytes[at + archive.size() / 2] = static_cast<char>(bytes[at + archive.size() / 2] ^ 0x55);
    QFile bad(out.filePath("bad.iso"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(bytes);
    bad.close();
    // The return value counts the files that differ, here the single archive.
    EXPECT_EQ(f.Burner.verify("stdio:" + bad.fileName(), {f.archivePath()}), 1);
    EXPECT_TRUE(logEntries(f).filter("[Kiểm tra file lỗi ] VUKBK.ZIP: ").size() == 1)
        << f.logText().toStdString();
    EXPECT_EQ(logEntries(f).last(), "[Đã kiểm tra xong] 1 lỗi");
}

TEST(BackupCD, AFailedBackupWritesNothing)
{
    Program p;
    p.dm->runBackupForm = nullptr;  // the backup cannot run
    QTemporaryDir out;
    TBackupCDForm f(*p.dm);
    f.fillDevices({});
    f.askImagePath = [&] { return out.filePath("VUKBK.iso"); };
    QzMessageLog::instance().clear();
    EXPECT_FALSE(f.DoSaoLuu());
    EXPECT_EQ(QzMessageLog::instance().messages(), QStringList{"Có lỗi trong việc sao lưu dữ liệu"});
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
    // The log stops at its first title: the burning step is never announced once the backup fails.
    EXPECT_EQ(logEntries(f), QStringList{"[Đang thực hiện sao lưu dữ liệu...] "});
}

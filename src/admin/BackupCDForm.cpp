/*
 * Makes a full backup in a temporary folder and hands the archive to the disc burner, for a drive
 * or for an ISO image. The accept button leads to DoSaoLuu, which calls the data module and then
 * the burner, while the burner's signals come back through onProgress and showBurnerEvents to the
 * labels, the bar and the log. devices_ and the drive box are filled together and share their
 * indexes, the image entry standing one place after the last drive. The constructor must activate
 * the burner before the drives can be listed.
 */
#include "admin/BackupCDForm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "controls/Qzutility.h"
#include "data/Leftovers.h"
#include "data/VukDMDFORM.h"
#include "platform/ui/FileFolders.h"

namespace {

const QString kImageEntry = QStringLiteral("Tệp ảnh đĩa ISO");
const QString kArchive = QStringLiteral("VUKBK.ZIP");

}  // namespace

TBackupCDForm::TBackupCDForm(TVukDMDFORM& dm, QWidget* parent) : TBaseForm(parent), dm_(dm)
{
    setWindowTitle(QStringLiteral("Sao lưu và phục hồi dữ liệu"));
    auto* grid = new QGridLayout;
    cbDrives = new QComboBox(clientArea());
    cbDrives->setObjectName(QStringLiteral("cbDrives"));
    lblFile = new QLabel(clientArea());
    lblSpeed = new QLabel(clientArea());
    lblTime = new QLabel(QStringLiteral("00:00:00"), clientArea());
    grid->addWidget(new QLabel(QStringLiteral("Ổ đĩa"), clientArea()), 0, 0);
    grid->addWidget(cbDrives, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Đang ghi file:"), clientArea()), 1, 0);
    grid->addWidget(lblFile, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tốc độ:"), clientArea()), 2, 0);
    grid->addWidget(lblSpeed, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tổng thời gian:"), clientArea()), 2, 2);
    grid->addWidget(lblTime, 2, 3);
    mLog = new QPlainTextEdit(clientArea());
    mLog->setReadOnly(true);
    mLog->setMinimumSize(520, 220);
    pbProgress = new QProgressBar(clientArea());
    pbProgress->setRange(0, 100);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addLayout(grid);
    layout->addWidget(mLog, 1);
    layout->addWidget(pbProgress);

    askImagePath = [this] {
        return ui::askSaveFile(this, QStringLiteral("disc-image"), kImageEntry, QStringLiteral("VUKBK.iso"),
                               QStringLiteral("ISO (*.iso)"));
    };
    // Handles pending events whenever the burner calls it, so labels and log can repaint while
    // burn or burnImage has not yet returned.
    Burner.pump = [] { QCoreApplication::processEvents(); };
    connect(btChapNhan, &QPushButton::clicked, this, &TBackupCDForm::btChapNhanClick);
    connect(&Burner, &disc::Burner::progress, this, &TBackupCDForm::onProgress);
    TBackupCDForm::showBurnerEvents(
        Burner, this, lblFile, Verifying, QStringLiteral("Không có lỗi..."),
        [this](const QString& title, const QString& text) { AddLog(title, text); });

    // FormCreate: without the burning program this window cannot work; the program goes on.
    activated_ = Burner.activate();
    // A failed activation leaves the drive box empty, without even the image entry, so the opener
    // has to ask activated() before showing the window.
    if (!activated_) {
        ShowBurnError();
        return;
    }
    LoadDevices();
}

// Defined here because the header only forward-declares QTemporaryDir, and the unique_ptr needs
// the complete type to delete it.
TBackupCDForm::~TBackupCDForm() = default;

void TBackupCDForm::ShowBurnError()
{
    QzMessageBox(mbOK, QString::number(Burner.lastErrorNumber()) + u' ' + Burner.lastError(), mtError, {mbOK},
                 QStringLiteral("Chú ý"));
}

void TBackupCDForm::LoadDevices()
{
    const std::vector<disc::Device> list = Burner.devices();
    // An empty list with error number 0 simply means no drive was found and stays silent; the
    // image entry is still offered.
    if (list.empty() && Burner.lastErrorNumber() != 0) ShowBurnError();
    fillDevices(list);
}

void TBackupCDForm::fillDevices(const std::vector<disc::Device>& devices)
{
    // devices_ and the box must change together: driveName and DoSaoLuu use the box's index
    // directly in devices_.
    devices_ = devices;
    cbDrives->clear();
    for (const disc::Device& d : devices_) cbDrives->addItem(d.entry());
    cbDrives->addItem(kImageEntry);
    SelectBurnDevice();
}

void TBackupCDForm::SelectBurnDevice()
{
    // One drive (or none): the first entry; several: the last drive.
    cbDrives->setCurrentIndex(devices_.size() < 2 ? 0 : static_cast<int>(devices_.size()) - 1);
}

bool TBackupCDForm::imageSelected() const
{
    // With two drives, indexes 0 and 1 are drives and 2 is the image entry. The box must have been
    // filled: an empty one has index -1, which does not count as the image.
    return cbDrives->currentIndex() >= static_cast<int>(devices_.size());
}

QString TBackupCDForm::driveName() const
{
    if (imageSelected()) return QStringLiteral("ISO");
    return devices_[static_cast<size_t>(cbDrives->currentIndex())].name;
}

void TBackupCDForm::AddLog(const QString& title, const QString& text)
{
    mLog->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                          QStringLiteral(" [") + title + QStringLiteral("] ") + text);
}

QString TBackupCDForm::logText() const
{
    return mLog->toPlainText();
}

QString TBackupCDForm::archivePath() const
{
    // Empty until the first DoSaoLuu has created the temporary folder.
    return tmp_ ? tmp_->filePath(kArchive) : QString();
}

QString TBackupCDForm::elapsedText(qint64 seconds)
{
    // Hours are not wrapped at a day and two digits are a minimum width: 45296 seconds give 12,
    // 754 % 60 = 34 and 56, so "12:34:56", while 360000 seconds give "100:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TBackupCDForm::captionText(double percent, bool verifying, const QString& drive, const QString& label)
{
    return QString::number(percent, 'f', 1) + QStringLiteral("% ") +
           (verifying ? QStringLiteral("Kiểm tra") : QStringLiteral("Đang ghi")) + u' ' + drive +
           QStringLiteral(": [") + label + u']';
}

// Static so that another disc window can use the same wiring. The window is the context object of
// each connection, which ends the connection when the window is destroyed. The log function and
// the clean-burn text are copied into the lambdas, but the label and the verifying flag are used
// in place and must live as long as the connections.
void TBackupCDForm::showBurnerEvents(disc::Burner& burner, QObject* window, QLabel* file, bool& verifying,
                                     const QString& noErrors,
                                     const std::function<void(const QString&, const QString&)>& log)
{
    QObject::connect(&burner, &disc::Burner::burnFile, window,
                     [file](const QString& name) { file->setText(name); });
    QObject::connect(&burner, &disc::Burner::burnDone, window, [log, noErrors](const QString& error) {
        // An empty error text is the burner's sign of a clean burn.
        if (error.isEmpty())
            log(QStringLiteral("Đã ghi xong!"), noErrors);
        else
            log(QStringLiteral("Đã ghi xong"), QStringLiteral("Lỗi: ") + error);
    });
    QObject::connect(&burner, &disc::Burner::verifyStarted, window, [log, &verifying] {
        log(QStringLiteral("Bắt đầu kiểm tra kết quả ghi ra đĩa CD/DVD..."), QString());
        // Set between verifyStarted and verifyDone; captionText reads it through onProgress to
        // switch the title from writing to checking.
        verifying = true;
    });
    QObject::connect(&burner, &disc::Burner::verifyFile, window,
                     [log](const QString& name) { log(QStringLiteral("Đang kiểm tra file:"), name); });
    QObject::connect(&burner, &disc::Burner::verifyError, window,
                     [log](const QString& name, const QString& error) {
                         log(QStringLiteral("Kiểm tra file lỗi "), name + QStringLiteral(": ") + error);
                     });
    QObject::connect(&burner, &disc::Burner::verifyDone, window, [log, &verifying](int errors) {
        log(QStringLiteral("Đã kiểm tra xong"), QString::number(errors) + QStringLiteral(" lỗi"));
        verifying = false;
    });
}

void TBackupCDForm::onProgress(double percent)
{
    // The fraction is cut off, so the bar shows 99 at 99.9 percent and reaches 100 only at the
    // end; the title keeps one decimal.
    pbProgress->setValue(static_cast<int>(percent));
    lblSpeed->setText(Burner.speedText().isEmpty() ? QStringLiteral("max.") : Burner.speedText());
    // BurnStart is invalid until DoSaoLuu starts it, and the time then reads as zero.
    lblTime->setText(elapsedText(BurnStart.isValid() ? BurnStart.elapsed() / 1000 : 0));
    setWindowTitle(captionText(percent, Verifying, driveName(), Burner.volumeLabel));
}

void TBackupCDForm::btChapNhanClick()
{
    // Any other BRType makes the button do nothing.
    if (BRType == 1) DoSaoLuu();
}

bool TBackupCDForm::DoSaoLuu()
{
    AddLog(QStringLiteral("Đang thực hiện sao lưu dữ liệu..."), QString());
    // Assigning the new folder deletes the previous run's folder with its archive. M_Tmp is joined
    // directly to the run name, so it must end with a separator; the X's become a unique suffix.
    tmp_ = std::make_unique<QTemporaryDir>((dm_.M_Tmp.isEmpty() ? QDir::tempPath() + u'/' : dm_.M_Tmp) +
                                           runName(QStringLiteral("vukcd-")) + QStringLiteral("XXXXXX"));
    // The folder is tested first, so no backup is attempted into one that could not be created.
    if (!tmp_->isValid() || !dm_.Backup(tmp_->path(), true)) {
        QzMessageBox(mbOK, QStringLiteral("Có lỗi trong việc sao lưu dữ liệu"), mtError, {mbOK},
                     QStringLiteral("Chú ý"));
        return false;
    }
    QCoreApplication::processEvents();
    QString image;
    if (imageSelected()) {
        // A cancelled dialog, or no askImagePath at all, gives an empty path and ends the run
        // without a message.
        image = askImagePath ? askImagePath() : QString();
        if (image.isEmpty()) return false;
    } else if (!Burner.mediaReady(devices_[static_cast<size_t>(cbDrives->currentIndex())].path)) {
        // Only a reminder: the burn is tried after it whatever the drive holds, and a failure is
        // then reported through ShowBurnError.
        QzMessageBox(mbOK, QStringLiteral("Cho đĩa vào ổ ") + cbDrives->currentText(), mtWarning, {mbOK},
                     QStringLiteral("Chú ý"));
    }
    AddLog(QStringLiteral("Đang thực hiện ghi ra đĩa CD/DVD..."), QString());
    // Started after the backup and the dialogs, so the time shown covers the burning alone.
    BurnStart.start();
    const QStringList files{archivePath()};
    // A non-empty image path exists only when the image entry was selected, so it decides between
    // image and drive, and devices_ is not indexed for the image entry.
    const bool ok = image.isEmpty()
                        ? Burner.burn(devices_[static_cast<size_t>(cbDrives->currentIndex())].path, files)
                        : Burner.burnImage(image, files);
    if (!ok) {
        ShowBurnError();
        return false;
    }
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, QStringLiteral("Chú ý"));
    return true;
}

/*
 * Builds the data package for a quarter or a year and delivers it with a full backup, to a folder
 * or to a disc or image. DoSaoLuu checks the settings, fills a private copy of the shipped
 * database through datapkg::Exporter, zips it, runs FullBackup and hands both archives to
 * deliverToFolder or to the burner. All working files live in run_, and CnnExp has its database
 * there, so it must be closed before the folder goes. In a folder the two archives count as a
 * pair: a marker file lets an interrupted delivery be recognized and removed.
 */
#include "admin/ChepDLForm.h"

#include <signal.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>

#include "admin/AdminHooks.h"
#include "admin/AdminLog.h"
#include "admin/BackupCDForm.h"
#include "admin/BackupPath.h"
#include "admin/FullBackup.h"
#include "controls/Qzutility.h"
#include "data/Leftovers.h"
#include "data/VukDMDFORM.h"
#include "platform/archive/Zip.h"
#include "platform/ui/FileFolders.h"

namespace {

const QString kImageEntry = QStringLiteral("Tệp ảnh đĩa ISO");
// The name DoSaoLuu looks for after FullBackup has run; pairName spells it out again in its
// pattern, so the two must change together.
const QString kBackup = QStringLiteral("VUKBK.ZIP");
const QString kCaption = QStringLiteral("Chú ý");
const QString kFailed = QStringLiteral("Có lỗi trong việc sao lưu dữ liệu");

void showError(const QString& text)
{
    QzMessageBox(mbOK, text, mtError, {mbOK}, kCaption);
}

// Copies source into an open file, failing on any short write (a full disk); *err is then the
// system's reason (0 when it gave none).
bool copyInto(const QString& source, QFile& out, int* err)
{
    *err = 0;
    QFile in(source);
    // No system reason is set here, so the message will not blame a full disk for an unreadable
    // source.
    if (!in.open(QIODevice::ReadOnly)) return false;
    QByteArray buf;
    // An empty block means either the end of the file or a read error; the check of in.error() at
    // the end tells them apart.
    while (!(buf = in.read(1 << 20)).isEmpty()) {
        // Cleared before each write so that a number left by an earlier call is not taken for the
        // cause.
        errno = 0;
        if (out.write(buf) != buf.size()) {
            *err = errno;
            return false;
        }
    }
    errno = 0;
    // QFile buffers its writes, so a full disk may show up only when the buffer is flushed.
    if (!out.flush()) {
        *err = errno;
        return false;
    }
    return in.error() == QFile::NoError;
}

QString notWritten(const QString& file, int err)
{
    QString text = QStringLiteral("Không ghi được file ") + file;
    // No free space, an exhausted quota and the file size limit get the disk-space explanation;
    // other numbers give the plain message.
    if (err == ENOSPC || err == EDQUOT || err == EFBIG)
        text += QStringLiteral(": ổ đĩa không còn đủ chỗ trống");
    return text;
}

// "850 KB/s": what a copy of `bytes` in `ms` milliseconds made.
QString speedText(qint64 bytes, qint64 ms)
{
    // For 1740800 bytes in 2000 ms: 1740800 * 1000 / 1024 = 1700000, and divided by 2000 that is
    // 850. A copy faster than a millisecond counts as one, which avoids dividing by zero.
    return QStringLiteral("%1 KB/s").arg(bytes * 1000 / 1024 / std::max<qint64>(ms, 1));
}

// The file reads back whole: the size of its source and every entry's CRC.
bool readsBack(const QString& path, const QString& source)
{
    // The cheap comparison comes first and finds a cut-off file without reading its entries.
    if (QFileInfo(path).size() != QFileInfo(source).size()) return false;
    try {
        archive::Zip::verify(path);
        return true;
    } catch (const archive::Error&) {
        return false;
    }
}

// The pair is moved into the folder one file at a time. This file beside them, written before the
// first move and removed after the last, names each file's partial and target, so the next run into
// the folder tells a pair a kill left half-moved (one partial moved, another not) from a whole one.
const QString kDelivering = QStringLiteral(".VUKBK.ZIP.delivering");

bool pairName(const QString& name)
{
    // Accepts a bare file name, with no slash or backslash in it: "K_01.ZIP" passes and
    // "K_a/b.ZIP" does not. removeHalfDelivered deletes what passes, so the pattern must keep to
    // names this form delivers.
    static const QRegularExpression pair(QStringLiteral("^(K_[^/\\\\]+\\.ZIP|VUKBK\\.ZIP)$"));
    return pair.match(name).hasMatch();
}

// Removes the pair a run that ended between its moves left in folder; the text for the log, empty
// when there was none.
QString removeHalfDelivered(const QString& folder)
{
    const QDir dir(folder);
    QFile marker(dir.filePath(kDelivering));
    // No marker means that no delivery was interrupted between its moves.
    if (!marker.open(QIODevice::ReadOnly)) return {};
    // The first line is the process number of the run that wrote the marker; each following line
    // holds a partial's name, a tab and its target's name.
    const QStringList lines = QString::fromUtf8(marker.readAll()).split(u'\n', Qt::SkipEmptyParts);
    marker.close();
    const auto pid = static_cast<pid_t>(lines.value(0).toLongLong());
    // Signal 0 sends nothing and only tests whether the process exists; EPERM means it exists but
    // belongs to another user. This process's own number is let through, because deliverToFolder
    // calls this function to tidy up after its own failed move.
    if (pid > 0 && pid != static_cast<pid_t>(QCoreApplication::applicationPid()) &&
        (::kill(pid, 0) == 0 || errno == EPERM))
        return {};  // that run is still delivering
    QStringList targets;
    int moved = 0;
    for (const QString& line : lines.mid(1)) {
        const QString partial = line.section(u'\t', 0, 0), target = line.section(u'\t', 1);
        if (!pairName(target) || partial.contains(u'/')) continue;
        targets << target;
        // A move takes the partial's name away, so a missing partial stands for a file already in
        // place.
        if (!QFileInfo::exists(dir.filePath(partial))) ++moved;
    }
    QString text;
    // With two targets, one move makes 1 > 0 and 1 < 2, and both targets are deleted because they
    // come from different runs. With none moved the old pair is intact, with both moved the new
    // one is, and only the marker goes.
    if (moved > 0 && moved < targets.size()) {
        for (const QString& t : targets) QFile::remove(dir.filePath(t));
        text = QStringLiteral("Lần chép trước vào thư mục ") + folder +
               QStringLiteral(" bị ngắt giữa chừng: ") + targets.join(QStringLiteral(" và ")) +
               QStringLiteral(" không phải của cùng một lần chép nên đã được xóa");
    }
    QFile::remove(marker.fileName());
    return text;
}

}  // namespace

TChepDLForm::TChepDLForm(TVukDMDFORM& dm, QWidget* parent) : TBaseForm(parent), dm_(dm)
{
    setWindowTitle(QStringLiteral("Chép dữ liệu chuyển cấp trên"));
    auto* periodBox = new QGroupBox(QStringLiteral("Thời gian"), clientArea());
    rbQui = new QRadioButton(QStringLiteral("Quí"), periodBox);
    rbNam = new QRadioButton(QStringLiteral("Năm"), periodBox);
    rbQui->setChecked(true);
    spnQui = new QSpinBox(periodBox);
    spnQui->setObjectName(QStringLiteral("spnQui"));
    spnQui->setRange(1, 4);
    spnQui->setValue(1);
    auto* pl = new QHBoxLayout(periodBox);
    pl->addWidget(rbQui);
    pl->addWidget(spnQui);
    pl->addWidget(rbNam);
    pl->addStretch(1);
    // A whole year needs no quarter, and period() ignores the number while the year is chosen.
    connect(rbNam, &QRadioButton::toggled, spnQui, [this](bool year) { spnQui->setEnabled(!year); });

    lbPath = new QLabel(QStringLiteral("Đường dẫn"), clientArea());
    txtPath = new QLineEdit(QDir::homePath(), clientArea());
    txtPath->setObjectName(QStringLiteral("txtPath"));
    lbDrives = new QLabel(QStringLiteral("Ổ đĩa"), clientArea());
    cbDrives = new QComboBox(clientArea());
    cbDrives->setObjectName(QStringLiteral("cbDrives"));
    lblFile = new QLabel(clientArea());
    lblSpeed = new QLabel(clientArea());
    lblTime = new QLabel(QStringLiteral("00:00:00"), clientArea());
    auto* grid = new QGridLayout;
    grid->addWidget(lbPath, 0, 0);
    grid->addWidget(txtPath, 0, 1, 1, 3);
    grid->addWidget(lbDrives, 1, 0);
    grid->addWidget(cbDrives, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Đang ghi file:"), clientArea()), 2, 0);
    grid->addWidget(lblFile, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tốc độ:"), clientArea()), 3, 0);
    grid->addWidget(lblSpeed, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tổng thời gian:"), clientArea()), 3, 2);
    grid->addWidget(lblTime, 3, 3);
    mLog = new QPlainTextEdit(clientArea());
    mLog->setReadOnly(true);
    mLog->setMinimumSize(560, 220);
    pbProgress = new QProgressBar(clientArea());
    pbProgress->setRange(0, 100);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(periodBox);
    layout->addLayout(grid);
    layout->addWidget(mLog, 1);
    layout->addWidget(pbProgress);

    // The proposed name is worked out when the dialog opens, so it follows the period chosen at
    // that moment.
    askImagePath = [this] {
        return ui::askSaveFile(this, QStringLiteral("disc-image"), kImageEntry,
                               QFileInfo(datapkg::copyName(period())).baseName() + QStringLiteral(".iso"),
                               QStringLiteral("ISO (*.iso)"));
    };
    // Lets the window repaint and react whenever the burner calls it during a long write.
    Burner.pump = [] { QCoreApplication::processEvents(); };
    connect(btChapNhan, &QPushButton::clicked, this, &TChepDLForm::btChapNhanClick);
    connect(&Burner, &disc::Burner::progress, this, &TChepDLForm::onProgress);
    TBackupCDForm::showBurnerEvents(
        Burner, this, lblFile, Verifying, QStringLiteral("Không có lỗi"),
        [this](const QString& title, const QString& text) { AddLog(title, text); });

    // FormCreate: the burner's absence matters to a disc run only; the opener asks activated().
    activated_ = Burner.activate();
    // Without the burner the box still gets its image entry, so its index stays valid; DoSaoLuu
    // refuses a disc run by testing activated_.
    if (activated_)
        LoadDevices();
    else
        fillDevices({});
    // Comes last because it shows and hides widgets that must exist by then.
    setBRType(1);
}

TChepDLForm::~TChepDLForm() = default;

// Use this rather than assigning BRType: it also shows the row that belongs to the mode, the path
// for 1 and the drives for 2.
void TChepDLForm::setBRType(qint16 type)
{
    BRType = type;
    lbPath->setVisible(type == 1);
    txtPath->setVisible(type == 1);
    lbDrives->setVisible(type == 2);
    cbDrives->setVisible(type == 2);
}

void TChepDLForm::closeEvent(QCloseEvent* e)
{
    // The package database lies in the run's folder, so the connection is closed before the folder
    // is deleted.
    CnnExp.close();
    run_.reset();
    TBaseForm::closeEvent(e);
}

void TChepDLForm::ShowBurnError()
{
    showError(Burner.lastError());
}

void TChepDLForm::LoadDevices()
{
    const std::vector<disc::Device> list = Burner.devices();
    fillDevices(list);
}

void TChepDLForm::fillDevices(const std::vector<disc::Device>& devices)
{
    // Kept in step with the box, whose index is used directly in devices_.
    devices_ = devices;
    cbDrives->clear();
    for (const disc::Device& d : devices_) cbDrives->addItem(d.entry());
    cbDrives->addItem(kImageEntry);
    SelectBurnDevice();
}

void TChepDLForm::SelectBurnDevice()
{
    // No drive gives 0, the image entry; one drive gives 0, that drive; three give 2, the last
    // drive, with the image entry at 3.
    cbDrives->setCurrentIndex(devices_.size() < 2 ? 0 : static_cast<int>(devices_.size()) - 1);
}

bool TChepDLForm::imageSelected() const
{
    // The image entry follows the last drive, so its index equals the number of drives.
    return cbDrives->currentIndex() >= static_cast<int>(devices_.size());
}

QString TChepDLForm::driveName() const
{
    if (imageSelected()) return QStringLiteral("ISO");
    return devices_[static_cast<size_t>(cbDrives->currentIndex())].name;
}

void TChepDLForm::onProgress(double percent)
{
    pbProgress->setValue(static_cast<int>(percent));
    lblSpeed->setText(Burner.speedText().isEmpty() ? QStringLiteral("max.") : Burner.speedText());
    // Counts from the start of the burning, not from the start of the run.
    lblTime->setText(TBackupCDForm::elapsedText(BurnStart.isValid() ? BurnStart.elapsed() / 1000 : 0));
    setWindowTitle(TBackupCDForm::captionText(percent, Verifying, driveName(), Burner.volumeLabel));
}

void TChepDLForm::AddLog(const QString& title, const QString& text)
{
    // Until the burning starts, each log line refreshes the time since the run began; once
    // BurnStart is valid, onProgress owns the label.
    if (runClock_.isValid() && !BurnStart.isValid())
        lblTime->setText(TBackupCDForm::elapsedText(runClock_.elapsed() / 1000));
    mLog->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                          QStringLiteral(" [") + title + QStringLiteral("] ") + text);
}

QString TChepDLForm::logText() const
{
    return mLog->toPlainText();
}

QString TChepDLForm::runFolder() const
{
    // Empty when no run is under way, since both success and failure drop the folder.
    return run_ ? run_->path() : QString();
}

datapkg::Period TChepDLForm::period() const
{
    // Quarter 0 stands for the whole year; the year itself is the data module's M_Nam.
    return {dm_.M_Nam, rbNam->isChecked() ? 0 : spnQui->value()};
}

void TChepDLForm::btChapNhanClick()
{
    DoSaoLuu();
}

// For causes that are not yet in the log: it writes the line, then lets fail clean up and show the
// message.
bool TChepDLForm::failWith(const QString& cause)
{
    AddLog(QStringLiteral("Lỗi"), cause);
    return fail(kFailed + u'\r' + cause);
}

// Ends a run that already has files: the connection is closed first, then the folder holding its
// database is deleted, and only then does the message wait for the user. It returns false so that
// callers can return its result directly.
bool TChepDLForm::fail(const QString& message)
{
    CnnExp.close();
    run_.reset();
    showError(message);
    return false;
}

// Settings, template and destination are checked first, so a mistake there costs no export. From
// the creation of run_ on, errors leave through fail or failWith, which delete the folder; a
// failed burn deletes it itself. The result is true only when both archives have been delivered or
// burned.
bool TChepDLForm::DoSaoLuu()
{
    CnnExp.close();
    run_.reset();
    runClock_.start();
    // Makes AddLog show the time of this run again after an earlier one that burned a disc.
    BurnStart.invalidate();
    lblSpeed->clear();
    const datapkg::Period p = period();

    const QString unit = dm_.GetSysvarString(QStringLiteral("MSDVSDNS2")).trimmed();
    // Wrong characters are reported by name first; a code still not valid after that is reported
    // as not declared. The code becomes part of the archive's file name.
    if (const QStringList faults = datapkg::unitCodeFaults(unit); !faults.isEmpty()) {
        showError(QStringLiteral("Mã đơn vị \"") + unit +
                  QStringLiteral("\" có ký tự không dùng được trong tên file: ") +
                  faults.join(QStringLiteral(", ")) + u'\r' + QStringLiteral("bạn vào chức năng ") + u'"' +
                  QStringLiteral("Hệ thống\\Các tham số hệ thống") + u'"' +
                  QStringLiteral(" để sửa mã đơn vị"));
        return false;
    }
    if (!datapkg::validUnitCode(unit)) {
        showError(QStringLiteral("Chưa khai báo mã đơn vị") + u'\r' + QStringLiteral("bạn vào chức năng ") +
                  u'"' + QStringLiteral("Hệ thống\\Các tham số hệ thống") + u'"' +
                  QStringLiteral(" để khai báo mã đơn vị"));
        return false;
    }
    const QString shipped = dm_.appPath + QStringLiteral("DATA/EXP.FDB");
    if (!QFileInfo(shipped).isFile()) {
        showError(QStringLiteral("Không thấy file:") + shipped);
        return false;
    }
    const QString folder = txtPath->text().trimmed();
    // The folder is also created here if it is missing; a disc run does not look at the path box.
    if (BRType == 1 && !prepareWritableFolder(folder)) {
        showError(QStringLiteral("Đường dẫn không hợp lệ"));
        txtPath->setFocus();
        return false;
    }
    QString image;
    if (BRType == 2) {
        if (!activated_) {
            ShowBurnError();
            return false;
        }
        if (imageSelected()) {
            // Asked before the long work starts, so cancelling ends the run with nothing to clean
            // up.
            image = askImagePath ? askImagePath() : QString();
            if (image.isEmpty()) return false;
        }
    }

    // The run's own folder: two runs (or two users on one machine) never share a file.
    const QString tempRoot = dm_.M_Tmp.isEmpty() ? QDir::tempPath() + u'/' : AddBackslash(dm_.M_Tmp);
    run_ = std::make_unique<QTemporaryDir>(tempRoot + runName(QStringLiteral("vukpkg-")) +
                                           QStringLiteral("XXXXXX"));
    if (!run_->isValid()) return failWith(QStringLiteral("Không tạo được thư mục tạm trong ") + tempRoot);
    const QString copy = run_->filePath(datapkg::copyName(p));
    if (!QFile::copy(shipped, copy)) return failWith(QStringLiteral("Không ghi được file ") + copy);
    // A copy takes over the permissions of its source, and a read-only template would leave a
    // database that cannot be written.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    // The package copy is this process's own file: always the embedded engine, in server mode too.
    CnnExp.setHost(QString());
    CnnExp.setUser(QStringLiteral("SYSDBA"));
    CnnExp.setDatabase(copy);
    QStringList failed;
    try {
        CnnExp.open();
        datapkg::Inputs in;
        in.loaiDv = dm_.M_LOAI_DV;
        in.nhomHdsn = dm_.GetSysvarString(QStringLiteral("NHOM_HDSN"));
        // The steps' errors are logged here, not shown one by one.
        auto hook = [this](const fb::Error& e) { dm_.CnnError(e); };
        // Removed for the length of the export; both ways out, the normal one and the catch below,
        // install a handler that reports through CnnError again.
        dm_.Cnn.setOnError({});
        try {
            failed = datapkg::Exporter(
                         dm_.Cnn, CnnExp, p, in, [this](const QString& t, const QString& x) { AddLog(t, x); },
                         [] { QCoreApplication::processEvents(); })
                         .run();
        } catch (...) {
            dm_.Cnn.setOnError(hook);
            throw;
        }
        dm_.Cnn.setOnError(hook);
        // The file must be closed before it is packed into the archive below.
        CnnExp.close();
    } catch (const fb::Error& e) {
        return failWith(connectionErrorText(e));
    }
    // Steps that failed without an exception come back as a list and are shown together, one per
    // line; the package is then not delivered.
    if (!failed.isEmpty()) return fail(kFailed + u'\r' + failed.join(u'\r'));

    AddLog(QStringLiteral("Đang thực hiện sao lưu dữ liệu..."), QString());
    const QString archive = run_->filePath(datapkg::archiveName(unit, p));
    try {
        archive::Zip::write(archive, {{datapkg::copyName(p), copy}});
    } catch (const archive::Error& e) {
        return failWith(e.message());
    }
    AddLog(QStringLiteral("Đang thực hiện sao lưu dữ liệu..."), QString());
    {
        // The backup's own lines (the engine's, one per table and constraint) are read only when it
        // failed: this window says what the run does.
        AdminLog steps;
        FullBackupTarget target = fullBackupTarget(dm_);
        // Repaints during the backup but leaves clicks and keys waiting, so the run cannot be
        // started again or closed from inside it.
        target.pump = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        FullBackup job(target, steps);
        // Both are required, a successful result and the archive under the expected name, because
        // the delivery below takes that file.
        if (!job.backup(AddBackslash(run_->path())) || !QFileInfo(run_->filePath(kBackup)).isFile()) {
            for (const QString& line : steps.lines()) AddLog(QStringLiteral("Sao lưu"), line);
            // Without a reason from the job the general message stands alone; otherwise the reason
            // is logged and shown.
            return job.errorText().isEmpty() ? fail(kFailed) : failWith(job.errorText());
        }
    }
    const QStringList files{archive, run_->filePath(kBackup)};

    if (BRType == 1) {
        AddLog(QStringLiteral("Đang thực hiện copy file..."), QString());
        if (beforeDelivery) beforeDelivery();
        QElapsedTimer copying;
        copying.start();
        const QString undelivered = deliverToFolder(folder, files);
        if (afterDelivery) afterDelivery();
        // The text is empty when both files arrived; otherwise it is the reason, and failWith
        // drops the run's folder.
        if (!undelivered.isEmpty()) return failWith(undelivered);
        qint64 bytes = 0;
        // Measured on the sources, which must still exist, so the folder is dropped only
        // afterwards.
        for (const QString& f : files) bytes += QFileInfo(f).size();
        lblSpeed->setText(speedText(bytes, copying.elapsed()));
        AddLog(QStringLiteral("Đã thực hiện xong!"), QString());
        run_.reset();
        return true;
    }

    // The image test comes first, so devices_ is not indexed with the image entry. A missing disc
    // brings only a reminder, and the burn is tried after it.
    if (image.isEmpty() && !Burner.mediaReady(devices_[static_cast<size_t>(cbDrives->currentIndex())].path))
        QzMessageBox(mbOK, QStringLiteral("Cho đĩa vào ổ") + cbDrives->currentText(), mtWarning, {mbOK},
                     kCaption);
    AddLog(QStringLiteral("Đang thực hiện sao lưu ra CD/DVD..."), QString());
    QCoreApplication::processEvents();
    BurnStart.start();
    const bool ok = image.isEmpty()
                        ? Burner.burn(devices_[static_cast<size_t>(cbDrives->currentIndex())].path, files)
                        : Burner.burnImage(image, files);
    // Written and read back (or refused): the run's files are done with.
    run_.reset();
    if (!ok) {
        ShowBurnError();
        showError(kFailed);
        return false;
    }
    QzMessageBox(mbOK, QStringLiteral("Đã thực hiện xong"), mtInformation, {mbOK}, kCaption);
    return true;
}

// Returns an empty text on success and the reason otherwise. It works in three stages: write and
// check every partial, record the pair in the marker, then rename the partials over their targets.
// Until the first rename nothing already delivered under those names is touched.
QString TChepDLForm::deliverToFolder(const QString& folder, const QStringList& files)
{
    // Every file is written beside its target under a temporary name and read back; only when all
    // of them are whole do they replace the older ones, so a full disk leaves the older package.
    if (const QString half = removeHalfDelivered(folder); !half.isEmpty()) AddLog(kCaption, half);
    for (const QString& f : files)
        archive::removeEndedPartials(QDir(folder).filePath(QFileInfo(f).fileName()));
    // Owns the partials: a return before the moves destroys these objects, and QTemporaryFile then
    // deletes its file.
    std::vector<std::unique_ptr<QTemporaryFile>> parts;
    for (const QString& f : files) {
        const QString target = QDir(folder).filePath(QFileInfo(f).fileName());
        // The partial lies in the target's own folder, which keeps the later rename within one
        // file system.
        auto part = std::make_unique<QTemporaryFile>(archive::partialTemplate(target));
        int err = 0;
        if (!part->open()) return notWritten(target, errno);
        if (!copyInto(f, *part, &err)) return notWritten(target, err);
        // Closed so that the check reads the finished file by its name; the name stays known after
        // closing.
        part->close();
        if (!readsBack(part->fileName(), f)) return QStringLiteral("File ghi ra bị lỗi: ") + target;
        parts.push_back(std::move(part));
    }
    // QSaveFile puts the marker in place only at commit, so a half-written list never appears
    // under its name.
    QSaveFile marker(QDir(folder).filePath(kDelivering));
    QByteArray names = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    // The order of parts is that of files, so the same index pairs each partial with its target.
    for (size_t i = 0; i < parts.size(); ++i)
        names += (QFileInfo(parts[i]->fileName()).fileName() + u'\t' +
                  QFileInfo(files[static_cast<int>(i)]).fileName() + u'\n')
                     .toUtf8();
    errno = 0;
    if (!marker.open(QIODevice::WriteOnly) || marker.write(names) != names.size() || !marker.commit())
        return notWritten(marker.fileName(), errno);
    // A move that fails after another succeeded leaves no mismatched pair either.
    const auto stopped = [&](const QString& why) {
        // The marker still carries this process's number, which removeHalfDelivered accepts. With
        // one of two files moved it deletes both targets; if the first move itself failed, the
        // older pair stays.
        if (const QString half = removeHalfDelivered(folder); !half.isEmpty()) AddLog(kCaption, half);
        return why;
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        const QString target = QDir(folder).filePath(QFileInfo(files[static_cast<int>(i)]).fileName());
        // rename(2) replaces the older file in one step
        if (std::rename(QFile::encodeName(parts[i]->fileName()).constData(),
                        QFile::encodeName(target).constData()) != 0)
            return stopped(notWritten(target, errno));
        // After the rename the partial's name no longer exists, so the object has nothing left to
        // delete.
        parts[i]->setAutoRemove(false);
        if (moved) moved(target);
        // Reads the file once more under its final name, since that is the one the user will take
        // away.
        if (!readsBack(target, files[static_cast<int>(i)]))
            return stopped(QStringLiteral("File ghi ra bị lỗi: ") + target);
    }
    // Removed last: as long as any move is outstanding, the marker is what lets the next run
    // recognize a broken pair.
    QFile::remove(marker.fileName());
    return {};
}

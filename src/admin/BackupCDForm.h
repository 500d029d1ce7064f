#pragma once
// "Sao lưu dữ liệu ra đĩa CD/DVD": a full backup "VUKBK.ZIP" made in a private temporary folder
// (gone when the window goes) and written onto a disc in the chosen drive, or into an ISO image
// file ("Tệp ảnh đĩa ISO", last in the drive list). Every stage is logged with its time.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "forms/base/BaseForm.h"
#include "platform/disc/Burner.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTemporaryDir;
class TVukDMDFORM;

class TBackupCDForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TBackupCDForm(TVukDMDFORM& dm, QWidget* parent = nullptr);
    ~TBackupCDForm() override;

    qint16 BRType = 1;
    bool Verifying = false;
    QElapsedTimer BurnStart;

    QComboBox* cbDrives;
    QPlainTextEdit* mLog;
    QLabel* lblFile;
    QLabel* lblSpeed;
    QLabel* lblTime;
    QProgressBar* pbProgress;
    disc::Burner Burner;

    // Asks where the image goes (a save dialog; tests answer it).
    std::function<QString()> askImagePath;

    // False when the burning program is missing: the error was shown and the window is not opened.
    bool activated() const { return activated_; }
    void LoadDevices();
    // Fills the list with the drives and the image entry, and selects one.
    void fillDevices(const std::vector<disc::Device>& devices);
    void SelectBurnDevice();
    bool imageSelected() const;
    void btChapNhanClick();
    // True when the archive was written and checked.
    bool DoSaoLuu();
    void AddLog(const QString& title, const QString& text);
    QString logText() const;
    // The archive of the last backup (in the window's temporary folder).
    QString archivePath() const;

    // "01:02:03" for 3723 seconds.
    static QString elapsedText(qint64 seconds);
    // "12.3% Đang ghi sr0: [VUKBK]".
    static QString captionText(double percent, bool verifying, const QString& drive, const QString& label);
    // The burner's events as a disc window shows them: the file being written in `file`, the rest in the
    // log (`noErrors` after a clean burn); `verifying` is true while the disc is read back.
    static void showBurnerEvents(disc::Burner& burner, QObject* window, QLabel* file, bool& verifying,
                                 const QString& noErrors,
                                 const std::function<void(const QString&, const QString&)>& log);

private:
    void ShowBurnError();
    void onProgress(double percent);
    QString driveName() const;

    TVukDMDFORM& dm_;
    std::vector<disc::Device> devices_;
    std::unique_ptr<QTemporaryDir> tmp_;
    bool activated_ = false;
};

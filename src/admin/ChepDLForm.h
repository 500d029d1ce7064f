#pragma once
// "Chép dữ liệu chuyển cấp trên": the package for the superior unit of a quarter or of the year,
// "K_" + unit code + "_" + year + period + ".ZIP" holding the filled copy of the export database,
// with a full backup "VUKBK.ZIP" beside it, copied into a folder (BRType 1) or written onto a disc
// or an ISO image (BRType 2). Everything is made in a private folder of the run, removed when the
// run ends and when the window goes; an incomplete package never leaves it. The window's log tells
// the run's steps; the backup's own lines join it only when the backup failed.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "admin/DataPackage.h"
#include "forms/base/BaseForm.h"
#include "platform/disc/Burner.h"
#include "platform/fb/Connection.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSpinBox;
class QTemporaryDir;
class TVukDMDFORM;

class TChepDLForm : public TBaseForm {
    Q_OBJECT
public:
    explicit TChepDLForm(TVukDMDFORM& dm, QWidget* parent = nullptr);
    ~TChepDLForm() override;

    // 1: into a folder, 2: onto a disc; hides the boxes of the other target.
    void setBRType(qint16 type);
    qint16 BRType = 1;
    bool Verifying = false;
    QElapsedTimer BurnStart;

    QRadioButton* rbQui;
    QRadioButton* rbNam;
    QSpinBox* spnQui;
    QLabel* lbPath;
    QLineEdit* txtPath;
    QLabel* lbDrives;
    QComboBox* cbDrives;
    QPlainTextEdit* mLog;
    QLabel* lblFile;
    QLabel* lblSpeed;
    QLabel* lblTime;
    QProgressBar* pbProgress;
    disc::Burner Burner;
    fb::Connection CnnExp;

    // Asks where the disc image goes (a save dialog; tests answer it).
    std::function<QString()> askImagePath;
    // Called around the copy into the folder (tests fill the disk there).
    std::function<void()> beforeDelivery, afterDelivery;
    // Called after each file is moved into the folder (tests kill the run there).
    std::function<void(const QString& target)> moved;

    // Whether the burning program could be started (a disc run needs it).
    bool activated() const { return activated_; }
    void ShowBurnError();
    void LoadDevices();
    void fillDevices(const std::vector<disc::Device>& devices);
    void SelectBurnDevice();
    bool imageSelected() const;

    void btChapNhanClick();
    // True when the package and the backup were delivered and read back.
    bool DoSaoLuu();
    void AddLog(const QString& title, const QString& text);
    QString logText() const;
    // The run's private folder while a run is going on (empty between runs).
    QString runFolder() const;
    datapkg::Period period() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool fail(const QString& message);
    // The cause logged and shown under "Có lỗi trong việc sao lưu dữ liệu"; false.
    bool failWith(const QString& cause);
    // Empty once every file is there and read back, else why not.
    QString deliverToFolder(const QString& folder, const QStringList& files);
    void onProgress(double percent);
    QString driveName() const;

    TVukDMDFORM& dm_;
    std::vector<disc::Device> devices_;
    std::unique_ptr<QTemporaryDir> run_;
    QElapsedTimer runClock_;  // "Tổng thời gian" of a run into a folder
    bool activated_ = false;
};

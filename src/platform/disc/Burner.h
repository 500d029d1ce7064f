#pragma once
// disc::Burner: writes files onto a CD/DVD, or into an ISO image file, by running xorriso (as a
// program with its arguments, never through a shell). Every write starts a new session holding
// only the given files at the root (Joliet names, ISO level 3 so that a file may pass 4 GiB,
// MD5 sums recorded), and the result is read back and compared with the sources before a disc is
// ejected. The stages arrive as signals, in the order burnFile, progress ..., burnDone, then
// verifyStarted, verifyFile, verifyError ..., verifyDone, and last jobDone.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace disc {

struct Device {
    QString path;  // "/dev/sr0"
    QString name;  // "sr0": what the window shows where a drive letter would be
    QString vendor, model;
    QString entry() const;  // "sr0: vendor model"
};

class Burner : public QObject {
    Q_OBJECT
public:
    explicit Burner(QObject* parent = nullptr);

    // The program run (tests point it elsewhere); found on PATH when not absolute.
    QString program = QStringLiteral("xorriso");
    QString volumeLabel = QStringLiteral("VUKBK");

    // Whether the program can be run; else lastError says why.
    bool activate();
    // The drives xorriso sees (empty when there are none, or on failure: see lastError).
    std::vector<Device> devices();
    // Whether the drive holds a disc that can take a new session.
    bool mediaReady(const QString& device);
    // Writes files to a drive and ejects the disc after the check; true when written and checked.
    bool burn(const QString& device, const QStringList& files);
    // The same into an image file: written beside it under a temporary name, renamed once checked.
    bool burnImage(const QString& imagePath, const QStringList& files);
    // Reads every file back from target (a device, or "stdio:" + image) and compares it with its
    // source; returns the number of errors.
    int verify(const QString& target, const QStringList& files);

    int lastErrorNumber() const { return errorNumber_; }
    const QString& lastError() const { return error_; }
    // The speed xorriso reported last ("4.0xD"), empty for none.
    const QString& speedText() const { return speed_; }

    // Pieces of xorriso's output, public for tests.
    static std::vector<Device> parseDevices(const QString& output);
    static bool parseMediaReady(const QString& output);
    // "xorriso : UPDATE : Writing:  1984s  13.4%  fifo 7%  buf 50%  4.0xD" -> 13.4 (and speed).
    static std::optional<double> parseProgress(const QString& line, QString* speed = nullptr);

    // Called while a program runs, to keep the window painting.
    std::function<void()> pump;

signals:
    void progress(double percent);
    void burnFile(const QString& name);
    void burnDone(const QString& error);
    void verifyStarted();
    void verifyFile(const QString& name);
    void verifyError(const QString& name, const QString& error);
    void verifyDone(int errors);
    void jobDone();

private:
    // Runs the program; returns its exit code (-1 when it did not start) and its merged output.
    int run(const QStringList& args, QString* output, bool watchProgress = false);
    bool write(const QString& target, const QStringList& files);
    void setError(int number, const QString& text);

    int errorNumber_ = 0;
    QString error_;
    QString speed_;
};

}  // namespace disc

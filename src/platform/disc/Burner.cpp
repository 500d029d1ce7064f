/*
 * Drives the external program xorriso to write files to a disc or image, then reads them back to
 * compare. Each step is one blocking run() of the program on the calling thread, which collects
 * its output for the static parsers and calls pump so that a window stays alive. burn() and
 * burnImage() chain write() and verify(), skip the check when writing fails, and end with jobDone
 * either way. The last error and speed are members shared by these steps, and write() clears them
 * at the start of a job.
 */
#include "platform/disc/Burner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace disc {

namespace {

// Blank lines do not count towards n, and the result is one line fit for an error message.
QString lastLines(const QString& output, int n = 3)
{
    QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
    while (lines.size() > n) lines.removeFirst();
    return lines.join(u' ').simplified();
}

// Byte-for-byte comparison of two files.
bool sameContent(const QString& a, const QString& b, QString* why)
{
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("không đọc được");
        return false;
    }
    // Equal sizes let the loop below watch the end of fa alone.
    if (fa.size() != fb.size()) {
        *why = QStringLiteral("kích thước khác bản gốc");
        return false;
    }
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20)) {
            *why = QStringLiteral("nội dung khác bản gốc");
            return false;
        }
    }
    return true;
}

}  // namespace

QString Device::entry() const
{
    return (name + QStringLiteral(": ") + vendor + u' ' + model).trimmed();
}

Burner::Burner(QObject* parent) : QObject(parent) {}

void Burner::setError(int number, const QString& text)
{
    errorNumber_ = number;
    error_ = text;
}

bool Burner::activate()
{
    setError(0, {});
    // An absolute path is tested as it stands; another name is searched for on PATH.
    if (QFileInfo(program).isAbsolute() ? QFileInfo(program).isExecutable()
                                        : !QStandardPaths::findExecutable(program).isEmpty())
        return true;
    setError(1, QStringLiteral("Không tìm thấy chương trình ghi đĩa ") + program);
    return false;
}

int Burner::run(const QStringList& args, QString* output, bool watchProgress)
{
    QProcess p;
    // Error output joins the normal output, so the parsers and lastLines() see both in one text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(30000)) {
        setError(1, QStringLiteral("Không chạy được ") + program + QStringLiteral(": ") + p.errorString());
        return -1;
    }
    QByteArray pending;
    QString all;
    const auto take = [&](bool flush) {
        pending += p.readAll();
        for (;;) {
            int cut = pending.indexOf('\n');
            // Bytes are cut at line ends before decoding, so a line or UTF-8 character split
            // between two reads waits in pending. With flush, a last line without a newline is
            // taken too.
            if (cut < 0 && flush && !pending.isEmpty()) cut = pending.size();
            if (cut < 0) break;
            const QString line = QString::fromUtf8(pending.left(cut)).trimmed();
            pending.remove(0, cut + 1);
            all += line + u'\n';
            if (watchProgress)
                if (const auto pct = parseProgress(line, &speed_)) emit progress(*pct);
        }
    };
    while (p.state() != QProcess::NotRunning) {
        // Returns early when output arrives, else after 200 ms, so pump keeps being called while
        // the program is silent.
        p.waitForReadyRead(200);
        take(false);
        if (pump) pump();
    }
    // Picks up what arrived between the last read and the exit.
    take(true);
    if (output) *output = all;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::vector<Device> Burner::parseDevices(const QString& output)
{
    // 0  -dev '/dev/sr0' rwrw-- :  'HL-DT-ST' 'DVDRAM GH24NSD1'
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*\d+\s+-dev\s+'([^']+)'\s+\S+\s*:\s*'([^']*)'\s+'([^']*)')"));
    std::vector<Device> out;
    for (const QString& line : output.split(u'\n')) {
        const auto m = re.match(line);
        if (!m.hasMatch()) continue;
        Device d;
        d.path = m.captured(1);
        d.name = QFileInfo(d.path).fileName();
        d.vendor = m.captured(2).trimmed();
        d.model = m.captured(3).trimmed();
        out.push_back(d);
    }
    return out;
}

bool Burner::parseMediaReady(const QString& output)
{
    static const QRegularExpression re(QStringLiteral(R"(^Media status\s*:\s*(.*)$)"),
                                       QRegularExpression::MultilineOption);
    const auto m = re.match(output);
    if (!m.hasMatch()) return false;
    const QString status = m.captured(1);
    // A disc that is neither blank nor appendable is not ready, nor is a drive whose output has no
    // status line.
    return status.contains(QLatin1String("is blank")) || status.contains(QLatin1String("is appendable"));
}

std::optional<double> Burner::parseProgress(const QString& line, QString* speed)
{
    static const QRegularExpression re(QStringLiteral(R"(Writing:\s+\S+\s+([0-9]+(?:\.[0-9]+)?)%)"));
    static const QRegularExpression sp(QStringLiteral(R"(\s([0-9]+(?:\.[0-9]+)?x[CDB])\s*$)"));
    const auto m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    // Other lines return above and leave the speed alone; a progress line without a speed clears
    // it.
    if (speed) {
        const auto s = sp.match(line);
        *speed = s.hasMatch() ? s.captured(1) : QString();
    }
    return m.captured(1).toDouble();
}

std::vector<Device> Burner::devices()
{
    setError(0, {});
    QString out;
    const int rc = run({QStringLiteral("-devices")}, &out);
    if (rc < 0) return {};
    std::vector<Device> list = parseDevices(out);
    // Finding no drives is an empty list, not an error, even when the exit code is not 0.
    if (list.empty() && rc != 0 && !out.contains(QLatin1String("No drives found")))
        setError(rc, lastLines(out));
    return list;
}

bool Burner::mediaReady(const QString& device)
{
    QString out;
    if (run({QStringLiteral("-outdev"), device}, &out) < 0) return false;
    return parseMediaReady(out);
}

bool Burner::write(const QString& target, const QStringList& files)
{
    setError(0, {});
    speed_.clear();
    // xorriso carries out its arguments in order, so the target and settings come first and
    // -commit, which writes the session, comes last.
    QStringList args = {QStringLiteral("-abort_on"),   QStringLiteral("FAILURE"),
                        QStringLiteral("-outdev"),     target,
                        QStringLiteral("-compliance"), QStringLiteral("iso_9660_level=3"),
                        QStringLiteral("-joliet"),     QStringLiteral("on"),
                        QStringLiteral("-volid"),      volumeLabel,
                        QStringLiteral("-md5"),        QStringLiteral("on")};
    for (const QString& f : files) {
        // Files land in the root under their bare names, so the sources need distinct names even
        // when they come from different folders.
        args << QStringLiteral("-map") << QFileInfo(f).absoluteFilePath() << u'/' + QFileInfo(f).fileName();
        emit burnFile(QFileInfo(f).fileName());
    }
    args << QStringLiteral("-commit");
    QString out;
    const int rc = run(args, &out, true);
    if (rc != 0) {
        // When the program did not start, run() has already stored the reason, and that text is
        // kept.
        if (error_.isEmpty()) setError(rc, lastLines(out));
        emit burnDone(error_);
        return false;
    }
    emit burnDone(QString());
    return true;
}

int Burner::verify(const QString& target, const QStringList& files)
{
    emit verifyStarted();
    int errors = 0;
    QTemporaryDir tmp;
    for (const QString& f : files) {
        const QString name = QFileInfo(f).fileName();
        emit verifyFile(name);
        const QString back = tmp.filePath(name);
        QString out, why;
        // xorriso extracts to the file system only with -osirrox on.
        const int rc = run({QStringLiteral("-osirrox"), QStringLiteral("on"), QStringLiteral("-indev"),
                            target, QStringLiteral("-extract"), u'/' + name, back},
                           &out);
        if (rc != 0 || !QFile::exists(back))
            why = lastLines(out, 2);
        else
            sameContent(back, f, &why);
        if (!why.isEmpty()) {
            ++errors;
            emit verifyError(name, why);
        }
        // Copies are removed one by one, so the temporary folder needs room for the largest file,
        // not for the whole disc.
        QFile::remove(back);
    }
    emit verifyDone(errors);
    return errors;
}

bool Burner::burn(const QString& device, const QStringList& files)
{
    bool ok = write(device, files);
    if (ok) {
        ok = verify(device, files) == 0;
        if (!ok) setError(2, QStringLiteral("Kiểm tra đĩa vừa ghi có lỗi"));
        // The disc is ejected after a failed check too, but stays in the drive when writing
        // failed.
        run({QStringLiteral("-outdev"), device, QStringLiteral("-eject"), QStringLiteral("all")}, nullptr);
    }
    emit jobDone();
    return ok;
}

bool Burner::burnImage(const QString& imagePath, const QStringList& files)
{
    // A fresh file: an existing image would be taken as a disc to append a session to.
    const QString part = imagePath + QStringLiteral(".tmp");
    QFile::remove(part);
    // The stdio: prefix makes xorriso treat an ordinary file as its drive.
    bool ok = write(QStringLiteral("stdio:") + part, files);
    if (ok) {
        ok = verify(QStringLiteral("stdio:") + part, files) == 0;
        if (!ok) setError(2, QStringLiteral("Kiểm tra tệp ảnh vừa ghi có lỗi"));
    }
    if (ok) {
        // QFile::rename does not replace an existing file, so the old image has to go first; it is
        // kept until the new one has passed the check.
        QFile::remove(imagePath);
        ok = QFile::rename(part, imagePath);
        if (!ok) setError(3, QStringLiteral("Không ghi được tệp ") + imagePath);
    }
    if (!ok) QFile::remove(part);
    emit jobDone();
    return ok;
}

}  // namespace disc

#pragma once
// archive::Zip: the ZIP archives the program writes and reads (backups, the standard database, data
// packages). Every archive holds plain files at its root, deflated at the fastest level, so any
// stock unzip tool opens it.
//
// Writing never leaves a half-written archive under the target's name: the archive is written under
// a temporary name beside the target, every entry is read back (CRC and size) and only then is it
// renamed over the target. Reading checks each entry's CRC, and an entry whose name carries a folder
// or ".." is refused rather than written anywhere but the folder asked for.
//
// Every failure throws archive::Error with a Vietnamese text that names the file.
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

namespace archive {

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

struct Entry {
    QString name;        // name inside the archive, no folders
    QString sourceFile;  // file on disk
};

// A file written beside its target before it is renamed over it is named ".<target>.<pid>-XXXXXX"
// (a QTemporaryFile template): a write cut off half-way leaves no file under the target's name, and
// the next write of that target removes the partial files of runs that no longer run.
QString partialTemplate(const QString& target);
void removeEndedPartials(const QString& target);

// The text of a folder without room for `needed` bytes.
QString diskFullText(const QString& folder, qint64 needed, qint64 available);

class Zip {
public:
    // Called now and then during long work (to keep a window painting); fraction 0..1.
    using Progress = std::function<void(double fraction)>;

    // Writes target holding entries; an older target is replaced only by a complete archive that
    // reads back. On failure the temporary file is gone and the older target is as it was.
    static void write(const QString& target, const std::vector<Entry>& entries,
                      const Progress& progress = {});

    // Reads every entry to its end (CRC and size); returns the entry names. Throws when the file is
    // not a ZIP archive or any entry is damaged.
    static QStringList verify(const QString& archivePath, const Progress& progress = {});

    // Extracts every entry whose name matches mask (wildcards * and ?, case ignored; "VUK.*") into
    // folder, each written under a temporary name and renamed once its CRC checked. Returns the
    // files written, under the names the archive gives them. An entry with folders or ".." in its
    // name makes the whole archive refused before anything is written.
    // The entries' declared sizes are compared with the free space first; a disk that is or runs
    // full is told as such (diskFullText or "Đĩa đầy: ...").
    static QStringList extract(const QString& archivePath, const QString& mask, const QString& folder,
                               const Progress& progress = {});
};

}  // namespace archive

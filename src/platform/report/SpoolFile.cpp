#include "platform/report/SpoolFile.h"

namespace rpt {

SpoolFile::SpoolFile(Messages messages) : messages_(std::move(messages))
{
    if (!file_.open()) throw PageFileError(messages_.cannotCreate.toStdString());
}

qint64 SpoolFile::append(const QByteArray& bytes)
{
    // Flushed at once: a full disk shows here, not at some later read.
    if (!file_.seek(end_) || file_.write(bytes) != bytes.size() || !file_.flush())
        throw PageFileError(messages_.cannotWrite.toStdString());
    const qint64 at = end_;
    end_ += bytes.size();
    return at;
}

QByteArray SpoolFile::read(qint64 offset, qint64 length)
{
    if (!file_.seek(offset)) throw PageFileError(messages_.cannotRead.toStdString());
    QByteArray bytes = file_.read(length);
    if (bytes.size() != length) throw PageFileError(messages_.cannotRead.toStdString());
    return bytes;
}

}  // namespace rpt

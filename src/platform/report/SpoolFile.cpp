#include "platform/report/SpoolFile.h"

#include <atomic>

namespace rpt {

namespace {
std::atomic<qint64> gRoomLeft{-1};
}

void SpoolFile::setRoomLeft(qint64 bytes)
{
    gRoomLeft.store(bytes);
}

SpoolFile::SpoolFile(Messages messages) : messages_(std::move(messages))
{
    if (!file_.open()) throw PageFileError(messages_.cannotCreate.toStdString());
}

qint64 SpoolFile::append(const std::string& bytes)
{
    // Flushed at once: a full disk shows here, not at some later read, and a read never finds the
    // record still in Qt's buffer. A record is a block of rows or a page, so one write each.
    const auto size = static_cast<qint64>(bytes.size());
    const qint64 room = gRoomLeft.load();
    if ((room >= 0 && end_ + size > room) || (file_.pos() != end_ && !file_.seek(end_)) ||
        file_.write(bytes.data(), size) != size || !file_.flush())
        throw PageFileError(messages_.cannotWrite.toStdString());
    const qint64 at = end_;
    end_ += size;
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

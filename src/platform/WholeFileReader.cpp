#include "platform/WholeFileReader.h"

#include <QFile>
#include <QMutex>
#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

QMutex observerMutex;
WholeFileReader::PieceObserver pieceObserver;

void observePiece(qint64 bytesRead)
{
    WholeFileReader::PieceObserver observer;
    {
        QMutexLocker lock(&observerMutex);
        observer = pieceObserver;
    }
    if (observer)
        observer(bytesRead);
}

} // namespace

std::optional<QByteArray> WholeFileReader::read(const QString &path, QString *error, qint64 limit)
{
    const auto fail = [error](QString reason) -> std::optional<QByteArray> {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    const qint64 size = limit >= 0 ? std::min(file.size(), limit + 1) : file.size();
    // Read into one buffer of the stated size: a copy from the system's cache, a small part of
    // what parsing the text costs.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.read(bytes.data() + done, std::min(PieceSize, size - done));
        if (n < 0)
            return fail(file.errorString());
        if (n == 0)
            return fail(shortenedMessage());
        done += n;
        observePiece(done);
    }
    // A file that grew meanwhile is read to its end (or past the bound): the text decides
    // whether it is whole.
    const QByteArray rest = limit >= 0 ? file.read(limit + 1 - done) : file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    if (!rest.isEmpty())
        bytes += rest;
    return bytes;
}

void WholeFileReader::releasePagesBefore(const QByteArray &bytes, qsizetype offset)
{
    // Only pages wholly inside the bytes: the allocator's own records lie outside them.
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.constData());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + std::uintptr_t(std::clamp<qsizetype>(offset, 0, bytes.size()))) / page * page;
    if (end > first)
        madvise(reinterpret_cast<void *>(first), end - first, MADV_DONTNEED);
}

QString WholeFileReader::shortenedMessage()
{
    return QStringLiteral("The file became shorter while it was read; another program may be writing it.");
}

void WholeFileReader::notePieceRead(qint64 bytesRead)
{
    observePiece(bytesRead);
}

void WholeFileReader::setPieceObserver(PieceObserver observer)
{
    QMutexLocker lock(&observerMutex);
    pieceObserver = std::move(observer);
}

} // namespace platform

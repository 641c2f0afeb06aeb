#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// Reads a whole file into memory with read(2), never through a memory map: another program
// that shortens a mapped file while it is parsed ends the process with SIGBUS, whereas a
// shortened read is only a shorter answer, which is refused here with a reason.
class WholeFileReader {
public:
    // The file's bytes, or no value with `error` set to why they could not be read: the file
    // could not be opened or read, or it became shorter than it was while it was read. With a
    // `limit` of 0 or more, no more than `limit` + 1 bytes are read: a file past the bound
    // shows as longer than it without being read whole.
    static std::optional<QByteArray> read(const QString &path, QString *error, qint64 limit = -1);

    // Gives the whole pages of `bytes` that lie before `offset` back to the system, so that a
    // text parsed front to back need not stay in memory whole while what it describes is
    // built. `bytes` must be read's answer held by the caller alone, or a block of the
    // caller's own (StreamedFileText); the bytes given back read as zeros afterwards.
    static void releasePagesBefore(const QByteArray &bytes, qsizetype offset);

    // For tests: called after each piece read, with the bytes read so far (nullptr: none).
    using PieceObserver = std::function<void(qint64 bytesRead)>;
    static void setPieceObserver(PieceObserver observer);
    // Tells that observer of a piece read by another reader of files (StreamedFileText).
    static void notePieceRead(qint64 bytesRead);
    // Why a file that ended before its stated size could not be read.
    static QString shortenedMessage();

    // How much is read at a time: one read of megabytes into fresh memory keeps the thread in
    // the system for tens of milliseconds, where the window's painting, waiting on another
    // thread of the process, cannot have the core back on a machine with one.
    static constexpr qint64 PieceSize = 1024 * 1024;
};

} // namespace platform

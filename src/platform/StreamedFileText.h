#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace platform {

// A file's text read a piece at a time as a reader that goes through it front to back gets
// there, and given back behind it: the bytes are one block the size of the file, but only
// the part between the reader and a little ahead of it is ever in memory. Read with
// read(2) as WholeFileReader reads, never mapped (a file shortened meanwhile gives a
// shorter read, not SIGBUS).
//
// The block holds zeros where nothing is read (yet, or any more): a JSON reader that runs
// into them fails, as no JSON text goes on after a zero byte. A file that could not be read
// to its stated size (shortened meanwhile, or a read failing) gives error(); one that grew
// while it was read is not whole (isWhole()), and is to be read whole instead.
class StreamedFileText {
public:
    // The file at `path` opened for reading, nothing of it read yet; null with `error` set
    // when it cannot be opened or is larger than `limit` bytes.
    static std::unique_ptr<StreamedFileText> open(const QString &path, qint64 limit, QString *error);
    ~StreamedFileText();
    StreamedFileText(const StreamedFileText &) = delete;
    StreamedFileText &operator=(const StreamedFileText &) = delete;

    // The whole block, the size of the file when it was opened; valid while this lives.
    const QByteArray &bytes() const { return m_bytes; }

    // Reads on until `ahead` bytes after `offset` are in (or to the end), and gives back the
    // whole pages before `offset`, which the reader will not look at again.
    void advance(qsizetype offset, qsizetype ahead);

    // Reads the rest of the file a piece at a time, giving each back, to learn whether it can
    // be read whole (error(), isWhole()) once the reader has stopped short of its end.
    void readRest();

    // Whether every byte of the file was read, with nothing more after them and no error.
    bool isWhole() const { return m_whole; }
    // Why the file could not be read to its stated size; "" while it could.
    const QString &error() const { return m_error; }

private:
    StreamedFileText(QFile *file, char *block, qsizetype size);
    void readTo(qsizetype end);

    std::unique_ptr<QFile> m_file;
    char *m_block;
    qsizetype m_size;
    QByteArray m_bytes;
    qsizetype m_read = 0;
    qsizetype m_released = 0;
    bool m_failed = false;
    bool m_whole = false;
    QString m_error;
};

} // namespace platform

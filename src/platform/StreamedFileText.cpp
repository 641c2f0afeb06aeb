/*
 * Reads a file front to back into an anonymous mapping of its size, which callers see as one
 * QByteArray. advance() and readRest() drive readTo(), which does the reading and settles the
 * final state, and then release the pages already passed.
 */
#include "platform/StreamedFileText.h"

#include "platform/WholeFileReader.h"

#include <algorithm>

#include <sys/mman.h>

namespace platform {

std::unique_ptr<StreamedFileText> StreamedFileText::open(const QString &path, qint64 limit, QString *error)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        *error = file->errorString();
        return nullptr;
    }
    const qint64 size = file->size();
    if (limit >= 0 && size > limit) {
        *error = QStringLiteral("The file is larger than %1 bytes.").arg(limit);
        return nullptr;
    }
    // Memory of the system's own, not the allocator's: it reads as zeros until written, holds
    // no page until one is, and a page given back reads as zeros again.
    char *block = nullptr;
    if (size > 0) {
        void *mapped = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) {
            *error = QStringLiteral("There is not enough memory to read the file.");
            return nullptr;
        }
        block = static_cast<char *>(mapped);
    }
    return std::unique_ptr<StreamedFileText>(new StreamedFileText(file.release(), block, qsizetype(size)));
}

// fromRawData does not copy: m_bytes points straight into the block, or at a static empty string
// when there is none.
StreamedFileText::StreamedFileText(QFile *file, char *block, qsizetype size)
    : m_file(file), m_block(block), m_size(size), m_bytes(QByteArray::fromRawData(block ? block : "", size))
{
    // An empty file has nothing to advance through, so its end is checked here and isWhole() is
    // settled at once.
    if (m_size == 0)
        readTo(0);
}

StreamedFileText::~StreamedFileText()
{
    // Dropped before the unmapping, as it points into the block.
    m_bytes = QByteArray();
    if (m_block)
        munmap(m_block, size_t(m_size));
}

void StreamedFileText::advance(qsizetype offset, qsizetype ahead)
{
    readTo(std::min(m_size, offset + ahead));
    // After a failed read `offset` may lie beyond what was read, so the release stops at m_read.
    WholeFileReader::releasePagesBefore(m_bytes, std::min(offset, m_read));
}

void StreamedFileText::readRest()
{
    while (!m_failed && m_read < m_size)
        advance(m_read, WholeFileReader::PieceSize);
    WholeFileReader::releasePagesBefore(m_bytes, m_size);
}

void StreamedFileText::readTo(qsizetype end)
{
    while (!m_failed && m_read < end) {
        // Capped at `end`, which callers keep within m_size, so the read cannot run past the
        // block.
        const qint64 n = m_file->read(m_block + m_read, std::min<qint64>(WholeFileReader::PieceSize, end - m_read));
        if (n <= 0) {
            m_failed = true;
            m_error = n < 0 ? m_file->errorString() : WholeFileReader::shortenedMessage();
            break;
        }
        m_read += n;
        WholeFileReader::notePieceRead(m_read);
    }
    if (!m_failed && m_read == m_size && !m_whole) {
        // Nothing more may follow: a file that grew meanwhile is not the text read.
        char more = 0;
        // One byte is asked for beyond the stated size: 0 without an error means the end, 1 means
        // the file grew. A grown file sets m_failed but leaves m_error empty, which tells it from
        // a shortened one.
        m_whole = m_file->read(&more, 1) == 0 && m_file->error() == QFileDevice::NoError;
        m_failed = !m_whole;
        m_file->close();
    }
}

} // namespace platform

#include "platform/SafeFileWriter.h"

#include <QSaveFile>

namespace platform {

QString SafeFileWriter::write(const QString &path, const QByteArray &bytes)
{
    // Unbuffered, so that a device that refuses part way (a full disk) is seen here, byte
    // count by byte count. Through the write buffer the refusal surfaces only when commit()
    // flushes, and commit() renames the half-written file over the target all the same.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason.isEmpty() ? QStringLiteral("The file could not be written completely.") : reason;
        }
        written += n;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace platform

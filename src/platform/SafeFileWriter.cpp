#include "platform/SafeFileWriter.h"

#include <QSaveFile>

namespace platform {

QString SafeFileWriter::write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("The file could not be written completely.") : reason;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace platform

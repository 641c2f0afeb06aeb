#include "model/DataFileWriter.h"

#include "model/mapping/JSONStreamWriter.h"
#include "model/mapping/JSONConversionScope.h"
#include "platform/SafeFileWriter.h"

#include <QIODevice>

std::optional<QByteArray> DataFileWriter::serialize(const QLX_Model &model, QString *error)
{
    JSONConversionScope scope;
    QByteArray bytes = JSONStreamWriter::toJson(model);
    if (!scope.writeError().isEmpty()) {
        if (error)
            *error = scope.writeError();
        return std::nullopt;
    }
    return bytes;
}

QString DataFileWriter::writeBytes(const QString &path, const QByteArray &bytes)
{
    return platform::SafeFileWriter::write(path, bytes);
}

QString DataFileWriter::writeBytes(QIODevice &device, const QByteArray &bytes)
{
    if (!device.isOpen() || !device.isWritable())
        return device.errorString().isEmpty() ? QStringLiteral("The file is not open for writing.")
                                              : device.errorString();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = device.errorString();
            return reason.isEmpty() || reason == QLatin1String("Unknown error")
                       ? QStringLiteral("The file could not be written completely.")
                       : reason;
        }
        written += n;
    }
    return QString();
}

QString DataFileWriter::writeThrough(QIODevice &staging, const QByteArray &bytes, const std::function<QString()> &commit)
{
    const QString error = writeBytes(staging, bytes);
    if (!error.isEmpty())
        return error;
    return commit ? commit() : QString();
}

QString DataFileWriter::write(const QLX_Model &model, const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = serialize(model, &error);
    if (!bytes)
        return error;
    return writeBytes(path, *bytes);
}

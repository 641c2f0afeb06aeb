#include "model/DataFileWriter.h"

#include "model/mapping/JSONStreamWriter.h"
#include "model/mapping/JSONConversionScope.h"
#include "platform/SafeFileWriter.h"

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

QString DataFileWriter::write(const QLX_Model &model, const QString &path)
{
    QString error;
    const std::optional<QByteArray> bytes = serialize(model, &error);
    if (!bytes)
        return error;
    return writeBytes(path, *bytes);
}

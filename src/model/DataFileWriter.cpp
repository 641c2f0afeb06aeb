#include "model/DataFileWriter.h"

#include "model/mapping/JSONStreamWriter.h"
#include "model/mapping/JSONConversionScope.h"
#include "platform/SafeFileWriter.h"

namespace {

// About the size of the text of `model`: a category log takes some 110 bytes, the other
// objects a few hundred. A little more than the text needs, so that it fits at once.
qsizetype expectedSize(const QLX_Model &model)
{
    qsizetype logs = 0;
    for (const QLX_NWLogPtr &record : model.nwLogArray()) {
        if (record)
            logs += record->assetLogs().size() + record->liabilityLogs().size();
    }
    const qsizetype others = model.nwLogArray().size() + model.assetscat().size() + model.liabilitycat().size()
                             + model.tags().size() + model.types().size();
    return 4096 + logs * 128 + others * 512;
}

} // namespace

std::optional<QByteArray> DataFileWriter::serialize(const QLX_Model &model, QString *error)
{
    JSONConversionScope scope;
    QByteArray bytes = JSONStreamWriter::toJson(model, expectedSize(model));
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
    // Serialised straight into the temporary through one buffer of a fixed size: the cost
    // follows the archive's size, and the text is never held whole.
    return platform::SafeFileWriter::write(path, [&model](const platform::SafeFileWriter::PieceWriter &put) {
        JSONConversionScope scope;
        JSONStreamWriter::write(model, PieceSize, put);
        return scope.writeError();
    });
}

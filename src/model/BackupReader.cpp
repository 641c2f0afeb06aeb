#include "model/BackupReader.h"

#include "model/DataFileFault.h"
#include "model/ImportModel.h"
#include "model/LogSharing.h"
#include "model/NWData.h"
#include "platform/Strings.h"

#include <QFileInfo>
#include <QLocale>

namespace {

QString nothingChanged(const QString &fault)
{
    return fault + QLatin1Char(' ') + platform::localized("Nothing was changed.");
}

BackupReader::Result failure(QString text)
{
    BackupReader::Result result;
    result.error = std::move(text);
    return result;
}

} // namespace

QString BackupReader::checkFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return platform::localized("Unable to open selected file!");
    if (info.size() > MaxFileSize) {
        const QLocale locale;
        return nothingChanged(platform::localized("The file is %1, larger than a backup can be (%2).")
                                  .arg(locale.formattedDataSize(info.size(), 1, QLocale::DataSizeTraditionalFormat),
                                       locale.formattedDataSize(MaxFileSize, 0, QLocale::DataSizeTraditionalFormat)));
    }
    return QString();
}

BackupReader::Result BackupReader::read(const QString &path, std::shared_ptr<const QLX_Model> held)
{
    if (const QString refusal = checkFile(path); !refusal.isEmpty())
        return failure(refusal);
    // The text is read as the parser gets there and given back behind it, and the logs the
    // held archive has already are shared with it: beside the old archive, a restore holds
    // little of the text and only what the backup changes.
    LogSharing sharing(std::move(held));
    ImportModel::Result parsed =
        ImportModel::readStreamed(path, MaxFileSize, nullptr, [&sharing](ModelObject &element) {
            if (&element.modelClass() == &QLX_NWLog::staticModelClass())
                sharing.share(static_cast<QLX_NWLog &>(element));
        });
    // No more than the bound is read, should the file have grown since it was checked.
    if (!parsed.model && QFileInfo(path).size() > MaxFileSize)
        return failure(checkFile(path));
    Result result = prepared(std::move(parsed));
    result.path = path;
    return result;
}

BackupReader::Result BackupReader::readBytes(const QByteArray &bytes)
{
    return prepared(ImportModel::readBytes(bytes, nullptr));
}

BackupReader::Result BackupReader::prepared(ImportModel::Result read)
{
    // The goal goes into the preferences once the restore is saved, on the main thread.
    if (!read.model)
        return failure(nothingChanged(read.fault));

    QLX_Model &model = *read.model;
    // What installing an archive does, done here so that what the writer writes is the
    // archive installed: editors append tag IDs to present lists, records go newest first.
    for (auto *categories : {&model.assetscat(), &model.liabilitycat()}) {
        for (const QLX_CategoryPtr &category : *categories) {
            if (!category->hasTags())
                category->setTags({});
        }
    }
    const QList<QLX_NWLogPtr> oldestFirst = NWData::oldestFirst(model.nwLogArray());
    model.setNwLogArray(QList<QLX_NWLogPtr>(oldestFirst.crbegin(), oldestFirst.crend()));
    model.setVersion(QLX_Model::applicationVersion());

    Result result;
    result.model = std::move(read.model);
    result.droppedElements = read.droppedElements + read.repairedValues;
    return result;
}

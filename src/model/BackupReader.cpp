#include "model/BackupReader.h"

#include "model/DataFileWriter.h"
#include "model/ImportModel.h"
#include "model/NWData.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace {

QString nothingChanged(const QString &fault)
{
    return fault + QLatin1Char(' ') + platform::localized("Nothing was changed.");
}

QString notADataFile()
{
    return nothingChanged(platform::localized("The file is not a data file of this application."));
}

BackupReader::Result failure(QString text)
{
    BackupReader::Result result;
    result.error = std::move(text);
    return result;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether JSON text that opens an object ends before that object is closed: inside a string,
// or with brackets still open. Such a file was cut short, by a copy or a disk that filled.
bool endsInsideTheRootObject(QByteArrayView text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (--depth <= 0)
                return false;
        }
    }
    return true;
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

BackupReader::Result BackupReader::read(const QString &path)
{
    if (const QString refusal = checkFile(path); !refusal.isEmpty())
        return failure(refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(nothingChanged(platform::localized("The file could not be read (%1).").arg(file.errorString())));
    // Read no more than the bound, should the file have grown since it was checked.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(nothingChanged(platform::localized("The file could not be read (%1).").arg(file.errorString())));
    if (bytes.size() > MaxFileSize)
        return failure(checkFile(path));
    return readBytes(bytes);
}

BackupReader::Result BackupReader::readBytes(const QByteArray &bytes)
{
    // The goal goes into the preferences once the restore is saved, on the main thread.
    ImportModel::Result read = ImportModel::readBytes(bytes, nullptr);
    if (!read.model)
        return failure(describeUnreadable(bytes));

    QLX_Model &model = *read.model;
    // What installing an archive does, done here so that the bytes written are those of the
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

    QString error;
    std::optional<QByteArray> serialized = DataFileWriter::serialize(model, &error);
    if (!serialized)
        return failure(nothingChanged(error));

    Result result;
    result.model = std::move(read.model);
    result.bytes = std::move(*serialized);
    result.droppedElements = read.droppedElements + read.repairedValues;
    return result;
}

QString BackupReader::describeUnreadable(const QByteArray &bytes)
{
    qsizetype first = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (first < bytes.size() && isJsonSpace(bytes.at(first)))
        ++first;
    const QByteArrayView text = QByteArrayView(bytes).sliced(first);
    if (text.isEmpty())
        return nothingChanged(platform::localized("The file is empty."));
    // Bytes no text holds: a picture, an archive, a program.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError() || decoded.contains(QChar(u'\0')))
        return notADataFile();
    // A backup is one JSON object; anything else (a list, a number, other text) is some other file.
    if (text.front() != '{')
        return notADataFile();
    if (endsInsideTheRootObject(text))
        return nothingChanged(platform::localized("The file is cut off before its end; it was not saved or copied whole."));
    return notADataFile();
}

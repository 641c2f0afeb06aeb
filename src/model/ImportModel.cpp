#include "model/ImportModel.h"

#include "model/DataFileFault.h"
#include "model/DateUtilities.h"
#include "model/ModelValues.h"
#include "model/mapping/JSONStreamReader.h"
#include "model/mapping/JSONConversionScope.h"
#include "platform/Preferences.h"
#include "platform/StreamedFileText.h"
#include "platform/WholeFileReader.h"

#include <exception>

namespace {

const QString kGoalPreferenceKey = QStringLiteral("nwGoalAmount");

ImportModel::Result importFailure(QString text, QString fault, platform::Error converterError = {})
{
    ImportModel::Result result;
    result.error = std::move(text);
    result.fault = std::move(fault);
    result.converterError = std::move(converterError);
    return result;
}

// Nothing to parse: the converter reports the missing dictionary, with the reason the file
// could not be read underneath.
ImportModel::Result unreadable(const QString &readError)
{
    platform::Error error = ModelErrors::missingDictionaryError(QLX_Model::staticModelClass().name(),
                                                                QStringLiteral("nothing"));
    error.userInfo.insert(platform::Error::UnderlyingErrorKey, readError);
    return importFailure(error.localizedDescription(), DataFileFault::couldNotRead(readError), error);
}

} // namespace

QLX_ModelPtr ImportModel::open(const QString &path, QString &error)
{
    Result result = readFile(path);
    error = result.error;
    m_droppedElements = result.droppedElements;
    return result.model;
}

ImportModel::Result ImportModel::readFile(const QString &path)
{
    return readFile(path, &platform::Preferences::standard());
}

ImportModel::Result ImportModel::readFile(const QString &path, platform::Preferences *preferences)
{
    return readStreamed(path, -1, preferences);
}

ImportModel::Result ImportModel::readBytes(const QByteArray &bytes)
{
    return readBytes(bytes, &platform::Preferences::standard());
}

ImportModel::Result ImportModel::readBytes(const QByteArray &bytes, platform::Preferences *preferences)
{
    return readBytes(bytes, preferences, {});
}

ImportModel::Result ImportModel::readStreamed(const QString &path, qint64 limit, platform::Preferences *preferences,
                                              const JSONStreamReader::ElementObserver &read)
{
    QString openError;
    if (auto text = platform::StreamedFileText::open(path, limit, &openError)) {
        // A few of the reader's steps ahead: no element of an archive is nearly as long, and
        // one that is makes the reader run into bytes not read yet, and the file read whole.
        constexpr qsizetype ahead = 4 * JSONStreamReader::PassedStep;
        text->advance(0, ahead);
        Result result = readBytes(
            text->bytes(), preferences, [&](qsizetype passed) { text->advance(passed, ahead); }, read);
        // A reader that stopped short of the end may have stopped where the file was cut
        // meanwhile: what the rest of it gives tells.
        if (!result.model)
            text->readRest();
        if (!text->error().isEmpty())
            return unreadable(text->error());
        if (result.model && text->isWhole())
            return result;
    }
    QString readError;
    const std::optional<QByteArray> whole = platform::WholeFileReader::read(path, &readError, limit);
    if (!whole)
        return unreadable(readError);
    return readBytes(*whole, preferences, {}, read);
}

ImportModel::Result ImportModel::readBytes(const QByteArray &bytes, platform::Preferences *preferences,
                                           const JSONStreamReader::PassedObserver &passed,
                                           const JSONStreamReader::ElementObserver &read)
{
    try {
        JSONConversionScope scope;
        platform::Error error;
        QLX_ModelPtr model = std::static_pointer_cast<QLX_Model>(
            JSONStreamReader::modelOfClass(QLX_Model::staticModelClass(), bytes, &error, passed, read));
        if (!model)
            return importFailure(error.isNull() ? QStringLiteral("Error opening data file.") : error.localizedDescription(),
                           DataFileFault::describe(bytes), error);

        repair(*model);
        if (preferences)
            storeGoal(*model, *preferences);

        Result result;
        result.model = std::move(model);
        result.droppedElements = scope.droppedElements();
        result.repairedValues = scope.repairedValues();
        result.firstDropError = scope.firstDropError();
        return result;
    } catch (const std::exception &e) {
        // Out of memory on a huge file, for instance: no model, the reason as the text.
        const QString reason = QString::fromLocal8Bit(e.what());
        return importFailure(reason, DataFileFault::couldNotRead(reason));
    }
}

void ImportModel::storeGoal(const QLX_Model &model, platform::Preferences &preferences)
{
    preferences.setValue(kGoalPreferenceKey, model.netWorthGoal().value_or(0.0));
}

void ImportModel::repair(QLX_Model &model)
{
    if (!model.version())
        model.setVersion(QLX_Model::applicationVersion());
    if (!model.hasAssetscat())
        model.setAssetscat({});
    if (!model.hasLiabilitycat())
        model.setLiabilitycat({});
    if (!model.hasNwLogArray())
        model.setNwLogArray({});
    if (!model.hasTags())
        model.setTags({});
    if (model.baseCurrency() && model.baseCurrency()->isEmpty())
        model.setBaseCurrency(std::nullopt);

    // Recomputed so that a wrong or missing stamp in the file never reaches the application.
    stampRecordDays(model);
}

void ImportModel::stampRecordDays(const QLX_Model &model)
{
    for (const QLX_NWLogPtr &log : model.nwLogArray()) {
        log->setTS(double(DateUtilities::dayStampForMonth(ModelValues::int32Value(log->year()),
                                                          ModelValues::int32Value(log->month()))));
    }
}

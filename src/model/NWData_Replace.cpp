// Replacing the whole archive (restore from a backup, CSV import): the old data file is
// copied aside first, and a save that fails puts the old archive back, so that neither a
// mistaken command nor a full disk loses the user's data.
#include "model/NWData.h"

#include "model/DateUtilities.h"
#include "model/ModelValues.h"

QString NWData::importArchive(QLX_ModelPtr model)
{
    if (!model)
        return QStringLiteral("There is no data to import.");
    return replaceArchive(std::move(model), QStringLiteral("before-import"));
}

void NWData::importArchive(QLX_ModelPtr model, SaveCompletion completion)
{
    if (!model) {
        if (completion)
            completion(QStringLiteral("There is no data to import."));
        return;
    }
    replaceArchive(
        [model] {
            ReadArchive read;
            read.model = model;
            return read;
        },
        QStringLiteral("before-import"), false,
        [completion = std::move(completion)](const QString &error, const ReadArchive &) {
            if (completion)
                completion(error);
        });
}

QString NWData::installImportedArchive(QLX_ModelPtr model, QLX_ModelPtr &previous)
{
    if (!model)
        return QStringLiteral("There is no data to import.");
    return installArchive(std::move(model), QStringLiteral("before-import"), previous);
}

QString NWData::installArchive(QLX_ModelPtr model, const QString &what, QLX_ModelPtr &previous)
{
    QString copyError;
    m_lastCopyAsidePath = m_guard.copyAside(what, &copyError);
    if (!copyError.isEmpty())
        return copyError;

    installModel(std::move(model), previous);
    return QString();
}

void NWData::installModel(QLX_ModelPtr model, QLX_ModelPtr &previous)
{
    previous = m_appData;
    m_appData = std::move(model);
    rebuildRatesForArchive();
    for (const QLX_NWLogPtr &record : m_appData->nwLogArray()) {
        record->setTS(double(DateUtilities::dayStampForMonth(ModelValues::int32Value(record->year()),
                                                            ModelValues::int32Value(record->month()))));
    }
    prepareLoadedArchive();
}

void NWData::putArchiveBack(QLX_ModelPtr previous)
{
    // The file still holds the old data: the memory must match it again.
    m_appData = std::move(previous);
    if (m_appData) {
        rebuildRatesForArchive();
        sortNWArray(m_appData->nwLogArray());
    } else {
        m_chartNwLogArray.clear();
    }
    postDataReFetched();
}

QString NWData::replaceArchive(QLX_ModelPtr model, const QString &what)
{
    QLX_ModelPtr previous;
    const QString installError = installArchive(std::move(model), what, previous);
    if (!installError.isEmpty())
        return installError;
    const QString saveError = saveDataAndWait();
    if (!saveError.isEmpty())
        putArchiveBack(std::move(previous));
    else
        postDataReFetched();
    return saveError;
}

void NWData::replaceArchive(std::function<ReadArchive()> read, const QString &what, bool announce,
                            std::function<void(const QString &error, const ReadArchive &read)> completion)
{
    struct Outcome {
        ReadArchive read;
        QString copyPath;
        QString copyError;
    };
    auto outcome = std::make_shared<Outcome>();
    // Read, then the copy aside, on the writer: after every save queued before, so the copy
    // holds the data the user had, and only when there is something to replace it with.
    m_writer.async(
        [read = std::move(read), guard = m_guard, what, outcome] {
            outcome->read = read();
            if (outcome->read.model)
                outcome->copyPath = guard.copyAside(what, &outcome->copyError);
        },
        [this, alive = std::weak_ptr<const bool>(m_lifetime), announce, outcome, completion = std::move(completion)] {
            if (alive.expired())
                return;
            if (!outcome->read.model) {
                completion(outcome->read.error, outcome->read);
                return;
            }
            m_lastCopyAsidePath = outcome->copyPath;
            if (!outcome->copyError.isEmpty()) {
                completion(outcome->copyError, outcome->read);
                return;
            }
            QLX_ModelPtr previous;
            installModel(outcome->read.model, previous);
            if (outcome->read.takesGoal)
                storeGoalOf(*m_appData);
            saveData([this, alive, announce, outcome, previous, completion](const QString &saveError) {
                if (alive.expired())
                    return;
                if (!saveError.isEmpty())
                    putArchiveBack(previous);
                else if (announce)
                    postDataReFetched();
                completion(saveError, outcome->read);
            });
        });
}

void NWData::rebuildRatesForArchive()
{
    // A backup without a base currency is in the locale's currency; the table of the
    // previous base must not outlive it. The euro rates are still today's, so the
    // up-to-date flag stays as it is.
    const bool upToDate = m_rates.exchangeRateIsUpToDate();
    setExchangeRates();
    m_rates.setExchangeRateIsUpToDate(upToDate);
    exchangeRateUpdateOnBaseCurrencyChange();
}

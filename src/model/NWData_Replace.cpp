// Replacing the whole archive (restore from a backup, CSV import): the old data file is
// copied aside first, and a save that fails puts the old archive back, so that neither a
// mistaken command nor a full disk loses the user's data.
#include "model/NWData.h"

#include "model/ImportModel.h"
#include "platform/Dispatch.h"
#include "platform/WorkerPool.h"

void NWData::importArchive(QLX_ModelPtr model, SaveCompletion completion)
{
    if (!model) {
        // Through the writer all the same, so that this completion keeps its place in line.
        m_writer.async([] {}, [completion = std::move(completion)] {
            if (completion)
                completion(QStringLiteral("There is no data to import."));
        });
        return;
    }
    // A record's day stamp goes through the time zone (a look at the zone file per record):
    // worked out on a worker, so that only the swap is left for the main thread, as for a
    // restore.
    platform::WorkerPool::run(
        [this, alive = std::weak_ptr<void>(m_lifetime), model = std::move(model), completion = std::move(completion)] {
            ImportModel::stampRecordDays(*model);
            platform::runOnMainThreadLater([this, alive, model, completion] {
                if (!alive.expired())
                    installImport(model, completion);
            });
        });
}

void NWData::installImport(QLX_ModelPtr model, SaveCompletion completion)
{
    auto previous = std::make_shared<QLX_ModelPtr>();
    installArchive(std::move(model), QStringLiteral("before-import"), *previous);
    saveData([this, alive = std::weak_ptr<void>(m_lifetime), previous, completion = std::move(completion)](
                 const QString &error) {
        if (alive.expired())
            return;
        if (!error.isEmpty()) {
            putArchiveBack(std::move(*previous));
        } else {
            pruneCopiesAside(QStringLiteral("before-import"));
            releaseOffMainThread(std::move(*previous));
            postDataReFetched();
        }
        if (completion)
            completion(error);
    });
}

void NWData::releaseSnapshotCopies()
{
    platform::WorkerPool::run([held = std::make_shared<ArchiveSnapshot>(std::exchange(m_snapshots, ArchiveSnapshot()))] {
        *held = ArchiveSnapshot();
    });
}

void NWData::releaseOffMainThread(QLX_ModelPtr archive)
{
    // Tens of thousands of objects: freeing them takes longer than a frame. Nothing on the
    // main thread reads a replaced archive, and what else still holds a piece of it (a
    // snapshot on the writer, a view) keeps that piece alive by its own reference.
    if (!archive)
        return;
    platform::WorkerPool::run([held = std::make_shared<QLX_ModelPtr>(std::move(archive))] { held->reset(); });
}

QString NWData::installArchive(QLX_ModelPtr model, const QString &what, QLX_ModelPtr &previous)
{
    queueCopyAside(what);
    previous = m_appData;
    m_ratesBeforeReplace = m_rates;
    // A CSV file has no goal and no base currency: the user's stay. Its amounts are the
    // amounts of the file the user exported them to, in the currency they were kept in; a
    // base currency left to the locale would label them with another currency unconverted.
    keepGoalOf(previous, *model);
    if (!model->baseCurrency() && previous && previous->baseCurrency())
        model->setBaseCurrency(previous->baseCurrency());
    m_appData = std::move(model);
    releaseSnapshotCopies();
    rebuildRatesForArchive();
    prepareLoadedArchive();
    return QString();
}

void NWData::keepGoalOf(const QLX_ModelPtr &previous, QLX_Model &replacement)
{
    if (!replacement.netWorthGoal() && previous && previous->netWorthGoal())
        replacement.setNetWorthGoal(previous->netWorthGoal());
}

void NWData::queueCopyAside(const QString &what)
{
    // The copy is made on the writer, after every save queued before it, so that it holds
    // the user's last edits even while an earlier save is still running.
    auto copy = std::make_shared<PreparedSave::CopyAside>();
    m_lastCopyAsidePath.clear();
    m_writer.async([guard = m_guard, what, copy] { copy->path = guard.copyAside(what, &copy->error); },
                   [this, alive = std::weak_ptr<void>(m_lifetime), copy] {
                       if (!alive.expired())
                           m_lastCopyAsidePath = copy->path;
                   });
    m_copyBeforeNextSave = copy;
}

void NWData::putArchiveBack(QLX_ModelPtr previous)
{
    // The file still holds the old data: the memory must match it again. Nothing is
    // announced: the views were never told of the new archive, and still show the old one.
    m_appData = std::move(previous);
    releaseSnapshotCopies();
    m_rates = m_ratesBeforeReplace;
    if (m_appData)
        sortNWArray(m_appData->nwLogArray());
    else
        m_chartNwLogArray.clear();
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

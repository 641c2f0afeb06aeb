#include "model/NWData.h"

#include "model/ArchiveSnapshot.h"
#include "model/BackupReader.h"
#include "model/CSVExporter.h"
#include "model/CurrencyLocale.h"
#include "model/DataFileWriter.h"
#include "model/DateUtilities.h"
#include "model/DeliveredEuroRates.h"
#include "model/ImportModel.h"
#include "model/ModelValues.h"
#include "model/TagColors.h"
#include "platform/AppPaths.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/SafeFileWriter.h"
#include "platform/Strings.h"
#include "platform/UserLocale.h"
#include "platform/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <exception>

namespace {

const QString kDataReFetched = QStringLiteral("dataReFetched");
const QString kTagFilterKey = QStringLiteral("NWFilterIDArrayKey");

NWData *installedStore = nullptr;

// The archive of a first start: the application's version and five empty lists, no base
// currency and no goal.
QLX_ModelPtr makeFreshArchive()
{
    auto model = std::make_shared<QLX_Model>();
    model->setVersion(QLX_Model::applicationVersion());
    model->setAssetscat({});
    model->setLiabilitycat({});
    model->setNwLogArray({});
    model->setTags({});
    model->setTypes({});
    return model;
}

// Month order of records: the first day of the month made from the integer year and
// month. A month outside 1 to 12 rolls over into the neighbouring year, as a date would;
// in 64 bits, so that no year or month a file may hold overflows.
qint64 monthKey(const QLX_NWLog &record)
{
    return qint64(ModelValues::int32Value(record.year())) * 12 + (qint64(ModelValues::int32Value(record.month())) - 1);
}

} // namespace

NWData::NWData(QString homeFolder, platform::Preferences &preferences,
               platform::NotificationCenter &notificationCenter)
    : m_homeFolder(std::move(homeFolder))
    , m_preferences(preferences)
    , m_notificationCenter(notificationCenter)
    , m_guard(QDir(m_homeFolder).filePath(platform::AppPaths::dataFileName()))
    , m_startDate(DateUtilities::dateWithYear(1900, 1, 1))
    , m_tagColors(TagColors::makeTagColors())
{
    if (const auto ids = m_preferences.stringListValue(kTagFilterKey))
        m_selectedTagIDs = *ids;
    // The rates an earlier run received count until the next download: only delivered
    // rates ever count an amount.
    const DeliveredEuroRates kept = DeliveredEuroRates::read(m_preferences);
    m_rates.takeDeliveredEuroRates(kept.rates, kept.day);
}

NWData::~NWData()
{
    if (installedStore == this)
        installedStore = nullptr;
    m_writer.waitForDone();
}

NWData &NWData::shared()
{
    if (installedStore)
        return *installedStore;
    static NWData &applicationStore = [] () -> NWData & {
        static NWData store(platform::AppPaths::homeFolder(), platform::Preferences::standard(),
                            platform::NotificationCenter::defaultCenter());
        // The data file is written after each change, never at exit: a write still queued
        // when the application quits must reach the disk before the process ends.
        if (auto *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, app,
                             [] { store.waitForPendingSaves(); });
        }
        return store;
    }();
    return applicationStore;
}

void NWData::setShared(NWData *store)
{
    installedStore = store;
}

void NWData::postDataReFetched()
{
    m_notificationCenter.post(kDataReFetched);
}

// ---- Load --------------------------------------------------------------------------------

NWData::ReadArchive NWData::readArchiveFile(const QString &path)
{
    // The goal goes to the preferences on the main thread, from the installed archive.
    ImportModel::Result result = ImportModel::readFile(path, nullptr);
    ReadArchive read;
    read.model = std::move(result.model);
    read.error = std::move(result.error);
    read.fault = std::move(result.fault);
    read.droppedElements = result.droppedElements + result.repairedValues;
    if (read.model)
        read.snapshots.prime(*read.model);
    return read;
}

QString NWData::getApplicationData()
{
    const QString path = dataFilePath();
    // A save killed between making its temporary and renaming it leaves a copy of the whole
    // archive beside the file, which nothing else would ever remove.
    platform::SafeFileWriter::removeStaleTemporaries(path);
    const bool found = QFileInfo::exists(path);
    return installLoadedArchive(found ? readArchiveFile(path) : ReadArchive(), found);
}

void NWData::loadApplicationData(SaveCompletion done)
{
    m_loading = true;
    m_appData.reset();
    m_chartNwLogArray.clear();
    struct Outcome {
        ReadArchive read;
        bool found = false;
    };
    auto outcome = std::make_shared<Outcome>();
    m_writer.async(
        [path = dataFilePath(), outcome] {
            platform::SafeFileWriter::removeStaleTemporaries(path);
            outcome->found = QFileInfo::exists(path);
            // At the application's own priority: the window shows no figures until the read
            // is in, so on a machine doing other work it must not be the last to run.
            if (outcome->found)
                outcome->read = readArchiveFile(path);
        },
        [this, alive = std::weak_ptr<void>(m_lifetime), outcome, done = std::move(done)] {
            if (alive.expired())
                return;
            m_loading = false;
            const QString error = installLoadedArchive(std::move(outcome->read), outcome->found);
            if (done)
                done(error);
        });
}

QString NWData::installLoadedArchive(ReadArchive read, bool found)
{
    m_lastLoadError.clear();
    m_lastLoadFault.clear();
    m_lastLoadDroppedElements = 0;
    if (!found) {
        // The rate tables wait until the user picks a base currency or rates arrive; the
        // currency they will be in is known already, so that a foreign category can be made
        // at once and asks for its rate.
        m_appData = makeFreshArchive();
        m_rates.setCurrencyWithoutRates(QString(), platform::UserLocale::currencyCode());
        postDataReFetched();
        return QString();
    }

    if (!read.model) {
        // The file is the user's only copy of their data: move it out of the way of the next
        // save, and let the user go on with empty lists whose edits are kept.
        m_lastLoadError = read.error;
        m_lastLoadFault = read.fault;
        m_guard.moveUnreadableFileAside();
        m_appData = makeFreshArchive();
        m_chartNwLogArray.clear();
        postDataReFetched();
        return m_lastLoadError;
    }

    m_appData = std::move(read.model);
    releaseSnapshotCopies();
    m_snapshots = std::move(read.snapshots);
    ImportModel::storeGoal(*m_appData, m_preferences);
    m_lastLoadDroppedElements = read.droppedElements;
    if (m_lastLoadDroppedElements > 0)
        m_guard.keepCopyBeforeFirstSave();
    setExchangeRates();
    exchangeRateUpdateOnBaseCurrencyChange();
    prepareLoadedArchive();
    postDataReFetched();
    return QString();
}

void NWData::prepareLoadedArchive()
{
    // Editors append tag IDs to these lists: an absent list becomes an empty one.
    for (auto *categories : {&m_appData->assetscat(), &m_appData->liabilitycat()}) {
        for (const QLX_CategoryPtr &category : *categories) {
            if (!category->hasTags())
                category->setTags({});
        }
    }
    sortNWArray(m_appData->nwLogArray());
}

// ---- Save --------------------------------------------------------------------------------

NWData::PreparedSave NWData::prepareSave()
{
    PreparedSave save;
    save.path = dataFilePath();
    save.copyFirst = std::exchange(m_copyBeforeNextSave, nullptr);
    if (!m_appData) {
        save.error = QStringLiteral("There is no data to save.");
        return save;
    }
    sortNWArray(m_appData->nwLogArray());
    m_appData->setVersion(QLX_Model::applicationVersion());
    save.error = m_guard.prepareForWrite();
    if (save.error.isEmpty())
        save.snapshot = m_snapshots.next(*m_appData);
    return save;
}

QString NWData::writePreparedSave(const PreparedSave &save)
{
    // No copy aside, no replacing the file it was to keep.
    if (save.copyFirst && !save.copyFirst->error.isEmpty())
        return save.copyFirst->error;
    if (!save.error.isEmpty())
        return save.error;
    if (save.snapshot)
        return DataFileWriter::write(*save.snapshot, save.path);
    return QStringLiteral("There is no data to save.");
}

void NWData::saveData(SaveCompletion completion)
{
    // Even a save refused on the main thread goes through the writer, so that its
    // completion cannot overtake the completion of an earlier save.
    auto result = std::make_shared<QString>();
    m_writer.async([save = prepareSave(), result] { *result = writePreparedSave(save); },
                   [completion = std::move(completion), result] {
                       if (completion)
                           completion(*result);
                   });
}

void NWData::waitForPendingSaves()
{
    m_writer.waitForDone();
}

void NWData::backupToFilePath(const QString &path, SaveCompletion completion)
{
    writeSnapshot([path](const QLX_Model &model) { return DataFileWriter::write(model, path); },
                  QStringLiteral("There is no data to back up."), std::move(completion));
}

void NWData::exportToCSV(const QString &path, SaveCompletion completion)
{
    writeSnapshot(
        [path](const QLX_Model &model) {
            QString error;
            if (!CSVExporter(&model).exportToCSV(path, &error) && error.isEmpty())
                error = QStringLiteral("There is no data to export.");
            return error;
        },
        QStringLiteral("There is no data to export."), std::move(completion));
}

void NWData::writeSnapshot(std::function<QString(const QLX_Model &)> write, const QString &missing,
                           SaveCompletion completion)
{
    // Serialising the whole archive takes tens of milliseconds: only the snapshot is taken
    // here, and the text is made on the writer, after the saves queued before it.
    std::shared_ptr<const QLX_Model> snapshot = m_appData ? m_snapshots.next(*m_appData) : nullptr;
    auto result = std::make_shared<QString>();
    m_writer.async(
        [snapshot = std::move(snapshot), write = std::move(write), missing, result] {
            if (!snapshot) {
                *result = missing;
                return;
            }
            // Nothing may escape a pool's thread; the caller reports the reason instead.
            try {
                *result = write(*snapshot);
            } catch (const std::exception &exception) {
                *result = QString::fromUtf8(exception.what());
            }
        },
        [completion = std::move(completion), result] {
            if (completion)
                completion(*result);
        });
}

// ---- Restore and delete all ----------------------------------------------------------------

void NWData::restoreFromFilePath(const QString &path, SaveCompletion completion)
{
    // The archive held now, for the reader to share the logs the backup holds again.
    std::shared_ptr<const QLX_Model> held = m_appData ? m_snapshots.next(*m_appData) : nullptr;
    platform::WorkerPool::run([this, alive = std::weak_ptr<void>(m_lifetime), path, held = std::move(held),
                               completion = std::move(completion)]() mutable {
        // At the application's own priority, as the launch's read: the person waits for it.
        auto backup = std::make_shared<BackupReader::Result>(BackupReader::read(path, std::move(held)));
        platform::runOnMainThreadLater([this, alive, backup, completion] {
            if (alive.expired())
                return;
            if (!backup->model) {
                m_lastRestoreDroppedElements = 0;
                if (completion)
                    completion(backup->error);
                return;
            }
            restoreBackup(*backup, completion);
        });
    });
}

void NWData::restoreBackup(const BackupReader::Result &backup, SaveCompletion completion)
{
    auto previous = std::make_shared<QLX_ModelPtr>();
    if (const QString installError = installRestoredBackup(backup, *previous); !installError.isEmpty()) {
        // Through the writer all the same, so that this completion keeps its place in line.
        m_writer.async([] {}, [completion = std::move(completion), installError] {
            if (completion)
                completion(installError);
        });
        return;
    }
    auto result = std::make_shared<QString>();
    m_writer.async([save = prepareRestoredSave(), result] { *result = writePreparedSave(save); },
                   [this, alive = std::weak_ptr<void>(m_lifetime), backup, previous, result,
                    completion = std::move(completion)] {
                       if (alive.expired())
                           return;
                       finishRestore(*result, backup, std::move(*previous));
                       if (result->isEmpty())
                           postDataReFetched();
                       if (completion)
                           completion(*result);
                   });
}

QString NWData::installRestoredBackup(const BackupReader::Result &backup, QLX_ModelPtr &previous)
{
    m_lastRestoreDroppedElements = 0;
    queueCopyAside(QStringLiteral("before-restore"));
    previous = m_appData;
    m_ratesBeforeReplace = m_rates;
    // Read, repaired and ordered on the reader's thread: only the swap is left.
    m_appData = backup.model;
    releaseSnapshotCopies();
    keepGoalOf(previous, *m_appData);
    m_chartNwLogArray = QList<QLX_NWLogPtr>(m_appData->nwLogArray().crbegin(), m_appData->nwLogArray().crend());
    rebuildRatesForArchive();
    return QString();
}

NWData::PreparedSave NWData::prepareRestoredSave()
{
    PreparedSave save;
    save.path = dataFilePath();
    save.copyFirst = std::exchange(m_copyBeforeNextSave, nullptr);
    save.error = m_guard.prepareForWrite();
    // The archive as installed (with the user's goal when the backup carries none), written
    // by the writer a piece at a time: its whole text is never held.
    if (save.error.isEmpty())
        save.snapshot = m_snapshots.next(*m_appData);
    return save;
}

void NWData::finishRestore(const QString &saveError, const BackupReader::Result &backup, QLX_ModelPtr previous)
{
    if (!saveError.isEmpty()) {
        putArchiveBack(std::move(previous));
        return;
    }
    m_lastRestoreDroppedElements = backup.droppedElements;
    // The goal the archive has now (the backup's, or the user's it kept) in both places.
    if (backup.model->netWorthGoal())
        ImportModel::storeGoal(*backup.model, m_preferences);
    // A restore from one of the copies kept aside keeps that copy too.
    m_guard.pruneCopiesAside(QStringLiteral("before-restore"), m_lastCopyAsidePath, backup.path);
    releaseOffMainThread(std::move(previous));
}

QString NWData::restoreSuccessMessage() const
{
    if (m_lastRestoreDroppedElements == 0)
        return platform::localized("Net worth data successfully loaded from selected file.");
    // Kept within the message popover's 70 characters, so the count is never cut off.
    return platform::localized("Data loaded; %1 entries could not be read and were left out.")
        .arg(m_lastRestoreDroppedElements);
}

void NWData::deleteAllRecords(SaveCompletion completion)
{
    m_lastCopyAsidePath.clear();
    if (!m_appData) {
        postDataReFetched();
        if (completion)
            completion(QString());
        return;
    }
    // The user's records are about to go: a dated copy first, and none at all means no
    // delete. The copy is made on the writer, after every save queued before it, so that it
    // holds the user's last edits.
    auto copy = std::make_shared<std::pair<QString, QString>>();
    m_writer.async(
        [guard = m_guard, copy] { copy->first = guard.copyAside(QStringLiteral("before-delete-all"), &copy->second); },
        [this, alive = std::weak_ptr<void>(m_lifetime), copy, completion = std::move(completion)] {
            if (alive.expired())
                return;
            m_lastCopyAsidePath = copy->first;
            if (!copy->second.isEmpty() || !m_appData) {
                if (completion)
                    completion(copy->second);
                return;
            }
            // Emptied, not removed: a list that was absent stays absent. The lists are kept
            // until the file holds the empty archive, since a failed save leaves the records
            // in the file, and a later save of empty lists would lose them.
            QLX_Model &model = *m_appData;
            struct Lists {
                QLX_ModelPtr archive;
                QList<QLX_NWLogPtr> records;
                QList<QLX_CategoryPtr> assets;
                QList<QLX_CategoryPtr> liabilities;
                QList<QLX_TagsPtr> tags;
                QList<QLX_TypePtr> types;
            };
            auto kept = std::make_shared<Lists>(Lists{m_appData, model.nwLogArray(), model.assetscat(),
                                                      model.liabilitycat(), model.tags(), model.types()});
            model.nwLogArray().clear();
            m_chartNwLogArray.clear();
            releaseSnapshotCopies();
            model.assetscat().clear();
            model.liabilitycat().clear();
            model.tags().clear();
            model.types().clear();
            saveData([this, alive, kept, completion](const QString &saveError) {
                if (alive.expired())
                    return;
                if (!saveError.isEmpty()) {
                    // Back into the same archive, unless another one has replaced it since.
                    if (m_appData == kept->archive) {
                        QLX_Model &model = *m_appData;
                        model.nwLogArray() = kept->records;
                        model.assetscat() = kept->assets;
                        model.liabilitycat() = kept->liabilities;
                        model.tags() = kept->tags;
                        model.types() = kept->types;
                        sortNWArray(model.nwLogArray());
                    }
                } else {
                    pruneCopiesAside(QStringLiteral("before-delete-all"));
                    // Freeing every record takes longer than a frame; none is read again.
                    platform::WorkerPool::run([kept] { *kept = Lists(); });
                    postDataReFetched();
                }
                if (completion)
                    completion(saveError);
            });
        });
}

// ---- Order and identifiers -------------------------------------------------------------------

QList<QLX_NWLogPtr> NWData::oldestFirst(const QList<QLX_NWLogPtr> &records)
{
    QList<QLX_NWLogPtr> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QLX_NWLogPtr &a, const QLX_NWLogPtr &b) { return monthKey(*a) < monthKey(*b); });
    return sorted;
}

void NWData::sortNWArray(const QList<QLX_NWLogPtr> &records)
{
    // Every save sorts, and the list is nearly always in order already: records that stand
    // newest first, no two of one month (whose order a sort would turn), are left as they are,
    // and so is the chart's list when it holds them the other way round.
    const auto inOrder = [&records] {
        // An empty list still goes the long way, which makes an absent one present.
        if (records.isEmpty())
            return false;
        for (qsizetype i = 1; i < records.size(); ++i)
            if (!(monthKey(*records[i - 1]) > monthKey(*records[i])))
                return false;
        return true;
    };
    if (inOrder()) {
        const qsizetype count = records.size();
        bool chartMatches = m_chartNwLogArray.size() == count;
        for (qsizetype i = 0; chartMatches && i < count; ++i)
            chartMatches = m_chartNwLogArray.at(i) == records.at(count - 1 - i);
        if (!chartMatches)
            m_chartNwLogArray = QList<QLX_NWLogPtr>(records.crbegin(), records.crend());
        if (m_appData && !m_appData->nwLogArray().isSharedWith(records))
            m_appData->setNwLogArray(records);
        return;
    }
    // A copy first: `records` is usually the archive's own list, which is replaced below.
    QList<QLX_NWLogPtr> oldestFirst = NWData::oldestFirst(records);
    QList<QLX_NWLogPtr> newestFirst(oldestFirst.crbegin(), oldestFirst.crend());
    if (m_appData)
        m_appData->setNwLogArray(std::move(newestFirst));
    m_chartNwLogArray = std::move(oldestFirst);
}

QString NWData::GetUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// ---- Currencies and rates ---------------------------------------------------------------------

QString NWData::baseCurrencyCode() const
{
    if (m_appData && m_appData->baseCurrency())
        return *m_appData->baseCurrency();
    return QString();
}

void NWData::setExchangeRates()
{
    // The formatter's locale: under the C/POSIX locale both write and convert in dollars.
    m_rates.setExchangeRates(baseCurrencyCode(), platform::UserLocale::currencyCode());
}

void NWData::exchangeRateUpdateOnBaseCurrencyChange()
{
    m_rates.exchangeRateUpdateOnBaseCurrencyChange(baseCurrencyCode());
}

void NWData::recalculateRates()
{
    m_rates.recalculateRates(baseCurrencyCode());
}

void NWData::keepDeliveredEuroRates()
{
    DeliveredEuroRates{m_rates.deliveredEuroRates(), m_rates.euroRatesDate()}.write(m_preferences);
}

bool NWData::setExchangeRateFor(const QString &code, const QString &rateText)
{
    return m_rates.setExchangeRateFor(code, rateText);
}

void NWData::updateExchangeRateFromWSX(const QString &code, double rate)
{
    m_rates.updateExchangeRateFromWSX(code, rate);
}

QLocale NWData::getLocale() const
{
    const QString base = baseCurrencyCode();
    if (base.isEmpty())
        return platform::UserLocale::locale();
    // The euro, gold, bitcoin and codes no locale uses have no locale of their own; their
    // amounts are grouped as the user groups numbers, not as the C locale ("-1234.50").
    const QLocale locale = CurrencyLocale::findLocaleByCurrencyCode(base);
    return locale.language() == QLocale::C ? platform::UserLocale::locale() : locale;
}

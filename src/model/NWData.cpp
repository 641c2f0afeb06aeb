#include "model/NWData.h"

#include "model/BackupReader.h"
#include "model/CurrencyLocale.h"
#include "model/DataFileWriter.h"
#include "model/DateUtilities.h"
#include "model/ImportModel.h"
#include "model/ModelValues.h"
#include "model/TagColors.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/SafeFileWriter.h"
#include "platform/Strings.h"
#include "platform/UserLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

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

QString NWData::getApplicationData()
{
    m_lastLoadError.clear();
    m_lastLoadDroppedElements = 0;
    const QString path = dataFilePath();
    // A save killed between making its temporary and renaming it leaves a copy of the whole
    // archive beside the file, which nothing else would ever remove.
    platform::SafeFileWriter::removeStaleTemporaries(path);

    if (!QFileInfo::exists(path)) {
        // The rate tables wait until the user picks a base currency.
        m_appData = makeFreshArchive();
        postDataReFetched();
        return QString();
    }

    ImportModel::Result read = ImportModel::readFile(path, &m_preferences);
    if (!read.model) {
        // The file is the user's only copy of their data: move it out of the way of the next
        // save, and let the user go on with empty lists whose edits are kept.
        m_lastLoadError = read.error;
        m_guard.moveUnreadableFileAside();
        m_appData = makeFreshArchive();
        m_chartNwLogArray.clear();
        postDataReFetched();
        return m_lastLoadError;
    }

    m_appData = std::move(read.model);
    m_lastLoadDroppedElements = read.droppedElements + read.repairedValues;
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
    if (!m_appData) {
        save.error = QStringLiteral("There is no data to save.");
        return save;
    }
    sortNWArray(m_appData->nwLogArray());
    m_appData->setVersion(QLX_Model::applicationVersion());
    QString error;
    std::optional<QByteArray> bytes = DataFileWriter::serialize(*m_appData, &error);
    if (!bytes) {
        save.error = error;
        return save;
    }
    save.error = m_guard.prepareForWrite();
    if (save.error.isEmpty())
        save.bytes = std::move(*bytes);
    return save;
}

QString NWData::writePreparedSave(const PreparedSave &save)
{
    if (!save.error.isEmpty())
        return save.error;
    return DataFileWriter::writeBytes(save.path, save.bytes);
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

QString NWData::saveDataAndWait()
{
    auto result = std::make_shared<QString>();
    m_writer.async([save = prepareSave(), result] { *result = writePreparedSave(save); });
    m_writer.waitForDone();
    return *result;
}

void NWData::waitForPendingSaves()
{
    m_writer.waitForDone();
}

QString NWData::backupToFilePath(const QString &path)
{
    if (!m_appData)
        return QStringLiteral("There is no data to back up.");
    return DataFileWriter::write(*m_appData, path);
}

// ---- Restore and delete all ----------------------------------------------------------------

QString NWData::restoreFromFilePath(const QString &path)
{
    const BackupReader::Result backup = BackupReader::read(path);
    if (!backup.model) {
        m_lastRestoreDroppedElements = 0;
        return backup.error;
    }
    QLX_ModelPtr previous;
    if (const QString installError = installRestoredBackup(backup, previous); !installError.isEmpty())
        return installError;
    auto result = std::make_shared<QString>();
    m_writer.async([save = prepareRestoredSave(backup), result] { *result = writePreparedSave(save); });
    m_writer.waitForDone();
    finishRestore(*result, backup, std::move(previous));
    if (result->isEmpty())
        postDataReFetched();
    return *result;
}

void NWData::restoreBackup(const BackupReader::Result &backup, SaveCompletion completion)
{
    auto previous = std::make_shared<QLX_ModelPtr>();
    if (const QString installError = installRestoredBackup(backup, *previous); !installError.isEmpty()) {
        // Through the writer all the same, so that this completion keeps its place in line.
        m_writer.async([] {}, [completion = std::move(completion), installError] { completion(installError); });
        return;
    }
    auto result = std::make_shared<QString>();
    m_writer.async([save = prepareRestoredSave(backup), result] { *result = writePreparedSave(save); },
                   [this, alive = std::weak_ptr<void>(m_lifetime), backup, previous, result,
                    completion = std::move(completion)] {
                       if (alive.expired())
                           return;
                       finishRestore(*result, backup, std::move(*previous));
                       completion(*result);
                   });
}

QString NWData::installRestoredBackup(const BackupReader::Result &backup, QLX_ModelPtr &previous)
{
    m_lastRestoreDroppedElements = 0;
    QString copyError;
    m_lastCopyAsidePath = m_guard.copyAside(QStringLiteral("before-restore"), &copyError);
    if (!copyError.isEmpty())
        return copyError;
    previous = m_appData;
    m_ratesBeforeReplace = m_rates;
    // Read, repaired, ordered and serialised on the reader's thread: only the swap is left.
    m_appData = backup.model;
    m_chartNwLogArray = QList<QLX_NWLogPtr>(m_appData->nwLogArray().crbegin(), m_appData->nwLogArray().crend());
    rebuildRatesForArchive();
    return QString();
}

NWData::PreparedSave NWData::prepareRestoredSave(const BackupReader::Result &backup)
{
    PreparedSave save;
    save.path = dataFilePath();
    save.error = m_guard.prepareForWrite();
    if (save.error.isEmpty())
        save.bytes = backup.bytes;
    return save;
}

void NWData::finishRestore(const QString &saveError, const BackupReader::Result &backup, QLX_ModelPtr previous)
{
    if (!saveError.isEmpty()) {
        putArchiveBack(std::move(previous));
        return;
    }
    m_lastRestoreDroppedElements = backup.droppedElements;
    ImportModel::storeGoal(*backup.model, m_preferences);
    pruneCopiesAside(QStringLiteral("before-restore"));
}

QString NWData::restoreSuccessMessage() const
{
    if (m_lastRestoreDroppedElements == 0)
        return platform::localized("Net worth data successfully loaded from selected file.");
    // Kept within the message popover's 70 characters, so the count is never cut off.
    return platform::localized("Data loaded; %1 entries could not be read and were left out.")
        .arg(m_lastRestoreDroppedElements);
}

QString NWData::deleteAllRecords()
{
    m_lastCopyAsidePath.clear();
    if (!m_appData) {
        postDataReFetched();
        return QString();
    }
    // The user's records are about to go: a dated copy first, and none at all means no delete.
    QString copyError;
    m_lastCopyAsidePath = m_guard.copyAside(QStringLiteral("before-delete-all"), &copyError);
    if (!copyError.isEmpty())
        return copyError;
    // Emptied, not removed: a list that was absent stays absent. The lists are kept until the
    // file holds the empty archive, since a failed save leaves the records in the file, and a
    // later save of empty lists would lose them.
    QLX_Model &model = *m_appData;
    const QList<QLX_NWLogPtr> records = model.nwLogArray();
    const QList<QLX_CategoryPtr> assets = model.assetscat();
    const QList<QLX_CategoryPtr> liabilities = model.liabilitycat();
    const QList<QLX_TagsPtr> tags = model.tags();
    const QList<QLX_TypePtr> types = model.types();
    model.nwLogArray().clear();
    m_chartNwLogArray.clear();
    model.assetscat().clear();
    model.liabilitycat().clear();
    model.tags().clear();
    model.types().clear();
    const QString saveError = saveDataAndWait();
    if (!saveError.isEmpty()) {
        model.nwLogArray() = records;
        model.assetscat() = assets;
        model.liabilitycat() = liabilities;
        model.tags() = tags;
        model.types() = types;
        sortNWArray(model.nwLogArray());
        return saveError;
    }
    pruneCopiesAside(QStringLiteral("before-delete-all"));
    postDataReFetched();
    return QString();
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

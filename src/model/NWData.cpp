#include "model/NWData.h"

#include "model/ArchiveSnapshot.h"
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
const QString kGoalPreferenceKey = QStringLiteral("nwGoalAmount");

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

NWData::ReadArchive NWData::readArchiveFile(const QString &path)
{
    // The goal goes to the preferences on the main thread, from the installed archive.
    ImportModel::Result result = ImportModel::readFile(path, nullptr);
    ReadArchive read;
    read.model = std::move(result.model);
    read.error = std::move(result.error);
    read.droppedElements = result.droppedElements + result.repairedValues;
    read.takesGoal = true;
    return read;
}

void NWData::storeGoalOf(const QLX_Model &model)
{
    m_preferences.setValue(kGoalPreferenceKey, model.netWorthGoal().value_or(0.0));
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
            if (outcome->found)
                outcome->read = readArchiveFile(path);
        },
        [this, alive = std::weak_ptr<const bool>(m_lifetime), outcome, done = std::move(done)] {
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
    m_lastLoadDroppedElements = 0;
    if (!found) {
        // The rate tables wait until the user picks a base currency.
        m_appData = makeFreshArchive();
        postDataReFetched();
        return QString();
    }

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
    storeGoalOf(*m_appData);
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
    if (!m_appData) {
        save.error = QStringLiteral("There is no data to save.");
        return save;
    }
    sortNWArray(m_appData->nwLogArray());
    m_appData->setVersion(QLX_Model::applicationVersion());
    save.error = m_guard.prepareForWrite();
    if (save.error.isEmpty())
        save.snapshot = ArchiveSnapshot::take(*m_appData);
    return save;
}

QString NWData::writePreparedSave(const PreparedSave &save)
{
    if (!save.error.isEmpty())
        return save.error;
    if (!save.snapshot)
        return QStringLiteral("There is no data to save.");
    return DataFileWriter::write(*save.snapshot, save.path);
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
    m_lastRestoreDroppedElements = 0;
    if (!QFileInfo(path).isFile())
        return platform::localized("Unable to open selected file!");
    ImportModel::Result read = ImportModel::readFile(path, &m_preferences);
    if (!read.model)
        return read.error;

    const QString error = replaceArchive(std::move(read.model), QStringLiteral("before-restore"));
    if (error.isEmpty())
        m_lastRestoreDroppedElements = read.droppedElements + read.repairedValues;
    return error;
}

void NWData::restoreFromFilePath(const QString &path, SaveCompletion completion)
{
    m_lastRestoreDroppedElements = 0;
    if (!QFileInfo(path).isFile()) {
        if (completion)
            completion(platform::localized("Unable to open selected file!"));
        return;
    }
    replaceArchive([path] { return readArchiveFile(path); }, QStringLiteral("before-restore"), true,
                   [this, completion = std::move(completion)](const QString &error, const ReadArchive &read) {
                       if (error.isEmpty())
                           m_lastRestoreDroppedElements = read.droppedElements;
                       if (completion)
                           completion(error);
                   });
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
    // delete. The copy runs on the writer, after every save queued before it.
    auto copy = std::make_shared<std::pair<QString, QString>>();
    m_writer.async(
        [guard = m_guard, copy] { copy->first = guard.copyAside(QStringLiteral("before-delete-all"), &copy->second); },
        [this, alive = std::weak_ptr<const bool>(m_lifetime), copy, completion = std::move(completion)] {
            if (alive.expired())
                return;
            m_lastCopyAsidePath = copy->first;
            if (!copy->second.isEmpty() || !m_appData) {
                if (completion)
                    completion(copy->second);
                return;
            }
            // Emptied, not removed: a list that was absent stays absent.
            m_appData->nwLogArray().clear();
            m_chartNwLogArray.clear();
            m_appData->assetscat().clear();
            m_appData->liabilitycat().clear();
            m_appData->tags().clear();
            m_appData->types().clear();
            saveData([this, alive, completion](const QString &error) {
                if (alive.expired())
                    return;
                postDataReFetched();
                if (completion)
                    completion(error);
            });
        });
}

// ---- Order and identifiers -------------------------------------------------------------------

void NWData::sortNWArray(const QList<QLX_NWLogPtr> &records)
{
    // A copy first: `records` is usually the archive's own list, which is replaced below.
    QList<QLX_NWLogPtr> oldestFirst = records;
    std::stable_sort(oldestFirst.begin(), oldestFirst.end(),
                     [](const QLX_NWLogPtr &a, const QLX_NWLogPtr &b) { return monthKey(*a) < monthKey(*b); });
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

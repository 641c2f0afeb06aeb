#pragma once

#include "model/ArchiveSnapshot.h"
#include "model/BackupReader.h"
#include "model/DataFileGuard.h"
#include "model/QLX_Category.h"
#include "model/QLX_Currency.h"
#include "model/QLX_ExchangeRate.h"
#include "model/QLX_Model.h"
#include "model/QLX_NWLog.h"
#include "model/QLX_Tags.h"
#include "model/QLX_Type.h"
#include "model/RateTable.h"
#include "platform/SerialQueue.h"

#include <QByteArray>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <memory>
#include <optional>

namespace platform {
class NotificationCenter;
class Preferences;
} // namespace platform

// The store: the one owner of the archive (categories, tags, types, monthly records) and
// of the currency and rate tables for the application's run. Views read the model through
// it, change it in place or through its insert and delete operations, then save.
//
// The store and its archive live on the main thread. A save sorts the archive there and
// takes a snapshot of it (ArchiveSnapshot, which shares the category logs and so costs
// what the records and categories cost, not the values); one serial background writer
// serialises and writes the snapshot (backups and CSV exports too), so the live model is never read off the main
// thread, edits made meanwhile go into the next save, and two saves never overlap. Reading
// the data file, a backup or a copy aside runs on the same writer, and what it read is
// installed on the main thread.
//
// Queries over the archive (histories, series, reports, CSV) live in their own classes,
// which take the archive from appData().
class NWData {
public:
    using SaveCompletion = std::function<void(const QString &error)>;

    // What the main-thread half of a save produces: a snapshot of the archive for the
    // data file, or the reason there is nothing to write.
    struct PreparedSave {
        QString path;
        std::shared_ptr<const QLX_Model> snapshot;
        QString error;
        // A copy aside the write must find made before it replaces the file (restore,
        // import): its failure is the write's.
        struct CopyAside {
            QString path;
            QString error;
        };
        std::shared_ptr<const CopyAside> copyFirst;
    };

    // A store keeping its data file "quill.json" in `homeFolder`. Reads the tag filter
    // from `preferences`, and posts on `notificationCenter`.
    NWData(QString homeFolder, platform::Preferences &preferences,
           platform::NotificationCenter &notificationCenter);
    ~NWData();
    NWData(const NWData &) = delete;
    NWData &operator=(const NWData &) = delete;

    // The application's store, made on first use over the application's home folder,
    // preferences and notification centre; or the one a test installed.
    static NWData &shared();
    // Makes `store` the shared store (tests of other folders); nullptr restores the
    // application's own. The caller keeps ownership.
    static void setShared(NWData *store);

    // ---- Lifecycle and files -------------------------------------------------------------

    // Loads the data file at start-up, after removing the temporaries of saves that were
    // killed before their rename. Without a file: a fresh archive, nothing written.
    // A file that cannot be read is moved aside (movedAsidePath()) and the store starts
    // with empty lists; the reader's error text is returned for the shell to show. Posts
    // "dataReFetched" whenever the store holds a usable archive afterwards.
    QString getApplicationData();
    // The same with the file read and parsed on the background writer: the archive is
    // installed on the main thread, "dataReFetched" posted, then `done` runs with the
    // error text or "". Until then appData() is null and saves are refused.
    void loadApplicationData(SaveCompletion done);
    // Whether a loadApplicationData() is still reading.
    bool isLoading() const { return m_loading; }
    // The error text of the last load ("" when it succeeded or found no file).
    const QString &lastLoadError() const { return m_lastLoadError; }
    // What was wrong with the file the last load refused, in the user's words (DataFileFault:
    // the same words a restore of that file gives); "" when nothing was refused.
    const QString &lastLoadFault() const { return m_lastLoadFault; }
    // Where an unreadable data file was moved, and where a file read with elements left out
    // was copied before its first save ("" when nothing was).
    const QString &movedAsidePath() const { return m_guard.movedAsidePath(); }
    const QString &copyBeforeRepairPath() const { return m_guard.copyBeforeRepairPath(); }
    // How many elements and values the last load left out or repaired (ImportModel: elements
    // dropped, numbers given as text); the file is copied aside before the first save then.
    int lastLoadDroppedElements() const { return m_lastLoadDroppedElements; }

    // Saves the archive: sorts it and takes its snapshot now, serialises and writes the
    // snapshot on the background writer, then calls `completion` on the main thread with ""
    // or the error text. Completions come in the order the saves were made.
    void saveData(SaveCompletion completion);
    // The two halves of saveData, for a caller that runs the write itself: prepareSave on
    // the main thread, writePreparedSave on any one thread. Writes must stay in order with
    // the store's own (see saveData); prefer saveData.
    PreparedSave prepareSave();
    static QString writePreparedSave(const PreparedSave &save);
    // Blocks until every queued write has run (their completions still arrive later): for
    // quitting, which must not end the process before the file is written.
    void waitForPendingSaves();

    // Writes the archive, unchanged, to `path`: a snapshot now, serialised and written on the
    // background writer; `completion` then runs on the main thread with "" or the error.
    void backupToFilePath(const QString &path, SaveCompletion completion);
    // Writes the archive as CSV text (CSVExporter) to `path` the same way.
    void exportToCSV(const QString &path, SaveCompletion completion);
    // Replaces the archive with the backup at `path`: the file is read, checked and
    // serialised on a worker (WorkerPool); the store then keeps a dated copy of the data
    // file, installs the archive and writes the bytes on the background writer. On success
    // "dataReFetched" is posted; on a read error nothing changes, and a failed save puts the
    // previous archive and rates back. `completion` then runs on the main thread with "" or
    // the error.
    void restoreFromFilePath(const QString &path, SaveCompletion completion);
    // Replaces the archive with `model` read from a CSV file with the restore's steps (rates,
    // tag lists, order): keeps a dated copy of the data file, installs the archive and saves
    // it; on success posts "dataReFetched", and a failed save puts the previous archive and
    // rates back. `completion` then runs on the main thread with "" or the error.
    void importArchive(QLX_ModelPtr model, SaveCompletion completion);
    // The dated copy of the data file the last restore, import or delete-all kept ("" when
    // there was no data file to copy).
    const QString &lastCopyAsidePath() const { return m_lastCopyAsidePath; }
    // How many elements and values of the backup the last successful restore left out or
    // repaired, as lastLoadDroppedElements() counts them; 0 after a failed restore. The
    // backup itself is not changed.
    int lastRestoreDroppedElements() const { return m_lastRestoreDroppedElements; }
    // The message for a successful restore: plain success, or success with how many
    // elements of the file could not be read and were left out.
    QString restoreSuccessMessage() const;
    // Empties every list of the archive, keeping version, base currency, goal, update stamp,
    // rates and the tag filter. The dated copy is made on the background writer, after every
    // save queued before; the lists are emptied on the main thread and saved in the
    // background; on success "dataReFetched" is posted. `completion` then runs with "" or the
    // error (of the copy aside or of the save), so that a failed save is not reported as
    // done; the lists are then put back as the file still holds them, and nothing is posted.
    void deleteAllRecords(SaveCompletion completion);

    // nwLogArray := `records` newest first; chartNwLogArray := the same objects oldest first.
    void sortNWArray(const QList<QLX_NWLogPtr> &records);
    // `records` in month order, oldest first, records of one month as they came (any thread).
    static QList<QLX_NWLogPtr> oldestFirst(const QList<QLX_NWLogPtr> &records);

    // A new identifier: a UUID in its 36-character text form.
    static QString GetUUID();

    const QString &homeFolder() const { return m_homeFolder; }
    QString dataFilePath() const { return m_guard.dataFilePath(); }

    // ---- Accessors ----------------------------------------------------------------------

    // The archive root; null until getApplicationData().
    const QLX_ModelPtr &appData() const { return m_appData; }
    // Installs a whole new archive (the CSV import).
    void setAppData(QLX_ModelPtr model) { m_appData = std::move(model); }
    // 1900-01-01, the day record day stamps count from.
    const QDateTime &startDate() const { return m_startDate; }
    // The archive's records oldest first (the same objects); empty before the first sort.
    const QList<QLX_NWLogPtr> &chartNwLogArray() const { return m_chartNwLogArray; }
    // Tag colours keyed "NAME", "NAME_LINE", "NAME_TEXT".
    const QMap<QString, QColor> &tagColors() const { return m_tagColors; }
    // Tag IDs selected in the line chart's tag filter (editable).
    QStringList &selectedTagIDs() { return m_selectedTagIDs; }
    const QStringList &selectedTagIDs() const { return m_selectedTagIDs; }
    void setSelectedTagIDs(QStringList ids) { m_selectedTagIDs = std::move(ids); }

    platform::Preferences &preferences() const { return m_preferences; }
    platform::NotificationCenter &notificationCenter() const { return m_notificationCenter; }

    // ---- Monthly records ----------------------------------------------------------------

    // A new empty record appended to nwLogArray; the next save puts it in order.
    QLX_NWLogPtr insertNewNWLog();
    // Removes exactly this record object (not other records equal to it) from nwLogArray
    // and chartNwLogArray; false when it is not there. The caller saves.
    bool deleteNWLog(const QLX_NWLogPtr &record);
    bool haveNWLogWithYear(int year, int month) const;
    // The first record of the list for that year and month (as the model reads them), or none.
    QLX_NWLogPtr nwLogWithYear(int year, int month) const;
    // The first days of the oldest and the newest month that have a record, wherever they
    // stand in the list; both invalid when no record has a valid month.
    std::pair<QDate, QDate> recordMonthRange() const;

    // ---- Categories, tags and types -----------------------------------------------------

    // A new category with a fresh ID, and a zero log for it in every record.
    QLX_CategoryPtr insertNewAssetCategory(const QString &name, const QString &desc);
    QLX_CategoryPtr insertNewLiabilityCategory(const QString &name, const QString &desc);
    // Removes the category and every log of it in every record; the record totals follow.
    void deleteAssetCategory(const QLX_CategoryPtr &category);
    void deleteLiabilityCategory(const QLX_CategoryPtr &category);

    QLX_TagsPtr insertNewTag(const QString &name, const QString &desc, const QString &colorName);
    // Removes the tag and its ID from every category (the tag filter is left alone).
    void deleteTagRecord(const QLX_TagsPtr &tag);
    QLX_TypePtr insertNewType(const QString &name, const QString &desc);
    // Removes the type; its categories are left without a type.
    void deleteTypeRecord(const QLX_TypePtr &type);

    // Look-ups: the first match in list order, or none. Exact comparison.
    QLX_CategoryPtr getAsset(const QString &categoryID) const;
    QLX_CategoryPtr getLiability(const QString &categoryID) const;
    std::optional<QString> getAssetCategoryIdFromCategoryName(const QString &name) const;
    std::optional<QString> getAssetCategoryNameFromCategoryId(const QString &categoryID) const;
    std::optional<QString> getLiabilityCategoryIdFromCategoryName(const QString &name) const;
    std::optional<QString> getLiabilityCategoryNameFromCategoryId(const QString &categoryID) const;
    QLX_TagsPtr getTag(const QString &tagID) const;
    QLX_TypePtr getType(const QString &typeID) const;
    std::optional<QString> getTypeIdFromName(const QString &name) const;

    // Exact, case-sensitive name tests; false without a model or a list.
    bool haveAssetCategoryWithName(const QString &name) const;
    bool haveLiabilityCategoryWithName(const QString &name) const;
    bool haveTagWithName(const QString &name) const;
    bool haveTypeWithName(const QString &name) const;

    // ---- Currencies and rates -----------------------------------------------------------

    // Rebuilds the rate table for the base currency, or the locale's currency without one;
    // the rates are then not current.
    void setExchangeRates();
    // Rebuilds the rate table for the archive's base currency; nothing without one.
    void exchangeRateUpdateOnBaseCurrencyChange();
    // Rebuilds the rate table from the euro rates the reference feed stored.
    void recalculateRates();
    // Keeps the euro rates the feed delivered, with their day, in the preferences; the next
    // store made over them starts with these rates (DeliveredEuroRates).
    void keepDeliveredEuroRates();
    // A euro rate from the reference feed; bad texts and rates are ignored. Returns
    // whether the rate was taken.
    bool setExchangeRateFor(const QString &code, const QString &rateText);
    // A rate-service rate in units of `code` per base unit; bad rates are ignored.
    void updateExchangeRateFromWSX(const QString &code, double rate);
    // Base-currency units per unit of `code`; 1.0 for the base and unknown codes.
    double getExchangeRateFor(const QString &code) const { return m_rates.getExchangeRateFor(code); }
    // Whether the rate of `code` is a price some source gave, not a built-in placeholder.
    bool hasSourcedRate(const QString &code) const { return m_rates.hasSourcedRate(code); }
    std::shared_ptr<QLX_Currency> currencyFromCode(const QString &code) const { return m_rates.currencyFromCode(code); }
    // The locale base-currency amounts are formatted in: the base currency's own, else (no
    // base, or one no locale uses, such as the euro, gold and bitcoin) the user's locale.
    QLocale getLocale() const;

    const CurrencyTable::Currencies &supportedCurrencies() const { return m_rates.supportedCurrencies(); }
    const RateTable::Rates &exchangeRates() const { return m_rates.exchangeRates(); }
    const std::shared_ptr<QLX_Currency> &localCurrency() const { return m_rates.localCurrency(); }
    const QString &localCurrencyCode() const { return m_rates.localCurrencyCode(); }
    bool supportsForeignCurrencies() const { return m_rates.supportsForeignCurrencies(); }
    bool exchangeRateIsUpToDate() const { return m_rates.exchangeRateIsUpToDate(); }
    void setExchangeRateIsUpToDate(bool upToDate) { m_rates.setExchangeRateIsUpToDate(upToDate); }
    RateTable &rateTable() { return m_rates; }
    const RateTable &rateTable() const { return m_rates; }

private:
    QString baseCurrencyCode() const;
    // Takes a snapshot of the archive and runs `write` over it on the background writer;
    // `completion` gets its answer (`missing` without an archive) on the main thread.
    void writeSnapshot(std::function<QString(const QLX_Model &)> write, const QString &missing,
                       SaveCompletion completion);
    // A backup read on a worker, installed and written (see restoreFromFilePath).
    void restoreBackup(const BackupReader::Result &backup, SaveCompletion completion);
    // The halves of a restore around its write.
    QString installRestoredBackup(const BackupReader::Result &backup, QLX_ModelPtr &previous);
    PreparedSave prepareRestoredSave();
    void finishRestore(const QString &saveError, const BackupReader::Result &backup, QLX_ModelPtr previous);
    // Puts back an archive that a failed save of a restore or an import replaced, with its
    // rates and order. Posts nothing: the views still show the archive put back.
    void putArchiveBack(QLX_ModelPtr previous);
    // Keeps the newest dated copies of kind `what` ("before-import" and so on) and removes
    // the older ones; for a command that saved successfully after making one. The copy the
    // command made (lastCopyAsidePath()) stays whatever its stamp.
    void pruneCopiesAside(const QString &what) { m_guard.pruneCopiesAside(what, m_lastCopyAsidePath); }
    // What reading a data file gave: the archive, or the reason there is none.
    struct ReadArchive {
        QLX_ModelPtr model;
        QString error;
        QString fault;
        int droppedElements = 0;
        // The records' copies for the first save's snapshot, made on the reader's thread.
        ArchiveSnapshot snapshots;
    };
    // Reads a data file, on any thread.
    static ReadArchive readArchiveFile(const QString &path);
    // The main-thread half of a load: installs what the file gave (`found` false: there was
    // no file) and posts "dataReFetched". The error text, or "".
    QString installLoadedArchive(ReadArchive read, bool found);
    // Queues the copy of the data file aside as `what` and installs `model` (rates, tag
    // lists, order); the next save writes only once the copy is made. Always "".
    QString installArchive(QLX_ModelPtr model, const QString &what, QLX_ModelPtr &previous);
    // The main-thread half of an import: installs `model` (its records stamped) and saves.
    void installImport(QLX_ModelPtr model, SaveCompletion completion);
    // Lets go of an archive that was replaced, on a worker: the last reference frees it there.
    static void releaseOffMainThread(QLX_ModelPtr archive);
    // Forgets the snapshots' copies of the records of an archive that is being replaced: they
    // share its logs, which they would otherwise keep, and free on the main thread later.
    void releaseSnapshotCopies();
    // A command that brings an archive without a goal (a CSV import, a backup without one)
    // keeps the goal the user set: `replacement` takes `previous`'s goal.
    static void keepGoalOf(const QLX_ModelPtr &previous, QLX_Model &replacement);
    // Queues a copy of the data file aside as `what` on the writer, behind every save queued
    // before it, and makes the next save depend on it.
    void queueCopyAside(const QString &what);
    // The rate table for the current archive's base currency.
    void rebuildRatesForArchive();
    void prepareLoadedArchive();
    void postDataReFetched();

    QString m_homeFolder;
    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_notificationCenter;
    DataFileGuard m_guard;

    QLX_ModelPtr m_appData;
    QDateTime m_startDate;
    QList<QLX_NWLogPtr> m_chartNwLogArray;
    QMap<QString, QColor> m_tagColors;
    QStringList m_selectedTagIDs;
    RateTable m_rates;
    // The rates of the archive a restore or an import replaced, for putArchiveBack.
    RateTable m_ratesBeforeReplace;

    QString m_lastLoadError;
    QString m_lastLoadFault;
    int m_lastLoadDroppedElements = 0;
    int m_lastRestoreDroppedElements = 0;
    QString m_lastCopyAsidePath;
    std::shared_ptr<const PreparedSave::CopyAside> m_copyBeforeNextSave;
    bool m_loading = false;

    // Expires with the store: a write's completion that arrives later finds it gone.
    std::shared_ptr<void> m_lifetime = std::make_shared<int>();

    // Snapshots for the writer, each sharing the last one's copies of unchanged records.
    ArchiveSnapshot m_snapshots;

    // Declared last: destroyed first, so queued writes finish while the rest still exists.
    platform::SerialQueue m_writer;
};

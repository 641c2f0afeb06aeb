#pragma once

#include "model/EntryCategoryValue.h"
#include "model/NumberEntry.h"
#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"
#include "model/UnsavedEdit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class NWData;

// The rules of the monthly record editor, without widgets: the period lists, the rows of a
// new record (pre-filled from the previous record, with depreciation and current rates) or
// of an existing one, the edits of values and rates with the conversion of foreign amounts,
// the running totals, and the checks and filling of a save. NWEntryViewController shows
// this state and feeds the user's edits back into it.
//
// Rows are tied to their categories by category ID: an edit names the row it applies to,
// and a saved log takes the ID of its row, so two categories with equal names, or a
// selection elsewhere in the table, never send a value to the wrong category.
class RecordEditorModel {
public:
    enum class Side { Assets, Liabilities };
    enum class Movement { None, Tab, ShiftTab };

    // What the rate field of a row shows after an edit.
    struct RateField {
        bool enabled = false;
        std::optional<QString> text; // nothing: keep the text the field has
    };

    // Everything a category cell shows.
    struct CellContent {
        QString categoryName;
        QString valueText;
        QString rateText;
        bool rateEnabled = false;
        QString flagCurrency; // the currency whose flag the row shows; empty for none
        bool prePopulated = false;
        bool foreign = false;
        // A foreign amount with no rate to convert it: it counts for nothing until a rate
        // is typed.
        bool uncounted = false;
        // The value or the rate field holds text that is not a number.
        bool valueUnread = false;
        bool rateUnread = false;
        QString valueProblem;
        QString rateProblem;
    };

    static constexpr int YearsBeforeCurrent = 40;
    static constexpr int YearCount = 80;

    // Fixes the year list around the current year of the application clock.
    explicit RecordEditorModel(NWData &store);

    NWData &store() const { return m_store; }

    // ---- Period lists ------------------------------------------------------------------

    // The years of the year list, ascending and without gaps: 80 years from 40 before the
    // current one, widened when a loaded record lies outside them.
    const QList<int> &yearArray() const { return m_yearArray; }
    // The short month names of the user's locale, January first.
    static QStringList monthStrings();
    int currentYear() const { return m_currentYear; }
    int currentMonth() const { return m_currentMonth; }
    // The row of `year` in the year list, or -1.
    int rowOfYear(int year) const;

    // The lists always keep one selected row: a row outside a list is taken to its nearest end.
    int selectedMonthRow() const { return m_selectedMonthRow; }
    void setSelectedMonthRow(int row);
    int selectedYearRow() const { return m_selectedYearRow; }
    void setSelectedYearRow(int row);
    // The period a save writes: the year shown in the selected row, the selected month.
    int selectedYear() const { return m_yearArray.value(m_selectedYearRow); }
    int selectedMonth() const { return m_selectedMonthRow + 1; }
    // The year row to scroll into view after loading (a few rows past the selected one), or
    // -1 when that lies beyond the end of the list.
    int yearRowToReveal() const;

    // ---- Loading -----------------------------------------------------------------------

    // The record a new record is pre-filled from (the newest record, or none).
    void setPreviousEntry(QLX_NWLogPtr record) { m_previousEntry = std::move(record); }
    const QLX_NWLogPtr &previousEntry() const { return m_previousEntry; }

    // Loads the editor: for `record` when given (edit), else for a new record of the
    // current month.
    void setValuesForNWLog(QLX_NWLogPtr record);
    // The record being edited; after the first save of a new record, the record inserted.
    const QLX_NWLogPtr &nwLogRecord() const { return m_record; }
    bool isExistingRecord() const { return m_record != nullptr; }
    // Whether the editor was loaded for a new record (its record, once saved, is new).
    bool openedForNewRecord() const { return m_openedForNewRecord; }
    bool prepopulateValues() const { return m_prepopulateValues; }

    const QString &note() const { return m_note; }
    void setNote(const QString &note) { m_note = note; }

    // The categories shown, in display order; row i of a side shows category i.
    const QList<QLX_CategoryPtr> &categories(Side side) const;
    const QList<EntryCategoryValue> &records(Side side) const;
    // Logs of an edited record whose categories exist but are not shown (hidden and near
    // zero). They stay in the record and in its totals.
    const QList<QLX_CategoryLogPtr> &keptLogs(Side side) const;

    void refreshLocalAssets();
    void refreshLocalLiabilities();
    // Whether a hidden category is left out: its value in `record` (the newest record when
    // none is given) is below 0.01, or the record has no log of it. Without any record the
    // category is shown.
    bool isZeroValueAsset(const QString &categoryID, const QLX_NWLogPtr &record) const;
    bool isZeroValueLiability(const QString &categoryID, const QLX_NWLogPtr &record) const;

    // ---- Totals ------------------------------------------------------------------------

    void updateTotals();
    double totalAssets() const { return m_totalAssets; }
    double totalLiabilities() const { return m_totalLiabilities; }
    double totalNW() const { return m_totalNW; }

    // ---- Rows and edits ----------------------------------------------------------------

    // The row of the category with this ID, or -1.
    int rowForCategoryID(Side side, const QString &categoryID) const;
    // A row in a foreign currency while the store supports foreign currencies.
    bool isForeignRow(const EntryCategoryValue &row) const;
    // The number of decimals rate fields are built with ("MaxExchangeRateDecimals", 5).
    int maxDecimalPlaces() const { return m_maxDecimalPlaces; }

    // What the cell of a row shows.
    CellContent cellContent(Side side, int row) const;
    // The value field's text after an edit of the row.
    QString valueText(Side side, int row) const;
    // The rate field's text as a fresh cell shows it.
    QString rateText(Side side, int row) const;

    // The user left the value field of `row` with `text` in it. Each field's text passes
    // NumberEntry: text just as the field showed it is no edit and changes nothing (an
    // amount waiting for its rate is counted once the store has one); text that is not a
    // number, or reads two ways, is kept and marks the row (its amounts stay as they were);
    // a conversion that overflows counts as 0.
    RateField applyValueEdit(Side side, int row, const QString &text);
    // The user left the rate field of `row`, which showed `shownRateText` (rateText() when
    // not given); `valueText` is the value field's text. A rate typed is kept with every
    // digit typed; a blank rate takes the store's; a rate that is not a number is kept and
    // marks the row; a rate of 0 or less is no rate.
    RateField applyRateEdit(Side side, int row, const QString &valueText, const QString &rateText,
                            const std::optional<QString> &shownRateText = std::nullopt);

    // A foreign row holding an amount with no rate to convert it.
    bool isUncounted(const EntryCategoryValue &row) const;
    // What keeps the rows of a side from being saved as typed, said shortly beside its
    // total for each such row ("Savings: not a number; Gold: no rate, not counted"); ""
    // when nothing does. The totals leave out every row said not counted.
    QString notice(Side side) const;
    // The save's refusal, naming each such row of either side; "" for none.
    QString rowProblem() const;
    static QString notANumberMessage(const QString &categoryName);
    static QString rateNotANumberMessage(const QString &categoryName);
    static QString noRateMessage(const QString &categoryName);
    // The row the keyboard moves to after leaving `row` with `movement`; -1 for no move and
    // for a move that leaves the table (Tab on its last row, Shift-Tab on its first), where
    // the editor hands the keyboard to the control before or after the table.
    int nextEditRow(Side side, int row, Movement movement) const;

    // ---- Saving ------------------------------------------------------------------------

    // Checks the period and fills the record: a new one is inserted into the store first.
    // Returns the error text, or "" when the record is ready for the store's save. An edited
    // record that the store no longer holds is refused and left untouched.
    QString saveRecord();
    // Whether another record already holds the period chosen, so that a save would be
    // refused with duplicatePeriodMessage().
    bool periodIsTaken() const;
    // The store's save of what saveRecord() filled has succeeded: the file holds it.
    void recordSaved() { m_unsaved.saved(); }
    // Whether saveRecord() changed the store's memory and no save has written it yet.
    bool hasUnsavedRecord() const { return m_unsaved.hasChange(); }
    // Puts the store's memory back as it was before the first saveRecord() whose save did
    // not succeed (a record inserted is removed, an edited one gets its old values back), so
    // that the next save of anything else does not write what the user cancelled. Returns
    // whether anything was put back; the caller lets the views reload.
    bool putBackUnsavedRecord();
    static QString duplicatePeriodMessage();
    static QString recordGoneMessage();
    static QString amountTooLargeMessage();
    // Whether every amount, rate and total a save would write is a finite number.
    bool amountsAreFinite() const;
    // Whether the store's record list holds the edited record itself (not an equal copy).
    bool storeHoldsRecord() const;

private:
    QList<QLX_CategoryPtr> &categoryList(Side side);
    QList<EntryCategoryValue> &rowList(Side side);
    void refreshLocal(Side side);
    bool isZeroValue(Side side, const QString &categoryID, const QLX_NWLogPtr &record) const;
    // Sets the row's amount `v`, converted at `knownRate` for a foreign row; without a rate
    // the amount is kept, its base value is 0 and the rate field waits for the user's rate.
    RateField applyAmount(EntryCategoryValue &row, double v, std::optional<double> knownRate);
    // The value field's text of a row through NumberEntry.
    NumberEntry::Taken takeAmount(Side side, int row, const QString &text) const;
    RateField unchangedRow(const EntryCategoryValue &row);
    RateField refuseValue(EntryCategoryValue &row, const QString &text, const QString &problem);
    // The store's rate for `code` when a source has set it; a built-in placeholder (gold,
    // bitcoin before the rate service priced them) is no price to pre-fill or convert with.
    std::optional<double> storeRate(const QString &code) const;
    void reloadDataWhenAddingNewNWRecord();
    void reloadDataWhenModifyingExistingNWRecord();
    EntryCategoryValue newRow(Side side, const QLX_CategoryPtr &category) const;
    // A loaded foreign amount that was stored without a rate is converted with the store's
    // rate when it has one now; without one it stays uncounted, asking for its rate.
    void countWithStoreRate(EntryCategoryValue &row) const;
    // Whether the rate field of a foreign row can be edited: it has an amount above 0, or
    // any amount but no rate.
    bool rateEditable(const EntryCategoryValue &row) const;
    void ensureYearInList(int year);
    void fillRecord(QLX_NWLog &record) const;
    static QLX_NWLogPtr copyWithOwnLogs(const QLX_NWLog &record);
    QList<QLX_CategoryLogPtr> logsForSave(Side side, int year, int month) const;

    NWData &m_store;
    bool m_openedForNewRecord = false;
    QList<int> m_yearArray;
    int m_currentYear = 0;
    int m_currentMonth = 1;
    int m_selectedMonthRow = 0;
    int m_selectedYearRow = 0;
    int m_maxDecimalPlaces = 5;

    QLX_NWLogPtr m_record;
    // The store as it was before the first fill that no save has written yet: whether the
    // record was inserted then, else a copy of the edited record's values and logs.
    UnsavedEdit<QLX_NWLog> m_unsaved;
    QLX_NWLogPtr m_previousEntry;
    bool m_prepopulateValues = false;
    QString m_note;

    QList<QLX_CategoryPtr> m_assetscat;
    QList<QLX_CategoryPtr> m_liabilitycat;
    QList<EntryCategoryValue> m_assetRecords;
    QList<EntryCategoryValue> m_liabilityRecords;
    QList<QLX_CategoryLogPtr> m_keptAssetLogs;
    QList<QLX_CategoryLogPtr> m_keptLiabilityLogs;

    double m_totalAssets = 0;
    double m_totalLiabilities = 0;
    double m_totalNW = 0;
};

#pragma once

#include "model/QLX_NWLog.h"
#include "records/RecordEditorModel.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

namespace platform {
struct Notification;
}
class CategoryTablePool;
class HoverEditTableView;
class HoverTableView;
class NWCategoryLogCellView;
class NWTextField;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

// The monthly record editor, shown in a popover: a month and a year list for the record's
// period, an asset and a liability table with one row per category, a note, the running
// totals, an error line, and Save and Cancel. It makes a new record (pre-filled from the
// newest one) or edits an existing one; the rules live in RecordEditorModel.
//
// An opener either makes a new editor for an opening, or keeps one editor (made with
// Opening::Later) in a popover of its own and calls prepareForOpening() before every opening
// and popoverDidClose() after every close. For a new record it calls setPreviousEntry() with
// the newest record, then setValuesForNWLog() when the popover is about to show. A
// successful save posts "dataReFetched" then "nwRecordSave", on which the opener closes the
// popover.
class NWEntryViewController : public QWidget {
    Q_OBJECT
public:
    // Now: the editor is made for the opening that follows, with its category tables.
    // Later: an editor kept for openings to come; it holds no tables until one begins.
    enum class Opening { Now, Later };

    explicit NWEntryViewController(QWidget *parent = nullptr, Opening opening = Opening::Now);
    ~NWEntryViewController() override;

    // A kept editor before each opening: it starts as a new editor would, with a new record
    // model, nothing typed or refused, its category tables taken from the pool, listening
    // to its fields, and the keyboard given to the first value when it shows.
    void prepareForOpening();
    // A kept editor after each close: it stops listening, and its tables go back to the pool
    // for other editors. A save of that opening still running answers it until the next
    // opening begins.
    void popoverDidClose();

    // Has the rows for every category of the shared store's archive made ahead, in idle
    // turns of the event loop, so that an opening finds them ready.
    static void prepareRows();
    // A kept editor, hidden and not open: lays the pool's category tables out at the size an
    // opening gives it (its popover fitted to the rows, up to the window's room), a share a
    // call, and gives them back; true while there is more to do.
    // The rows then wait in the pool at the width they show at, those in sight shown, and
    // the first opening neither resizes nor shows them one by one. An opening meanwhile
    // keeps the tables and ends it.
    bool layOutTablesAhead();

    RecordEditorModel &model() { return *m_model; }
    const RecordEditorModel &model() const { return *m_model; }

    void setPreviousEntry(QLX_NWLogPtr record) { m_model->setPreviousEntry(std::move(record)); }
    QLX_NWLogPtr previousEntry() const { return m_model->previousEntry(); }
    QLX_NWLogPtr nwLogRecord() const { return m_model->nwLogRecord(); }
    // Loads the editor for `record` (edit) or for a new record when none is given. The year
    // and month are the caller's and not used: a record carries its own period.
    void setValuesForNWLog(QLX_NWLogPtr record, int year = 0, int month = 0);

    QStringList monthStrings() const { return RecordEditorModel::monthStrings(); }
    const QList<int> &yearArray() const { return m_model->yearArray(); }

    HoverTableView *monthTableView() const { return m_monthTableView; }
    HoverTableView *yearTableView() const { return m_yearTableView; }
    HoverEditTableView *assetsTableView() const { return m_assetsTableView; }
    HoverEditTableView *liabilitiesTableView() const { return m_liabilitiesTableView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *totalNWLabel() const { return m_totalNWLabel; }
    QLabel *totalAssetLabel() const { return m_totalAssetLabel; }
    QLabel *totalLiabilityLabel() const { return m_totalLiabilityLabel; }
    // Beside each total: what keeps that side's rows from counting as typed (a field that
    // is not a number, an amount with no rate); hidden when nothing does.
    QLabel *noticeLabel(RecordEditorModel::Side side) const;
    NWTextField *noteLabel() const { return m_noteLabel; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The cell of a category row, filled (nullptr when the table has no such row).
    NWCategoryLogCellView *cellAt(RecordEditorModel::Side side, int row) const;
    // True once every row shows the record loaded last; rows out of sight at the opening are
    // filled in the turns after it.
    bool allRowsFilled() const;
    // The category table of `side`; nullptr while a kept editor is closed (the pool has it).
    HoverEditTableView *tableFor(RecordEditorModel::Side side) const;

    // Save: checks the period, fills the record and saves the store under the progress
    // overlay; a refusal or a storage error shows in the error line.
    void saveButtonHandler();
    // Cancel: nothing is written, and what a failed save left in memory is put back; the
    // popover closes.
    void cancelButtonHandler();
    // The popover holding the editor closes, by Cancel or otherwise: the editor stops
    // listening, and a record whose save failed leaves the store's memory as Cancel does.
    void popoverWillClose();
    // True from a passed check until the store's save has answered.
    bool isSaving() const { return m_saving; }
    // Whether the editor was opened for a new record and has saved it.
    bool savedNewRecord() const { return m_model->openedForNewRecord() && m_model->isExistingRecord(); }

    // Ends an edit still open in a value or rate field, so that its row and the totals
    // hold what was typed.
    void commitOpenEdits();

    void updateTotalsLabels();

    // The controls the keyboard stops at, in Tab order: the month and year lists, the value
    // field of every asset row, then of every liability row, the note, Save and Cancel. Read
    // afresh each time, so rows that are remade or reused are always the current ones.
    QList<QWidget *> focusStops() const;
    // Gives the keyboard to the stop after (or before) the one holding `from`; a rate field
    // counts as its row's stop. Value fields are entered with their whole text selected.
    void moveFocusFrom(QWidget *from, bool forward);
    // The value field of the first asset row (else of the first liability row, else the
    // note) takes the keyboard with its text selected, so typed digits replace it.
    void focusFirstValue();

    // The handlers of the table fields' end-of-editing notifications.
    void categoryValueEditFinished(const platform::Notification &notification);
    void tableTextFieldEditFinished(const platform::Notification &notification);

signals:
    // Cancel asks the popover that holds the editor to close (emitted after the close).
    void cancelled();

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildView();
    void buildShortcuts();
    void startListening();
    // Takes the category tables from the pool into the layout, unless it holds them.
    void takeTables();
    void giveTablesBack();
    void focusStop(QWidget *stop, bool forward);
    // The month and year lists, every row's value field, the note, Save and Cancel, in
    // reading order, whether they can take the keyboard now or not.
    QList<QWidget *> tabChain() const;
    void orderTabChain() const;
    void revealSelectedPeriod();
    void buildPeriodLists();
    void reloadPeriodLists();
    // The month and year lists' rows, for the years of the editor's model (kept while they
    // are the same).
    void fillPeriodRows();
    void reloadCategoryTable(RecordEditorModel::Side side, int rowsAtOnce);
    void fillCell(RecordEditorModel::Side side, int row, NWCategoryLogCellView *cell) const;
    static void fillCellFrom(RecordEditorModel &model, RecordEditorModel::Side side, int row,
                             NWCategoryLogCellView *cell);
    // The cell of `row`, made now where the pool had not made it.
    NWCategoryLogCellView *madeCell(HoverEditTableView *table, int row) const;
    // Fills up to `rows` more rows that still show an earlier record, or have no cell yet,
    // assets first, and no more once `budgetNs` is spent; false when none was left.
    bool fillMoreRows(int rows, qint64 budgetNs) const;
    void fillRowsWhenIdle();
    // Fills every row still waiting: whatever reads the rows or moves the keyboard between
    // them (a scroll, Tab, Save) sees the record loaded.
    void fillAllRows() const;
    // Hides the cells out of sight and fills the rows still waiting that the tables show
    // without scrolling.
    void fillRowsInSight();
    void showError(const QString &text);
    // Says in the error line, as the period is chosen (and as the editor opens), that a
    // record of that period already exists, in the words the save's refusal uses; takes
    // the words away once the period is free.
    void showWhetherPeriodIsTaken();
    // A save's refusal for rows that cannot be saved follows the rows: it names those still
    // in the way after each edit, and goes once none is.
    void followRowProblem();
    void finishSave(const QString &error);
    std::optional<RecordEditorModel::Side> sideOfTable(QObject *table) const;
    // The row a table field's notification is about.
    struct EditedRow {
        RecordEditorModel::Side side;
        int row;
        HoverEditTableView *table;
        NWCategoryLogCellView *cell;
    };
    std::optional<EditedRow> editedRow(const platform::Notification &notification) const;
    // The row an ended edit belongs to, its rate field shut while the edit is applied; with no
    // such row only the totals are brought up to date.
    std::optional<EditedRow> finishedEditRow(const platform::Notification &notification);
    void showEditedRow(const EditedRow &edited, const RecordEditorModel::RateField &rate);

    std::unique_ptr<RecordEditorModel> m_model;
    HoverTableView *m_monthTableView = nullptr;
    HoverTableView *m_yearTableView = nullptr;
    HoverEditTableView *m_assetsTableView = nullptr;
    HoverEditTableView *m_liabilitiesTableView = nullptr;
    // Where the two tables came from and go back to, while it exists.
    QPointer<CategoryTablePool> m_tablePool;
    // The layout the tables stand in (captions at 0 and 2, tables at 1 and 3).
    QVBoxLayout *m_tablesLayout = nullptr;
    std::array<QMetaObject::Connection, 2> m_tableScrolls;
    // Counts the openings of a kept editor: a save answers only the opening that made it.
    int m_openings = 0;
    // While the tables are laid out ahead: the openings counted when it began.
    std::optional<int> m_tablesAheadSince;
    QStandardItemModel *m_monthRows = nullptr;
    QStandardItemModel *m_yearRows = nullptr;
    QStandardItemModel *m_assetRows = nullptr;
    QStandardItemModel *m_liabilityRows = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_errorLabel = nullptr;
    // The row refusal the error label shows; empty when it shows none.
    QString m_rowProblemShown;
    QLabel *m_totalNWLabel = nullptr;
    QLabel *m_totalAssetLabel = nullptr;
    QLabel *m_totalLiabilityLabel = nullptr;
    QLabel *m_assetNoticeLabel = nullptr;
    QLabel *m_liabilityNoticeLabel = nullptr;
    NWTextField *m_noteLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    // Rows [0, n) of each side show the record loaded; the rest wait for idle turns.
    mutable std::array<int, 2> m_filledRows{};
    // Cells made during this opening whose fields are not yet in reading order in the
    // window's focus chain.
    mutable bool m_cellsOutOfChainOrder = false;
    // The number of the last filling of rows in idle turns; a later one, or the tables given
    // back, ends those before it.
    int m_rowFilling = 0;
    bool m_saving = false;
    bool m_reloadingLists = false;
    bool m_focusGiven = false;
};

#pragma once

#include "model/QLX_NWLog.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace platform {
struct Notification;
}
class HoverTableView;
class KeptRecordEditor;
class ImageStateButton;
class NWCellDelegate;
class NWEntryViewController;
class NoiseLinearGradientView;
class PopoverController;
class RecordsTableModel;

// The records table on the left of the dashboard: one row per monthly record, newest
// first, with the change of net worth against the next older record, and a command bar
// with Edit, Add and Delete on the right and the exchange-rate warning on the left. Add and
// Edit open the record editor in a popover; Delete asks first, then removes the record and
// saves. It reloads on "dataReFetched"; "AddNewRecord" acts as the Add button.
class TableBaseViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int CommandBarHeight = 41; // CommandBar::Height

    explicit TableBaseViewController(QWidget *parent = nullptr);
    ~TableBaseViewController() override;

    HoverTableView *tableView() const { return m_tableView; }
    RecordsTableModel *recordsModel() const { return m_model; }
    NWCellDelegate *cellDelegate() const { return m_delegate; }
    NoiseLinearGradientView *buttonView() const { return m_buttonView; }
    ImageStateButton *deleteButton() const { return m_deleteButton; }
    ImageStateButton *addButton() const { return m_addButton; }
    ImageStateButton *editButton() const { return m_editButton; }
    ImageStateButton *warningButton() const { return m_warningButton; }

    bool hasSelectedRecord() const { return m_hasSelectedRecord; }
    bool showWarning() const { return m_showWarning; }
    const QString &warningMessage() const { return m_warningMessage; }

    PopoverController *AskDeletePopover() const;
    PopoverController *SimpleAlert() const;
    PopoverController *CategoryWarningPopover() const;
    // The record editor's popover while it is open or closing, else nullptr. One editor in
    // one popover serves every Add and Edit: it is made in an idle turn after the table (or
    // at the first opening when none came), and each opening fills it afresh.
    PopoverController *EditNWRecordPopover() const;

    // ---- Commands ----------------------------------------------------------------------
    void addNewRecordClickHandler();
    void rowEditClickHandler();
    void editTheNWLogRecord(const QLX_NWLogPtr &record);
    void deleteNewRecordClickHandler();
    void warningClickHandler();
    void refreshClickHandler();

    // ---- Notifications -----------------------------------------------------------------
    void nwrecordDelete();
    void nwrecordSave();
    void nwDataReFetchedHandler();
    // Shows or hides the rate warning by the store's flag; a failed refresh's reason, when
    // its end carried one, stands in the message in place of the guess at the network.
    void exchangeRateNotificationHandler(const QString &reason = QString());
    void darkModeChanged();

    // The selected record (the first selected row, else the record clicked last); its row
    // goes to `row`. nullptr when there is neither.
    QLX_NWLogPtr getSelectedNWLogItem(int *row = nullptr) const;
    // The first record of that period, or nullptr.
    static QLX_NWLogPtr getSelectedNWLogItemFromYear(int year, int month);

    void tableViewSelectionIsChanging();
    void updateCommandBarLook();
    bool isDarkMode() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildView();
    void buildCommandBar();
    // The table filled from empty with more rows in sight than one paint should draw: their
    // pictures are drawn ahead in idle turns, a few at a time, the rows showing empty
    // meanwhile, then all together.
    void fillRowsAhead();
    // The rows in sight whose pictures the next paint would have to draw.
    QList<QModelIndex> rowsInSightWithoutPictures() const;
    // How many rows a paint draws itself at a fill; more are drawn ahead.
    static constexpr int RowsDrawnInAPaint = 4;
    // Main-thread time an idle turn spends drawing rows ahead.
    static constexpr qint64 RowsAheadBudgetNs = 1500000;
    void openEditor(const QLX_NWLogPtr &record, const QRect &anchor, QWidget *anchorView);
    void closeEditorOf(const QLX_NWLogPtr &record);
    // The row of exactly this record object in the store's list, or -1.
    static int rowOfRecord(const QLX_NWLogPtr &record);

    HoverTableView *m_tableView = nullptr;
    RecordsTableModel *m_model = nullptr;
    NWCellDelegate *m_delegate = nullptr;
    NoiseLinearGradientView *m_buttonView = nullptr;
    ImageStateButton *m_deleteButton = nullptr;
    ImageStateButton *m_addButton = nullptr;
    ImageStateButton *m_editButton = nullptr;
    ImageStateButton *m_warningButton = nullptr;
    bool m_hasSelectedRecord = false;
    bool m_showWarning = false;
    QString m_warningMessage;
    // The records behind the selection and the last click, held by identity: a reload moves
    // rows, and both must keep naming the record the user chose, wherever it now stands.
    std::weak_ptr<QLX_NWLog> m_selectedRecord;
    std::weak_ptr<QLX_NWLog> m_clickedRecord;
    QPointer<PopoverController> m_askDeletePopover;
    QPointer<PopoverController> m_simpleAlert;
    QPointer<PopoverController> m_categoryWarningPopover;
    KeptRecordEditor *m_editor = nullptr;
};

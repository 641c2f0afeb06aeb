#pragma once

#include <QComboBox>
#include <QDate>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <utility>

class NWData;
namespace platform {
class Clock;
class NotificationCenter;
class Preferences;
} // namespace platform

// The report panel of the print button: six tabs for the six reports (tab data "1" to "6"
// for kinds 0 to 5), each with what its report covers. Category, type and tag choices are
// stored at once; Print stores the rest and posts "PrintNotification" with the kind. Every
// opening makes a new panel that starts from today and the stored choices.
class ReportChoiceController : public QWidget {
    Q_OBJECT
public:
    ReportChoiceController(NWData &store, platform::Preferences &preferences, platform::NotificationCenter &center,
                           const platform::Clock &clock, QWidget *parent = nullptr);

    int reportType() const { return m_reportType; }
    QTabWidget *tabView() const { return m_tabs; }
    // Selects the tab with this data ("1" to "6"); any other gives kind 0.
    void selectTab(const QString &identifier);

    // The pop-ups of a period report (kind 1 to 4): from month, from year, to month, to year.
    QList<QComboBox *> periodControls(int kind) const;
    QComboBox *monthCtl() const { return m_monthCtl; }
    QComboBox *yearCtl() const { return m_yearCtl; }
    QListWidget *assetsTableView() const { return m_assets; }
    QListWidget *liabilitiesTableView() const { return m_liabilities; }
    QListWidget *typesTableView() const { return m_types; }
    QListWidget *tagTableView() const { return m_tags; }
    int indexOfSelectedAssetCategory() const { return m_markedRow[0]; }
    int indexOfSelectedLiabilityCategory() const { return m_markedRow[1]; }
    int indexOfSelectedType() const { return m_markedRow[2]; }
    const QStringList &selectedTagIDs() const { return m_selectedTagIDs; }

    void printAction();
    void cancelAction();
    // Ticks or unticks the tag of a row and stores the list at once.
    void tagRowCheckHandler(int row, bool checked);
    // Chooses a row of the asset (0), liability (1) or type (2) table and stores its ID.
    void chooseRow(int table, int row);

    // Cancel asks whoever shows the panel to close it.
    void setCloseRequest(std::function<void()> close) { m_closeRequest = std::move(close); }

private:
    QWidget *makeStatementTab();
    QWidget *makePeriodTab(int kind);
    QWidget *makeAllTagsTab();
    void fillMonthYear(QComboBox *month, QComboBox *year, int selectMonth, int selectYear);
    // The months of the oldest and of the newest record (first of the month); without
    // records, January of last year and the clock's month.
    std::pair<QDate, QDate> recordMonths() const;
    void loadTableDefaults();
    void fillTables();
    QStringList rowIDs(int table) const;

    NWData &m_store;
    platform::Preferences &m_preferences;
    platform::NotificationCenter &m_center;
    const platform::Clock &m_clock;
    int m_reportType = 0;
    int m_markedRow[3] = {-1, -1, -1};
    QString m_chosenID[3];
    QStringList m_selectedTagIDs;
    std::function<void()> m_closeRequest;

    QPointer<QTabWidget> m_tabs;
    QPointer<QComboBox> m_monthCtl, m_yearCtl, m_monthCtlAt, m_yearCtlAt;
    QPointer<QCheckBox> m_includeName, m_includeNWGoal, m_includeNameAt;
    QPointer<QLineEdit> m_nameField, m_nameFieldAt;
    QPointer<QComboBox> m_sortAllTagsSeg, m_sortAllTagsOrderSeg;
    QList<QComboBox *> m_period[4];
    QPointer<QListWidget> m_assets, m_liabilities, m_types, m_tags;
};

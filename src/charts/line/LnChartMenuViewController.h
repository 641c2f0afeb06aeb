/*
 * Holds the interface and state of the popover that edits what the line chart draws. The current
 * choices sit in plain fields that the inline accessors hand out, next to a reference to the data
 * store and pointers to the controls. The control handlers are ordinary public members, so code
 * can drive the popover without sending it mouse or key events. Preferences and notifications are
 * reached through two private functions, as the object has no field for either.
 */
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

// Only pointers and references to these types appear here, so forward declarations are enough.
// Code that calls a method on a returned control must include that control's own header.
class NWData;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTabBar;
class QStackedWidget;
class SegmentedControl;
class LnChartSettCellView;
namespace platform {
class NotificationCenter;
class Preferences;
} // namespace platform

// The line chart's settings popover: the chart kind (six tabs), the category, tag or type
// it charts, the display options, the net-worth goal and the trend. Every change is
// written to the preferences at once and announced, and the charts redraw from the keys.
// Made anew for every opening; everything is read afresh then.
class LnChartMenuViewController : public QWidget {
    Q_OBJECT
public:
    explicit LnChartMenuViewController(NWData &store, QWidget *parent = nullptr);
    // There is no store argument here, yet m_store is a reference, so this constructor too must
    // bind it to an existing store.
    explicit LnChartMenuViewController(QWidget *parent = nullptr);
    ~LnChartMenuViewController() override;

    int chartDisplayType() const { return m_kind; }
    // The optional comes back by reference and follows the field. Copy it if the earlier value is
    // needed after the selection changes.
    const std::optional<QString> &selectedAssetCategoryID() const { return m_assetID; }
    const std::optional<QString> &selectedLiabilityCategoryID() const { return m_liabilityID; }
    const std::optional<QString> &selectedTypeID() const { return m_typeID; }
    bool displayChanges() const { return m_displayChanges; }
    bool displayPercent() const { return m_displayPercent; }
    int nwGoalType() const { return m_goalType; }

    // ---- controls ----
    QTabBar *tabBar() const { return m_tabs; }
    // The list accessors return the widget itself, not a copy, so a change made through the
    // pointer shows in the popover.
    QListWidget *assetsTableView() const { return m_assets; }
    QListWidget *liabilitiesTableView() const { return m_liabilities; }
    QListWidget *tagTableView() const { return m_tagsList; }
    QListWidget *typesTableView() const { return m_types; }
    QLabel *assetLabel() const { return m_assetLabel; }
    QLabel *liabilityLabel() const { return m_liabilityLabel; }
    SegmentedControl *chartValueOrChangeCtl() const { return m_valueOrChange; }
    SegmentedControl *chartCurrencyOrPercentCtl() const { return m_currencyOrPercent; }
    SegmentedControl *lineWidth() const { return m_lineWidth; }
    SegmentedControl *nwGoalTypeCtl() const { return m_goalTypeCtl; }
    QCheckBox *nwGoal() const { return m_goal; }
    QCheckBox *showPlotSymbols() const { return m_symbols; }
    QCheckBox *showAreaChart() const { return m_area; }
    QCheckBox *stackedChartCtl() const { return m_stacked; }
    QCheckBox *trendCtl() const { return m_trend; }
    QLineEdit *nwGoalAmount() const { return m_goalAmount; }
    QLineEdit *nwAge() const { return m_age; }
    QLineEdit *nwAnnualIncome() const { return m_income; }
    QSpinBox *pastCtl() const { return m_past; }
    QSpinBox *futureCtl() const { return m_future; }
    QLabel *nwSuggestedGoalLabel() const { return m_suggested; }
    // The cell of a row of the asset, liability or type list.
    LnChartSettCellView *cellAt(QListWidget *list, int row) const;

    // ---- actions (the controls call these; tests may too) ----
    void tabChanged(int index);
    // The handlers from here to futureRecordsChanged take no value. Qt lets a signal with
    // arguments connect to a member function with fewer, so toggled(bool) or valueChanged(int) can
    // be connected directly.
    void displayValueChanged();
    void displayCurrencyChanged();
    void lineWidthChanged();
    void showPlotSymbolsChanged();
    void showAreaChartChanged();
    void stackedChartSelectionChange();
    void showGoalChanged();
    void nwTypeGoalChanged();
    void goalAmountChanged();
    void nwAgeChanged();
    void nwAnnualIncomeChanged();
    void trendChanged();
    void pastRecordsChanged();
    void futureRecordsChanged();
    void assetRowChosen(int row);
    void liabilityRowChosen(int row);
    void typeRowChosen(int row);
    // Gets the new state as well as the row, unlike the three row-chosen handlers. No field of
    // this class mirrors the checked tags, so there is no accessor for them beside the selected
    // IDs.
    void tagRowCheckHandler(int row, bool on);

    // age × income / 10 when both are stored, shown in the suggestion label; none (and "-")
    // otherwise.
    std::optional<double> calculateSuggestedNW();
    void updateFormUI();

private:
    void buildView();
    void loadSettings();
    void fillControls();
    void fillLists();
    void updateNWFieldVisibility();
    void setGoalFieldsEnabled(bool on);
    void postSettingsChangeNotification();
    void markRow(QListWidget *list, int row);
    // The optional keeps "no goal" distinct from a goal of 0.
    void setGoal(std::optional<double> goal);
    QString moneyText(double value) const;
    platform::Preferences &prefs() const;
    platform::NotificationCenter &center() const;

    // A reference cannot be rebound, so the popover stays with one store for its whole life, and
    // that store must outlive it.
    NWData &m_store;
    int m_kind = 0;
    // An empty optional means that no ID is held, which differs from holding an empty string.
    std::optional<QString> m_assetID, m_liabilityID, m_typeID;
    // List rows count from 0, so -1 can stand for no row.
    int m_assetRow = -1, m_liabilityRow = -1, m_typeRow = -1;
    bool m_displayChanges = false;
    bool m_displayPercent = false;
    int m_goalType = 0;
    bool m_filling = false;

    // The control pointers are null until they are assigned, and the accessors pass them on
    // unchecked.
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListWidget *m_assets = nullptr;
    QListWidget *m_liabilities = nullptr;
    QListWidget *m_tagsList = nullptr;
    QListWidget *m_types = nullptr;
    QLabel *m_assetLabel = nullptr;
    QLabel *m_liabilityLabel = nullptr;
    SegmentedControl *m_valueOrChange = nullptr;
    SegmentedControl *m_currencyOrPercent = nullptr;
    SegmentedControl *m_lineWidth = nullptr;
    SegmentedControl *m_goalTypeCtl = nullptr;
    QCheckBox *m_goal = nullptr;
    QCheckBox *m_symbols = nullptr;
    QCheckBox *m_area = nullptr;
    QCheckBox *m_stacked = nullptr;
    QCheckBox *m_trend = nullptr;
    QLineEdit *m_goalAmount = nullptr;
    QLineEdit *m_age = nullptr;
    QLineEdit *m_income = nullptr;
    QSpinBox *m_past = nullptr;
    QSpinBox *m_future = nullptr;
    QLabel *m_suggested = nullptr;
    QLabel *m_goalValueLabel = nullptr;
    QLabel *m_ageTitle = nullptr;
    QLabel *m_incomeTitle = nullptr;
    QLabel *m_suggestedTitle = nullptr;
};

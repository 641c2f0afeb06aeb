#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_CategoryLog.h"

#include <QList>
#include <QWidget>

class CatLogCellView;
class CategoryChartView;
class NWData;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The history of one category in a popover: its name, its value in each monthly record
// (newest first) as a list and as a small chart, a switch that hides the months whose value
// is zero (remembered for every history popover and across runs), and a close button.
// Made for one opening; the opener calls setCategory() before the popover shows. It shows
// the store as it was when it opened.
class NWCategoryLogsController : public QWidget {
    Q_OBJECT
public:
    explicit NWCategoryLogsController(QWidget *parent = nullptr);
    explicit NWCategoryLogsController(NWData &store, QWidget *parent = nullptr);
    ~NWCategoryLogsController() override;

    // The category shown and its side (asset or liability); loads the rows and the chart.
    void setCategory(const QLX_CategoryPtr &category, bool isAsset);

    void fillTheDataArray();
    void setupLineChart();
    void hideZeroValueChanged();
    void closeButtonClick();

    const QList<QLX_CategoryLogPtr> &sortedCategoryLogs() const { return m_logs; }
    bool hideZeroValueCategoryLogHistory() const { return m_hideZero; }
    QLabel *categoryNameLbl() const { return m_name; }
    QCheckBox *hideZeroValue() const { return m_hideZeroSwitch; }
    QListWidget *tableView() const { return m_table; }
    CategoryChartView *chart() const { return m_chart; }
    QPushButton *closeButton() const { return m_close; }
    // The cell of `row`: made as the row comes into sight, or now when asked for first.
    CatLogCellView *cellAt(int row) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadTable();
    // Gives the rows in sight their cells. A cell is a widget, and some thirty years of
    // months made at once would hold the opening, and each switch of the zero months, for
    // many frames: the others are made as they scroll into sight.
    void makeCellsInSight() const;
    CatLogCellView *makeCell(int row) const;

    NWData &m_store;
    QLX_CategoryPtr m_category;
    bool m_isAsset = true;
    bool m_hideZero = false;
    QList<QLX_CategoryLogPtr> m_logs;

    QLabel *m_name;
    QListWidget *m_table;
    CategoryChartView *m_chart;
    QCheckBox *m_hideZeroSwitch;
    QPushButton *m_close;
};

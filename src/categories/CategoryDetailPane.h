#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_NWLog.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class CategoryChartView;
class CategoryLogListModel;
class GenericTableRowDecorator;
class KeptRecordEditor;
class PopoverController;
class QCheckBox;
class ElidedLabel;
class QLabel;
class QListView;

// Beside a category list: the selected category's history, one row per monthly record that
// holds a value for it (newest first) with the change against the next older row, a switch
// that hides zero months, and its history chart. A click on a point of the chart shows the
// point's value in a popover whose info button asks for the record editor of that month;
// a double click on a row opens the editor directly.
class CategoryDetailPane : public QWidget {
    Q_OBJECT
public:
    explicit CategoryDetailPane(bool isAsset, QWidget *parent = nullptr);
    ~CategoryDetailPane() override;

    bool isAsset() const { return m_isAsset; }
    QLX_CategoryPtr viewCategory() const { return m_viewCategory; }
    const QList<QLX_CategoryLogPtr> &sortedCategoryLogs() const;
    bool hideZeroValueCategoryLogHistory() const { return m_hideZero; }

    // Loads the history of `category`.
    void setCategory(const QLX_CategoryPtr &category);
    // Whether the list has a selected category; without one the table shows no rows.
    void setListHasSelection(bool selected);
    void fillTheDataArray();
    void reloadTable();
    // Draws the loaded history in the chart.
    void setupLineChart();
    void hideZeroValueChanged();

    // A click on a point of the chart: its value in a popover at `viewPoint` (the chart's
    // coordinates), which replaces any earlier one.
    void chartValueSelected(const QLX_CategoryLogPtr &log, const QPointF &viewPoint);
    // Closes the point popover when it is shown and drops it.
    void closeChartInfoView();
    PopoverController *pointAnnotationPopover() const;

    // The log of the first selected row, else of the clicked row; its row to `row`.
    QLX_CategoryLogPtr getLogSelectedObject(int *row = nullptr) const;
    // Double action of the table: the record editor of the row's month.
    void logEditClickHandler();
    // Opens (or, when open, closes) the record editor for `record`; nothing without one.
    // The record editor, pointing at `row` of the history when given (the row the user
    // opened), else below the pane's heading.
    void editTheNWLogRecord(const QLX_NWLogPtr &record, int row = -1);
    // "nwRecordSave": the editor closes.
    void nwrecordSave();
    PopoverController *EditNWRecordPopover() const;

    // Told before the record editor opens from the table, so that the list remembers its
    // selected category.
    void setWillOpenRecord(std::function<void()> callback) { m_willOpenRecord = std::move(callback); }

    QListView *tableViewLog() const { return m_table; }
    CategoryLogListModel *logModel() const { return m_model; }
    QCheckBox *hideZeroValue() const { return m_hideZeroValue; }
    // The name of the category shown.
    ElidedLabel *heading() const { return m_heading; }
    CategoryChartView *chart() const { return m_chart; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_isAsset;
    bool m_hideZero = false;
    bool m_listHasSelection = false;
    QLX_CategoryPtr m_viewCategory;
    int m_clickedRow = -1;
    CategoryLogListModel *m_model = nullptr;
    QListView *m_table = nullptr;
    QCheckBox *m_hideZeroValue = nullptr;
    // A long name ends in "…" rather than running into the switch beside it.
    ElidedLabel *m_heading = nullptr;
    CategoryChartView *m_chart = nullptr;
    KeptRecordEditor *m_editor = nullptr;
    QPointer<PopoverController> m_pointPopover;
    std::function<void()> m_willOpenRecord;
};

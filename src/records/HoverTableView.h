#pragma once

#include "records/TableRowView.h"

#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

// A one-column table whose rows draw themselves (TableRowView: hover highlight, rounded
// selection, fading separator) under their cells, and which continues the separators of
// imaginary rows of the same height below its last row. The owner says which row view
// each row gets, as a table's delegate would.
class HoverTableView : public QTableView {
    Q_OBJECT
public:
    using RowViewFactory = std::function<std::unique_ptr<TableRowView>(int row)>;

    explicit HoverTableView(QWidget *parent = nullptr);

    void setRowViewFactory(RowViewFactory factory);
    // The row view of `row`, made on first use; nullptr for a row the model does not have.
    TableRowView *rowView(int row);
    // The row under the pointer, or -1.
    int hoveredRow() const { return m_hoveredRow; }
    void setHoveredRow(int row);

    // Whether the empty area under the last row shows separators (on by default).
    bool drawsEmptyRowSeparators() const { return m_drawsEmptyRowSeparators; }
    void setDrawsEmptyRowSeparators(bool on);
    // Whether a selected row draws its selection box (on by default).
    bool highlightsSelection() const { return m_highlightsSelection; }
    void setHighlightsSelection(bool on) { m_highlightsSelection = on; viewport()->update(); }

    // The bottom edge of the last row in the viewport, or 0 without rows.
    int yPositionPastLastRow() const;
    int rowHeight() const;
    // The y positions of the separators drawn below the last row, for a viewport of `height`.
    QList<int> emptyRowSeparatorPositions(int height) const;

    void setModel(QAbstractItemModel *model) override;

    void setRowSelected(int row);
    // The first selected row, or -1.
    int selectedRow() const;
    // Whether the table shows that it holds the keyboard: it has the focus and no row is
    // selected, so no selection shows where the keys go.
    bool showsFocusMark() const;

protected:
    // With no row selected, the first arrow key selects the first row: Qt's own cursor
    // stands on the first row already, and would go on to the second.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applySelectionPalette();
    void drawFocusMark();
    void dropRowViews();
    void watchChild(QObject *child);

    RowViewFactory m_factory;
    std::vector<std::unique_ptr<TableRowView>> m_rowViews;
    int m_hoveredRow = -1;
    bool m_drawsEmptyRowSeparators = true;
    bool m_highlightsSelection = true;
    bool m_applyingPalette = false;
};

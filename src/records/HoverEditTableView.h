#pragma once

#include "records/HoverTableView.h"

class NWCategoryLogCellView;

// A category table of the record editor: a click on a row selects it and puts the row's
// value field into editing, and the editor moves the edit from row to row with
// startEditModeForRow().
//
// Only the rows in sight have their cells shown: showing a table of some two hundred rows
// of fields would show (and lay out, and announce) every field of every row at once, which
// holds the window for many frames. A cell is shown as its row scrolls into sight, and the
// cells out of sight are hidden again while the table is away (parkCellsOutOfSight()).
class HoverEditTableView : public HoverTableView {
    Q_OBJECT
public:
    explicit HoverEditTableView(QWidget *parent = nullptr);

    // The cell of `row`, when it has been made.
    NWCategoryLogCellView *cellAt(int row) const;
    // The rows from the first that have their cells (cells are made from the top down).
    int cellsMade() const;
    // Places `cell` in `row`; out of sight it stays hidden until the row scrolls in.
    void setCell(int row, NWCategoryLogCellView *cell);
    // Hides the cells of the rows out of sight, except one holding the keyboard.
    void parkCellsOutOfSight();
    // Puts the value field of `row` into editing and selects exactly that row; nothing for
    // a row the table does not have or whose value field cannot be edited.
    void startEditModeForRow(int row);

    // Tall enough for every row, so that a layout with room shows them all unscrolled; a
    // layout short of room may press it down to two rows, and it scrolls then.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void updateEditorGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool focusValueField(int row);
};

// The same table without separators below its last row.
class HoverEditTableView2 : public HoverEditTableView {
    Q_OBJECT
public:
    explicit HoverEditTableView2(QWidget *parent = nullptr);
};

#pragma once

#include "widgets/GenericTableRowView.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class QAbstractItemView;

// Gives every row of a table (any item view) a GenericTableRowView: the view's rows are
// lit under the pointer and draw their selection as the row view's box, under the cells.
// The view's own selection colours are made transparent and its grid lines turned off.
//
//     GenericTableRowDecorator::install(table, [](GenericTableRowView *row) {
//         row->setSelectionBorderWidth(1.5f);
//     });
class GenericTableRowDecorator : public QObject {
    Q_OBJECT
public:
    using Configure = std::function<void(GenericTableRowView *)>;

    // Decorates `view` (once; a second call returns the first decorator). `configure` sees
    // each row view as it is made. Install it once the view has its model.
    static GenericTableRowDecorator *install(QAbstractItemView *view, Configure configure = {});
    static GenericTableRowDecorator *forView(const QAbstractItemView *view);

    // The row view of `row`, made on first need.
    GenericTableRowView *rowViewForRow(int row);
    int hoveredRow() const { return m_hovered; }
    // The row's rectangle across the whole viewport, in viewport coordinates.
    QRect rowRect(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GenericTableRowDecorator(QAbstractItemView *view, Configure configure);
    void setHoveredRow(int row);
    void hoverAt(const QPoint &viewportPos);
    void forgetRows();
    void paintRows(const QRect &area);
    QColor rowBackground(int row) const;
    QPalette inheritedPalette() const;
    void applyRowPalette();

    QPointer<QAbstractItemView> m_view;
    QPointer<QWidget> m_viewport;
    Configure m_configure;
    QHash<int, GenericTableRowView *> m_rows;
    int m_hovered = -1;
    bool m_alternating = false;
    bool m_applyingPalette = false;
};

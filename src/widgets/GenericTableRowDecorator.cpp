/*
 * Draws full-width row backgrounds and selection beneath the cells of an item view and tracks the
 * row under the pointer. It works as an event filter: a paint event of the viewport first draws
 * the rows, then goes on to the view, whose own highlight and alternate colours have been made
 * transparent. Row objects are created on demand and kept by row number, so they are all dropped
 * when the model's rows change. Mouse events, scrolling and such changes each work out the hovered
 * row anew.
 */
#include "widgets/GenericTableRowDecorator.h"

#include "widgets/NamedColors.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace {
// The view carries a pointer to its decorator under this property; forView() and install() rely on
// it to keep one per view.
const char *const kDecoratorProperty = "genericTableRowDecorator";
}

// A view that already has a decorator keeps it, and the new `configure` is dropped unused.
GenericTableRowDecorator *GenericTableRowDecorator::install(QAbstractItemView *view, Configure configure)
{
    if (!view)
        return nullptr;
    if (GenericTableRowDecorator *existing = forView(view))
        return existing;
    return new GenericTableRowDecorator(view, std::move(configure));
}

GenericTableRowDecorator *GenericTableRowDecorator::forView(const QAbstractItemView *view)
{
    return view ? view->property(kDecoratorProperty).value<GenericTableRowDecorator *>() : nullptr;
}

// The view becomes the parent, so the decorator is deleted with it. Only the model and selection
// model the view has at this moment are connected below; both have to be set before installing.
GenericTableRowDecorator::GenericTableRowDecorator(QAbstractItemView *view, Configure configure)
    : QObject(view)
    , m_view(view)
    , m_configure(std::move(configure))
{
    view->setProperty(kDecoratorProperty, QVariant::fromValue(this));
    // rowBackground() goes by this copy, not by the view's property.
    m_alternating = view->alternatingRowColors();
    applyRowPalette();
    view->installEventFilter(this);
    if (auto *table = qobject_cast<QTableView *>(view))
        table->setShowGrid(false);
    // Without tracking, move events come only while a button is held, and hovering would go
    // unnoticed.
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    // The filter installed last runs first, so this one gets the paint event before the view's own
    // handling draws the cells.
    view->viewport()->installEventFilter(this);
    m_viewport = view->viewport();

    // Scrolling moves another row under a pointer that stands still.
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A scroll by wheel or key sends no mouse move, so the pointer's position is asked for
        // here.
        if (m_viewport && m_viewport->underMouse())
            hoverAt(m_viewport->mapFromGlobal(QCursor::pos()));
    });
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &GenericTableRowDecorator::forgetRows);
        connect(model, &QAbstractItemModel::layoutChanged, this, &GenericTableRowDecorator::forgetRows);
        connect(model, &QAbstractItemModel::rowsInserted, this, &GenericTableRowDecorator::forgetRows);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &GenericTableRowDecorator::forgetRows);
        connect(model, &QAbstractItemModel::rowsMoved, this, &GenericTableRowDecorator::forgetRows);
    }
    // The selection is drawn across the whole row, also where there are no cells, so the entire
    // viewport is repainted.
    if (QItemSelectionModel *selection = view->selectionModel())
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this] { if (m_viewport) m_viewport->update(); });
}

// Creates the row's object on first use and configures it once. The repaint connection is made
// after that, so configuring triggers no repaint. It captures the row number, which holds because
// forgetRows() deletes the object when rows move.
GenericTableRowView *GenericTableRowDecorator::rowViewForRow(int row)
{
    if (GenericTableRowView *existing = m_rows.value(row))
        return existing;
    auto *rowView = new GenericTableRowView(this);
    if (m_configure)
        m_configure(rowView);
    connect(rowView, &GenericTableRowView::needsDisplay, this, [this, row] {
        if (m_viewport)
            m_viewport->update(rowRect(row));
    });
    m_rows.insert(row, rowView);
    return rowView;
}

// Empty for a row out of range or without a visible cell; callers take that as nothing to paint.
QRect GenericTableRowDecorator::rowRect(int row) const
{
    if (!m_view || !m_viewport || !m_view->model() || row < 0 || row >= m_view->model()->rowCount(m_view->rootIndex()))
        return QRect();
    const QRect cell = m_view->visualRect(m_view->model()->index(row, 0, m_view->rootIndex()));
    if (cell.isEmpty())
        return QRect();
    return QRect(0, cell.y(), m_viewport->width(), cell.height());
}

void GenericTableRowDecorator::forgetRows()
{
    const int hovered = m_hovered;
    // Reset before the new lookup. If row 3 is hovered and a row is inserted above, row 3 may
    // still be under the pointer; with the old value kept, setHoveredRow() would see no change and
    // the newly created object would never learn of the pointer.
    m_hovered = -1;
    qDeleteAll(m_rows);
    m_rows.clear();
    // The view may be on its way out (its model announces a reset as it goes).
    if (hovered >= 0 && m_viewport && m_viewport->underMouse())
        hoverAt(m_viewport->mapFromGlobal(QCursor::pos()));
}

// -1 stands for no row. The old row is told first, so two rows are never marked at once.
void GenericTableRowDecorator::setHoveredRow(int row)
{
    if (row == m_hovered)
        return;
    if (m_hovered >= 0)
        rowViewForRow(m_hovered)->setMouseInside(false);
    m_hovered = row;
    if (row >= 0)
        rowViewForRow(row)->setMouseInside(true);
}

void GenericTableRowDecorator::hoverAt(const QPoint &viewportPos)
{
    if (!m_view || !m_viewport || !m_viewport->rect().contains(viewportPos)) {
        setHoveredRow(-1);
        return;
    }
    // The row runs the viewport's whole width, also past the last column.
    if (auto *table = qobject_cast<QTableView *>(m_view.data())) {
        setHoveredRow(table->rowAt(viewportPos.y()));
        return;
    }
    // Probes near the left edge instead of at the pointer, so the space beside a short item still
    // counts as its row.
    const QModelIndex index = m_view->indexAt(QPoint(1, viewportPos.y()));
    setHoveredRow(index.isValid() ? index.row() : -1);
}

QPalette GenericTableRowDecorator::inheritedPalette() const
{
    // The colours the view would have without the row roles taken over below: those of its
    // parent, which follow the light and dark looks.
    const QWidget *parent = m_view->parentWidget();
    return parent ? parent->palette() : QApplication::palette(m_view);
}

void GenericTableRowDecorator::applyRowPalette()
{
    // The rows draw backgrounds and selection themselves, under the cells; the cells keep
    // their normal text colours when selected. Done again at every change of look, so the
    // cells' text never keeps the colour of the look before.
    QPalette palette = m_view->palette();
    const QPalette inherited = inheritedPalette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
        palette.setColor(group, QPalette::HighlightedText, inherited.color(group, QPalette::Text));
        palette.setColor(group, QPalette::AlternateBase, Qt::transparent);
    }
    // Equal colours alone do not suffice: the comparison ignores which roles are set explicitly,
    // and one that is merely inherited would follow the parent again. Stopping here when both
    // agree avoids a needless palette change.
    if (palette == m_view->palette() && palette.resolveMask() == m_view->palette().resolveMask())
        return;
    // setPalette() sends the change event to the view at once, and eventFilter() would call back
    // into this method without the flag.
    m_applyingPalette = true;
    m_view->setPalette(palette);
    m_applyingPalette = false;
}

// The alternate colour comes from the inherited palette because the view's own is transparent by
// now. Counting from 0, rows 1, 3, 5 and so on get it.
QColor GenericTableRowDecorator::rowBackground(int row) const
{
    return (m_alternating && row % 2 == 1) ? inheritedPalette().color(QPalette::AlternateBase)
                                           : m_view->palette().color(QPalette::Base);
}

// To be called only during the viewport's paint event, since a widget cannot be painted on
// otherwise. The painter ends with this method, before the view opens its own on the same
// viewport.
void GenericTableRowDecorator::paintRows(const QRect &area)
{
    QAbstractItemModel *model = m_view->model();
    if (!model)
        return;
    QPainter painter(m_viewport);
    painter.setClipRect(area);
    // The viewport has filled what it paints with its own opaque colour just before: a row of
    // that colour is already its colour (at twice the pixels a second fill of the list cost
    // about a millisecond).
    const QBrush viewportFill = m_viewport->palette().brush(m_viewport->backgroundRole());
    // Stays an invalid colour if the viewport does not fill itself with one opaque colour; no
    // row's background equals that, so every row is then filled.
    const QColor filled = m_viewport->autoFillBackground() && viewportFill.style() == Qt::SolidPattern
            && viewportFill.isOpaque() ? viewportFill.color() : QColor();
    const bool noHighlight = m_view->selectionMode() == QAbstractItemView::NoSelection;
    QItemSelectionModel *selection = m_view->selectionModel();
    const int rows = model->rowCount(m_view->rootIndex());
    for (int row = 0; row < rows; ++row) {
        const QRect bounds = rowRect(row);
        // Tested before rowViewForRow(), so a long model does not get an object for each row, just
        // for those painted or hovered.
        if (bounds.isEmpty() || !bounds.intersects(area))
            continue;
        GenericTableRowView *rowView = rowViewForRow(row);
        const QColor background = rowBackground(row);
        // A row in the viewport's colour is still passed on, with a transparent background, so its
        // object can draw whatever else it has.
        rowView->drawBackgroundInRect(painter, QRectF(bounds), background == filled ? QColor(Qt::transparent) : background);
        // One selected cell is enough for the whole row to be drawn as selected.
        if (selection && selection->rowIntersectsSelection(row, m_view->rootIndex()))
            rowView->drawSelectionInRect(painter, QRectF(bounds), noHighlight);
    }
}

bool GenericTableRowDecorator::eventFilter(QObject *watched, QEvent *event)
{
    // Watches for a change of look on the view itself, whereas the events below are those of its
    // viewport.
    if (m_view && watched == m_view && !m_applyingPalette
        && NamedColors::isPaletteChange(event)) {
        applyRowPalette();
        return QObject::eventFilter(watched, event);
    }
    if (!m_view || !m_viewport || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        hoverAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::Enter:
        hoverAt(static_cast<QEnterEvent *>(event)->position().toPoint());
        break;
    case QEvent::Leave:
        setHoveredRow(-1);
        break;
    case QEvent::Paint:
        // Under the cells: the view paints them after this returns.
        paintRows(static_cast<QPaintEvent *>(event)->rect());
        break;
    default:
        break;
    }
    // The base class returns false, so nothing is swallowed and the view handles each event as
    // usual.
    return QObject::eventFilter(watched, event);
}

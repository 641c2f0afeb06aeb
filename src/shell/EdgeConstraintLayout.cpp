/*
 * A Qt layout that places each child by optional distances from its parent's four edges.
 * addEdgeConstraint() finds or makes the layout on the parent, and setConstraint() records the
 * distance in the child's entry and places the child at once. Later passes through setGeometry()
 * use the same place() for every entry. Distances are added to the parent's edge, so an inset from
 * the right or bottom is negative. What the constraints leave open comes from the child's current
 * geometry.
 */
#include "shell/EdgeConstraintLayout.h"

#include <QWidget>
#include <QWidgetItem>

EdgeConstraintLayout::EdgeConstraintLayout(QWidget *parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

EdgeConstraintLayout::~EdgeConstraintLayout()
{
    // The layout owns its items, not the widgets behind them, which belong to their parent. The
    // items must go here, as the base destructor can no longer reach this class's takeAt().
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

bool EdgeConstraintLayout::addEdgeConstraint(int attribute, QWidget *superview, QWidget *subview, double value)
{
    // A number outside the range is refused here, before it is cast to Attribute below.
    if (!superview || !subview || attribute < Left || attribute > Bottom)
        return false;
    auto *layout = qobject_cast<EdgeConstraintLayout *>(superview->layout());
    if (!layout) {
        // A widget holds one layout, so a parent arranged by another kind is left as it is and the
        // caller hears false.
        if (superview->layout())
            return false;
        layout = new EdgeConstraintLayout(superview);
    }
    // setParent() hides a widget, so it is called only for a real change of parent.
    if (subview->parentWidget() != superview)
        subview->setParent(superview);
    // The conversion cuts fractions towards zero: 10.9 becomes 10 and -10.9 becomes -10.
    layout->setConstraint(subview, Attribute(attribute), int(value));
    return true;
}

int EdgeConstraintLayout::indexOfWidget(const QWidget *widget) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].item->widget() == widget)
            return i;
    return -1;
}

bool EdgeConstraintLayout::manages(const QWidget *subview) const
{
    return indexOfWidget(subview) >= 0;
}

void EdgeConstraintLayout::setConstraint(QWidget *subview, Attribute attribute, int constant)
{
    int index = indexOfWidget(subview);
    // Only a child's first constraint makes an entry; later ones change that entry, so setting the
    // same edge again replaces its distance.
    if (index < 0) {
        addChildWidget(subview);
        m_entries.append(Entry{new QWidgetItem(subview), {}, {}, {}, {}});
        index = int(m_entries.size()) - 1;
    }
    Entry &entry = m_entries[index];
    switch (attribute) {
    case Left: entry.left = constant; break;
    case Right: entry.right = constant; break;
    case Top: entry.top = constant; break;
    case Bottom: entry.bottom = constant; break;
    }
    // The minimum size may have changed, so a new layout pass is asked for; the child is placed
    // right away as well and need not wait for it.
    invalidate();
    if (QWidget *owner = parentWidget())
        subview->setGeometry(place(entry, owner->rect()));
}

std::optional<int> EdgeConstraintLayout::constraint(const QWidget *subview, Attribute attribute) const
{
    const int index = indexOfWidget(subview);
    // An empty answer means either an unmanaged child or an edge without a constraint; a distance
    // of 0 is a real value.
    if (index < 0)
        return std::nullopt;
    const Entry &entry = m_entries[index];
    switch (attribute) {
    case Left: return entry.left;
    case Right: return entry.right;
    case Top: return entry.top;
    case Bottom: return entry.bottom;
    }
    return std::nullopt;
}

void EdgeConstraintLayout::addItem(QLayoutItem *item)
{
    // Items added this way start without constraints, so place() keeps a widget where it stands.
    m_entries.append(Entry{item, {}, {}, {}, {}});
}

int EdgeConstraintLayout::count() const
{
    return int(m_entries.size());
}

QLayoutItem *EdgeConstraintLayout::itemAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? m_entries[index].item : nullptr;
}

// The item passes to the caller, who must delete it, as the destructor does.
QLayoutItem *EdgeConstraintLayout::takeAt(int index)
{
    if (index < 0 || index >= m_entries.size())
        return nullptr;
    // The constraints of a child go with it, as when a view leaves its superview.
    return m_entries.takeAt(index).item;
}

QSize EdgeConstraintLayout::sizeHint() const
{
    return minimumSize();
}

QSize EdgeConstraintLayout::minimumSize() const
{
    QSize size(0, 0);
    for (const Entry &entry : m_entries) {
        const QWidget *widget = entry.item->widget();
        // Hidden children claim no room.
        if (!widget || widget->isHidden())
            continue;
        const QSize min = entry.item->minimumSize();
        // Right distances are normally negative, so subtracting them adds room: a minimum of 100
        // with left 10 and right -20 needs 130.
        const int w = min.width() + entry.left.value_or(0) - entry.right.value_or(0);
        const int h = min.height() + entry.top.value_or(0) - entry.bottom.value_or(0);
        // Children may overlap, so the largest need in each direction counts, not the sum.
        size = size.expandedTo(QSize(w, h));
    }
    return size;
}

QRect EdgeConstraintLayout::place(const Entry &entry, const QRect &area)
{
    const QWidget *widget = entry.item->widget();
    const QRect current = widget ? widget->geometry() : QRect();
    const QSize hint = entry.item->sizeHint();
    // A child without a width yet falls back on its size hint; the height does likewise.
    const int ownWidth = current.width() > 0 ? current.width() : hint.width();
    const int ownHeight = current.height() > 0 ? current.height() : hint.height();

    int left = current.left();
    // Counted from the width because QRect::right() lies one pixel short of the exclusive edge.
    int right = current.left() + ownWidth; // exclusive
    // Two constraints fix the width, one moves the child at its own width. In an area 300 wide,
    // left 10 and right -20 span 10 to 280; right -20 alone puts a child 100 wide at 180 to 280.
    if (entry.left && entry.right) {
        left = area.left() + *entry.left;
        right = area.left() + area.width() + *entry.right;
    } else if (entry.left) {
        left = area.left() + *entry.left;
        right = left + ownWidth;
    } else if (entry.right) {
        right = area.left() + area.width() + *entry.right;
        left = right - ownWidth;
    }
    int top = current.top();
    int bottom = current.top() + ownHeight;
    // Top and bottom follow the same rules, independently of the horizontal pair.
    if (entry.top && entry.bottom) {
        top = area.top() + *entry.top;
        bottom = area.top() + area.height() + *entry.bottom;
    } else if (entry.top) {
        top = area.top() + *entry.top;
        bottom = top + ownHeight;
    } else if (entry.bottom) {
        bottom = area.top() + area.height() + *entry.bottom;
        top = bottom - ownHeight;
    }
    // In an area too small for both distances the edges cross; the size then stops at 0 and never
    // turns negative.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void EdgeConstraintLayout::setGeometry(const QRect &rect)
{
    // The base stores the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    for (const Entry &entry : m_entries)
        entry.item->setGeometry(place(entry, rect));
}

// The record editor from the keyboard: where Tab and Shift-Tab go, the first field to take
// the keyboard, and the keys that save.
#include "records/NWEntryViewController.h"

#include "records/HoverEditTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "records/NWTextField.h"
#include "records/TabChainOrder.h"

#include <QApplication>
#include <QHash>
#include <QPushButton>
#include <QShortcut>

using Side = RecordEditorModel::Side;

namespace {

// The category row whose cell holds `widget`, or -1.
int rowHolding(const HoverEditTableView *table, const QWidget *widget)
{
    for (int row = 0; table && table->model() && row < table->model()->rowCount(); ++row) {
        const NWCategoryLogCellView *cell = table->cellAt(row);
        if (cell && (cell == widget || cell->isAncestorOf(widget)))
            return row;
    }
    return -1;
}

bool canTakeKeyboard(const QWidget *widget)
{
    return widget && widget->isEnabled() && !widget->isHidden() && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

void NWEntryViewController::buildShortcuts()
{
    // Save from anywhere in the editor, with Save's checks; Escape is the popover's.
    for (const QKeySequence &key : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
                                    QKeySequence(QKeySequence::Save)}) {
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &NWEntryViewController::saveButtonHandler);
    }
}

QList<QWidget *> NWEntryViewController::tabChain() const
{
    QList<QWidget *> chain{m_monthTableView, m_yearTableView};
    for (Side side : {Side::Assets, Side::Liabilities}) {
        const HoverEditTableView *table = tableFor(side);
        for (int row = 0; table && table->model() && row < table->model()->rowCount(); ++row) {
            if (NWCategoryLogCellView *cell = table->cellAt(row))
                chain << cell->valueLabel();
        }
    }
    chain << m_noteLabel << m_saveButton << m_cancelButton;
    return chain;
}

QList<QWidget *> NWEntryViewController::focusStops() const
{
    // Which fields take the keyboard depends on what their rows show.
    fillAllRows();
    QList<QWidget *> stops = tabChain();
    stops.removeIf([](QWidget *stop) {
        auto *value = qobject_cast<NWTableTextField *>(stop);
        return !canTakeKeyboard(stop) || (value && value->isReadOnly());
    });
    return stops;
}

void NWEntryViewController::orderTabChain() const
{
    // Tables taken from the pool join the window's focus chain at its end; the chain is what
    // the popover and the window walk to find a first control, so it is put in reading order.
    // Each table keeps its rows' order wherever it goes, so most controls are in order
    // already: only those out of it are moved, each right after the control before it
    // (each move walks the window's chain).
    const QList<QWidget *> chain = tabChain();
    if (chain.size() < 2)
        return;
    QHash<const QWidget *, qsizetype> place;
    place.reserve(chain.size());
    for (qsizetype i = 0; i < chain.size(); ++i)
        place.insert(chain[i], i);
    // The controls' places in the order the window's chain meets them, from the first.
    QList<qsizetype> met{0};
    met.reserve(chain.size());
    for (QWidget *w = chain[0]->nextInFocusChain(); w && w != chain[0] && met.size() < chain.size();
         w = w->nextInFocusChain()) {
        if (const auto it = place.constFind(w); it != place.cend())
            met << *it;
    }
    const std::vector<bool> kept = TabChainOrder::longestRisingRun(met, chain.size());
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!kept[size_t(i)])
            QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

void NWEntryViewController::focusStop(QWidget *stop, bool forward)
{
    for (Side side : {Side::Assets, Side::Liabilities}) {
        HoverEditTableView *table = tableFor(side);
        const int row = rowHolding(table, stop);
        if (row >= 0) {
            table->startEditModeForRow(row);
            table->scrollTo(table->model()->index(row, 0));
            return;
        }
    }
    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void NWEntryViewController::moveFocusFrom(QWidget *from, bool forward)
{
    const QList<QWidget *> stops = focusStops();
    if (stops.isEmpty())
        return;
    int at = -1;
    bool onRateField = false;
    for (int i = 0; i < stops.size() && at < 0; ++i) {
        if (stops[i] == from)
            at = i;
    }
    if (at < 0) {
        // A rate field, or anything else inside a row, stands in for its row's value field.
        for (Side side : {Side::Assets, Side::Liabilities}) {
            const int row = rowHolding(tableFor(side), from);
            if (row < 0)
                continue;
            at = int(stops.indexOf(tableFor(side)->cellAt(row)->valueLabel()));
            onRateField = true;
        }
    }
    int target = 0;
    if (at >= 0) {
        // Shift-Tab from a rate field goes to the value beside it, which comes before it.
        const int step = forward ? 1 : (onRateField ? 0 : -1);
        target = int((at + step + stops.size()) % stops.size());
    } else if (!forward) {
        target = int(stops.size() - 1);
    }
    focusStop(stops[target], forward);
}

bool NWEntryViewController::focusNextPrevChild(bool next)
{
    // Tab stays inside the editor and walks its stops in order; it never changes the
    // period lists' selection (they leave Tab to the window) nor leaves the popover.
    moveFocusFrom(QApplication::focusWidget(), next);
    return true;
}

void NWEntryViewController::focusFirstValue()
{
    for (Side side : {Side::Assets, Side::Liabilities}) {
        HoverEditTableView *table = tableFor(side);
        if (NWCategoryLogCellView *cell = table ? table->cellAt(0) : nullptr; cell && canTakeKeyboard(cell->valueLabel())) {
            table->startEditModeForRow(0);
            return;
        }
    }
    m_noteLabel->setFocus(Qt::TabFocusReason);
    m_noteLabel->selectAll();
}

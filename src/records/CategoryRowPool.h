#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>

class NWCategoryLogCellView;
class QTimer;
class QWidget;

// The record editor's category rows, kept between openings. Making some two hundred rows of
// fields, laying them out and styling them costs far more than a frame, and an editor is
// made anew for every opening: so an editor takes its rows from here and gives them back
// when it goes, and the rows the archive needs are made ahead, a few per turn of the event
// loop, while the application is idle. Parked rows live hidden under one holder widget.
class CategoryRowPool : public QObject {
    Q_OBJECT
public:
    // Rows made per turn of the event loop while preparing: a few milliseconds of work.
    static constexpr int RowsPerTurn = 8;

    static CategoryRowPool &shared();

    // A parked row, or a new one when none is left. The caller reparents it and fills it.
    NWCategoryLogCellView *take();
    // Parks `cell` again: it loses the keyboard and its contents, and leaves its table. A
    // row already parked is left as it is.
    void giveBack(NWCategoryLogCellView *cell);
    // Makes rows in idle turns of the event loop until `count` are parked.
    void prepare(int count);

    int parkedCount() const { return int(m_parked.size()); }
    bool isParked(const NWCategoryLogCellView *cell) const;

private:
    CategoryRowPool();
    ~CategoryRowPool() override;
    NWCategoryLogCellView *makeRow();
    void prepareSome();
    // The rows parked and the rows editors hold, all alive.
    int rowCount();

    QWidget *m_holder = nullptr;
    QList<QPointer<NWCategoryLogCellView>> m_parked;
    QList<QPointer<NWCategoryLogCellView>> m_taken;
    QTimer *m_preparer = nullptr;
    int m_wanted = 0;
};

// The delegate of a table that shows pooled rows as index widgets: a row the table lets go
// (its model cleared or reset) is parked in the pool instead of deleted.
class PooledRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
};

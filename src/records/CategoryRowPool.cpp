#include "records/CategoryRowPool.h"

#include "platform/ShutdownHooks.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

CategoryRowPool &CategoryRowPool::shared()
{
    // Made on first use and deleted before the application object goes, as widgets must be.
    static CategoryRowPool *pool = [] {
        auto *made = new CategoryRowPool;
        platform::addShutdownHook([made] { delete made; });
        return made;
    }();
    return *pool;
}

CategoryRowPool::CategoryRowPool()
    : m_holder(new QWidget)
    , m_preparer(new QTimer(this))
{
    m_holder->setObjectName(QStringLiteral("CategoryRowPool"));
    m_preparer->setInterval(0);
    connect(m_preparer, &QTimer::timeout, this, &CategoryRowPool::prepareSome);
}

CategoryRowPool::~CategoryRowPool()
{
    delete m_holder;
}

NWCategoryLogCellView *CategoryRowPool::makeRow()
{
    auto *cell = new NWCategoryLogCellView(m_holder);
    cell->hide();
    // Styled now rather than on the first showing.
    cell->ensurePolished();
    for (QWidget *child : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->ensurePolished();
    return cell;
}

NWCategoryLogCellView *CategoryRowPool::take()
{
    NWCategoryLogCellView *cell = nullptr;
    while (!cell && !m_parked.isEmpty())
        cell = m_parked.takeLast();
    if (!cell)
        cell = makeRow();
    m_taken.append(cell);
    return cell;
}

bool CategoryRowPool::isParked(const NWCategoryLogCellView *cell) const
{
    return cell && cell->parentWidget() == m_holder;
}

void CategoryRowPool::giveBack(NWCategoryLogCellView *cell)
{
    if (!cell || isParked(cell))
        return;
    m_taken.removeOne(cell);
    // The keyboard leaves the row before the row leaves its table, so that an open edit ends
    // while its table is still there to hear of it.
    if (cell->isAncestorOf(QApplication::focusWidget()))
        QApplication::focusWidget()->clearFocus();
    cell->hide();
    cell->setParent(m_holder);
    cell->setCategoryID(QString());
    cell->categoryLabel()->clear();
    cell->valueLabel()->clear();
    cell->exchangeRateField()->clear();
    cell->exchangeRateField()->setEnabled(false);
    cell->currencyFlag()->clear();
    cell->currencyFlag()->setToolTip(QString());
    m_parked.append(cell);
}

int CategoryRowPool::rowCount()
{
    // Rows an editor holds count too: they come back when it closes.
    m_taken.removeIf([](const QPointer<NWCategoryLogCellView> &cell) { return cell.isNull(); });
    m_parked.removeIf([](const QPointer<NWCategoryLogCellView> &cell) { return cell.isNull(); });
    return int(m_parked.size() + m_taken.size());
}

void CategoryRowPool::prepare(int count)
{
    m_wanted = count;
    if (rowCount() < m_wanted && !m_preparer->isActive())
        m_preparer->start();
}

void CategoryRowPool::prepareSome()
{
    for (int made = 0; made < RowsPerTurn && rowCount() < m_wanted; ++made)
        m_parked.append(makeRow());
    if (rowCount() >= m_wanted)
        m_preparer->stop();
}

void PooledRowDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (auto *cell = qobject_cast<NWCategoryLogCellView *>(editor)) {
        CategoryRowPool::shared().giveBack(cell);
        return;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

#include "records/CategoryTablePool.h"

#include "platform/IdleTurns.h"
#include "platform/ShutdownHooks.h"
#include "records/HoverEditTableView.h"
#include "records/NSCategoryLogRowView.h"
#include "records/NWCategoryLogCellView.h"
#include "widgets/CurrencyFlag.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <utility>
#include <QElapsedTimer>

CategoryTablePool *CategoryTablePool::shared()
{
    // Made on first use and deleted before the application object goes, as widgets must be;
    // not made again afterwards.
    static bool made = false;
    static QPointer<CategoryTablePool> pool;
    if (!made) {
        made = true;
        pool = new CategoryTablePool;
        platform::addShutdownHook([] { delete pool.data(); });
    }
    return pool.data();
}

CategoryTablePool::CategoryTablePool() = default;

CategoryTablePool::~CategoryTablePool()
{
    for (const QPointer<HoverEditTableView> &table : m_parked)
        delete table.data();
}

HoverEditTableView *CategoryTablePool::makeTable()
{
    auto *table = new HoverEditTableView;
    auto *rows = new QStandardItemModel(0, 1, table);
    table->setModel(rows);
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    table->setRowViewFactory([](int) { return std::make_unique<NSCategoryLogRowView>(); });
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The editor moves the keyboard between rows itself.
    table->setTabKeyNavigation(false);
    return table;
}

HoverEditTableView *CategoryTablePool::take(Side side)
{
    HoverEditTableView *table = m_parked[side];
    m_parked[side] = nullptr;
    if (!table)
        table = makeTable();
    m_taken[side] = table;
    return table;
}

void CategoryTablePool::giveBack(Side side, HoverEditTableView *table)
{
    if (!table)
        return;
    if (m_taken[side] == table)
        m_taken[side] = nullptr;
    // The keyboard leaves the table before the table leaves its window, so that an open edit
    // ends while the table is still there to hear of it.
    if (table->isAncestorOf(QApplication::focusWidget()))
        QApplication::focusWidget()->clearFocus();
    if (m_parked[side]) {
        delete table;
        return;
    }
    table->hide();
    table->setParent(nullptr);
    table->clearSelection();
    table->setHoveredRow(-1);
    table->scrollToTop();
    // The next editor shows only the rows one can see at the top.
    table->parkCellsOutOfSight();
    m_parked[side] = table;
}

int CategoryTablePool::parkedRowCount(Side side) const
{
    return m_parked[side] ? m_parked[side]->cellsMade() : 0;
}

void CategoryTablePool::prepare(int assetRows, int liabilityRows, const QStringList &currencies, RowFiller filler)
{
    m_wanted = {assetRows, liabilityRows};
    m_flagsToDraw = currencies;
    m_filler = std::move(filler);
    if (!std::exchange(m_preparing, true))
        platform::IdleTurns::run(this, [this] { return prepareSome(); });
}

bool CategoryTablePool::prepareSome()
{
    for (Side side : {Assets, Liabilities}) {
        if (m_taken[side])
            continue;
        if (!m_parked[side])
            m_parked[side] = makeTable();
        HoverEditTableView *table = m_parked[side];
        auto *rows = static_cast<QStandardItemModel *>(table->model());
        // An editor that closed before it had made every row gives its table back with rows
        // still waiting for their cells.
        const int have = table->cellsMade();
        if (have >= m_wanted[side])
            continue;
        // Rows until the turn's budget is spent (one at least): a frame due meanwhile waits
        // no longer than that.
        QElapsedTimer spent;
        spent.start();
        for (int row = have; row < m_wanted[side] && (row == have || spent.nsecsElapsed() < TurnBudgetNs); ++row) {
            if (rows->rowCount() <= row)
                rows->setRowCount(row + 1);
            auto *cell = new NWCategoryLogCellView(table->viewport());
            // Styled now rather than on the first showing, and its fields marked shown (the
            // table still out of sight): the first showing then only shows them with the cell,
            // rather than showing each one on its own as a widget never shown is.
            cell->ensurePolished();
            for (QWidget *child : cell->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                child->ensurePolished();
                child->show();
            }
            table->setCell(row, cell);
            if (m_filler)
                m_filler(side, row, cell);
            // Its fields are sized and laid out now rather than at the first showing, when
            // every row made ahead would wait for it at once.
            cell->resize(table->viewport()->width(), RowHeight);
            QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
            cell->render(&nothing, QPoint(), QRegion(0, 0, 1, 1));
        }
        return true;
    }
    if (!m_flagsToDraw.isEmpty()) {
        // At the size and ratio the cells show them (CurrencyFlag keeps each picture).
        CurrencyFlag::picture(m_flagsToDraw.takeFirst(), NWCategoryLogCellView::FlagSize, qApp->devicePixelRatio());
        return true;
    }
    m_filler = nullptr;
    m_preparing = false;
    return false;
}

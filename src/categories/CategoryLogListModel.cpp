/*
 * Shows a category's logs as table rows whose texts are made on demand. setLogs() stores the logs
 * and leaves one empty slot per row, row() fills a slot through CategoryLogRows when first asked,
 * and data() hands out its fields by role.
 */
#include "categories/CategoryLogListModel.h"

void CategoryLogListModel::setLogs(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category, bool listed)
{
    beginResetModel();
    m_logs = logs;
    m_listed = listed;
    m_category = category;
    m_rows.clear();
    // The row count follows m_rows, so an unlisted table is empty while logs() still returns the
    // full list.
    if (listed)
        m_rows.resize(logs.size());
    endResetModel();
}

const CategoryLogRow &CategoryLogListModel::row(int r) const
{
    std::optional<CategoryLogRow> &slot = m_rows[r];
    // The whole list is passed because the change text also needs the log at r + 1.
    if (!slot)
        slot = CategoryLogRows::makeRow(m_logs, r, m_category);
    return *slot;
}

int CategoryLogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryLogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CategoryLogRow &row = this->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case AmountRole:
        return row.amountText;
    case YearRole:
        return row.yearText;
    case MonthRole:
        return row.monthText;
    case ChangeRole:
        return row.changeText;
    case ForeignRole:
        return row.showForeign ? row.foreignText : QString();
    case FlagRole:
        return row.showForeign ? row.flagCurrency : QString();
    case UncountedRole:
        return row.uncounted;
    default:
        return QVariant();
    }
}

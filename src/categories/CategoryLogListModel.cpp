#include "categories/CategoryLogListModel.h"

void CategoryLogListModel::setLogs(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category, bool listed)
{
    beginResetModel();
    m_logs = logs;
    m_listed = listed;
    m_rows = listed ? CategoryLogRows::build(logs, category) : QList<CategoryLogRow>();
    endResetModel();
}

int CategoryLogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryLogListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CategoryLogRow &row = m_rows.at(index.row());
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
    default:
        return QVariant();
    }
}

/*
 * Holds the master rows and hands them to the view by role; setRows() replaces them all inside a
 * model reset, so selections and indexes taken before it no longer hold.
 */
#include "categories/MasterListModel.h"

void MasterListModel::setRows(const QList<Row> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int MasterListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MasterListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case DescRole:
        return row.desc;
    case AmountRole:
        return row.amountText;
    case ImageRole:
        return row.imageName;
    default:
        return QVariant();
    }
}

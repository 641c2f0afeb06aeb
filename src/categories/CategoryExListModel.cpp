/*
 * Serves a given list of categories to a view, making each row's texts up front on every reset so
 * that data() only looks them up.
 */
#include "categories/CategoryExListModel.h"

#include "categories/CategoryRoles.h"
#include "model/NWData.h"

void CategoryExListModel::setRows(const QList<QLX_CategoryEx> &rows)
{
    beginResetModel();
    m_rows = rows;
    // m_contents has to stay parallel to m_rows: rowCount() counts one list and data() reads the
    // other.
    m_contents.clear();
    const QLX_Model *model = NWData::shared().appData().get();
    for (const QLX_CategoryEx &row : rows)
        m_contents.append(CategoryCellContent::make(row.category, model, row.isAsset, false));
    endResetModel();
}

int CategoryExListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CategoryExListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_contents.size())
        return QVariant();
    return m_contents.at(index.row()).roleData(role);
}

/*
 * Serves a category table's rows from the comparison model, caching each row's texts on first
 * request. reload() fixes the row count and empties the cache, and must run once before any row
 * appears. The comparison model is held by reference and has to outlive this object.
 */
#include "charts/pie/CompareCategoryRows.h"

CompareCategoryRows::CompareCategoryRows(const CompareModel &model, bool assets, QObject *parent)
    : QAbstractListModel(parent)
    , m_model(model)
    , m_assets(assets)
{
}

void CompareCategoryRows::reload()
{
    beginResetModel();
    m_count = m_model.categoryCount(m_assets);
    m_rows.clear();
    // The slots start empty and are filled by row(), one at a time.
    m_rows.resize(m_count);
    endResetModel();
}

int CompareCategoryRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

const CompareModel::CategoryRow &CompareCategoryRows::row(int index) const
{
    // Unchecked access: data() has already tested the index against m_count, which equals the
    // cache's size.
    std::optional<CompareModel::CategoryRow> &slot = m_rows[index];
    if (!slot)
        slot = m_model.categoryRow(m_assets, index);
    return *slot;
}

QVariant CompareCategoryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_count || index.column() != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row(index.row()).name;
    case Value1Role:
        return row(index.row()).value1;
    case Value2Role:
        return row(index.row()).value2;
    case DiffRole:
        return row(index.row()).diff;
    case IsAssetRole:
        return m_assets;
    case Value1FormsRole:
        return QStringList{row(index.row()).value1} + row(index.row()).shorter1;
    case Value2FormsRole:
        return QStringList{row(index.row()).value2} + row(index.row()).shorter2;
    case DiffFormsRole:
        return QStringList{row(index.row()).diff} + row(index.row()).shorterDiff;
    default:
        return {};
    }
}

#pragma once

#include "categories/CategoryCellContent.h"
#include "model/QLX_CategoryEx.h"

#include <QAbstractListModel>

// The rows of a detail table of the tags and types screens: categories of one side with
// their name, description and tag tokens.
class CategoryExListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<QLX_CategoryEx> &rows);
    const QList<QLX_CategoryEx> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QLX_CategoryEx> m_rows;
    QList<CategoryCellContent> m_contents;
};

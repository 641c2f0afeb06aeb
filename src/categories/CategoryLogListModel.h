#pragma once

#include "categories/CategoryLogRows.h"

#include <QAbstractListModel>
#include <optional>

// The rows of the detail pane's history table: one per log, newest first.
class CategoryLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { YearRole = Qt::UserRole + 1, MonthRole, AmountRole, ChangeRole, ForeignRole, FlagRole, UncountedRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows; with `listed` false the table shows none (no category selected).
    void setLogs(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category, bool listed);
    const QList<QLX_CategoryLogPtr> &logs() const { return m_logs; }
    // The texts of row `r` (0 <= r < rowCount()), made when first asked for: a long
    // history costs only the rows on view.
    const CategoryLogRow &row(int r) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QLX_CategoryLogPtr> m_logs;
    QLX_CategoryPtr m_category;
    mutable QList<std::optional<CategoryLogRow>> m_rows;
    bool m_listed = false;
};

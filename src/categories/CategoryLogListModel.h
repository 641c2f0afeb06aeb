#pragma once

#include "categories/CategoryLogRows.h"

#include <QAbstractListModel>

// The rows of the detail pane's history table: one per log, newest first.
class CategoryLogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { YearRole = Qt::UserRole + 1, MonthRole, AmountRole, ChangeRole, ForeignRole, FlagRole };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows; with `listed` false the table shows none (no category selected).
    void setLogs(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category, bool listed);
    const QList<QLX_CategoryLogPtr> &logs() const { return m_logs; }
    const QList<CategoryLogRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QLX_CategoryLogPtr> m_logs;
    QList<CategoryLogRow> m_rows;
    bool m_listed = false;
};

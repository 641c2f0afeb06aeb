#pragma once

#include "charts/pie/CompareModel.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

// The rows of one category table of the detailed comparison (assets or liabilities): one
// per category, the name as the display text and the two months' amounts and their
// difference under their own roles. A row's texts are made when a view first asks for
// them, so a reload costs nothing until the rows are painted.
class CompareCategoryRows : public QAbstractListModel {
    Q_OBJECT
public:
    // The *FormsRole of an amount: its text, then its shorter forms, shortest last.
    enum Role { Value1Role = Qt::UserRole + 1, Value2Role, DiffRole, IsAssetRole, Value1FormsRole, Value2FormsRole,
                DiffFormsRole };

    CompareCategoryRows(const CompareModel &model, bool assets, QObject *parent = nullptr);

    bool isAssets() const { return m_assets; }
    // The comparison's records or the archive changed: every row is made again.
    void reload();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const CompareModel::CategoryRow &row(int index) const;

    const CompareModel &m_model;
    bool m_assets;
    int m_count = 0;
    mutable QList<std::optional<CompareModel::CategoryRow>> m_rows;
};

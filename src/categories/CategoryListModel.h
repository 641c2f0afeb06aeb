#pragma once

#include "categories/CategoryCellContent.h"
#include "model/QLX_Category.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

// The rows of a category list screen: the categories of one side (assets or liabilities)
// that are listed, in the user's order. Built from the store when the data or the
// show-hidden switch change (never while the view asks for its row count).
//
// Rows can be reordered by dragging them within the same list: the drag carries a private
// type naming this model, and a drop from anywhere else is refused.
class CategoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static inline const QString MimeType = QStringLiteral("application/x-quillmere-category-rows");

    explicit CategoryListModel(bool isAsset, QObject *parent = nullptr);

    bool isAsset() const { return m_isAsset; }
    bool showHidden() const { return m_showHidden; }
    void setShowHidden(bool show) { m_showHidden = show; }

    // Rebuilds the list from the store: every category of the side in stored order, a
    // hidden one only with the switch on or while its newest value is at least 0.01; a list
    // whose orders are all 0 is numbered 0..n-1 first; then sorted by order.
    void refreshLocalAssets();
    // Sorts by order and renumbers 0..n-1 (after a deletion).
    void sortAndRenumber();
    // True when the category counts as zero in the newest record of its side: no record,
    // no log of it, or a value below 0.01.
    static bool isZeroValueAsset(const QString &categoryID, bool isAsset);

    const QList<QLX_CategoryPtr> &categories() const { return m_categories; }
    const CategoryCellContent &content(int row) const;
    QLX_CategoryPtr categoryAt(int row) const { return m_categories.value(row); }
    int rowOf(const QLX_CategoryPtr &category) const { return int(m_categories.indexOf(category)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {MimeType}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

signals:
    // A drop renumbered the list; the screen saves.
    void reordered();

private:
    // The first dragged row when `data` came from this very model, else -1.
    int sourceRow(const QMimeData *data) const;
    void rebuildContents();

    bool m_isAsset;
    bool m_showHidden = false;
    QString m_identity;
    QList<QLX_CategoryPtr> m_categories;
    // Each row's texts, made when the view first draws the row.
    mutable QList<std::optional<CategoryCellContent>> m_contents;
};

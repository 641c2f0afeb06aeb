#pragma once

#include <QStyledItemDelegate>

class NWCellView;

// Draws each row of the records table through one NWCellView filled from the row's texts,
// so a long history needs no widget per row.
class NWCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 62;

    explicit NWCellDelegate(QObject *parent = nullptr);
    ~NWCellDelegate() override;

    // The cell filled for `index`, laid out at `size`.
    NWCellView *cellFor(const QModelIndex &index, const QSize &size) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    NWCellView *m_cell = nullptr;
};

#pragma once

#include "records/RecordRowText.h"

#include <QHash>
#include <QPixmap>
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
    // A row as last drawn, with everything its picture depends on.
    struct Drawn {
        RecordRowText::Fields fields;
        QSize size;
        qreal ratio = 1.0;
        qint64 paletteKey = 0;
        QString fontKey;
        QPixmap picture;
    };

    static RecordRowText::Fields fieldsOf(const QModelIndex &index);
    NWCellView *fill(const RecordRowText::Fields &fields, const QSize &size) const;
    const QPixmap &pictureOf(int row, const RecordRowText::Fields &fields, const QSize &size, qreal ratio) const;

    NWCellView *m_cell = nullptr;
    mutable QHash<int, Drawn> m_drawn;
};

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

    // Makes the styled cell of the next delegate ahead, in steps of a turn each: its labels'
    // faces one a turn, the cell, then one drawing of it that loads the rest of its glyphs.
    // True while a step was taken; false once the cell is ready or a delegate took it.
    static bool prepareCellStep();
    // Forgets a cell made ahead that no delegate took.
    static void dropPreparedCell();

    // The cell filled for `index`, laid out at `size`.
    NWCellView *cellFor(const QModelIndex &index, const QSize &size) const;

    // Whether the row of `index` painted at `size` and pixel `ratio` comes from a kept
    // picture; drawAhead() draws and keeps that picture before the paint that shows it.
    bool keepsPicture(const QModelIndex &index, const QSize &size, qreal ratio) const;
    void drawAhead(const QModelIndex &index, const QSize &size, qreal ratio) const;
    // While held, rows paint no texts (their row views still draw them empty, as the table
    // looks before it has rows): a table filling with many rows at once shows them all
    // together once their pictures are drawn ahead, rather than drawing them all in one paint.
    void setTextsHeld(bool held) { m_textsHeld = held; }
    bool textsHeld() const { return m_textsHeld; }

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
    // The kept picture of `row` showing `fields` at `size` and `ratio`, or null.
    const Drawn *kept(int row, const RecordRowText::Fields &fields, const QSize &size, qreal ratio) const;

    NWCellView *m_cell = nullptr;
    mutable QHash<int, Drawn> m_drawn;
    bool m_textsHeld = false;
};

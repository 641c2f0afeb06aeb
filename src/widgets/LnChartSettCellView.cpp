/*
 * Builds a list row from a stretching name and an icon-font mark; the mark's text is the only
 * record of whether the row is chosen.
 */
#include "widgets/LnChartSettCellView.h"

#include <QHBoxLayout>
#include <QLabel>

LnChartSettCellView::LnChartSettCellView(QWidget *parent)
    : QWidget(parent)
    , m_name(new QLabel(this))
    , m_mark(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->addWidget(m_name, 1);
    layout->addWidget(m_mark);
    // Names show literally, even when they contain markup.
    m_name->setTextFormat(Qt::PlainText);
    // The mark is a glyph of the icon font (Debian's fonts-font-awesome maps U+F05D).
    QFont icon(QStringLiteral("FontAwesome"));
    icon.setPointSizeF(m_name->font().pointSizeF() + 1.0);
    m_mark->setFont(icon);
    // Keeps room for the mark while its text is empty.
    m_mark->setMinimumWidth(16);
    QPalette p = m_mark->palette();
    p.setColor(QPalette::WindowText, QColor(61, 142, 240));
    m_mark->setPalette(p);
}

void LnChartSettCellView::setMarked(bool marked)
{
    m_mark->setText(marked ? SelectedMark : QString());
}

bool LnChartSettCellView::isMarked() const
{
    return m_mark->text() == SelectedMark;
}

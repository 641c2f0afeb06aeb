#include "shell/TotalsTitleField.h"

#include "widgets/WindowAppearance.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

TotalsTitleField::TotalsTitleField(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("totalsTitle"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TotalsTitleField::setRuns(const QList<TotalsTitleLine::Run> &runs, float pointSize)
{
    if (runs == m_runs && pointSize == m_pointSize)
        return;
    m_runs = runs;
    m_pointSize = pointSize;
    update();
}

QSize TotalsTitleField::sizeHint() const
{
    const QFontMetricsF metrics(TotalsTitleLine::font(TotalsTitleLine::Face::Bold, TotalsTitleLine::LargestSize));
    return QSize(200, int(std::ceil(metrics.height())) + 8);
}

void TotalsTitleField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = TotalsTitleLine::measureWithFonts(m_runs, m_pointSize);
    // Centred while it fits; a line that does not starts at the left edge, so that its
    // beginning, the net worth, is never cut.
    double x = std::max(0.0, (this->width() - width) / 2.0);
    const QFontMetricsF reference(TotalsTitleLine::font(TotalsTitleLine::Face::Bold, m_pointSize));
    // The labels' mid grey is for a light ground; on a dark one their thin strokes take a
    // light grey.
    const bool dark = WindowAppearance::isDark(palette());
    const double baseline = (height() - reference.height()) / 2.0 + reference.ascent();
    for (const TotalsTitleLine::Run &run : m_runs) {
        const QFont font = TotalsTitleLine::font(run.face, m_pointSize);
        painter.setFont(font);
        QColor color = run.color.isValid() ? run.color : palette().color(QPalette::WindowText);
        if (dark && run.face == TotalsTitleLine::Face::Thin)
            color = QColor(0xd0, 0xd0, 0xd0);
        painter.setPen(color);
        // An amount written right to left (the person's amounts in Arabic) is laid out so, as
        // every other view of it is: the symbol on its own side of the digits.
        painter.setLayoutDirection(run.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(QPointF(x, baseline), run.text);
        x += QFontMetricsF(font).horizontalAdvance(run.text);
    }
}

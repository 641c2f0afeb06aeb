/*
 * Holds the paper, orientation and margins that print jobs share, in points, and converts them to
 * and from Qt's page layout. A layout taken in replaces all three, and the paper and printable
 * sizes are worked out afresh from them at each call.
 */
#include "reports/PrintSettings.h"

#include <QLocale>
#include <QMarginsF>

namespace {
// The paper the user's country uses: Letter where the locale measures in inches.
QPageSize defaultPageSize()
{
    return QLocale().measurementSystem() == QLocale::MetricSystem ? QPageSize(QPageSize::A4)
                                                                  : QPageSize(QPageSize::Letter);
}
} // namespace

PrintSettings &PrintSettings::shared()
{
    // Built on the first call, so the default paper follows the locale in force then.
    static PrintSettings settings;
    return settings;
}

PrintSettings::PrintSettings()
    : m_pageSize(defaultPageSize())
{
}

QSizeF PrintSettings::paperSize() const
{
    const QSizeF portrait = m_pageSize.size(QPageSize::Point);
    if (m_orientation == QPageLayout::Landscape)
        return portrait.transposed();
    return portrait;
}

QSizeF PrintSettings::printableSize() const
{
    const QSizeF paper = paperSize();
    // Letter portrait with the report margins gives 612 - 18 - 18 = 576 by 792 - 30 - 40 = 722.
    // Nothing stops a negative result when margins exceed the paper.
    return QSizeF(paper.width() - m_left - m_right, paper.height() - m_top - m_bottom);
}

QPageLayout PrintSettings::pageLayout() const
{
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(m_left, m_top, m_right, m_bottom), QPageLayout::Point);
}

void PrintSettings::setPageLayout(const QPageLayout &layout)
{
    // An invalid layout changes nothing, so the previous paper and margins stay.
    if (!layout.isValid())
        return;
    m_pageSize = layout.pageSize();
    m_orientation = layout.orientation();
    // Asked for in points because the layout may carry other units.
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    m_top = margins.top();
    m_bottom = margins.bottom();
    m_left = margins.left();
    m_right = margins.right();
}

// Paper size, centring and scale keep what earlier jobs set.
void PrintSettings::applyReportSettings()
{
    m_top = 30;
    m_bottom = 40;
    m_left = 18;
    m_right = 18;
    m_orientation = QPageLayout::Portrait;
    m_horizontalPagination = Pagination::Automatic;
    m_verticalPagination = Pagination::Automatic;
}

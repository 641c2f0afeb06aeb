/*
 * Lays out and paints a four-column table of dates, amounts, changes and percentages under a title
 * block, over as many pages as the records need. pageSizeChanged() wraps the titles, then fits
 * font size, column widths and heading lines to the page. place() walks the records with those
 * results and calls drawPageDetails() at the start of each page. Drawing uses one tall strip in
 * which page n begins at n times the page height, while place() keeps its y relative to the
 * current page.
 */
#include "reports/NWPrinView_GenericTable.h"

#include "exchange/PercentFormat.h"
#include "reports/PrintColumns.h"
#include "reports/PrintFonts.h"

#include <QLocale>
#include <cmath>
#include <functional>

namespace {
constexpr double ColumnDate = 100;
constexpr double ColumnAmount = 140;
constexpr double ColumnChange = 120;
constexpr double ColumnPercent = 130;
constexpr double ColumnGap = 10;
constexpr double TableLeft = 20;
constexpr int RowFontSize = 12;
constexpr int MinimumRowFontSize = 7;

const QString DateHeading = QStringLiteral("Log date");
const QString AmountHeading = QStringLiteral("Amount");
const QString ChangeHeading = QStringLiteral("Change");
const QString PercentHeading = QStringLiteral("Percent change");

} // namespace

NWPrinView_GenericTable::NWPrinView_GenericTable(const PrintSettings &settings, const QString &mainTitle,
                                                 const QString &subTitle, const QString &period,
                                                 const QColor &titleColor, const QColor &subTitleColor,
                                                 QList<NWReportRecord> records, const TextMeasure &measure)
    : NWPrintView(settings, measure)
    , m_mainTitle(mainTitle)
    , m_fullSubTitle(subTitle)
    , m_period(period)
    , m_titleColor(titleColor)
    , m_subTitleColor(subTitleColor)
    , m_records(std::move(records))
    , m_titleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 22))
    , m_subtitleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Light"), 14))
    , m_rangeFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 14))
    , m_tableTitleFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), RowFontSize + 2))
    , m_rowFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), RowFontSize))
{
    // The title fonts keep their size, unlike the row fonts, so these line heights are measured
    // once. drawPageDetails() multiplies them by the number of wrapped lines.
    m_titleHeight = measure.size(m_mainTitle, m_titleFont).height();
    m_subtitleHeight = measure.size(m_fullSubTitle, m_subtitleFont).height();
    m_rangeHeight = measure.size(m_period, m_rangeFont).height();
    layOut(settings);
}

void NWPrinView_GenericTable::pageSizeChanged()
{
    wrapTitles();
    fitColumns();
}

void NWPrinView_GenericTable::wrapTitles()
{
    const double titleWidth = measure(m_mainTitle, m_titleFont).width();
    const double periodWidth = measure(m_period, m_rangeFont).width();
    // Title and period share a line only with 16 left between them: on a page 500 wide, widths of
    // 300 and 184 just fit, while 300 and 185 do not. An empty m_periodLines tells
    // drawPageDetails() to put the period at the right of the title's line.
    if (titleWidth + 16 + periodWidth <= m_pageWidth) {
        m_titleLines = QStringList{m_mainTitle};
        m_periodLines.clear();
    } else {
        m_titleLines = wrapText(m_mainTitle, m_titleFont, m_pageWidth);
        m_periodLines = wrapText(m_period, m_rangeFont, m_pageWidth);
    }
    // A long category name or tag list wraps; past three lines it ends in "...".
    m_subTitleLines = wrapText(m_fullSubTitle, m_subtitleFont, m_pageWidth - 10, 3);
}

QString NWPrinView_GenericTable::dateText(const NWReportRecord &row)
{
    return QLocale().toString(row.recordDate.date(), QStringLiteral("MMMM yyyy"));
}

// The order of the steps matters: the font size decides the column widths, these decide how the
// headings wrap, and the wrapped headings decide the header height by which place() breaks pages.
void NWPrinView_GenericTable::fitColumns()
{
    const QString headings[] = {DateHeading, AmountHeading, ChangeHeading, PercentHeading};
    // These must give the same texts in the same order as the cells in place(), or the widths
    // measured here would not be those of the texts drawn.
    const std::function<QString(const NWReportRecord &)> cellTexts[] = {
        &dateText,
        [](const NWReportRecord &row) { return moneyText(row.amount); },
        [](const NWReportRecord &row) { return moneyText(row.changeAmount); },
        [](const NWReportRecord &row) { return PercentFormat::percentText(row.changePercent); },
    };
    // Every cell of the table is a figure: each column is at least as wide as its widest
    // text, the heading included (or, at the smallest size, the heading's widest word).
    const auto columnsAt = [&](bool wholeHeadings) {
        QList<PrintColumns::Column> columns;
        const double drawn[] = {ColumnDate, ColumnAmount, ColumnChange, ColumnPercent};
        for (int c = 0; c < 4; ++c) {
            double width = 0;
            // Split into words, "Percent change" needs only the width of its wider word, and the
            // heading then wraps onto two lines.
            const QStringList words = wholeHeadings ? QStringList{headings[c]} : headings[c].split(QLatin1Char(' '));
            for (const QString &word : words)
                width = std::max(width, measure(word, m_tableTitleFont).width());
            for (const NWReportRecord &row : std::as_const(m_records))
                width = std::max(width, measure(cellTexts[c](row), m_rowFont).width());
            columns.append({drawn[c], std::ceil(width), false});
        }
        return columns;
    };
    const auto needed = [](const QList<PrintColumns::Column> &columns) {
        // Four columns have three gaps between them, counted here at their smallest.
        double sum = 3 * PrintColumns::MinimumGap;
        for (const PrintColumns::Column &column : columns)
            sum += column.minimum;
        return sum;
    };
    // The sizes drawn on wide paper, smaller a pixel at a time while the figures would not
    // fit the page side by side.
    QList<PrintColumns::Column> columns;
    // Starts from the full size each time, so that a wider page gets the larger text back. Rows go
    // from 12 down to 7 and headings from 14 down to 9. When no size fits, the smallest fonts and
    // their columns are left for the step below.
    for (int size = RowFontSize; size >= MinimumRowFontSize; --size) {
        m_rowFont.setPixelSize(size);
        m_tableTitleFont.setPixelSize(size + 2);
        columns = columnsAt(true);
        if (needed(columns) <= m_pageWidth)
            break;
    }
    if (needed(columns) > m_pageWidth)
        columns = columnsAt(false);
    // Zero means that the page is wide enough; otherwise this is the width the table would need at
    // its smallest.
    m_narrowestWidth = needed(columns) > m_pageWidth ? std::ceil(needed(columns)) : 0.0;
    m_columns = PrintColumns::fit(TableLeft, {ColumnGap, ColumnGap, ColumnGap}, columns, m_pageWidth);

    m_tableHeaderLineHeight = measure(DateHeading, m_tableTitleFont).height();
    m_tableRowHeight = m_tableHeaderLineHeight;
    qsizetype lines = 1;
    for (int c = 0; c < 4; ++c) {
        m_headingLines[c] = wrapText(headings[c], m_tableTitleFont, m_columns[c].width);
        lines = std::max(lines, m_headingLines[c].size());
    }
    m_tableHeaderHeight = m_tableHeaderLineHeight * double(lines);
    // A later page holds the headings, the row and the footer's room, as place() breaks.
    const double tall = std::trunc(9 + m_tableHeaderHeight + 16) + 24 + m_tableRowHeight + 20;
    // With a header and a row each 17 high, tall is 42 + 24 + 17 + 20 = 103. A page 103 high holds
    // one row below its headings; a page of 102 gives 103 here.
    m_shortestHeight = tall > m_pageHeight ? std::ceil(tall) : 0.0;
}

double NWPrinView_GenericTable::drawPageDetails(Canvas &canvas, int page)
{
    const double top = double(m_pageHeight) * page;
    double h = top + 9;
    if (page == 0) {
        const QColor periodColor = rgb(0.25, 0.25, 0.25);
        drawLines(canvas, page, 0, top + 9, m_pageWidth, m_titleLines, m_titleHeight, m_titleFont, m_titleColor);
        double titles = m_titleHeight * double(m_titleLines.size());
        if (m_periodLines.isEmpty()) {
            drawText(canvas, page, QRectF(0, top + 9, m_pageWidth, m_titleHeight), m_period, m_rangeFont, periodColor,
                     Qt::AlignRight);
        } else {
            drawLines(canvas, page, 0, top + 9 + titles, m_pageWidth, m_periodLines, m_rangeHeight, m_rangeFont,
                      periodColor);
            titles += m_rangeHeight * double(m_periodLines.size()) + 4;
        }
        const double s = std::trunc(top + 1 + titles + 8);
        drawLines(canvas, page, 0, s, m_pageWidth, m_subTitleLines, m_subtitleHeight, m_subtitleFont, m_subTitleColor);
        // Apart from rounding down, the rule lies 16 below the subtitle and the column headings
        // start 32 below the rule.
        const double b = std::trunc(s + m_subtitleHeight * double(m_subTitleLines.size()) + 24);
        drawRule(canvas, page, b - 8, rgb(0.6, 0.6, 0.6), 1.1);
        h = b + 24;
    }
    const QColor titleColor = rgb(0.35, 0.35, 0.35);
    for (int c = 0; c < 4; ++c)
        drawLines(canvas, page, m_columns[c].x, h, m_columns[c].width, m_headingLines[c], m_tableHeaderLineHeight,
                  m_tableTitleFont, titleColor, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    const double t = std::trunc(h + m_tableHeaderHeight + 16);
    drawRule(canvas, page, t - 8, rgb(0.7, 0.7, 0.7), 0.8);
    drawFooter(canvas, page);
    // The result is relative to the page. On the first page top is 0, so t serves as it is; on a
    // later one t includes top, so the sum is given without it.
    return page == 0 ? t : 9 + m_tableHeaderHeight + 16;
}

unsigned NWPrinView_GenericTable::place(Canvas &canvas)
{
    const QColor rowColor = rgb(0.5, 0.5, 0.5);
    int page = 0;
    const double laterTop = 9 + m_tableHeaderHeight + 16;
    double y = std::trunc(drawPageDetails(canvas, 0)) + 24;
    for (const NWReportRecord &row : m_records) {
        // The 20 keeps the footer's room free. With a page height of 800 and rows 17 high, a row
        // at y 763 still fits, and one at 764 moves to the next page.
        if (y + m_tableRowHeight + 20 > m_pageHeight) {
            ++page;
            drawPageDetails(canvas, page);
            y = std::trunc(laterTop) + 24;
        }
        // Only the drawing is skipped for a page the canvas does not want. y and page still
        // advance, so the positions and the page count stay the same whichever pages are drawn.
        if (canvas.draws(page)) {
            const double top = double(m_pageHeight) * page + y;
            const QString cells[] = {dateText(row), moneyText(row.amount), moneyText(row.changeAmount),
                                     PercentFormat::percentText(row.changePercent)};
            for (int c = 0; c < 4; ++c)
                drawText(canvas, page, QRectF(m_columns[c].x, top, m_columns[c].width, m_tableRowHeight), cells[c],
                         m_rowFont, rowColor, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
        }
        y = std::trunc(y + m_tableRowHeight + RowSpacing);
    }
    // Pages count from 0. Without records the answer is 1, a single page with the titles and
    // headings alone.
    return unsigned(page + 1);
}

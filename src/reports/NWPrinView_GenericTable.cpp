#include "reports/NWPrinView_GenericTable.h"

#include "exchange/PercentFormat.h"
#include "reports/PrintFonts.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr double ColumnDate = 100;
constexpr double ColumnAmount = 140;
constexpr double ColumnChange = 120;
constexpr double ColumnPercent = 130;
constexpr double ColumnGap = 10;
constexpr double TableLeft = 20;

double truncated(double value) { return std::trunc(value); }
} // namespace

NWPrinView_GenericTable::NWPrinView_GenericTable(const PrintSettings &settings, const QString &mainTitle,
                                                 const QString &subTitle, const QString &period,
                                                 const QColor &titleColor, const QColor &subTitleColor,
                                                 QList<NWReportRecord> records, const TextMeasure &measure)
    : NWPrintView(settings, measure)
    , m_mainTitle(mainTitle)
    , m_fullSubTitle(subTitle)
    , m_subTitle(subTitle)
    , m_period(period)
    , m_titleColor(titleColor)
    , m_subTitleColor(subTitleColor)
    , m_records(std::move(records))
    , m_titleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 22))
    , m_subtitleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Light"), 14))
    , m_rangeFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 14))
    , m_tableTitleFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 14))
    , m_rowFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 12))
{
    m_titleHeight = measure.size(m_mainTitle, m_titleFont).height();
    m_subtitleHeight = measure.size(m_fullSubTitle, m_subtitleFont).height();
    m_tableHeaderHeight = measure.size(QStringLiteral("Log date"), m_tableTitleFont).height();
    m_tableRowHeight = m_tableHeaderHeight;
    layOut(settings);
}

void NWPrinView_GenericTable::pageSizeChanged()
{
    // A long tag list would run off the page: cut where the text still fits with the
    // closing "...)" after it.
    const double room = m_pageWidth - 10;
    m_subTitle = m_fullSubTitle;
    if (measure(m_fullSubTitle, m_subtitleFont).width() > room) {
        const QString closing = QStringLiteral("...)");
        m_subTitle = fitText(m_fullSubTitle, m_subtitleFont, room - measure(closing, m_subtitleFont).width()) + closing;
    }
}

double NWPrinView_GenericTable::drawPageDetails(Canvas &canvas, int page)
{
    const double top = double(m_pageHeight) * page;
    double h = top + 9;
    if (page == 0) {
        drawText(canvas, page, QRectF(0, top + 9, m_pageWidth * 0.5 - 8, m_titleHeight), m_mainTitle, m_titleFont,
                 m_titleColor);
        drawText(canvas, page, QRectF(m_pageWidth * 0.5 + 8, top + 9, m_pageWidth * 0.5 - 16, m_titleHeight),
                 m_period, m_rangeFont, rgb(0.25, 0.25, 0.25), Qt::AlignRight);
        const double s = truncated(top + 1 + m_titleHeight + 8);
        drawText(canvas, page, QRectF(0, s, m_pageWidth, m_subtitleHeight), m_subTitle, m_subtitleFont,
                 m_subTitleColor);
        const double b = truncated(s + m_subtitleHeight + 24);
        drawRule(canvas, page, b - 8, rgb(0.6, 0.6, 0.6), 1.1);
        h = b + 24;
    }
    const QColor titleColor = rgb(0.35, 0.35, 0.35);
    double x = TableLeft;
    drawText(canvas, page, QRectF(x, h, ColumnDate, m_tableHeaderHeight), QStringLiteral("Log date"),
             m_tableTitleFont, titleColor);
    x += ColumnDate + ColumnGap;
    drawText(canvas, page, QRectF(x, h, ColumnAmount, m_tableHeaderHeight), QStringLiteral("Amount"),
             m_tableTitleFont, titleColor, Qt::AlignRight);
    x += ColumnAmount + ColumnGap;
    drawText(canvas, page, QRectF(x, h, ColumnChange, m_tableHeaderHeight), QStringLiteral("Change"),
             m_tableTitleFont, titleColor, Qt::AlignRight);
    x += ColumnChange + ColumnGap;
    drawText(canvas, page, QRectF(x, h, ColumnPercent, m_tableHeaderHeight), QStringLiteral("Percent change"),
             m_tableTitleFont, titleColor, Qt::AlignRight);
    const double t = truncated(h + m_tableHeaderHeight + 16);
    drawRule(canvas, page, t - 8, rgb(0.7, 0.7, 0.7), 0.8);
    drawFooter(canvas, page);
    return page == 0 ? t : 9 + m_tableHeaderHeight + 16;
}

unsigned NWPrinView_GenericTable::place(Canvas &canvas)
{
    const QLocale locale;
    const QColor rowColor = rgb(0.5, 0.5, 0.5);
    int page = 0;
    const double laterTop = 9 + m_tableHeaderHeight + 16;
    double y = truncated(drawPageDetails(canvas, 0)) + 24;
    for (const NWReportRecord &row : m_records) {
        if (y + m_tableRowHeight + 20 > m_pageHeight) {
            ++page;
            drawPageDetails(canvas, page);
            y = truncated(laterTop) + 24;
        }
        if (canvas.draws(page)) {
            const double top = double(m_pageHeight) * page + y;
            double x = TableLeft;
            drawText(canvas, page, QRectF(x, top, ColumnDate, m_tableRowHeight),
                     locale.toString(row.recordDate.date(), QStringLiteral("MMMM yyyy")), m_rowFont, rowColor);
            x += ColumnDate + ColumnGap;
            drawText(canvas, page, QRectF(x, top, ColumnAmount, m_tableRowHeight), moneyText(row.amount), m_rowFont,
                     rowColor, Qt::AlignRight);
            x += ColumnAmount + ColumnGap;
            drawText(canvas, page, QRectF(x, top, ColumnChange, m_tableRowHeight), moneyText(row.changeAmount),
                     m_rowFont, rowColor, Qt::AlignRight);
            x += ColumnChange + ColumnGap;
            drawText(canvas, page, QRectF(x, top, ColumnPercent, m_tableRowHeight),
                     PercentFormat::percentText(row.changePercent), m_rowFont, rowColor, Qt::AlignRight);
        }
        y = truncated(y + m_tableRowHeight + RowSpacing);
    }
    return unsigned(page + 1);
}

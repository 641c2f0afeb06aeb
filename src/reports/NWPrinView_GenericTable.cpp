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
    fitColumns();
}

QString NWPrinView_GenericTable::dateText(const NWReportRecord &row)
{
    return QLocale().toString(row.recordDate.date(), QStringLiteral("MMMM yyyy"));
}

void NWPrinView_GenericTable::fitColumns()
{
    // Every cell of the table is a figure: each column is at least as wide as its widest
    // text, the heading included.
    const auto widest = [this](const QString &heading, const std::function<QString(const NWReportRecord &)> &text) {
        double width = measure(heading, m_tableTitleFont).width();
        for (const NWReportRecord &row : std::as_const(m_records))
            width = std::max(width, measure(text(row), m_rowFont).width());
        return std::ceil(width);
    };
    const QList<PrintColumns::Column> columns{
        {ColumnDate, widest(DateHeading, &dateText), false},
        {ColumnAmount, widest(AmountHeading, [](const NWReportRecord &row) { return moneyText(row.amount); }), false},
        {ColumnChange, widest(ChangeHeading, [](const NWReportRecord &row) { return moneyText(row.changeAmount); }),
         false},
        {ColumnPercent,
         widest(PercentHeading, [](const NWReportRecord &row) { return PercentFormat::percentText(row.changePercent); }),
         false},
    };
    m_columns = PrintColumns::fit(TableLeft, {ColumnGap, ColumnGap, ColumnGap}, columns, m_pageWidth);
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
        const double s = std::trunc(top + 1 + m_titleHeight + 8);
        drawText(canvas, page, QRectF(0, s, m_pageWidth, m_subtitleHeight), m_subTitle, m_subtitleFont,
                 m_subTitleColor);
        const double b = std::trunc(s + m_subtitleHeight + 24);
        drawRule(canvas, page, b - 8, rgb(0.6, 0.6, 0.6), 1.1);
        h = b + 24;
    }
    const QColor titleColor = rgb(0.35, 0.35, 0.35);
    const QString headings[] = {DateHeading, AmountHeading, ChangeHeading, PercentHeading};
    for (int c = 0; c < 4; ++c)
        drawText(canvas, page, QRectF(m_columns[c].x, h, m_columns[c].width, m_tableHeaderHeight), headings[c],
                 m_tableTitleFont, titleColor, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    const double t = std::trunc(h + m_tableHeaderHeight + 16);
    drawRule(canvas, page, t - 8, rgb(0.7, 0.7, 0.7), 0.8);
    drawFooter(canvas, page);
    return page == 0 ? t : 9 + m_tableHeaderHeight + 16;
}

unsigned NWPrinView_GenericTable::place(Canvas &canvas)
{
    const QColor rowColor = rgb(0.5, 0.5, 0.5);
    int page = 0;
    const double laterTop = 9 + m_tableHeaderHeight + 16;
    double y = std::trunc(drawPageDetails(canvas, 0)) + 24;
    for (const NWReportRecord &row : m_records) {
        if (y + m_tableRowHeight + 20 > m_pageHeight) {
            ++page;
            drawPageDetails(canvas, page);
            y = std::trunc(laterTop) + 24;
        }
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
    return unsigned(page + 1);
}

#include "reports/NWPrintView_NWStatement.h"

#include "exchange/PercentFormat.h"
#include "model/ModelValues.h"
#include "model/NWData.h"
#include "platform/Preferences.h"
#include "reports/PrintColumns.h"
#include "reports/PrintFonts.h"

#include <QLocale>
#include <cmath>

namespace {
constexpr int TotalFontSize = 20;
double amountOf(const std::optional<double> &value) { return value.value_or(0.0); }
} // namespace

NWPrintView_NWStatement::NWPrintView_NWStatement(const PrintSettings &settings, QLX_NWLogPtr record,
                                                 QLX_NWLogPtr prevMonthRecord, QLX_NWLogPtr prevYearRecord,
                                                 const platform::Preferences &preferences,
                                                 const TextMeasure &measure)
    : NWPrintView(settings, measure)
    , m_titleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 16))
    , m_nameFont(PrintFonts::font(QStringLiteral("Helvetica Neue Regular"), 12))
    , m_nwTitleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 14))
    , m_totalFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), TotalFontSize))
    , m_headingFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 13))
    , m_lineFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 12))
{
    m_name = preferences.stringValue(QStringLiteral("print_nameField")).value_or(QString());
    m_printName = preferences.boolValue(QStringLiteral("print_includeName")).value_or(false);
    m_records = chooseRecords(preferences, QStringLiteral("print_selectedMonth"), QStringLiteral("print_selectedYear"),
                              ChosenRecords{std::move(record), std::move(prevMonthRecord), std::move(prevYearRecord)});

    // Without a record there is no month to name: the title stands alone.
    m_title = m_records.current
        ? QStringLiteral("%1 %2").arg(QStringLiteral("NET WORTH STATEMENT - "), upperMonthYear(m_records.current.get()))
        : QStringLiteral("NET WORTH STATEMENT");
    m_titleHeight = measure.size(m_title, m_titleFont).height();
    if (!(m_printName && !m_name.isEmpty()))
        m_printName = false;
    m_fullNameHeight = m_printName ? measure.size(m_name, m_nameFont).height() : 0;
    m_nwTitleHeight = measure.size(QStringLiteral("NET WORTH"), m_nwTitleFont).height();
    m_networthHeight = m_records.current
        ? measure.size(moneyText(amountOf(m_records.current->nw())), m_totalFont).height()
        : 0;
    m_singleCategoryItemHeight = measure.size(QStringLiteral("$1000"), m_lineFont).height();
    Canvas dry;
    m_changeHeights = m_records.current ? placeChanges(dry, 0) : 0;
    layOut(settings);
}

void NWPrintView_NWStatement::pageSizeChanged()
{
    m_titleLines = wrapText(m_title, m_titleFont, m_pageWidth);
    m_titleExtra = m_titleHeight * double(m_titleLines.size() - 1);
    // The three totals side by side, each in a third of the page: the font shrinks until
    // the widest fits its third.
    if (!m_records.current)
        return;
    const QLX_NWLog &record = *m_records.current;
    const QString totals[] = {moneyText(amountOf(record.nw())), moneyText(amountOf(record.assets())),
                              moneyText(amountOf(record.liabilities()))};
    for (int size = TotalFontSize; size >= 8; --size) {
        m_totalFont.setPixelSize(size);
        if (std::all_of(std::begin(totals), std::end(totals),
                        [&](const QString &total) { return measure(total, m_totalFont).width() <= m_pageWidth / 3 - 4; }))
            break;
    }
    m_networthHeight = measure(totals[0], m_totalFont).height();
}

double NWPrintView_NWStatement::changeFraction(double current, double comparison)
{
    if (comparison == 0)
        return 0;
    return ModelValues::changeFraction(current - comparison, comparison);
}

void NWPrintView_NWStatement::drawHeader(Canvas &canvas)
{
    drawLines(canvas, 0, 0, 1, m_pageWidth, m_titleLines, m_titleHeight, m_titleFont, Qt::black);
    if (!m_records.current)
        return;
    const double n = std::trunc(1 + m_titleHeight + m_titleExtra + 8);
    if (m_printName)
        drawText(canvas, 0, QRectF(0, n, m_pageWidth, m_fullNameHeight), fitText(m_name, m_nameFont, m_pageWidth),
                 m_nameFont, Qt::black);
    const double y2 = m_printName ? std::trunc(n + m_titleHeight + m_fullNameHeight + 16) : std::trunc(n + m_titleHeight);
    const double w = m_pageWidth / 3;
    const QColor grey = rgb(0.5, 0.5, 0.5);
    drawText(canvas, 0, QRectF(0, y2, w, m_nwTitleHeight), QStringLiteral("NET WORTH"), m_nwTitleFont, grey);
    drawText(canvas, 0, QRectF(w, y2, w, m_nwTitleHeight), QStringLiteral("ASSETS"), m_nwTitleFont, grey);
    drawText(canvas, 0, QRectF(2 * w, y2, w, m_nwTitleHeight), QStringLiteral("LIABILITIES"), m_nwTitleFont, grey);
    const double y3 = std::trunc(y2 + m_nwTitleHeight);
    const QLX_NWLog &record = *m_records.current;
    drawText(canvas, 0, QRectF(0, y3, w, m_networthHeight), moneyText(amountOf(record.nw())), m_totalFont,
             rgb(0.28, 0.6, 0.77));
    drawText(canvas, 0, QRectF(w, y3, w, m_networthHeight), moneyText(amountOf(record.assets())), m_totalFont,
             rgb(0.44, 0.75, 0.26));
    drawText(canvas, 0, QRectF(2 * w, y3, w, m_networthHeight), moneyText(amountOf(record.liabilities())),
             m_totalFont, rgb(0.8, 0.15, 0.19));
    const double c = std::trunc(y3 + m_networthHeight + 16);
    const QColor ruleColor = rgb(0.7, 0.7, 0.7);
    drawRule(canvas, 0, c - 8, ruleColor, 0.8);
    const double e = c + placeChanges(canvas, c);
    drawRule(canvas, 0, e, ruleColor, 0.8);
}

double NWPrintView_NWStatement::placeChanges(Canvas &canvas, double start)
{
    const QLX_NWLog &record = *m_records.current;
    const QLocale locale;
    const QColor headingColor = rgb(0.25, 0.25, 0.25);
    const QColor lineColor = rgb(0.5, 0.5, 0.5);
    double y = start;
    const QLX_NWLog *comparisons[] = {m_records.pastMonth.get(), m_records.pastYear.get()};
    for (int which = 0; which < 2; ++which) {
        const QLX_NWLog *comparison = comparisons[which];
        if (!comparison)
            continue;
        const int month = ModelValues::int32Value(comparison->month());
        QString monthName = month >= 1 && month <= 12 ? locale.monthName(month, QLocale::LongFormat) : QString();
        if (!monthName.isEmpty())
            monthName[0] = monthName[0].toUpper();
        const QString heading = QStringLiteral("Changes relative to  %1 %2")
                                    .arg(monthName)
                                    .arg(ModelValues::int32Value(comparison->year()));
        const double headingHeight = measure(heading, m_headingFont).height();
        drawText(canvas, 0, QRectF(0, y, m_pageWidth, headingHeight), heading, m_headingFont, headingColor);
        y = std::trunc(y + headingHeight + 4);
        const struct {
            const char *label;
            double current;
            double previous;
        } lines[] = {
            {"Net worth:", amountOf(record.nw()), amountOf(comparison->nw())},
            {"Assets:", amountOf(record.assets()), amountOf(comparison->assets())},
            {"Liabilities:", amountOf(record.liabilities()), amountOf(comparison->liabilities())},
        };
        for (int i = 0; i < 3; ++i) {
            const double difference = lines[i].current - lines[i].previous;
            const QString differenceText = moneyText(difference);
            const double h = measure(differenceText, m_lineFont).height();
            drawText(canvas, 0, QRectF(40, y, m_pageWidth, h), QString::fromLatin1(lines[i].label), m_lineFont,
                     lineColor);
            drawText(canvas, 0, QRectF(115, y, m_pageWidth, h),
                     PercentFormat::percentText(changeFraction(lines[i].current, lines[i].previous)), m_lineFont,
                     lineColor);
            drawText(canvas, 0, QRectF(180, y, m_pageWidth, h), differenceText, m_lineFont, lineColor);
            if (i < 2)
                y = std::trunc(y + h - 3);
            else
                y = std::trunc(y + h + (which == 0 ? 8 : 16));
        }
    }
    return y - start;
}

void NWPrintView_NWStatement::placeCategories(Canvas &canvas, bool assets, int &page, double &y, double h)
{
    const QLX_NWLog &record = *m_records.current;
    const NWData &store = NWData::shared();
    const double total = amountOf(assets ? record.assets() : record.liabilities());
    const QColor nameColor = rgb(0.5, 0.5, 0.5);
    const QColor valueColor = assets ? rgb(0.58, 0.84, 0.39) : rgb(0.99, 0.35, 0.51);
    const auto &logs = assets ? record.assetLogs() : record.liabilityLogs();
    const QList<PrintColumns::Placed> columns = categoryColumns(logs, total);
    for (const QLX_CategoryLogPtr &log : logs) {
        if (y + h + 16 > m_pageHeight) {
            ++page;
            drawFooter(canvas, page);
            y = 65;
        }
        if (!log || !log->categoryID())
            continue;
        const std::optional<QString> name = assets ? store.getAssetCategoryNameFromCategoryId(*log->categoryID())
                                                   : store.getLiabilityCategoryNameFromCategoryId(*log->categoryID());
        // A log of a deleted category prints nothing and leaves no gap.
        if (!name)
            continue;
        if (canvas.draws(page)) {
            const double top = double(m_pageHeight) * page + y;
            const PrintColumns::Placed &nameColumn = columns[0];
            drawText(canvas, page, QRectF(nameColumn.x, top, nameColumn.width, h),
                     fitText(*name, m_lineFont, nameColumn.width), m_lineFont, nameColor);
            const double value = amountOf(log->value());
            drawText(canvas, page, QRectF(columns[1].x, top, columns[1].width, h), moneyText(value), m_lineFont,
                     valueColor, Qt::AlignRight);
            if (total > 0.01) {
                drawText(canvas, page, QRectF(columns[2].x, top, columns[2].width, h),
                         PercentFormat::percentText(value / total), m_lineFont, valueColor, Qt::AlignRight);
            }
        }
        y += h;
    }
}

QList<PrintColumns::Placed> NWPrintView_NWStatement::categoryColumns(const QList<QLX_CategoryLogPtr> &logs,
                                                                    double total) const
{
    // Name at 40 in 200 points, value at 260 in 90, share at 370 in 60 where the page has
    // the room; on narrower paper the names give way, never the figures.
    double values = 0, shares = 0;
    for (const QLX_CategoryLogPtr &log : logs) {
        if (!log)
            continue;
        const double value = amountOf(log->value());
        values = std::max(values, measure(moneyText(value), m_lineFont).width());
        if (total > 0.01)
            shares = std::max(shares, measure(PercentFormat::percentText(value / total), m_lineFont).width());
    }
    return PrintColumns::fit(40, {20, 20},
                             {{200, 60, true}, {90, std::ceil(values), false}, {60, std::ceil(shares), false}},
                             m_pageWidth);
}

unsigned NWPrintView_NWStatement::place(Canvas &canvas)
{
    drawHeader(canvas);
    drawFooter(canvas, 0);
    if (!m_records.current)
        return 1;
    int page = 0;
    double y0 = std::trunc(25 + 2 * m_titleHeight + m_titleExtra + m_nwTitleHeight + m_networthHeight + m_changeHeights + 40);
    if (m_printName)
        y0 += m_fullNameHeight + 16;
    const QColor headingColor = rgb(0.25, 0.25, 0.25);
    const double hA = std::trunc(measure(QStringLiteral("Asset categories"), m_headingFont).height());
    drawText(canvas, 0, QRectF(0, y0 + 8, m_pageWidth, hA), QStringLiteral("Asset categories"), m_headingFont,
             headingColor);
    double y = std::trunc(y0 + 8 + hA + 20);
    const double h = std::trunc(m_singleCategoryItemHeight);
    placeCategories(canvas, true, page, y, h);
    y += 8;
    if (y + 20 + 16 > m_pageHeight) {
        ++page;
        drawFooter(canvas, page);
        y = 65;
    }
    const double hL = std::trunc(measure(QStringLiteral("Liability categories"), m_headingFont).height());
    drawText(canvas, page, QRectF(0, double(m_pageHeight) * page + y, m_pageWidth, hL),
             QStringLiteral("Liability categories"), m_headingFont, headingColor);
    y = std::trunc(y + hL + 20);
    placeCategories(canvas, false, page, y, h);
    return unsigned(page + 1);
}

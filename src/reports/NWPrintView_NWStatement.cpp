/*
 * Lays out the net-worth statement and draws it page by page. The constructor chooses the records,
 * measures the texts that do not depend on the page and then starts the layout. pageSizeChanged
 * fits the fonts to the page, works out the smallest page the content needs and runs the changes
 * blocks once on a blank canvas for their height. place then draws from top to bottom and counts
 * the pages, so it needs the wrapped title, font sizes and stacking flag that pageSizeChanged
 * leaves behind. A cursor of page and y passes through the placing methods, and each leaves it
 * where the next block starts.
 */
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
// The two sizes here are where shrinking starts in pageSizeChanged, not fixed sizes.
constexpr int TotalFontSize = 20;
constexpr int TitleFontSize = 14;
// The smallest size the totals and their headings shrink to.
constexpr int SmallestSize = 8;
// The room a page keeps for its footer, and where the text of a later page starts.
constexpr double FooterRoom = 16;
// placeCategories writes this top and the footer's room as plain 65 and 16, so a change to either
// constant has to be made there too.
constexpr double LaterPageTop = 65;
// A missing amount counts as 0, so totals, differences and shares can be computed without testing
// each value.
double amountOf(const std::optional<double> &value) { return value.value_or(0.0); }
} // namespace

NWPrintView_NWStatement::NWPrintView_NWStatement(const PrintSettings &settings, QLX_NWLogPtr record,
                                                 QLX_NWLogPtr prevMonthRecord, QLX_NWLogPtr prevYearRecord,
                                                 const platform::Preferences &preferences,
                                                 const TextMeasure &measure)
    : NWPrintView(settings, measure)
    , m_titleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 16))
    , m_nameFont(PrintFonts::font(QStringLiteral("Helvetica Neue Regular"), 12))
    , m_nwTitleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), TitleFontSize))
    , m_totalFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), TotalFontSize))
    , m_headingFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 13))
    , m_lineFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 12))
{
    // An unset name reads as empty and an unset switch as off, so a fresh installation prints no
    // name.
    m_name = preferences.stringValue(QStringLiteral("print_nameField")).value_or(QString());
    m_printName = preferences.boolValue(QStringLiteral("print_includeName")).value_or(false);
    // The three parameters are moved from here; everything after this reads the records through
    // m_records.
    m_records = chooseRecords(preferences, QStringLiteral("print_selectedMonth"), QStringLiteral("print_selectedYear"),
                              ChosenRecords{std::move(record), std::move(prevMonthRecord), std::move(prevYearRecord)});

    // Without a record there is no month to name: the title stands alone.
    m_title = m_records.current
        ? QStringLiteral("%1 %2").arg(QStringLiteral("NET WORTH STATEMENT - "), upperMonthYear(m_records.current.get()))
        : QStringLiteral("NET WORTH STATEMENT");
    // Measured unwrapped, so this is the height of one line; the number of lines depends on the
    // page width and is counted in pageSizeChanged.
    m_titleHeight = measure.size(m_title, m_titleFont).height();
    // An empty name turns the switch off, so place has only m_printName to test and leaves no
    // blank line for a missing name.
    if (!(m_printName && !m_name.isEmpty()))
        m_printName = false;
    // These heights belong to the starting font sizes. pageSizeChanged measures the heading and
    // the total again once their fonts have shrunk.
    m_fullNameHeight = m_printName ? measure.size(m_name, m_nameFont).height() : 0;
    m_nwTitleHeight = measure.size(QStringLiteral("NET WORTH"), m_nwTitleFont).height();
    m_networthHeight = m_records.current
        ? measure.size(moneyText(amountOf(m_records.current->nw())), m_totalFont).height()
        : 0;
    // One sample amount gives the height for the category lines, so they stand evenly whatever
    // they contain.
    m_singleCategoryItemHeight = measure.size(QStringLiteral("$1000"), m_lineFont).height();
    // Comes last because the layout reads the records, fonts and heights set above. At this point
    // virtual calls reach this class's overrides, which they would not do from the base
    // constructor.
    layOut(settings);
}

// Recomputes what depends on the page size. The order counts: the fonts settle first, then the
// heights and widths measured with them, then the trial run of the changes blocks, and last the
// shortest page height, which needs that run's result.
void NWPrintView_NWStatement::pageSizeChanged()
{
    m_titleLines = wrapText(m_title, m_titleFont, m_pageWidth);
    // A title on one line adds 0; with a line height of 19, three lines add 38.
    m_titleExtra = m_titleHeight * double(m_titleLines.size() - 1);
    if (!m_records.current)
        return;
    // The three totals side by side, each in a third of the page: the fonts shrink until
    // the widest amount and heading fit their third; where even the smallest size does not,
    // the totals stand one under the other and shrink to the page's width.
    const QLX_NWLog &record = *m_records.current;
    // Both arrays hold net worth first. Its entry gives the height for all three, as they share a
    // font.
    const QString totals[] = {moneyText(amountOf(record.nw())), moneyText(amountOf(record.assets())),
                              moneyText(amountOf(record.liabilities()))};
    const QString headings[] = {QStringLiteral("NET WORTH"), QStringLiteral("ASSETS"), QStringLiteral("LIABILITIES")};
    // Expects a pointer to exactly three texts, as both arrays above have.
    const auto fitsIn = [&](double room, const QString *texts, const QFont &font) {
        return std::all_of(texts, texts + 3, [&](const QString &text) { return measure(text, font).width() <= room; });
    };
    // Changes the font it is given. Each call starts again at the largest size, so a wider page
    // gets bigger text back, and after a failure the font stays at the smallest size.
    const auto shrink = [&](QFont &font, int largest, const QString *texts, double room) {
        for (int size = largest; size >= SmallestSize; --size) {
            font.setPixelSize(size);
            if (fitsIn(room, texts, font))
                return true;
        }
        return false;
    };
    m_totalsStacked = false;
    // On a page 540 wide a third is 180, and a text may take 176 of it; the 4 points keep
    // neighbouring amounts apart. If the totals fail, the headings are not tried here, but the
    // stacked case below sizes both fonts afresh.
    if (!shrink(m_totalFont, TotalFontSize, totals, m_pageWidth / 3 - 4) ||
        !shrink(m_nwTitleFont, TitleFontSize, headings, m_pageWidth / 3 - 4)) {
        m_totalsStacked = true;
        // The answers are ignored: a text too wide even now stays at the smallest size, and its
        // width goes into the narrowest page worked out below.
        shrink(m_totalFont, TotalFontSize, totals, m_pageWidth);
        shrink(m_nwTitleFont, TitleFontSize, headings, m_pageWidth);
    }
    // The heights from the constructor no longer hold after shrinking; placeTotals would space the
    // block by the old sizes without this.
    m_nwTitleHeight = measure(headings[0], m_nwTitleFont).height();
    m_networthHeight = measure(totals[0], m_totalFont).height();
    // The narrowest page every figure is whole on: the totals at their smallest, a change's
    // label and share (its difference under them), and the category lines with their names
    // given way to a few letters.
    double needed = 0;
    // The fonts have shrunk already, so these are the widths that will really be printed.
    for (const QString &total : totals)
        needed = std::max(needed, measure(total, m_totalFont).width());
    for (const QString &heading : headings)
        needed = std::max(needed, measure(heading, m_nwTitleFont).width());
    for (const QLX_NWLog *comparison : {m_records.pastMonth.get(), m_records.pastYear.get()}) {
        if (!comparison)
            continue;
        // Measures the two-line form that placeChanges falls back to: label and share on one line,
        // the difference on its own. The longest label stands in for all three.
        for (const auto &[now, before] : {std::pair(amountOf(record.nw()), amountOf(comparison->nw())),
                                          std::pair(amountOf(record.assets()), amountOf(comparison->assets())),
                                          std::pair(amountOf(record.liabilities()), amountOf(comparison->liabilities()))}) {
            needed = std::max(needed, measure(moneyText(now - before), m_lineFont).width());
            needed = std::max(needed, measure(QStringLiteral("Liabilities: ") +
                                                  PercentFormat::percentText(changeFraction(now, before)), m_lineFont).width());
        }
    }
    // The right edge of the last column tells how wide one side's lines are after the names have
    // given way.
    for (bool assets : {true, false}) {
        const QList<PrintColumns::Placed> columns =
            categoryColumns(assets ? record.assetLogs() : record.liabilityLogs(),
                            amountOf(assets ? record.assets() : record.liabilities()));
        if (!columns.isEmpty())
            needed = std::max(needed, columns.last().x + columns.last().width);
    }
    // 0 means the present page is wide enough, with half a point of tolerance for rounding. A need
    // of 310.2 is accepted on a page 310 wide, while on one 300 wide it asks for 311.
    m_narrowestWidth = needed > m_pageWidth + 0.5 ? std::ceil(needed) : 0.0;
    // Runs the same code as the printing, so the height cannot drift from what place draws. The
    // cursor starts at the top of the first page.
    Canvas dry;
    Cursor at;
    m_changeHeights = placeChanges(dry, at);
    // A later page holds the tallest block under its top, above the footer's room: a change
    // block, the totals, or a heading with its first line.
    const double line = std::trunc(m_singleCategoryItemHeight);
    // The second figure repeats the spacing that place reserves for the asset heading: 8 above, 20
    // below and one line. The two must change together.
    double tallest = std::max(std::trunc(m_nwTitleHeight) + m_networthHeight,
                              8 + measure(QStringLiteral("Asset categories"), m_headingFont).height() + 20 + line);
    // With both comparisons the run covered two blocks, so half of it stands for one: 180 points
    // in total count as 90.
    if (m_records.pastMonth || m_records.pastYear)
        tallest = std::max(tallest, m_changeHeights / ((m_records.pastMonth && m_records.pastYear) ? 2 : 1));
    // With a tallest block of 100.4 the page needs 65 + 100.4 + 16 = 181.4 points, so a page 180
    // high asks for 182. As with the width, 0 means the page is high enough.
    const double tall = LaterPageTop + tallest + FooterRoom;
    m_shortestHeight = tall > m_pageHeight ? std::ceil(tall) : 0.0;
}

// The zero test comes before the division, so a category of amounts that starts from nothing shows
// no change instead of an infinite one.
double NWPrintView_NWStatement::changeFraction(double current, double comparison)
{
    if (comparison == 0)
        return 0;
    // The first argument is the difference, not the current amount: 1200 against 1000 passes 200
    // and 1000.
    return ModelValues::changeFraction(current - comparison, comparison);
}

// Callers work out their drawing position after this call, since it may change both the page and
// the y.
void NWPrintView_NWStatement::makeRoom(Canvas &canvas, Cursor &at, double height) const
{
    // On a page 792 high, a block of 100 at y 690 would need 806 and moves on. A cursor at or
    // above the later pages' top stays, because a new page would give the block no more room and
    // leave this one empty.
    if (at.y + height + FooterRoom <= m_pageHeight || at.y <= LaterPageTop)
        return;
    ++at.page;
    drawFooter(canvas, at.page);
    at.y = LaterPageTop;
}

// Needs a current record; place returns before this when there is none.
void NWPrintView_NWStatement::placeTotals(Canvas &canvas, Cursor &at)
{
    const QLX_NWLog &record = *m_records.current;
    const QColor grey = rgb(0.5, 0.5, 0.5);
    const struct {
        const char *heading;
        double amount;
        QColor color;
    } totals[] = {{"NET WORTH", amountOf(record.nw()), rgb(0.28, 0.6, 0.77)},
                  {"ASSETS", amountOf(record.assets()), rgb(0.44, 0.75, 0.26)},
                  {"LIABILITIES", amountOf(record.liabilities()), rgb(0.8, 0.15, 0.19)}};
    // The heading's height is cut to whole points here and again where the amount is drawn, so the
    // reserved block matches the drawn one.
    const double blockHeight = std::trunc(m_nwTitleHeight) + m_networthHeight;
    const double w = m_totalsStacked ? m_pageWidth : m_pageWidth / 3;
    for (int i = 0; i < 3; ++i) {
        // Side by side, the three share one row and the first asks for room for all. Stacked, each
        // asks for itself, so a page break may fall between two totals but not between a heading
        // and its amount.
        if (i == 0 || m_totalsStacked)
            makeRoom(canvas, at, blockHeight);
        const double x = m_totalsStacked ? 0 : w * i;
        // Pages lie one under the other in one coordinate space: y 65 on page index 2 of 792-point
        // pages is 1584 + 65 = 1649.
        const double top = double(m_pageHeight) * at.page + at.y;
        drawText(canvas, at.page, QRectF(x, top, w, m_nwTitleHeight), QString::fromLatin1(totals[i].heading),
                 m_nwTitleFont, grey);
        drawText(canvas, at.page, QRectF(x, top + std::trunc(m_nwTitleHeight), w, m_networthHeight),
                 moneyText(totals[i].amount), m_totalFont, totals[i].color);
        // A row moves the cursor once, after its last total; moving it earlier would draw the next
        // third lower. Stacked totals move it each time, with 4 points between them and none after
        // the last.
        if (m_totalsStacked || i == 2)
            at.y = std::trunc(at.y + blockHeight + (m_totalsStacked && i < 2 ? 4 : 0));
    }
}

QList<PrintColumns::Placed> NWPrintView_NWStatement::changeColumns() const
{
    // Label at 40 in 75 points, share at 115 in 65, difference from 180 where the page has
    // the room; on narrower paper the gaps and the indent give way, never a figure.
    const QLX_NWLog &record = *m_records.current;
    double labels = 0, shares = 0, differences = 0;
    for (const char *label : {"Net worth:", "Assets:", "Liabilities:"})
        labels = std::max(labels, measure(QString::fromLatin1(label), m_lineFont).width());
    // Both comparisons are measured together, so their blocks use the same columns and line up.
    for (const QLX_NWLog *comparison : {m_records.pastMonth.get(), m_records.pastYear.get()}) {
        if (!comparison)
            continue;
        const std::pair<double, double> pairs[] = {{amountOf(record.nw()), amountOf(comparison->nw())},
                                                   {amountOf(record.assets()), amountOf(comparison->assets())},
                                                   {amountOf(record.liabilities()), amountOf(comparison->liabilities())}};
        for (const auto &[current, previous] : pairs) {
            shares = std::max(shares, measure(PercentFormat::percentText(changeFraction(current, previous)), m_lineFont).width());
            differences = std::max(differences, measure(moneyText(current - previous), m_lineFont).width());
        }
    }
    // The wanted widths with gaps of 4 give the positions above: 40 + 71 + 4 = 115, and 115 + 61 +
    // 4 = 180. The last column takes the rest, 360 points on a page 540 wide. The second number of
    // each column is its measured text, below which a figure would be cut.
    QList<PrintColumns::Placed> columns =
        PrintColumns::fit(40, {4, 4},
                          {{71, std::ceil(labels), false},
                           {61, std::ceil(shares), false},
                           {std::max(std::ceil(differences), m_pageWidth - 180), std::ceil(differences), false}},
                          m_pageWidth);
    // Even squeezed, the columns may pass the page's edge. The empty list tells placeChanges to
    // use its two-line form.
    if (columns.last().x + columns.last().width > m_pageWidth + 0.5)
        return {};
    return columns;
}

// Serves both the trial run and the printing. A missing comparison is skipped and takes no space.
double NWPrintView_NWStatement::placeChanges(Canvas &canvas, Cursor &at)
{
    const QLX_NWLog &record = *m_records.current;
    const QLocale locale;
    const QColor headingColor = rgb(0.25, 0.25, 0.25);
    const QColor lineColor = rgb(0.5, 0.5, 0.5);
    const QList<PrintColumns::Placed> columns = changeColumns();
    // Kept as a position across all pages, so the returned height also covers space left empty at
    // a page break.
    const double start = double(m_pageHeight) * at.page + at.y;
    const QLX_NWLog *comparisons[] = {m_records.pastMonth.get(), m_records.pastYear.get()};
    for (int which = 0; which < 2; ++which) {
        const QLX_NWLog *comparison = comparisons[which];
        if (!comparison)
            continue;
        const int month = ModelValues::int32Value(comparison->month());
        // A month outside 1 to 12 leaves the name empty, and the test below keeps the first letter
        // from being read out of an empty string. Some languages write month names in lower case,
        // hence the capital.
        QString monthName = month >= 1 && month <= 12 ? locale.monthName(month, QLocale::LongFormat) : QString();
        if (!monthName.isEmpty())
            monthName[0] = monthName[0].toUpper();
        const QString heading = QStringLiteral("Changes relative to  %1 %2")
                                    .arg(monthName)
                                    .arg(ModelValues::int32Value(comparison->year()));
        const QStringList headingLines = wrapText(heading, m_headingFont, m_pageWidth);
        const double headingHeight = measure(heading, m_headingFont).height();
        const double lineHeight = measure(QStringLiteral("$1000"), m_lineFont).height();
        // The block stays whole on a page: its heading and its three lines.
        const double blockHeight = headingHeight * double(headingLines.size()) + 4
                                   + (columns.isEmpty() ? 6 : 3) * (lineHeight - 3) + 3;
        // Asked once for the whole block, before its heading; the lines below do not test for room
        // again. With a heading of 16 and lines of 15, three lines need 16 + 4 + 36 + 3 = 59
        // points, and the two-line form needs 95.
        makeRoom(canvas, at, blockHeight);
        drawLines(canvas, at.page, 0, double(m_pageHeight) * at.page + at.y, m_pageWidth, headingLines, headingHeight,
                  m_headingFont, headingColor);
        at.y = std::trunc(at.y + headingHeight * double(headingLines.size()) + 4);
        const struct {
            const char *label;
            double current;
            double previous;
        } lines[] = {
            {"Net worth:", amountOf(record.nw()), amountOf(comparison->nw())},
            {"Assets:", amountOf(record.assets()), amountOf(comparison->assets())},
            {"Liabilities:", amountOf(record.liabilities()), amountOf(comparison->liabilities())},
        };
        // Lines follow each other 3 points closer than their height. The last one keeps its full
        // height, which is the 3 added at the end of blockHeight.
        for (int i = 0; i < 3; ++i) {
            const double difference = lines[i].current - lines[i].previous;
            const QString differenceText = moneyText(difference);
            const QString shareText = PercentFormat::percentText(changeFraction(lines[i].current, lines[i].previous));
            const double h = measure(differenceText, m_lineFont).height();
            const double top = double(m_pageHeight) * at.page + at.y;
            if (!columns.isEmpty()) {
                drawText(canvas, at.page, QRectF(columns[0].x, top, columns[0].width, h),
                         QString::fromLatin1(lines[i].label), m_lineFont, lineColor);
                drawText(canvas, at.page, QRectF(columns[1].x, top, columns[1].width, h), shareText, m_lineFont,
                         lineColor);
                drawText(canvas, at.page, QRectF(columns[2].x, top, columns[2].width, h), differenceText, m_lineFont,
                         lineColor);
            } else {
                // Too narrow for three columns: the label and share, the difference under them.
                const double indent = std::min(40.0, std::max(0.0, m_pageWidth - measure(differenceText, m_lineFont).width()));
                drawText(canvas, at.page, QRectF(0, top, m_pageWidth, h),
                         QString::fromLatin1(lines[i].label) + QLatin1Char(' ') + shareText, m_lineFont, lineColor);
                // The indent is 40 unless the amount would then pass the edge: on a page 100 wide,
                // an amount of 75 starts at 25.
                drawText(canvas, at.page, QRectF(indent, top + h - 3, m_pageWidth - indent, h), differenceText,
                         m_lineFont, lineColor);
                // Accounts for the extra line of the two-line form; the step below then moves past
                // the second one.
                at.y = std::trunc(at.y + h - 3);
            }
            if (i < 2)
                at.y = std::trunc(at.y + h - 3);
            else
                at.y = std::trunc(at.y + h + (which == 0 ? 8 : 16));
        }
    }
    return double(m_pageHeight) * at.page + at.y - start;
}

// Page and y are passed by reference, so the caller continues where the last line ended. h is the
// line height already cut to whole points.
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
        // A line may end exactly at the footer's room: with h 14 on a page 792 high, the last one
        // starts at y 762.
        if (y + h + 16 > m_pageHeight) {
            ++page;
            drawFooter(canvas, page);
            y = 65;
        }
        if (!log || !log->categoryID())
            continue;
        // A log holds only the category's ID; the name comes from the shared store, which keeps
        // assets and liabilities apart.
        const std::optional<QString> name = assets ? store.getAssetCategoryNameFromCategoryId(*log->categoryID())
                                                   : store.getLiabilityCategoryNameFromCategoryId(*log->categoryID());
        // A log of a deleted category prints nothing and leaves no gap.
        if (!name)
            continue;
        // Skips the text work for a page this canvas does not draw. y moves on outside this test,
        // so page breaks and the page count stay the same either way.
        if (canvas.draws(page)) {
            const double top = double(m_pageHeight) * page + y;
            const PrintColumns::Placed &nameColumn = columns[0];
            drawText(canvas, page, QRectF(nameColumn.x, top, nameColumn.width, h),
                     fitText(*name, m_lineFont, nameColumn.width), m_lineFont, nameColor);
            const double value = amountOf(log->value());
            drawText(canvas, page, QRectF(columns[1].x, top, columns[1].width, h), moneyText(value), m_lineFont,
                     valueColor, Qt::AlignRight);
            // Without a positive total a share has no meaning and could divide by zero, so the
            // column stays blank. categoryColumns uses the same limit, so a share that is printed
            // has also been measured.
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
    // Measures the logs without looking up their names, so a log that prints nothing can still
    // widen a column.
    for (const QLX_CategoryLogPtr &log : logs) {
        if (!log)
            continue;
        const double value = amountOf(log->value());
        values = std::max(values, measure(moneyText(value), m_lineFont).width());
        if (total > 0.01)
            shares = std::max(shares, measure(PercentFormat::percentText(value / total), m_lineFont).width());
    }
    // The wanted positions follow from the widths: 40 + 200 + 20 = 260 and 260 + 90 + 20 = 370.
    // Names may shrink to 60, while the two figure columns stop at their widest text.
    return PrintColumns::fit(40, {20, 20},
                             {{200, 60, true}, {90, std::ceil(values), false}, {60, std::ceil(shares), false}},
                             m_pageWidth);
}

// Returns the number of pages used. The order of the calls is the printed order, as each block
// starts where the cursor was left.
unsigned NWPrintView_NWStatement::place(Canvas &canvas)
{
    drawLines(canvas, 0, 0, 1, m_pageWidth, m_titleLines, m_titleHeight, m_titleFont, Qt::black);
    drawFooter(canvas, 0);
    // Title and footer alone make one page. The methods called below read the current record
    // without testing it, so this return has to come before them.
    if (!m_records.current)
        return 1;
    Cursor at;
    // A two-line title of 19 points a line puts the cursor at 1 + 19 + 19 + 8 = 47.
    at.y = std::trunc(1 + m_titleHeight + m_titleExtra + 8);
    if (m_printName) {
        drawText(canvas, 0, QRectF(0, at.y, m_pageWidth, m_fullNameHeight), fitText(m_name, m_nameFont, m_pageWidth),
                 m_nameFont, Qt::black);
        // The title's height is added once more as blank space: from y 28, with a title line of 19
        // and a name of 14, the totals start at 77.
        at.y = std::trunc(at.y + m_titleHeight + m_fullNameHeight + 16);
    } else {
        at.y = std::trunc(at.y + m_titleHeight);
    }
    placeTotals(canvas, at);
    const QColor ruleColor = rgb(0.7, 0.7, 0.7);
    at.y = std::trunc(at.y + 16);
    // The rule stands in the middle of the 16-point gap. It takes the page from the cursor, as
    // stacked totals may have moved on to a later one.
    drawRule(canvas, at.page, double(m_pageHeight) * at.page + at.y - 8, ruleColor, 0.8);
    placeChanges(canvas, at);
    // Without comparison records placeChanges leaves the cursor alone, and the two rules stand 8
    // points apart.
    drawRule(canvas, at.page, double(m_pageHeight) * at.page + at.y, ruleColor, 0.8);
    at.y = std::trunc(at.y + 15);

    const QColor headingColor = rgb(0.25, 0.25, 0.25);
    const double h = std::trunc(m_singleCategoryItemHeight);
    const double hA = std::trunc(measure(QStringLiteral("Asset categories"), m_headingFont).height());
    // A heading stays with its first line.
    makeRoom(canvas, at, 8 + hA + 20 + h);
    drawText(canvas, at.page, QRectF(0, double(m_pageHeight) * at.page + at.y + 8, m_pageWidth, hA),
             QStringLiteral("Asset categories"), m_headingFont, headingColor);
    // The 8 points above the heading were only added while drawing, so they are counted here, with
    // the heading and 20 points below it.
    double y = std::trunc(at.y + 8 + hA + 20);
    int page = at.page;
    placeCategories(canvas, true, page, y, h);
    y += 8;
    const double hL = std::trunc(measure(QStringLiteral("Liability categories"), m_headingFont).height());
    // The cursor still points to the start of the asset section; it has to take over the page and
    // y that the asset lines reached, or the liabilities would be drawn over them.
    at = {page, y};
    makeRoom(canvas, at, hL + 20 + h);
    drawText(canvas, at.page, QRectF(0, double(m_pageHeight) * at.page + at.y, m_pageWidth, hL),
             QStringLiteral("Liability categories"), m_headingFont, headingColor);
    y = std::trunc(at.y + hL + 20);
    page = at.page;
    placeCategories(canvas, false, page, y, h);
    // Pages are counted from 0, so the last index plus one is the number of pages.
    return unsigned(page + 1);
}

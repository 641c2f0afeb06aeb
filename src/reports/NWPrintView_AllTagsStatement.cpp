/*
 * Prints one line per named tag with its net amount, assets less liabilities, for the chosen
 * month. The constructor reads the preferences, picks the record, measures the text heights and
 * builds the sorted rows, all of which the page methods later read. pageSizeChanged wraps the
 * title and works out whether the page is too small, and place walks down the rows, opens pages
 * and answers how many there are. The distances used for the page breaks appear in both methods
 * and must stay the same.
 */
#include "reports/NWPrintView_AllTagsStatement.h"

#include "model/NWData.h"
#include "platform/Preferences.h"
#include "reports/PrintColumns.h"
#include "reports/PrintFonts.h"

#include <algorithm>
#include <cmath>

namespace {

// The narrowest a tag's name column gives way to.
constexpr double TagNameFloor = 60;

// The amount one side's logs add to a tag.
double sideAmount(const QList<QLX_CategoryLogPtr> &logs, const QList<QLX_CategoryPtr> &categories,
                  const QString &tagID)
{
    double sum = 0;
    for (const QLX_CategoryLogPtr &log : logs) {
        // A log without a category ID is skipped here; otherwise it would compare equal to a
        // category that has no ID either.
        if (!log || !log->categoryID())
            continue;
        const auto category = std::find_if(categories.begin(), categories.end(), [&](const QLX_CategoryPtr &c) {
            return c && c->ID() == log->categoryID();
        });
        // The whole value counts for each tag of the category: 1000 in a category with two tags
        // adds 1000 to both, so the rows can add up to more than the net worth. A log whose
        // category is not in the list, or that has no value, adds nothing.
        if (category != categories.end() && (*category)->tags().contains(tagID))
            sum += log->value().value_or(0.0);
    }
    return sum;
}
} // namespace

NWPrintView_AllTagsStatement::NWPrintView_AllTagsStatement(const PrintSettings &settings, QLX_NWLogPtr record,
                                                           QLX_NWLogPtr prevMonthRecord, QLX_NWLogPtr prevYearRecord,
                                                           const platform::Preferences &preferences,
                                                           const TextMeasure &measure)
    : NWPrintView(settings, measure)
    , m_titleFont(PrintFonts::font(QStringLiteral("Helvetica Neue Bold"), 16))
    , m_nameFont(PrintFonts::font(QStringLiteral("Helvetica Neue Regular"), 12))
    , m_lineFont(PrintFonts::font(QStringLiteral("Helvetica Neue"), 12))
{
    m_name = preferences.stringValue(QStringLiteral("print_nameField_at")).value_or(QString());
    // The name is printed only when the preference is on and there is a name, so no empty line is
    // drawn.
    m_printName = preferences.boolValue(QStringLiteral("print_includeName_at")).value_or(false) && !m_name.isEmpty();
    m_sortBy = int(preferences.integerValue(QStringLiteral("sortBy_at")).value_or(0));
    m_sortOrder = int(preferences.integerValue(QStringLiteral("sortOrder_at")).value_or(0));
    m_records = chooseRecords(preferences, QStringLiteral("print_selectedMonth_at"),
                              QStringLiteral("print_selectedYear_at"),
                              ChosenRecords{std::move(record), std::move(prevMonthRecord), std::move(prevYearRecord)});
    m_title = m_records.current
        ? QStringLiteral("%1 %2").arg(QStringLiteral("ALL TAGS REPORT - "), upperMonthYear(m_records.current.get()))
        : QStringLiteral("ALL TAGS REPORT");
    m_titleHeight = measure.size(m_title, m_titleFont).height();
    m_fullNameHeight = m_printName ? measure.size(m_name, m_nameFont).height() : 0;
    m_singleCategoryItemHeight = measure.size(QStringLiteral("$1000"), m_lineFont).height();
    // Without a model the rows stay empty and the report is a title and a footer.
    if (const QLX_ModelPtr &model = NWData::shared().appData())
        m_rows = tagRows(*model, m_records.current.get(), m_sortBy, m_sortOrder);
    // Comes last because the layout depends on the rows, title and heights set above.
    layOut(settings);
}

QList<NWPrintView_AllTagsStatement::TagRow> NWPrintView_AllTagsStatement::tagRows(const QLX_Model &model,
                                                                                const QLX_NWLog *record, int sortBy,
                                                                                int sortOrder)
{
    QList<TagRow> rows;
    for (const QLX_TagsPtr &tag : model.tags()) {
        if (!tag)
            continue;
        // A tag without an ID, or a report without a record, keeps its row with the amount 0.
        TagRow row{tag->name().value_or(QString()), 0};
        if (record && tag->ID()) {
            // Assets of 5000 and liabilities of 1200 under one tag give 3800; a tag with only
            // liabilities comes out negative.
            row.amount = sideAmount(record->assetLogs(), model.assetscat(), *tag->ID())
                - sideAmount(record->liabilityLogs(), model.liabilitycat(), *tag->ID());
        }
        rows.append(row);
    }
    // 0 sorts by name, any other value by amount. Names compare with case, so "Zoo" comes before
    // "apple".
    const auto less = [sortBy](const TagRow &a, const TagRow &b) {
        return sortBy == 0 ? QString::compare(a.name, b.name, Qt::CaseSensitive) < 0 : a.amount < b.amount;
    };
    // Descending order swaps the arguments instead of reversing the list, so tags that compare
    // equal keep the model's order both ways.
    if (sortOrder == 0)
        std::stable_sort(rows.begin(), rows.end(), less);
    else
        std::stable_sort(rows.begin(), rows.end(), [&less](const TagRow &a, const TagRow &b) { return less(b, a); });
    return rows;
}

void NWPrintView_AllTagsStatement::pageSizeChanged()
{
    m_titleLines = wrapText(m_title, m_titleFont, m_pageWidth);
    // The names give way down to a few letters, never the amounts.
    double amounts = 0;
    for (const TagRow &row : m_rows)
        amounts = std::max(amounts, measure(moneyText(row.amount), m_lineFont).width());
    // Rounded up so that the widest amount is not short by a fraction of a point.
    const double needed = TagNameFloor + PrintColumns::MinimumGap + std::ceil(amounts);
    // Set only when the page is too narrow; 0 stands for a page that is wide enough.
    m_narrowestWidth = needed > m_pageWidth ? needed : 0.0;
    // A later page holds a line under its top and above the footer's room.
    const double tall = 65 + std::trunc(m_singleCategoryItemHeight) + 16;
    m_shortestHeight = tall > m_pageHeight ? tall : 0.0;
}

void NWPrintView_AllTagsStatement::drawPageDetails(Canvas &canvas, int page)
{
    if (page == 0) {
        drawLines(canvas, 0, 0, 1, m_pageWidth, m_titleLines, m_titleHeight, m_titleFont, Qt::black);
        if (m_printName) {
            drawText(canvas, 0, QRectF(0, std::trunc(1 + titleBlockHeight() + 8), m_pageWidth, m_fullNameHeight),
                     fitText(m_name, m_nameFont, m_pageWidth), m_nameFont, Qt::black);
        }
    }
    drawFooter(canvas, page);
}

unsigned NWPrintView_AllTagsStatement::place(Canvas &canvas)
{
    const QColor lineColor = rgb(0.1, 0.1, 0.1);
    int page = 0;
    // The room under the title is the same whether or not the name is printed. A title block of 20
    // gives 85, and the first line starts at 93.
    const double y0 = std::trunc(titleBlockHeight() + 25 + 40);
    drawPageDetails(canvas, 0);
    double y = y0 + 8;
    const double h = std::trunc(m_singleCategoryItemHeight);
    // Name at 40 in 200 points, amount at 240 in 90 where the page has the room.
    double amounts = 0;
    for (const TagRow &row : m_rows)
        amounts = std::max(amounts, measure(moneyText(row.amount), m_lineFont).width());
    const QList<PrintColumns::Placed> columns =
        PrintColumns::fit(40, {0}, {{200, TagNameFloor, true}, {90, std::ceil(amounts), false}}, m_pageWidth);
    for (const TagRow &row : m_rows) {
        // A row with no name prints nothing, so it never opens a page.
        if (row.name.isEmpty())
            continue;
        // On a page 700 high with lines of 14, a line may start at 670 at the latest, as 670 + 14
        // + 16 just fits.
        if (y + h + 16 > m_pageHeight) {
            ++page;
            drawPageDetails(canvas, page);
            y = 65;
        }
        // Only the drawing depends on this. The position moves on for skipped pages too, so breaks
        // and page count are the same whichever pages are drawn.
        if (canvas.draws(page)) {
            // Pages lie below one another in one coordinate system: on pages 700 high, y 65 of
            // page index 2 is 1465.
            const double top = double(m_pageHeight) * page + y;
            drawText(canvas, page, QRectF(columns[0].x, top, columns[0].width, h),
                     fitText(row.name, m_lineFont, columns[0].width), m_lineFont, lineColor);
            drawText(canvas, page, QRectF(columns[1].x, top, columns[1].width, h), moneyText(row.amount), m_lineFont,
                     lineColor, Qt::AlignRight);
        }
        y += h;
    }
    // Every page keeps the footer's room below its lines, the last one too: no page holds
    // only a footer.
    return unsigned(page + 1);
}

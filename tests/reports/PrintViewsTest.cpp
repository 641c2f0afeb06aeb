/*
 * Checks the page arithmetic and data preparation behind the printed views without writing a PDF.
 * Page counts rest on a fixed text measure, so they come out the same whatever fonts are
 * installed, while the cutting of names runs against the device's real metrics. The views take
 * their page size from the shared print settings, so the fixture applies the report settings
 * before each test. The remaining tests call static functions on small logs and models built in
 * memory.
 */
#include "ReportsFixture.h"

#include "model/NWReportRecord.h"
#include "model/DateUtilities.h"
#include "reports/NWPrinView_GenericTable.h"
#include "reports/NWPrintView_AllTagsStatement.h"
#include "reports/NWPrintView_NWStatement.h"
#include "reports/PrintFonts.h"
#include "reports/ReportPrinter.h"

#include <QTextBoundaryFinder>

using namespace querytest;

namespace {
// Rows come out newest first: the dates run forward from January 2000, but each row goes to the
// front. Index 13, for example, is February 2001 with amount 113.
QList<NWReportRecord> rows(int count)
{
    QList<NWReportRecord> list;
    for (int i = 0; i < count; ++i) {
        NWReportRecord row;
        row.recordDate = DateUtilities::dateWithYear(2000 + i / 12, i % 12 + 1);
        row.amount = 100 + i;
        list.prepend(row);
    }
    return list;
}
} // namespace

class PrintViews : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        // The settings are shared, so the report's values are applied before each test; the page
        // sizes and counts expected below depend on them.
        PrintSettings::shared().applyReportSettings();
    }
};

TEST_F(PrintViews, TablePagesBreakOnKnownRowsWithFixedHeights)
{
    // Title 26, everything else 17: 20 rows fit the first Letter page, 23 each later one.
    const FixedTextMeasure measure({{22, 26}}, 17);
    // The counts sit on both sides of each break: 20 + 23 = 43 rows still end on page two, and row
    // 44 opens page three. An empty table still takes one page.
    const struct {
        int rows;
        unsigned pages;
    } cases[] = {{0, 1}, {20, 1}, {21, 2}, {43, 2}, {44, 3}};
    for (const auto &c : cases) {
        const NWPrinView_GenericTable view(PrintSettings::shared(), "Assets report", "Category: Cash", "p",
                                           Qt::blue, Qt::gray, rows(c.rows), measure);
        EXPECT_EQ(view.totalPages(), c.pages) << c.rows << " rows";
        // A Letter page is 612 by 792 points: margins of 30 and 40 leave 722 of height, and 18 on
        // either side leaves 576 of width.
        EXPECT_EQ(view.pageHeight(), 722u);
        EXPECT_DOUBLE_EQ(view.pageWidth(), 576);
    }
}

TEST_F(PrintViews, AllTagsPagesCountTheFooterRoom)
{
    const FixedTextMeasure measure({{16, 20}}, 15);
    // Forty lines fill the first Letter page above its footer's room; the forty-first opens a
    // second page, and no count leaves a last page with only its footer.
    for (const auto &[tags, pages] : {std::pair{39, 1u}, std::pair{40, 1u}, std::pair{41, 2u}}) {
        auto model = emptyArchive();
        for (int i = 0; i < tags; ++i)
            model->tags().append(tag(QString::number(i), QStringLiteral("Tag %1").arg(i)));
        model->nwLogArray() = {record(2016, 3)};
        install(model);
        const NWPrintView_AllTagsStatement view(PrintSettings::shared(), model->nwLogArray().first(), nullptr, nullptr,
                                                *m_preferences, measure);
        EXPECT_EQ(view.totalPages(), pages) << tags << " tags";
    }
}

TEST_F(PrintViews, NamesAreCutToTheLongestBeginningThatFitsNeverThroughACharacter)
{
    const TextMeasure &measure = TextMeasure::device();
    const QFont font = PrintFonts::font(QStringLiteral("Helvetica Neue"), 12);
    const auto width = [&](const QString &text) { return measure.size(text, font).width(); };
    // The emoji is a surrogate pair, two UTF-16 units, so a cut by plain QString index could land
    // in its middle.
    const QString wallet = QStringLiteral("Wallet ") + QString::fromUcs4(U"\U0001F4B5") + QStringLiteral(" cash");
    // A family of four behind a zero-width joiner is one character to the reader.
    const QString family = QStringLiteral("Kids ") + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467") + QStringLiteral(" fund");
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW iiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
    const struct {
        QString text;
        double width;
    } cases[] = {
        {wide, 200},   // wide letters first: a cut by the average width would overrun
        {wallet, width(QStringLiteral("Wallet ")) + 1},
        {wallet, width(wallet)},
        {family, width(QStringLiteral("Kids ")) + 2},
        {QStringLiteral("Cash"), 0},
    };
    for (const auto &c : cases) {
        const QString cut = NWPrintView::fitText(measure, c.text, font, c.width);
        EXPECT_TRUE(c.text.startsWith(cut)) << cut.toStdString();
        EXPECT_LE(width(cut), c.width) << cut.toStdString();
        // The longest such beginning: the next character would not fit.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, c.text);
        // The finder steps by whole graphemes from the end of the cut, so the joined family, eight
        // UTF-16 units, is added in one step. When the whole text fits there is no next character
        // to try.
        finder.setPosition(cut.size());
        if (cut.size() < c.text.size())
            EXPECT_GT(width(c.text.left(finder.toNextBoundary())), c.width) << cut.toStdString();
    }
    EXPECT_EQ(NWPrintView::fitText(measure, wallet, font, width(wallet)), wallet);
    EXPECT_EQ(NWPrintView::fitText(measure, family, font, width(QStringLiteral("Kids ")) + 2), QStringLiteral("Kids "));
    EXPECT_EQ(NWPrintView::fitText(measure, QStringLiteral("Cash"), font, 0), QString());
}

TEST_F(PrintViews, StatementChangesDivideByTheSizeOfTheComparisonAmount)
{
    EXPECT_DOUBLE_EQ(NWPrintView_NWStatement::changeFraction(1250, 1000), 0.25);
    // A rise of 500 over a size of 1000; dividing by the signed amount would give -0.5.
    EXPECT_DOUBLE_EQ(NWPrintView_NWStatement::changeFraction(-500, -1000), 0.5);
    // A comparison amount of zero allows no ratio and yields 0.
    EXPECT_DOUBLE_EQ(NWPrintView_NWStatement::changeFraction(100, 0), 0);
}

TEST_F(PrintViews, GetPreviousLogWalksByIdentity)
{
    const QList<QLX_NWLogPtr> list = {record(2016, 3), record(2016, 2), record(2016, 1)};
    EXPECT_EQ(NWPrintView::getPreviousLog(list, list[0], 1), list[1]);
    // Position 0 + 12 lies past the end of three logs, which gives null just as stepping on from
    // the last log does.
    EXPECT_EQ(NWPrintView::getPreviousLog(list, list[0], 12), nullptr);
    EXPECT_EQ(NWPrintView::getPreviousLog(list, list[2], 1), nullptr);
    EXPECT_EQ(NWPrintView::getPreviousLog(list, record(2016, 3), 1), nullptr); // equal, not the same
}

TEST_F(PrintViews, AllTagsRowsSumTaggedSidesAndSort)
{
    auto model = emptyArchive();
    // t2 sits on both asset categories, so its row sums 100 + 50. t3 sits on a liability, whose
    // 500 counts as negative. t4 is on no category and still gets a row, with 0.
    model->assetscat() = {category("A1", "Cash", {"t1", "t2"}), category("A2", "Shares", {"t2"})};
    model->liabilitycat() = {category("L1", "Loan", {"t3"})};
    model->tags() = {tag("t1", "bonds"), tag("t2", "Alpha"), tag("t3", "debts"), tag("t4", "unused")};
    model->nwLogArray() = {record(2016, 3, {{"A1", 100}, {"A2", 50}}, {{"L1", 500}})};
    const QLX_NWLog *month = model->nwLogArray().first().get();

    const auto byName = NWPrintView_AllTagsStatement::tagRows(*model, month, 0, 0);
    ASSERT_EQ(byName.size(), 4);
    // Case-sensitive: upper case first.
    EXPECT_EQ(byName[0].name, "Alpha");
    EXPECT_EQ(byName[0].amount, 150);
    EXPECT_EQ(byName[1].name, "bonds");
    EXPECT_EQ(byName[2].amount, -500);
    EXPECT_EQ(byName[3].amount, 0);

    // 1, 1 sorts by amount from the largest down (150, 100, 0, -500), where 0, 0 above sorts by
    // name.
    const auto largestFirst = NWPrintView_AllTagsStatement::tagRows(*model, month, 1, 1);
    EXPECT_EQ(largestFirst[0].name, "Alpha");
    EXPECT_EQ(largestFirst[3].name, "debts");
}

/*
 * Runs whole print jobs and checks the wording, title and page count of the result. A test
 * installs a model in the fixture's store, writes the period and the chosen category, type or tags
 * into the preferences, calls print with a report kind and then reads the file at pdfPath. The
 * order matters: the printer works from the installed model and stored preferences, and each print
 * removes the PDF of the one before, so a result has to be read before the next job.
 */
#include "ReportsFixture.h"

#include "reports/NWPrintView_NWStatement.h"
#include "reports/ReportPrinter.h"

using namespace querytest;

// The printed reports as a user reads them: PDFs written through the print operation and
// read back as text.
class PrintedReports : public ReportsFixture {
protected:
    // January 2015 to March 2016, asset "C" (Cash), liability "L" (Loan), tag "g", type "T".
    void installFifteenMonths()
    {
        auto model = emptyArchive();
        model->assetscat() = {category("C", "Cash", {"g"}, QString("T"))};
        model->liabilitycat() = {category("L", "Loan", {"g"}, QString("T"))};
        model->tags() = {tag("g", "Savings")};
        model->types() = {type("T", "Liquid")};
        // The index counts months from January 2015, so 13 and 14 are February and March 2016:
        // 34032 - 35266 = -1234, or -3.5 percent. Index 1 repeats the 30000 of index 0 to produce
        // a change of zero.
        model->nwLogArray() = months(2015, 1, 15, [](int i) {
            if (i == 13)
                return 35266.0;
            if (i == 14)
                return 34032.0;
            return i == 1 ? 30000.0 : 30000.0 + 100 * i;
        });
        install(model);
    }

    // Stores both ends as given, without putting them in order, so a caller can pass the later
    // month first.
    void storePeriod(int fromMonth, int fromYear, int toMonth, int toYear)
    {
        m_preferences->setValue("print_fromMonth", fromMonth);
        m_preferences->setValue("print_fromYear", fromYear);
        m_preferences->setValue("print_toMonth", toMonth);
        m_preferences->setValue("print_toYear", toYear);
    }

    // Runs one job of the given kind and tells whether it printed. The old PDF is removed first,
    // so a job that prints nothing leaves no file and a later read cannot pick up the previous
    // report.
    bool print(int kind)
    {
        QFile::remove(pdfPath());
        const ReportPrinter printer(*m_store, *m_preferences, PrintSettings::shared(), TextMeasure::device());
        return printer.print(kind);
    }
};

TEST_F(PrintedReports, AssetCategoryReportOverAReversedPeriod)
{
    installFifteenMonths();
    storePeriod(3, 2016, 1, 2015);
    m_preferences->setValue("ReportAssetCategoryKey", "C");
    ASSERT_TRUE(print(1));
    const QString text = normalised(pdfText(pdfPath()));
    EXPECT_TRUE(text.contains("Assets report")) << text.toStdString();
    EXPECT_TRUE(text.contains("Category: Cash"));
    EXPECT_TRUE(text.contains("Mar 2016 - Jan 2015"));
    EXPECT_TRUE(text.contains("Log date Amount Change Percent change"));
    EXPECT_TRUE(text.contains("March 2016 $34,032 ($1,234) -3.5%")) << text.toStdString();
    // February 2015 equals January 2015.
    EXPECT_TRUE(text.contains("February 2015 $30,000 $0 0.0%")) << text.toStdString();
    EXPECT_TRUE(text.contains("January 2015"));
    // The heading shortens its months to Mar 2016 and Jan 2015, so the full names are found in the
    // table rows, and their positions show that the newest row is on top.
    EXPECT_LT(text.indexOf("March 2016"), text.indexOf("January 2015"));
    EXPECT_TRUE(text.contains("Page 1 of 1"));
    EXPECT_EQ(pdfInfo(pdfPath(), "Title"), "Assets report");
    EXPECT_EQ(pdfInfo(pdfPath(), "Pages"), "1");
    // Left for a reader of the test output.
    QFile::remove(testsupport::outputPath("asset-category-report.pdf"));
    // QFile::copy does not overwrite, so the copy left by an earlier run has to be removed before
    // this.
    QFile::copy(pdfPath(), testsupport::outputPath("asset-category-report.pdf"));
    // The report's own settings stay for the next job.
    const PrintSettings &settings = PrintSettings::shared();
    EXPECT_EQ(settings.topMargin(), 30);
    EXPECT_EQ(settings.bottomMargin(), 40);
    EXPECT_EQ(settings.leftMargin(), 18);
    EXPECT_EQ(settings.rightMargin(), 18);
    EXPECT_EQ(settings.orientation(), QPageLayout::Portrait);
}

TEST_F(PrintedReports, EachKindHasItsJobTitleAndMissingChoicesPrintNothing)
{
    installFifteenMonths();
    storePeriod(3, 2016, 1, 2015);
    // No stored category or type: nothing prints.
    for (int kind : {1, 2, 4, 6, -1})
        EXPECT_FALSE(print(kind)) << kind;
    // Kinds 1, 2 and 4 lack their stored choice, and 6 and -1 stand for no report. As print
    // removes the PDF before each job, a refused job must leave the path empty.
    EXPECT_FALSE(QFile::exists(pdfPath()));

    m_preferences->setValue("ReportAssetCategoryKey", "C");
    m_preferences->setValue("ReportLiabilityCategoryKey", "L");
    m_preferences->setValue("ReportTypeIDKey", "T");
    const struct {
        int kind;
        const char *title;
    } kinds[] = {{0, "Net worth statement report"}, {1, "Assets report"}, {2, "Liability report"},
                 {3, "Tags report"}, {4, "Type report"}, {5, "All Tags report"}};
    for (const auto &k : kinds) {
        ASSERT_TRUE(print(k.kind)) << k.kind;
        EXPECT_EQ(pdfInfo(pdfPath(), "Title"), k.title);
    }
    // No tags stored: the tags report prints with an empty list.
    ASSERT_TRUE(print(3));
    EXPECT_TRUE(normalised(pdfText(pdfPath())).contains("Selected tags: ()"));
    // The preference holds tag ids while the heading prints names: g comes out as Savings.
    m_preferences->setValue("ReportTagIDsKey", QStringList{"g"});
    ASSERT_TRUE(print(3));
    EXPECT_TRUE(normalised(pdfText(pdfPath())).contains("Selected tags: (Savings)"));
}

TEST_F(PrintedReports, LongTableRepeatsColumnTitlesAndCountsPagesOnEveryPage)
{
    auto model = emptyArchive();
    model->assetscat() = {category("C", "Cash")};
    // Sixty months, January 2010 to December 2014, with an amount that differs in each row.
    model->nwLogArray() = months(2010, 1, 60, [](int i) { return 1000.0 + i; });
    install(model);
    storePeriod(12, 2014, 1, 2010);
    m_preferences->setValue("ReportAssetCategoryKey", "C");
    ASSERT_TRUE(print(1));
    const int pages = pdfInfo(pdfPath(), "Pages").toInt();
    // The exact number of pages depends on the device's font metrics, so only a second page is
    // demanded; without one the repeated column titles would go untested.
    ASSERT_GE(pages, 2);
    // Form feeds separate the pages in the extracted text. The split is done on the raw text,
    // before each page is normalised, and the size check that follows guards the indexing in the
    // loop.
    const QStringList pageTexts = pdfText(pdfPath()).split(QChar('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pageTexts.size(), pages);
    for (int k = 0; k < pages; ++k) {
        const QString page = normalised(pageTexts[k]).trimmed();
        // The footer has to be the last text on its page, with pages counted from 1.
        EXPECT_TRUE(page.endsWith(QStringLiteral("Page %1 of %2").arg(k + 1).arg(pages))) << page.toStdString();
        EXPECT_TRUE(page.contains("Log date Amount Change Percent change"));
    }
    // The newest, the oldest and a middle row: one lost at a page break would count 0, one
    // repeated on the next page 2. The heading's period uses short month names and so adds nothing
    // to the count.
    const QString all = pdfText(pdfPath());
    for (const char *month : {"December 2014", "January 2010", "June 2012"})
        EXPECT_EQ(all.count(QString::fromLatin1(month)), 1) << month;
}

TEST_F(PrintedReports, StatementShowsTotalsAndTheChangesThatExist)
{
    auto model = emptyArchive();
    model->assetscat() = {category("C", "Cash"), category("S", "Shares")};
    model->liabilitycat() = {category("L", "Loan")};
    // Newest: 1250 of assets against 1000 a month before; a log of a deleted category.
    auto newest = record(2016, 3, {{"C", 1000}, {"S", 250}, {"gone", 77}}, {{"L", 0}});
    // The totals are set to 1000 + 250, leaving out the 77 booked under an id that has no category
    // in the model.
    newest->setAssets(1250);
    newest->setNw(1250);
    auto before = record(2016, 2, {{"C", 1000}}, {{"L", 0}});
    model->nwLogArray() = {newest, before};
    install(model);
    ASSERT_TRUE(print(0));
    QString text = normalised(pdfText(pdfPath()));
    EXPECT_TRUE(text.contains("NET WORTH STATEMENT - MARCH 2016")) << text.toStdString();
    EXPECT_TRUE(text.contains("NET WORTH ASSETS LIABILITIES"));
    EXPECT_TRUE(text.contains("$1,250"));
    // With two logs there is a month before to compare with but none twelve places back, so one
    // block prints.
    EXPECT_EQ(text.count("Changes relative to"), 1);
    EXPECT_TRUE(text.contains("Changes relative to February 2016"));
    // (1250 - 1000) / 1000 = 25 percent.
    EXPECT_TRUE(text.contains("Assets: 25.0% $250")) << text.toStdString();
    // Liabilities 0 against 0.
    EXPECT_TRUE(text.contains("Liabilities: 0.0% $0"));
    // The percentage in a category's row is its share of the total, 250 / 1250, and not a change.
    EXPECT_TRUE(text.contains("Shares $250 20.0%")) << text.toStdString();
    EXPECT_FALSE(text.contains("$77"));
    EXPECT_TRUE(text.contains("Page 1 of 1"));
    QFile::remove(testsupport::outputPath("statement-report.pdf"));
    QFile::copy(pdfPath(), testsupport::outputPath("statement-report.pdf"));

    // Twelve records after the newest: both comparisons.
    auto model2 = emptyArchive();
    model2->assetscat() = {category("C", "Cash")};
    // Thirteen logs, January 2015 to January 2016, are the fewest that have one twelve places
    // after the newest; that one supplies the second comparison.
    model2->nwLogArray() = months(2015, 1, 13, [](int) { return 10.0; });
    install(model2);
    ASSERT_TRUE(print(0));
    text = normalised(pdfText(pdfPath()));
    EXPECT_EQ(text.count("Changes relative to"), 2);
    EXPECT_TRUE(text.contains("Changes relative to January 2015"));

    // One record only: no changes block.
    auto model3 = emptyArchive();
    model3->nwLogArray() = {record(2016, 3)};
    install(model3);
    ASSERT_TRUE(print(0));
    EXPECT_EQ(normalised(pdfText(pdfPath())).count("Changes relative to"), 0);
}

TEST_F(PrintedReports, NegativeComparisonNetWorthChangesBySize)
{
    auto model = emptyArchive();
    model->liabilitycat() = {category("L", "Loan")};
    // With no assets, net worth goes from -1000 to -500: a gain of 500 over a size of 1000,
    // printed as 50 percent. Dividing by the signed amount would show the improvement as a loss.
    model->nwLogArray() = {record(2016, 3, {}, {{"L", 500}}), record(2016, 2, {}, {{"L", 1000}})};
    install(model);
    ASSERT_TRUE(print(0));
    EXPECT_TRUE(normalised(pdfText(pdfPath())).contains("Net worth: 50.0% $500"));
}

TEST_F(PrintedReports, ReportsWithoutRecordsPrintTitleAndFooter)
{
    // A statement or All Tags report has no choice that could be missing, so an archive without
    // logs still prints and the job reports success.
    install(emptyArchive());
    ASSERT_TRUE(print(0));
    QString text = normalised(pdfText(pdfPath()));
    EXPECT_TRUE(text.contains("NET WORTH STATEMENT")) << text.toStdString();
    // The dash joins the title to its month, as in NET WORTH STATEMENT - MARCH 2016. Without a log
    // there is no month, and the separator has to go with it.
    EXPECT_FALSE(text.contains(" - "));
    EXPECT_TRUE(text.contains("Page 1 of 1"));
    ASSERT_TRUE(print(5));
    text = normalised(pdfText(pdfPath()));
    EXPECT_TRUE(text.contains("ALL TAGS REPORT"));
    EXPECT_TRUE(text.contains("Page 1 of 1"));
}

TEST_F(PrintedReports, AllTagsReportPrintsEveryTagWithItsAmount)
{
    auto model = emptyArchive();
    model->assetscat() = {category("A", "Cash", {"t1"})};
    model->liabilitycat() = {category("L", "Loan", {"t2"})};
    model->tags() = {tag("t1", "savings"), tag("t2", "Debts"), tag("t3", "unused")};
    model->nwLogArray() = {record(2016, 3, {{"A", 1500}}, {{"L", 500}})};
    install(model);
    // 1 and 1 sort by amount, largest first: 1500, 0, -500. By name, Debts would lead because of
    // its capital letter, so the order checked at the end shows that these preferences are used.
    m_preferences->setValue("sortBy_at", 1);
    m_preferences->setValue("sortOrder_at", 1);
    ASSERT_TRUE(print(5));
    const QString text = normalised(pdfText(pdfPath()));
    EXPECT_TRUE(text.contains("ALL TAGS REPORT - MARCH 2016"));
    EXPECT_TRUE(text.contains("unused $0"));
    // A liability counts against its tag, and a negative amount prints in parentheses.
    EXPECT_TRUE(text.contains("Debts ($500)"));
    EXPECT_LT(text.indexOf("savings $1,500"), text.indexOf("unused"));
    EXPECT_LT(text.indexOf("unused"), text.indexOf("Debts"));
}

// Names in scripts the report's Latin faces lack, in the light heading font and in the
// table's: every name is in the PDF's text layer, whole.
TEST_F(PrintedReports, HebrewArabicAndThaiNamesPrintInHeadingsAndRows)
{
    const QString hebrew = QStringLiteral("חשבון חיסכון");
    const QString arabic = QStringLiteral("حساب التوفير");
    const QString thai = QStringLiteral("บัญชีออมทรัพย์");
    auto model = emptyArchive();
    // Each name serves as both a category and a tag, and the Thai one as a type too, so one model
    // covers headings and rows in all six kinds.
    model->assetscat() = {category("h", hebrew, {"th", "ta"}, QString("T")), category("a", arabic, {"th"})};
    model->liabilitycat() = {category("t", thai, {"tt"})};
    model->tags() = {tag("th", hebrew), tag("ta", arabic), tag("tt", thai)};
    model->types() = {type("T", thai)};
    model->nwLogArray() = {record(2016, 3, {{"h", 1200}, {"a", 300}}, {{"t", 50}}),
                           record(2016, 2, {{"h", 1000}, {"a", 300}}, {{"t", 60}})};
    install(model);
    storePeriod(3, 2016, 2, 2016);
    m_preferences->setValue("ReportTagIDsKey", QStringList{"th", "ta", "tt"});
    m_preferences->setValue("ReportTypeIDKey", "T");
    // Blanks, the direction marks a reader puts in and the contextual forms it may give
    // Arabic letters in do not count: the letters do.
    const auto letters = [](QString text) {
        // NFKC turns Arabic presentation forms back into plain letters. The function is applied to
        // the printed text and the expected name alike, so both lose the same characters while the
        // order of the letters still counts.
        text = text.normalized(QString::NormalizationForm_KC);
        text.remove(QRegularExpression(QStringLiteral("[\\s\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
        return text;
    };
    // A null key stores nothing for that case: kinds 3 and 4 use the tags and type stored above,
    // and 0 and 5 need no choice. Kind 1 comes twice so that both the Hebrew and the Arabic name
    // appear in its heading.
    const struct {
        int kind;
        const char *key;
        const char *id;
        QStringList names;
    } cases[] = {
        {1, "ReportAssetCategoryKey", "h", {hebrew}},
        {1, "ReportAssetCategoryKey", "a", {arabic}},
        {2, "ReportLiabilityCategoryKey", "t", {thai}},
        {3, nullptr, nullptr, {hebrew, arabic, thai}},
        {4, nullptr, nullptr, {thai}},
        {0, nullptr, nullptr, {hebrew, arabic, thai}},
        {5, nullptr, nullptr, {hebrew, arabic, thai}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        if (c.key)
            m_preferences->setValue(QString::fromLatin1(c.key), QString::fromLatin1(c.id));
        ASSERT_TRUE(print(c.kind));
        const QString text = letters(pdfText(pdfPath()));
        for (const QString &name : c.names)
            EXPECT_TRUE(text.contains(letters(name))) << name.toStdString() << " in " << text.toStdString();
    }
}

// Names whose fonts reorder, split or join their characters: a Thai vowel split around a
// tone mark, Devanagari vowel signs drawn before their consonant and a consonant joined
// over another, emoji joined into one picture or toned, a letter with a combining accent.
// Each reads back from the PDF's text layer exactly as it was written.
TEST_F(PrintedReports, ShapedNamesReadBackWholeFromThePdf)
{
    // Positions matter here: entry 3 becomes category c3 with tag t3, the record lists c0 to c7 by
    // hand, and the cases pick names by index. Inserting or reordering entries means adjusting
    // those as well.
    const QStringList names{QStringLiteral("น้ำมัน"),
                            QStringLiteral("กระเป๋าสตางค์"),
                            QStringLiteral("किराया"),
                            QStringLiteral("स्त्री"),
                            QStringLiteral("धर्म खाता"),
                            QStringLiteral("Family ") + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467"),
                            QStringLiteral("Thanks ") + QString::fromUcs4(U"\U0001F44D\U0001F3FD"),
                            QStringLiteral("Cafe") + QChar(0x0301) + QStringLiteral(" fund")};
    auto model = emptyArchive();
    for (qsizetype i = 0; i < names.size(); ++i) {
        model->assetscat() << category(QStringLiteral("c%1").arg(i), names[i], {QStringLiteral("t%1").arg(i)});
        model->tags() << tag(QStringLiteral("t%1").arg(i), names[i]);
    }
    model->nwLogArray() = {record(2016, 3, {{"c0", 100}, {"c1", 200}, {"c2", 300}, {"c3", 400}, {"c4", 500},
                                            {"c5", 600}, {"c6", 700}, {"c7", 800}})};
    install(model);
    storePeriod(3, 2016, 3, 2016);
    m_preferences->setValue("ReportTagIDsKey", QStringList{"t1"});
    m_preferences->setValue("ReportAssetCategoryKey", "c3");
    // The statement and the All Tags report must show the whole list. The other two show the
    // choice stored above: category c3 is names[3] and tag t1 is names[1].
    const struct {
        int kind;
        QStringList names;
    } cases[] = {{0, names}, {5, names}, {1, {names[3]}}, {3, {names[1]}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(print(c.kind));
        // The text is compared as extracted, with no normalisation on either side. Composing it
        // would merge the e and U+0301 of the last name into one letter and hide a change in the
        // characters.
        const QString text = pdfText(pdfPath());
        for (const QString &name : c.names)
            EXPECT_TRUE(text.contains(name)) << name.toStdString() << " in " << text.toStdString();
    }
}

// Every report of the report panel printed from a real household, on the page the user
// chose in the print dialog, and read back from the PDF: every row there, every page
// numbered, nothing outside the printable area, emoji in the text layer and in ink, and
// long names cut where they still fit.
#include "ReportsFixture.h"

#include "exchange/PercentFormat.h"
#include "model/NWReportBuilder.h"
#include "reports/MediumDateTimeFormat.h"
#include "reports/NWPrintView.h"
#include "reports/NWPrintView_NWStatement.h"
#include "reports/PrintFonts.h"
#include "reports/ReportPrinter.h"

#include <QImage>
#include <QPrinter>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>

using namespace querytest;

namespace {

QString emoji(char32_t code) { return QString::fromUcs4(&code, 1); }

// 60 characters each, wide letters first: a cut by the average letter width runs past the
// column.
const QString LongAsset = QStringLiteral("WWW Wealth Management Balanced Growth Portfolio, Joint Accts");
const QString LongLiability = QStringLiteral("Home Equity Line of Credit, Bank of the Wide Western Meadows");
const QString LongTag = QStringLiteral("MMMM Money Market and Municipal Bond Holdings for Retirement");
const QString LongType = QStringLiteral("Tax-Advantaged Retirement Accounts (401k, IRA, Roth, 403b) X");

// An emoji of a later Unicode version than the others.
const QString GoldCoins = QStringLiteral("Gold coins ") + emoji(U'\U0001FA99');

struct Word {
    QString text;
    QRectF box; // points, y down from the page's top
};

struct PdfPage {
    QSizeF size;
    QList<Word> words;
    // The words of one line, left to right: a word whose middle lies within the height of
    // the line's first word stands on that line (an emoji's font is taller than the text's).
    QList<QList<Word>> lines() const
    {
        QList<QList<Word>> result;
        QList<Word> sorted = words;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Word &a, const Word &b) { return a.box.center().y() < b.box.center().y(); });
        for (const Word &word : sorted) {
            const QRectF *line = result.isEmpty() ? nullptr : &result.last().first().box;
            if (!line || word.box.center().y() > line->bottom() || word.box.center().y() < line->top())
                result.append(QList<Word>());
            result.last().append(word);
        }
        for (QList<Word> &line : result)
            std::stable_sort(line.begin(), line.end(), [](const Word &a, const Word &b) { return a.box.left() < b.box.left(); });
        return result;
    }
    QString text() const
    {
        QStringList out;
        for (const QList<Word> &line : lines()) {
            QStringList texts;
            for (const Word &word : line)
                texts << word.text;
            out << texts.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char('\n'));
    }
};

// The PDF's words with their boxes, page by page (pdftotext's bounding-box output).
QList<PdfPage> pdfWords(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {};
    QByteArray html = process.readAllStandardOutput();
    // The output is XHTML but for its doctype line.
    html.replace("<!DOCTYPE", "<!-- ").replace("DTD/xhtml1-transitional.dtd\">", "-->");
    QList<PdfPage> pages;
    QXmlStreamReader xml(html);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&](const char *name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            pages.append(PdfPage{QSizeF(attribute("width"), attribute("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(attribute("xMin"), attribute("yMin")), QPointF(attribute("xMax"), attribute("yMax")));
            pages.last().words.append(Word{xml.readElementText(), box});
        }
    }
    return pages;
}

// The longest beginning of `text` that fits `width`, character by character: the plain
// reference the printed cut is held to.
QString referencePrefix(const QString &text, const QFont &font, double width)
{
    QString fitting;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (TextMeasure::device().size(text.left(end), font).width() > width)
            break;
        fitting = text.left(end);
    }
    return fitting;
}

// The page as the paper the user chose in the print dialog: A4 turned to landscape.
PrintOperation::Panel landscapeA4Panel(const QString &path)
{
    return PrintOperation::pdfFilePanel(path, [](QPageLayout &layout) {
        layout.setPageSize(QPageSize(QPageSize::A4));
        layout.setOrientation(QPageLayout::Landscape);
    });
}

} // namespace

class ReportsOnChosenPages : public ReportsFixture {
protected:
    struct Paper {
        const char *name;
        bool landscapeA4;
    };

    // 150 categories (120 assets, 30 liabilities) with long and emoji names and foreign
    // currencies, twelve tags, three types, 30 months of which some are under water.
    void installHousehold()
    {
        auto model = emptyArchive();
        const QStringList emojiNames = {QStringLiteral("Wallet ") + emoji(U'\U0001F4B5'),
                                        QStringLiteral("House ") + emoji(U'\U0001F3E0') + QStringLiteral(" on Elm Street"),
                                        emoji(U'\U0001F697') + QStringLiteral(" Family car"),
                                        QStringLiteral("Piggy bank ") + emoji(U'\U0001F437')};
        for (int i = 0; i < 12; ++i) {
            const QString name = i == 0 ? LongTag
                : i < 4             ? QStringLiteral("Tag %1 ").arg(i) + emoji(char32_t(U'\U0001F4B0' + i))
                                    : QStringLiteral("Tag %1").arg(i);
            model->tags().append(tag(QStringLiteral("t%1").arg(i), name));
            m_tagNames << name;
        }
        model->types() = {type("y0", LongType), type("y1", "Cash and savings"), type("y2", "Property " + emoji(U'\U0001F3E1'))};
        for (int i = 0; i < 120; ++i) {
            QString name = i == 7 ? LongAsset
                : i < 4           ? emojiNames[i]
                : i == 5          ? GoldCoins
                                  : QStringLiteral("Savings account %1").arg(i);
            auto c = category(QStringLiteral("a%1").arg(i), name, {QStringLiteral("t%1").arg(i % 12)},
                              QStringLiteral("y%1").arg(i % 3));
            if (i % 10 == 5) {
                c->setIsForeignCurrency(true);
                c->setCurrency(i % 20 == 5 ? QStringLiteral("EUR") : QStringLiteral("JPY"));
            }
            model->assetscat().append(c);
        }
        for (int i = 0; i < 30; ++i) {
            const QString name = i == 3 ? LongLiability
                : i == 4               ? QStringLiteral("Credit card ") + emoji(U'\U0001F4B3')
                                       : QStringLiteral("Loan %1").arg(i);
            model->liabilitycat().append(category(QStringLiteral("l%1").arg(i), name, {QStringLiteral("t%1").arg(i % 12)},
                                                  QStringLiteral("y%1").arg(i % 3)));
        }
        for (int m = 0; m < 30; ++m) {
            auto r = record(2014 + m / 12, m % 12 + 1);
            double assets = 0, liabilities = 0;
            for (int i = 0; i < 120; ++i) {
                const double value = 1000 + 37 * i + 11 * m;
                r->assetLogs().append(log(QStringLiteral("a%1").arg(i), value, r->year().value_or(0), r->month().value_or(0)));
                assets += value;
            }
            // Under water in the middle months: a loan larger than everything held.
            for (int i = 0; i < 30; ++i) {
                const double value = (m >= 10 && m < 16 ? 14000 : 2000) + 53 * i;
                r->liabilityLogs().append(log(QStringLiteral("l%1").arg(i), value, r->year().value_or(0), r->month().value_or(0)));
                liabilities += value;
            }
            r->setAssets(assets);
            r->setLiabilities(liabilities);
            r->setNw(assets - liabilities);
            model->nwLogArray().prepend(r);
        }
        install(model);
        m_preferences->setValue("print_fromMonth", 6);
        m_preferences->setValue("print_fromYear", 2016);
        m_preferences->setValue("print_toMonth", 1);
        m_preferences->setValue("print_toYear", 2014);
        m_preferences->setValue("ReportAssetCategoryKey", "a7");
        m_preferences->setValue("ReportLiabilityCategoryKey", "l4");
        QStringList allTags;
        for (int i = 0; i < 12; ++i)
            allTags << QStringLiteral("t%1").arg(i);
        m_preferences->setValue("ReportTagIDsKey", allTags);
        m_preferences->setValue("ReportTypeIDKey", "y0");
    }

    // Prints `kind` on `paper` and reads it back.
    QList<PdfPage> print(int kind, const Paper &paper)
    {
        return print(kind, paper.landscapeA4 ? landscapeA4Panel(pdfPath()) : PrintOperation::pdfFilePanel(pdfPath()));
    }
    QList<PdfPage> print(int kind, const PrintOperation::Panel &panel)
    {
        QFile::remove(pdfPath());
        PrintOperation::setPanel(panel);
        const ReportPrinter printer(*m_store, *m_preferences, PrintSettings::shared(), TextMeasure::device());
        if (!printer.print(kind))
            return {};
        return pdfWords(pdfPath());
    }

    // The PDF and its first page as a picture in the test output, for a reader to look at.
    QImage keepFirstPage(const QString &name) const
    {
        const QString base = testsupport::outputPath(name);
        QFile::remove(base + QStringLiteral(".pdf"));
        QFile::copy(pdfPath(), base + QStringLiteral(".pdf"));
        QProcess process;
        process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("72"),
                                                   QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath(), base});
        process.waitForFinished(60000);
        return QImage(base + QStringLiteral(".png"));
    }

    // How many pixels are dark inside `box` (points) of `page` of the last PDF, at 300 dpi.
    int inkInside(int page, const QRectF &box) const
    {
        constexpr double Scale = 300.0 / 72;
        const QRect pixels(QPointF(box.topLeft() * Scale).toPoint(), QPointF(box.bottomRight() * Scale).toPoint());
        const QString base = m_folder.filePath(QStringLiteral("ink"));
        QProcess process;
        process.start(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                       QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-x"), QString::number(pixels.x()),
                       QStringLiteral("-y"), QString::number(pixels.y()), QStringLiteral("-W"),
                       QString::number(pixels.width()), QStringLiteral("-H"), QString::number(pixels.height()),
                       QStringLiteral("-png"), QStringLiteral("-singlefile"), pdfPath(), base});
        process.waitForFinished(60000);
        const QImage image(base + QStringLiteral(".png"));
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 192;
        return dark;
    }

    // The rows of the household's table report of `kind` (1 to 4) over its chosen period.
    QList<NWReportRecord> householdRows(int kind) const
    {
        const NWReportBuilder builder(m_store->appData());
        const QDateTime from = QDateTime(QDate(2016, 6, 1), QTime(0, 0));
        const QDateTime to = QDateTime(QDate(2014, 1, 1), QTime(0, 0));
        QStringList allTags;
        for (int i = 0; i < 12; ++i)
            allTags << QStringLiteral("t%1").arg(i);
        switch (kind) {
        case 1:
            return builder.getAssetReportRecords(QStringLiteral("a7"), from, to);
        case 2:
            return builder.getLiabilityReportRecords(QStringLiteral("l4"), from, to);
        case 3:
            return builder.getTaggedRecords(allTags, from, to);
        default:
            return builder.getTypeReportRecords(QStringLiteral("y0"), from, to);
        }
    }
    // A table row's line as the PDF's text gives it: its four cells whole, in order.
    static QString rowLine(const NWReportRecord &row)
    {
        return QStringList{QLocale().toString(row.recordDate.date(), QStringLiteral("MMMM yyyy")),
                           NWPrintView::moneyText(row.amount), NWPrintView::moneyText(row.changeAmount),
                           PercentFormat::percentText(row.changePercent)}
            .join(QLatin1Char(' '));
    }

    QStringList m_tagNames;
    int m_offered = 0; // the pages the last panel was told the report has
};

TEST_F(ReportsOnChosenPages, EveryReportPrintsEveryRowInsideThePageTheUserChose)
{
    installHousehold();
    const QFont line = PrintFonts::font(QStringLiteral("Helvetica Neue"), 12);
    const Paper papers[] = {{"portrait-letter", false}, {"landscape-a4", true}};
    for (const Paper &paper : papers) {
        for (int kind = 0; kind <= 5; ++kind) {
            SCOPED_TRACE(std::string(paper.name) + " kind " + std::to_string(kind));
            const QList<PdfPage> pages = print(kind, paper);
            ASSERT_FALSE(pages.isEmpty());
            QString all;
            for (int k = 0; k < pages.size(); ++k) {
                const PdfPage &page = pages[k];
                const QString text = page.text();
                all += text + QLatin1Char('\n');
                // The paper chosen in the dialog is the paper printed on.
                if (paper.landscapeA4)
                    EXPECT_NEAR(page.size.width(), 842, 1);
                else
                    EXPECT_NEAR(page.size.width(), 612, 1);
                EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(k + 1).arg(pages.size())))
                    << "page " << k + 1 << ":\n" << text.toStdString();
                // Margins 18 left and right, 30 top, 40 bottom.
                const QRectF printable(18, 30, page.size.width() - 36, page.size.height() - 70);
                for (const Word &word : page.words)
                    // Edges compared: a glyph of the colour font has no width in the file.
                    EXPECT_TRUE(word.box.left() >= printable.left() - 0.5 && word.box.right() <= printable.right() + 0.5
                                && word.box.top() >= printable.top() - 0.5
                                && word.box.bottom() <= printable.bottom() + 0.5)
                        << "\"" << word.text.toStdString() << "\" at " << word.box.left() << ", " << word.box.top()
                        << " to " << word.box.right() << ", " << word.box.bottom() << " on page " << k + 1;
            }
            // Every row of the fixture.
            if (kind == 0) {
                const QLX_ModelPtr &model = m_store->appData();
                for (const auto *side : {&model->assetscat(), &model->liabilitycat()})
                    for (const QLX_CategoryPtr &c : *side)
                        EXPECT_TRUE(all.contains(referencePrefix(*c->categoryName(), line, 200).trimmed()))
                            << c->categoryName()->toStdString();
            } else if (kind == 5) {
                for (const QString &name : std::as_const(m_tagNames))
                    EXPECT_TRUE(all.contains(referencePrefix(name, line, 200).trimmed())) << name.toStdString();
            } else {
                for (int m = 0; m < 30; ++m) {
                    const QString month = QLocale().toString(QDate(2014 + m / 12, m % 12 + 1, 1), QStringLiteral("MMMM yyyy"));
                    EXPECT_EQ(all.count(month), 1) << month.toStdString();
                }
            }
            // The emoji names' text is in the text layer.
            const QString money = emoji(U'\U0001F4B5'), house = emoji(U'\U0001F3E0'), card = emoji(U'\U0001F4B3');
            if (kind == 0) {
                EXPECT_TRUE(all.contains(QStringLiteral("Wallet ") + money)) << all.toStdString();
                EXPECT_TRUE(all.contains(QStringLiteral("House ") + house));
                EXPECT_TRUE(all.contains(QStringLiteral("Credit card ") + card));
                EXPECT_TRUE(all.contains(GoldCoins));
            } else if (kind == 2) {
                EXPECT_TRUE(all.contains(QStringLiteral("Category: Credit card ") + card)) << all.toStdString();
            } else if (kind == 5) {
                EXPECT_TRUE(all.contains(QStringLiteral("Tag 1 ") + emoji(U'\U0001F4B1'))) << all.toStdString();
            }
            const QImage first = keepFirstPage(QStringLiteral("report-%1-%2").arg(kind).arg(QLatin1String(paper.name)));
            EXPECT_FALSE(first.isNull());
            // Ink where the PDF says an emoji stands: the colour glyph drawn, not left blank.
            if (kind == 0) {
                int found = 0;
                for (const Word &word : pages.first().words) {
                    if (word.text != money && word.text != GoldCoins.right(2))
                        continue;
                    ++found;
                    // A glyph of the colour font has no width in the file: an emoji is as wide as high.
                    const QRectF box(word.box.topLeft(), QSizeF(std::max(word.box.width(), word.box.height()), word.box.height()));
                    EXPECT_GT(inkInside(1, box), 20) << word.text.toStdString() << " has no ink";
                }
                EXPECT_EQ(found, 2);
            }
        }
        // What the dialog chose stays in the shared settings for the next job.
        const PrintSettings &settings = PrintSettings::shared();
        EXPECT_EQ(settings.orientation(), paper.landscapeA4 ? QPageLayout::Landscape : QPageLayout::Portrait);
        EXPECT_EQ(settings.pageSize().id(), paper.landscapeA4 ? QPageSize::A4 : QPageSize::Letter);
    }
}

TEST_F(ReportsOnChosenPages, SixtyCharacterNamesPrintTheLongestBeginningThatFitsTheColumn)
{
    installHousehold();
    const QFont line = PrintFonts::font(QStringLiteral("Helvetica Neue"), 12);
    for (const QString &name : {LongAsset, LongLiability, LongTag, LongType})
        ASSERT_EQ(name.size(), 60) << name.toStdString();

    // The words printed in the name column (x 40 to 240) on the line that starts with
    // the name's first word.
    const auto printedName = [](const QList<PdfPage> &pages, const QString &name) {
        const QString first = name.section(QLatin1Char(' '), 0, 0);
        for (const PdfPage &page : pages)
            for (const QList<Word> &words : page.lines()) {
                QStringList column;
                for (const Word &word : words)
                    if (word.box.left() >= 18 + 39 && word.box.left() < 18 + 240)
                        column << word.text;
                if (!column.isEmpty() && column.first() == first)
                    return column.join(QLatin1Char(' '));
            }
        return QString();
    };
    const Paper papers[] = {{"portrait-letter", false}, {"landscape-a4", true}};
    for (const Paper &paper : papers) {
        SCOPED_TRACE(paper.name);
        // Statement: category names in a column 200 points wide.
        const QList<PdfPage> statement = print(0, paper);
        for (const QString &name : {LongAsset, LongLiability}) {
            const QString printed = printedName(statement, name);
            EXPECT_TRUE(name.startsWith(printed)) << printed.toStdString();
            EXPECT_LE(TextMeasure::device().size(printed, line).width(), 200) << printed.toStdString();
            EXPECT_EQ(printed, referencePrefix(name, line, 200).trimmed());
        }
        // All tags: tag names in a column 200 points wide.
        const QString printedTag = printedName(print(5, paper), LongTag);
        EXPECT_EQ(printedTag, referencePrefix(LongTag, line, 200).trimmed());
        EXPECT_LE(TextMeasure::device().size(printedTag, line).width(), 200);
        // Period reports: the name in the subtitle, which spans the page and holds it whole.
        for (const auto &[kind, subtitleText] : {std::pair{1, QStringLiteral("Category: ") + LongAsset},
                                                 std::pair{4, QStringLiteral("Type: ") + LongType}}) {
            const QList<PdfPage> pages = print(kind, paper);
            ASSERT_FALSE(pages.isEmpty());
            EXPECT_TRUE(pages.first().text().contains(subtitleText)) << pages.first().text().toStdString();
        }
        // The tags report's subtitle lists twelve tags, more than a line holds: it wraps, at
        // most three lines, the last cut where it still fits with the closing "...)" when the
        // list is longer still.
        const QList<PdfPage> tags = print(3, paper);
        ASSERT_FALSE(tags.isEmpty());
        QStringList subtitleLines;
        bool inSubtitle = false;
        for (const QList<Word> &words : tags.first().lines()) {
            if (words.first().text == QLatin1String("Selected"))
                inSubtitle = true;
            else if (words.first().text == QLatin1String("Log"))
                break;
            if (!inSubtitle)
                continue;
            QStringList texts;
            for (const Word &word : words)
                texts << word.text;
            subtitleLines << texts.join(QLatin1Char(' '));
        }
        ASSERT_GE(subtitleLines.size(), 2) << subtitleLines.join('\n').toStdString();
        ASSERT_LE(subtitleLines.size(), 3) << subtitleLines.join('\n').toStdString();
        const QString printedSubtitle = subtitleLines.join(QLatin1Char(' '));
        const bool cut = printedSubtitle.endsWith(QStringLiteral("...)"));
        ASSERT_TRUE(cut || printedSubtitle.endsWith(QLatin1Char(')'))) << printedSubtitle.toStdString();
        // The words lose their spacing next to an emoji: the printed beginning of the list
        // is found by its letters.
        const QString full = QStringLiteral("Selected tags: (") + m_tagNames.join(QLatin1Char(',')) + QLatin1Char(')');
        const QString letters = printedSubtitle.chopped(cut ? 4 : 0).remove(QLatin1Char(' '));
        qsizetype end = 0;
        for (qsizetype matched = 0; end < full.size() && matched < letters.size(); ++end) {
            if (full.at(end) == QLatin1Char(' '))
                continue;
            ASSERT_EQ(full.at(end), letters.at(matched)) << printedSubtitle.toStdString();
            ++matched;
        }
        if (!cut)
            EXPECT_EQ(end, full.size()) << printedSubtitle.toStdString();
        EXPECT_GT(end, 100);
    }
}

TEST_F(ReportsOnChosenPages, TheFooterShowsTheMediumDateAndMediumTime)
{
    installHousehold();
    // The fixture's clock stands at 15 June 2016, 10:30.
    for (int kind : {0, 1, 5}) {
        const QList<PdfPage> pages = print(kind, {"portrait-letter", false});
        ASSERT_FALSE(pages.isEmpty());
        for (const PdfPage &page : pages) {
            QString footer;
            for (const QList<Word> &words : page.lines())
                if (words.first().box.top() > page.size.height() - 40 - 20)
                    for (const Word &word : words)
                        footer += word.text + QLatin1Char(' ');
            footer.replace(QChar(0x202F), QLatin1Char(' '));
            EXPECT_TRUE(footer.startsWith(QStringLiteral("Jun 15, 2016, 10:30:00 AM Page "))) << footer.toStdString();
        }
    }
}

TEST(MediumDateTimeFormatTest, FollowsTheLocalesMediumStyles)
{
    const QDateTime moment(QDate(2016, 6, 15), QTime(14, 5, 9));
    const struct {
        const char *locale;
        const char *text;
    } cases[] = {
        {"en_US", "Jun 15, 2016, 2:05:09 PM"},
        {"en_GB", "15 Jun 2016, 14:05:09"},
        {"de_DE", "15.06.2016, 14:05:09"},
    };
    for (const auto &c : cases) {
        QString text = MediumDateTimeFormat::text(moment, QString::fromLatin1(c.locale));
        text.replace(QChar(0x202F), QLatin1Char(' '));
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.locale;
    }
    EXPECT_EQ(MediumDateTimeFormat::text(QDateTime(), QStringLiteral("en_US")), QString());
}

namespace {

// A paper and margins as a user sets them in the print dialog's page set-up.
struct DialogPaper {
    const char *name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
    double marginMillimetres; // below 0: the margins the reports set
};

// Every paper the dialog offers a user here, at no margins and at wide ones, and a few at
// the reports' own margins.
const DialogPaper DialogPapers[] = {
    {"a4-portrait-0mm", QPageSize::A4, QPageLayout::Portrait, 0},
    {"a4-portrait-25mm", QPageSize::A4, QPageLayout::Portrait, 25},
    {"letter-portrait-0mm", QPageSize::Letter, QPageLayout::Portrait, 0},
    {"letter-portrait-25mm", QPageSize::Letter, QPageLayout::Portrait, 25},
    {"a5-portrait-0mm", QPageSize::A5, QPageLayout::Portrait, 0},
    {"a5-portrait-25mm", QPageSize::A5, QPageLayout::Portrait, 25},
    {"legal-portrait-0mm", QPageSize::Legal, QPageLayout::Portrait, 0},
    {"legal-portrait-25mm", QPageSize::Legal, QPageLayout::Portrait, 25},
    {"a4-landscape-0mm", QPageSize::A4, QPageLayout::Landscape, 0},
    {"a4-landscape-25mm", QPageSize::A4, QPageLayout::Landscape, 25},
    {"a5-portrait-5mm", QPageSize::A5, QPageLayout::Portrait, 5},
    {"a4-landscape", QPageSize::A4, QPageLayout::Landscape, -1},
    {"legal-portrait", QPageSize::Legal, QPageLayout::Portrait, -1},
};

PrintOperation::PageChoice choiceOf(const DialogPaper &paper)
{
    return [paper](QPageLayout &layout) {
        layout.setPageSize(QPageSize(paper.size));
        layout.setOrientation(paper.orientation);
        if (paper.marginMillimetres >= 0) {
            const double m = paper.marginMillimetres * 72.0 / 25.4;
            layout.setMargins(QMarginsF(m, m, m, m));
        }
    };
}

// The printable area of `paper`, in points from the page's top left.
QRectF printableArea(const DialogPaper &paper)
{
    QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 30, 18, 40), QPageLayout::Point);
    choiceOf(paper)(layout);
    return layout.paintRect(QPageLayout::Point);
}

} // namespace

TEST_F(ReportsOnChosenPages, EveryReportKeepsEveryColumnOnAnyPaperTheDialogChose)
{
    installHousehold();
    const QLX_ModelPtr &model = m_store->appData();
    const QList<NWReportRecord> periodRows[] = {householdRows(1), householdRows(2), householdRows(3), householdRows(4)};
    const QLX_NWLogPtr newest = model->nwLogArray().first();

    for (const DialogPaper &paper : DialogPapers) {
        const QRectF printable = printableArea(paper);
        for (int kind = 0; kind <= 5; ++kind) {
            SCOPED_TRACE(std::string(paper.name) + " kind " + std::to_string(kind));
            const QList<PdfPage> pages = print(kind, PrintOperation::pdfFilePanel(pdfPath(), choiceOf(paper)));
            ASSERT_FALSE(pages.isEmpty());
            // The title whole on the first page, however many lines it takes.
            const QString firstPage = pages[0].text().replace(QLatin1Char('\n'), QLatin1Char(' '));
            const char *titles[] = {"NET WORTH STATEMENT - JUNE 2016", "Assets report", "Liability report",
                                    "Tags report", "Type report", "ALL TAGS REPORT - JUNE 2016"};
            EXPECT_TRUE(firstPage.contains(QString::fromLatin1(titles[kind]))) << firstPage.toStdString();
            if (kind >= 1 && kind <= 4)
                EXPECT_TRUE(firstPage.contains(QStringLiteral("Jun 2016 - Jan 2014"))) << firstPage.toStdString();
            // A long category or type name wraps whole in its subtitle, with nothing after it.
            if (kind == 1 || kind == 4) {
                const QString subtitle = kind == 1 ? QStringLiteral("Category: ") + LongAsset : QStringLiteral("Type: ") + LongType;
                EXPECT_TRUE(firstPage.contains(subtitle)) << firstPage.toStdString();
                EXPECT_FALSE(firstPage.contains(QStringLiteral("..."))) << firstPage.toStdString();
            }
            QStringList lines;
            for (int k = 0; k < pages.size(); ++k) {
                for (const Word &word : pages[k].words)
                    EXPECT_TRUE(word.box.left() >= printable.left() - 0.5 && word.box.right() <= printable.right() + 0.5
                                && word.box.top() >= printable.top() - 0.5
                                && word.box.bottom() <= printable.bottom() + 0.5)
                        << "\"" << word.text.toStdString() << "\" at " << word.box.left() << ", " << word.box.top()
                        << " to " << word.box.right() << ", " << word.box.bottom() << " on page " << k + 1
                        << " of paper " << pages[k].size.width() << " x " << pages[k].size.height();
                lines << pages[k].text().split(QLatin1Char('\n'));
                // Every later page of a table repeats the headings.
                if (kind >= 1 && kind <= 4)
                    EXPECT_TRUE(pages[k].text().contains(QStringLiteral("Log date Amount Change Percent change")))
                        << pages[k].text().toStdString();
            }
            if (kind >= 1 && kind <= 4) {
                // Each month's line holds its four cells whole, in order.
                const QList<NWReportRecord> &rows = periodRows[kind - 1];
                ASSERT_EQ(rows.size(), 30);
                for (const NWReportRecord &row : rows) {
                    const QString expected = rowLine(row);
                    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
                }
            } else if (kind == 0) {
                const QString all = lines.join(QLatin1Char('\n'));
                for (const QString &heading : {QStringLiteral("NET WORTH ASSETS LIABILITIES"),
                                               QStringLiteral("Asset categories"), QStringLiteral("Liability categories")})
                    EXPECT_TRUE(all.contains(heading)) << heading.toStdString();
                // Every category's value and share, side by side at the end of its line.
                for (bool assets : {true, false}) {
                    const double total = (assets ? newest->assets() : newest->liabilities()).value_or(0);
                    for (const QLX_CategoryLogPtr &log : assets ? newest->assetLogs() : newest->liabilityLogs()) {
                        const double value = log->value().value_or(0);
                        const QString figures =
                            NWPrintView::moneyText(value) + QLatin1Char(' ') + PercentFormat::percentText(value / total);
                        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                                [&](const QString &line) { return line.endsWith(QLatin1Char(' ') + figures); }))
                            << figures.toStdString();
                    }
                }
            } else if (kind == 5) {
                ASSERT_EQ(lines.filter(QStringLiteral("$")).size() >= 12, true);
                for (const QString &name : std::as_const(m_tagNames)) {
                    // The tag's line: its name's first word, then its amount last.
                    const QString first = name.section(QLatin1Char(' '), 0, 0);
                    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
                        return line.startsWith(first) && line.section(QLatin1Char(' '), -1).contains(QLatin1Char('$'));
                    })) << name.toStdString();
                }
            }
            keepFirstPage(QStringLiteral("paper-%1-kind-%2").arg(QLatin1String(paper.name)).arg(kind));
        }
    }
}

TEST_F(ReportsOnChosenPages, OnlyThePagesChosenInTheDialogPrintAndKeepTheirNumbers)
{
    installHousehold();
    // The asset report of 30 months on A5 with the reports' margins runs to three pages.
    const PrintOperation::PageChoice a5 = [](QPageLayout &layout) { layout.setPageSize(QPageSize(QPageSize::A5)); };
    const QList<PdfPage> whole = print(1, PrintOperation::pdfFilePanel(pdfPath(), a5));
    ASSERT_EQ(whole.size(), 3);
    const struct {
        const char *name;
        QPageRanges ranges;
        QList<int> pages; // from 1
        bool reverse = false; // "Reverse" chosen in the dialog
    } cases[] = {
        {"all", QPageRanges(), {1, 2, 3}},
        {"2 to 2", [] { QPageRanges r; r.addRange(2, 2); return r; }(), {2}},
        {"2 to 9", [] { QPageRanges r; r.addRange(2, 9); return r; }(), {2, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PdfPage> printed = print(1, PrintOperation::pdfFilePanel(pdfPath(), a5, c.ranges));
        ASSERT_EQ(printed.size(), c.pages.size());
        for (int k = 0; k < printed.size(); ++k) {
            const int page = c.pages[k];
            // The page as in the whole report, footer numbering included.
            EXPECT_TRUE(printed[k].text().contains(QStringLiteral("Page %1 of 3").arg(page))) << printed[k].text().toStdString();
            EXPECT_EQ(printed[k].text(), whole[page - 1].text());
        }
    }
    // A range past the report's end chooses nothing: nothing is printed.
    QPageRanges beyond;
    beyond.addRange(5, 9);
    EXPECT_TRUE(print(1, PrintOperation::pdfFilePanel(pdfPath(), a5, beyond)).isEmpty());
}

TEST_F(ReportsOnChosenPages, CopiesToAFileComeAsChosenAndARangePastTheEndIsSaid)
{
    installHousehold();
    // The asset report on A5 runs to three pages; the dialog's printer writes a PDF file,
    // which makes no copies of its own.
    const auto printerPanel = [this](int copies, bool collate, std::optional<std::pair<int, int>> range,
                                     bool reverse = false) {
        return [this, copies, collate, range, reverse](const QString &jobTitle, const PrintSettings &settings, int pageCount) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath());
            printer->setDocName(jobTitle);
            QPageLayout layout = settings.pageLayout();
            layout.setPageSize(QPageSize(QPageSize::A5));
            printer->setPageLayout(layout);
            printer->setCopyCount(copies);
            printer->setCollateCopies(collate);
            if (reverse)
                printer->setPageOrder(QPrinter::LastPageFirst);
            if (range) {
                printer->setPrintRange(QPrinter::PageRange);
                printer->setFromTo(range->first, range->second);
            }
            m_offered = pageCount;
            return PrintOperation::Device{std::move(printer), pdfPath()};
        };
    };
    const QList<PdfPage> once = print(1, printerPanel(1, true, std::nullopt));
    ASSERT_EQ(once.size(), 3);
    // The dialog was offered the pages of the report on the page it started from (Letter).
    EXPECT_EQ(m_offered, 2);
    const struct {
        const char *name;
        int copies;
        bool collate;
        std::optional<std::pair<int, int>> range;
        QList<int> pages; // from 1
        bool reverse = false; // "Reverse" chosen in the dialog
    } cases[] = {
        {"two collated", 2, true, std::nullopt, {1, 2, 3, 1, 2, 3}},
        {"two uncollated", 2, false, std::nullopt, {1, 1, 2, 2, 3, 3}},
        {"three of pages 2 to 3", 3, true, std::pair{2, 3}, {2, 3, 2, 3, 2, 3}},
        {"reversed", 1, true, std::nullopt, {3, 2, 1}, true},
        {"two reversed collated", 2, true, std::nullopt, {3, 2, 1, 3, 2, 1}, true},
        {"pages 1 to 2 reversed", 1, true, std::pair{1, 2}, {2, 1}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<PdfPage> printed = print(1, printerPanel(c.copies, c.collate, c.range, c.reverse));
        ASSERT_EQ(printed.size(), c.pages.size());
        for (int k = 0; k < printed.size(); ++k)
            EXPECT_EQ(printed[k].text(), once[c.pages[k] - 1].text()) << "page " << k + 1;
    }
    EXPECT_TRUE(m_notices.isEmpty());

    // "20 to 30" of a report of three pages: nothing printed, and the user told; a file
    // already at the chosen path is left as it was.
    EXPECT_TRUE(print(1, printerPanel(2, true, std::pair{20, 30})).isEmpty());
    EXPECT_FALSE(QFile::exists(pdfPath()));
    {
        QFile earlier(pdfPath());
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the user's own file");
    }
    PrintOperation::setPanel(printerPanel(1, true, std::pair{20, 30}));
    const ReportPrinter printer(*m_store, *m_preferences, PrintSettings::shared(), TextMeasure::device());
    EXPECT_FALSE(printer.print(1));
    QFile kept(pdfPath());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    m_notices.removeLast();
    ASSERT_EQ(m_notices.size(), 1);
    EXPECT_EQ(m_notices.first(), PrintOperation::noPagesMessage(3));
    EXPECT_TRUE(m_notices.first().contains(QStringLiteral("3 pages"))) << m_notices.first().toStdString();
}

namespace {

// Narrow printable widths a person sets up in the dialog: A5 at wide margins, A5 turned
// with wide margins (a short page too), and a 100 × 150 mm card.
struct NarrowPaper {
    const char *name;
    QPageSize pageSize;
    QPageLayout::Orientation orientation;
    double marginMillimetres;
};

std::vector<NarrowPaper> narrowPapers()
{
    return {{"a5-35mm", QPageSize(QPageSize::A5), QPageLayout::Portrait, 35},
            {"a5-40mm", QPageSize(QPageSize::A5), QPageLayout::Portrait, 40},
            {"a5-landscape-40mm", QPageSize(QPageSize::A5), QPageLayout::Landscape, 40},
            {"card-100x150-25mm", QPageSize(QSizeF(100, 150), QPageSize::Millimeter), QPageLayout::Portrait, 25}};
}

PrintOperation::PageChoice choiceOf(const NarrowPaper &paper)
{
    return [paper](QPageLayout &layout) {
        layout.setPageSize(paper.pageSize);
        layout.setOrientation(paper.orientation);
        const double m = paper.marginMillimetres * 72.0 / 25.4;
        layout.setMargins(QMarginsF(m, m, m, m));
    };
}

} // namespace

// The statement on narrow paper: every block printed on some page, every change and total
// recomputed from the records and found whole in the PDF's text, the headings whole.
TEST_F(ReportsOnChosenPages, TheStatementOnNarrowPaperPrintsEveryBlockWithItsFiguresWhole)
{
    installHousehold();
    const QList<QLX_NWLogPtr> &records = m_store->appData()->nwLogArray();
    const QLX_NWLogPtr current = records.first();
    const QLX_NWLogPtr lastMonth = records[1];
    const QLX_NWLogPtr lastYear = records[12];
    for (const NarrowPaper &paper : narrowPapers()) {
        SCOPED_TRACE(paper.name);
        const QList<PdfPage> pages = print(0, PrintOperation::pdfFilePanel(pdfPath(), choiceOf(paper)));
        ASSERT_FALSE(pages.isEmpty());
        QStringList words;
        for (const PdfPage &page : pages)
            for (const Word &word : page.words)
                words << word.text;
        const QString all = words.join(QLatin1Char(' '));
        for (const char *block : {"NET WORTH", "ASSETS", "LIABILITIES", "Changes relative to", "Asset categories",
                                  "Liability categories"})
            EXPECT_TRUE(all.contains(QString::fromLatin1(block))) << block << " in " << all.left(600).toStdString();
        EXPECT_EQ(all.count(QStringLiteral("Changes relative to")), 2);
        const auto amount = [](const std::optional<double> &v) { return v.value_or(0.0); };
        for (const QString &total : {NWPrintView::moneyText(amount(current->nw())), NWPrintView::moneyText(amount(current->assets())),
                                     NWPrintView::moneyText(amount(current->liabilities()))})
            EXPECT_TRUE(words.contains(total)) << total.toStdString();
        for (const QLX_NWLogPtr &comparison : {lastMonth, lastYear}) {
            const std::pair<double, double> pairs[] = {{amount(current->nw()), amount(comparison->nw())},
                                                       {amount(current->assets()), amount(comparison->assets())},
                                                       {amount(current->liabilities()), amount(comparison->liabilities())}};
            for (const auto &[now, before] : pairs) {
                const QString difference = NWPrintView::moneyText(now - before);
                const QString share = PercentFormat::percentText(NWPrintView_NWStatement::changeFraction(now, before));
                EXPECT_TRUE(words.contains(difference)) << difference.toStdString();
                EXPECT_TRUE(words.contains(share)) << share.toStdString();
            }
        }
        keepFirstPage(QStringLiteral("statement-%1").arg(QLatin1String(paper.name)));
    }
}

// The all-tags report never ends in a page that holds only its footer, whatever the count of
// tags that fills its last page.
TEST_F(ReportsOnChosenPages, TheAllTagsReportHasNoPageWithOnlyItsFooter)
{
    installHousehold();
    QLX_ModelPtr model = m_store->appData();
    for (int i = 12; i < 70; ++i)
        model->tags().append(tag(QStringLiteral("t%1").arg(i), QStringLiteral("Tag %1").arg(i)));
    const DialogPaper a4 = {"a4-portrait-25mm", QPageSize::A4, QPageLayout::Portrait, 25};
    for (int count : {70, 69, 68}) {
        SCOPED_TRACE(count);
        while (model->tags().size() > count)
            model->tags().removeLast();
        const QList<PdfPage> pages = print(5, PrintOperation::pdfFilePanel(pdfPath(), choiceOf(a4)));
        ASSERT_FALSE(pages.isEmpty());
        for (qsizetype k = 0; k < pages.size(); ++k)
            EXPECT_TRUE(pages[k].text().contains(QStringLiteral("Tag "))) << "page " << k + 1 << " of " << pages.size()
                                                                           << ": " << pages[k].text().toStdString();
    }
}

// Every report on the narrow set-ups: each table row's figures whole on its line, each
// tag's amount whole; and on a page too narrow for the figures even at their smallest,
// nothing printed and the person told the width that works.
TEST_F(ReportsOnChosenPages, EveryReportOnNarrowPaperPrintsItsFiguresWholeOrSaysWhatWidthWorks)
{
    installHousehold();
    const QList<NWReportRecord> periodRows[] = {householdRows(1), householdRows(2), householdRows(3), householdRows(4)};
    for (const NarrowPaper &paper : narrowPapers()) {
        for (int kind = 1; kind <= 5; ++kind) {
            SCOPED_TRACE(std::string(paper.name) + " kind " + std::to_string(kind));
            m_notices.clear();
            const QList<PdfPage> pages = print(kind, PrintOperation::pdfFilePanel(pdfPath(), choiceOf(paper)));
            if (pages.isEmpty()) {
                ASSERT_EQ(m_notices.size(), 1);
                EXPECT_TRUE(m_notices.first().contains(QStringLiteral("at least"))) << m_notices.first().toStdString();
                continue;
            }
            QStringList lines;
            QStringList words;
            for (const PdfPage &page : pages) {
                lines << page.text().split(QLatin1Char('\n'));
                for (const Word &word : page.words)
                    words << word.text;
            }
            if (kind <= 4) {
                for (const NWReportRecord &row : periodRows[kind - 1]) {
                    const QString expected = rowLine(row);
                    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
                }
            } else {
                EXPECT_GE(lines.filter(QStringLiteral("$")).size(), 12);
            }
        }
    }
    // A card with margins that leave two centimetres: every report is refused, naming the
    // width that works, and no file is made.
    const NarrowPaper tiny{"card-45mm", QPageSize(QSizeF(100, 150), QPageSize::Millimeter), QPageLayout::Portrait, 40};
    for (int kind = 0; kind <= 5; ++kind) {
        SCOPED_TRACE(kind);
        m_notices.clear();
        EXPECT_TRUE(print(kind, PrintOperation::pdfFilePanel(pdfPath(), choiceOf(tiny))).isEmpty());
        EXPECT_FALSE(QFile::exists(pdfPath()));
        ASSERT_EQ(m_notices.size(), 1);
        EXPECT_TRUE(m_notices.first().contains(QStringLiteral(" mm "))) << m_notices.first().toStdString();
    }
}

// Every paper size the print dialog can offer (each of Qt's page sizes; sizes with the same
// printable area once turned and given margins are printed once) at no margins, 25 mm and
// 40 mm, upright and turned: the statement and the asset report print every block with
// every figure whole, or print nothing and tell the person the width that works.
TEST_F(ReportsOnChosenPages, TheStatementAndATableReportOnEveryPaperSizeAreWholeOrSaySo)
{
    // A small household, so that each of the many papers prints in a moment: four asset
    // categories (one of a billion), two liabilities, fourteen months.
    auto archive = emptyArchive();
    for (int i = 0; i < 4; ++i)
        archive->assetscat().append(category(QStringLiteral("a%1").arg(i), i == 0 ? LongAsset : QStringLiteral("Fund %1").arg(i), {}, QString()));
    for (int i = 0; i < 2; ++i)
        archive->liabilitycat().append(category(QStringLiteral("l%1").arg(i), QStringLiteral("Loan %1").arg(i), {}, QString()));
    for (int m = 0; m < 14; ++m) {
        auto r = record(2015 + m / 12, m % 12 + 1);
        double assets = 0, liabilities = 0;
        for (int i = 0; i < 4; ++i) {
            const double value = i == 1 ? 1e9 + 12345.0 * m : 1000.0 + 37 * i + 11 * m;
            r->assetLogs().append(log(QStringLiteral("a%1").arg(i), value, r->year().value_or(0), r->month().value_or(0)));
            assets += value;
        }
        for (int i = 0; i < 2; ++i) {
            const double value = 2000.0 + 53 * i + 7 * m;
            r->liabilityLogs().append(log(QStringLiteral("l%1").arg(i), value, r->year().value_or(0), r->month().value_or(0)));
            liabilities += value;
        }
        r->setAssets(assets);
        r->setLiabilities(liabilities);
        r->setNw(assets - liabilities);
        archive->nwLogArray().prepend(r);
    }
    install(archive);
    m_preferences->setValue("print_fromMonth", 2);
    m_preferences->setValue("print_fromYear", 2016);
    m_preferences->setValue("print_toMonth", 1);
    m_preferences->setValue("print_toYear", 2015);
    m_preferences->setValue("ReportAssetCategoryKey", "a1");
    const QLX_ModelPtr &model = m_store->appData();
    const QLX_NWLogPtr current = model->nwLogArray().first();
    const NWReportBuilder builder(model);
    const QList<NWReportRecord> assetRows = builder.getAssetReportRecords(
        QStringLiteral("a1"), QDateTime(QDate(2016, 2, 1), QTime(0, 0)), QDateTime(QDate(2015, 1, 1), QTime(0, 0)));
    ASSERT_EQ(assetRows.size(), 14);
    const auto amount = [](const std::optional<double> &v) { return v.value_or(0.0); };
    QSet<std::pair<int, int>> printed;
    int papers = 0, refused = 0;
    for (int id = 0; id < QPageSize::LastPageSize; ++id) {
        const QPageSize size(static_cast<QPageSize::PageSizeId>(id));
        if (!size.isValid() || id == QPageSize::Custom)
            continue;
        for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            for (const double margin : {0.0, 25.0, 40.0}) {
                const NarrowPaper paper{size.key().toLatin1().constData(), size, orientation, margin};
                QPageLayout layout(size, orientation, QMarginsF(), QPageLayout::Point);
                choiceOf(paper)(layout);
                const QRectF printable = layout.paintRect(QPageLayout::Point);
                if (printed.contains({qRound(printable.width()), qRound(printable.height())}))
                    continue;
                printed.insert({qRound(printable.width()), qRound(printable.height())});
                ++papers;
                for (const int kind : {0, 1}) {
                    SCOPED_TRACE(size.key().toStdString() + (orientation == QPageLayout::Landscape ? " landscape " : " ")
                                 + std::to_string(int(margin)) + " mm, kind " + std::to_string(kind));
                    m_notices.clear();
                    const QList<PdfPage> pages = print(kind, PrintOperation::pdfFilePanel(pdfPath(), choiceOf(paper)));
                    if (pages.isEmpty()) {
                        ++refused;
                        ASSERT_EQ(m_notices.size(), 1);
                        EXPECT_TRUE(m_notices.first().contains(QStringLiteral("at least"))) << m_notices.first().toStdString();
                        continue;
                    }
                    QStringList lines, words;
                    for (const PdfPage &page : pages) {
                        lines << page.text().split(QLatin1Char('\n'));
                        for (const Word &word : page.words)
                            words << word.text;
                    }
                    if (kind == 1) {
                        for (const NWReportRecord &row : assetRows) {
                            const QString expected = rowLine(row);
                            EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
                        }
                        continue;
                    }
                    const QString all = words.join(QLatin1Char(' '));
                    for (const char *block : {"NET WORTH", "ASSETS", "LIABILITIES", "Changes relative to",
                                              "Asset categories", "Liability categories"})
                        EXPECT_TRUE(all.contains(QString::fromLatin1(block))) << block;
                    for (const std::optional<double> &total : {current->nw(), current->assets(), current->liabilities()})
                        EXPECT_TRUE(words.contains(NWPrintView::moneyText(amount(total))));
                    for (const QLX_CategoryLogPtr &log : current->liabilityLogs())
                        EXPECT_TRUE(words.contains(NWPrintView::moneyText(amount(log->value()))))
                            << NWPrintView::moneyText(amount(log->value())).toStdString();
                }
            }
        }
    }
    // The many sizes come down to fewer printable areas, a few of them too small.
    EXPECT_GT(papers, 100);
    EXPECT_GT(refused, 0);
}

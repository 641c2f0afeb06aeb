#include "model/CSVExporter.h"
#include "model/CSVImporter.h"
#include "model/ImportModel.h"

#include "QtPrinters.h"
#include "QueryTestArchive.h"
#include "TestSupport.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace querytest;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QLX_ModelPtr readFixture(const QString &name)
{
    return ImportModel::readBytes(readBytes(testsupport::dataPath(name)), nullptr).model;
}

// Exports and imports through a real file.
QLX_ModelPtr roundTrip(const QLX_ModelPtr &model, QByteArray *written = nullptr)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quillExport.csv");
    EXPECT_TRUE(CSVExporter(model).exportToCSV(path));
    if (written)
        *written = readBytes(path);
    return CSVImporter::importCSVFromFilePath(path);
}

const char kEmptyExport[] = "TAGS,ID,Name,Description\n"
                            "\n"
                            "Asset Categories,ID,Name,Description,isForeignCurrency,Currency,Tags\n"
                            "\n"
                            "Liability Categories,ID,Name,Description,isForeignCurrency,Currency,Tags\n"
                            "\n"
                            "NW Logs,Year,Month,Note,Assets,Liabilities,NW,Category IDs\n"
                            ",,,,,,\n"
                            "TYPES,ID,Name,Description\n";

void expectFiveEmptyLists(const QLX_Model &m)
{
    EXPECT_EQ(m.version(), QString("2.12"));
    EXPECT_TRUE(m.hasTags() && m.tags().isEmpty());
    EXPECT_TRUE(m.hasTypes() && m.types().isEmpty());
    EXPECT_TRUE(m.hasAssetscat() && m.assetscat().isEmpty());
    EXPECT_TRUE(m.hasLiabilitycat() && m.liabilitycat().isEmpty());
    EXPECT_TRUE(m.hasNwLogArray() && m.nwLogArray().isEmpty());
}

} // namespace

TEST(CSVExport, EmptyArchiveIsTheFiveHeadersAndTheEmptyIdRow)
{
    // Present empty lists and absent lists write the same text.
    for (const QLX_ModelPtr &m : {emptyArchive(), std::make_shared<QLX_Model>()}) {
        QByteArray written;
        const auto back = roundTrip(m, &written);
        EXPECT_EQ(written, QByteArray(kEmptyExport));
        ASSERT_TRUE(back);
        expectFiveEmptyLists(*back);
        EXPECT_FALSE(back->baseCurrency().has_value());
        EXPECT_FALSE(back->netWorthGoal().has_value());
    }
}

TEST(CSVExport, NoArchiveOrAnUnwritablePathIsAFailure)
{
    QTemporaryDir dir;
    EXPECT_FALSE(CSVExporter(static_cast<const QLX_Model *>(nullptr)).exportToCSV(dir.filePath("x.csv")));
    QString reason;
    EXPECT_FALSE(CSVExporter(emptyArchive()).exportToCSV(dir.filePath("no/such/folder/x.csv"), &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(CSVExporter(emptyArchive()).exportToCSV(dir.path()));
}

TEST(CSVExport, NumbersAreWrittenAsPercentG16UnderAnyLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto m = emptyArchive();
    m->assetscat() = {category("a", "A"), category("b", "B"), category("c", "C")};
    m->liabilitycat() = {category("l", "L"), category("k", "K")};
    auto r = record(2023, 7, {{"a", 1.0 / 3.0}, {"b", 0.5}, {"c", 0.1 + 0.2}}, {{"l", 1e16}, {"k", -1234.5}});
    r->setAssets(-0.25);
    r->setLiabilities(2023);
    r->setNw(-1e-7);
    m->nwLogArray() = {r};
    const QString text = CSVExporter(m).csvText();
    QLocale::setDefault(saved);
    EXPECT_TRUE(text.contains(",2023,7,,-0.25,2023,-1e-07,0.3333333333333333,0.5,0.30000000000000004,1e+16,-1234.5\n"))
        << text.toStdString();
}

// Where 16 digits would read back as another number, the export writes 17, so that the file
// imports back equal; every other number keeps its 16-digit text.
TEST(CSVExport, EveryNumberReadsBackAsTheNumberWritten)
{
    const double largest = std::numeric_limits<double>::max();
    auto m = emptyArchive();
    m->assetscat() = {category("a", "Gold 🪙"), category("b", "B")};
    m->liabilitycat() = {category("l", "L")};
    auto r = record(2024, 2, {{"a", largest}, {"b", 0.1 + 0.2}}, {{"l", 92222222222222229504.0}});
    r->setAssets(largest);
    r->setLiabilities(-largest);
    r->setNw(1234.56);
    m->nwLogArray() = {r, record(2023, 12, {{"a", -1500.25}, {"b", 1.0 / 3.0}}, {{"l", 9.2e19}})};

    QByteArray written;
    const auto back = roundTrip(m, &written);
    ASSERT_TRUE(back) << written.constData();
    EXPECT_TRUE(written.contains(",2024,2,,1.7976931348623157e+308,-1.7976931348623157e+308,1234.56,"
                                 "1.7976931348623157e+308,0.30000000000000004,9.222222222222223e+19\n"))
        << written.constData();
    EXPECT_TRUE(written.contains(",2023,12,,-1499.9166666666667,9.2e+19,-9.2e+19,-1500.25,0.3333333333333333,9.2e+19\n"))
        << written.constData();
    const QLX_NWLog &first = *back->nwLogArray()[0];
    EXPECT_EQ(first.assets(), largest);
    EXPECT_EQ(first.liabilities(), -largest);
    EXPECT_EQ(first.assetLogs()[0]->value(), largest);
    EXPECT_EQ(first.assetLogs()[1]->value(), 0.1 + 0.2);
    EXPECT_EQ(first.liabilityLogs()[0]->value(), 92222222222222229504.0);
    EXPECT_EQ(back->nwLogArray()[1]->liabilityLogs()[0]->value(), 9.2e19);
}

TEST(CSVExport, FixtureIsWrittenExactlyAndReadBackWithWhatTheLayoutCarries)
{
    const auto original = readFixture("csv_fixture.json");
    ASSERT_TRUE(original);
    QByteArray written;
    const auto back = roundTrip(original, &written);
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(readBytes(testsupport::dataPath("csv_fixture_expected.csv"))));
    ASSERT_TRUE(back);

    // Carried: tags, types, categories with names, descriptions, foreign flag, currency and tags.
    EXPECT_EQ(back->version(), QString("2.12"));
    ASSERT_EQ(back->tags().size(), 2);
    EXPECT_EQ(back->tags()[1]->name(), QString("Cash, savings"));
    EXPECT_EQ(back->tags()[1]->desc(), QString("The \"rainy day\" money"));
    ASSERT_EQ(back->types().size(), 1);
    EXPECT_EQ(back->types()[0]->name(), QString("Real estate"));
    EXPECT_EQ(back->types()[0]->desc(), QString("")); // absent reads back as empty text

    ASSERT_EQ(back->assetscat().size(), 2);
    const auto &a1 = *back->assetscat()[0];
    EXPECT_EQ(a1.ID(), QString("A1"));
    EXPECT_EQ(a1.categoryName(), QString("US flat"));
    EXPECT_TRUE(a1.isForeignCurrency());
    EXPECT_EQ(a1.currency(), QString("USD"));
    EXPECT_EQ(a1.tags(), QStringList({"T1", "T2"}));
    const auto &a2 = *back->assetscat()[1];
    EXPECT_EQ(a2.desc(), QString(""));
    EXPECT_EQ(a2.currency(), QString(""));
    EXPECT_FALSE(a2.hasTags());
    ASSERT_EQ(back->liabilitycat().size(), 1);
    EXPECT_EQ(back->liabilitycat()[0]->desc(), QString("30 years\nfixed"));

    // Not carried: colours, type, depreciation, order, hidden flag.
    EXPECT_FALSE(back->tags()[0]->hexColorString().has_value());
    EXPECT_FALSE(a1.TypeID().has_value());
    EXPECT_FALSE(a1.isDepreciable());
    EXPECT_FALSE(a1.depreciationRate().has_value());
    EXPECT_EQ(a1.sortOrder(), 0);
    EXPECT_FALSE(a1.isHidden());
    EXPECT_FALSE(back->baseCurrency().has_value());
    EXPECT_FALSE(back->netWorthGoal().has_value());
    EXPECT_TRUE(back->updateTS().isUndefined());

    // Records, newest first: totals and one log per category of the file.
    ASSERT_EQ(back->nwLogArray().size(), 2);
    const auto &jan = *back->nwLogArray()[0];
    EXPECT_EQ(jan.year(), 2024.0);
    EXPECT_EQ(jan.month(), 1.0);
    EXPECT_EQ(jan.note(), QString("New year, new \"plan\""));
    EXPECT_EQ(jan.assets(), 250333.3333333333);
    EXPECT_EQ(jan.liabilities(), 99999.5);
    EXPECT_FALSE(jan.TS().has_value());
    EXPECT_TRUE(jan.gold().isUndefined());
    ASSERT_EQ(jan.assetLogs().size(), 2); // the duplicate and the orphan are gone
    EXPECT_EQ(jan.assetLogs()[0]->value(), 250000.0);
    EXPECT_FALSE(jan.assetLogs()[0]->exchangeRate().has_value());
    EXPECT_FALSE(jan.assetLogs()[0]->foreignValue().has_value());
    EXPECT_EQ(jan.assetLogs()[1]->categoryID(), QString("A2"));
    EXPECT_EQ(jan.assetLogs()[1]->year(), 2024.0);
    EXPECT_EQ(jan.assetLogs()[1]->month(), 1.0);
    const auto &dec = *back->nwLogArray()[1];
    EXPECT_EQ(dec.note(), QString(""));
    EXPECT_EQ(dec.assets(), 1e16);
    ASSERT_EQ(dec.assetLogs().size(), 2);
    EXPECT_EQ(dec.assetLogs()[1]->categoryID(), QString("A2")); // missing log written as "0"
    EXPECT_EQ(dec.assetLogs()[1]->value(), 0.0);
    ASSERT_EQ(dec.liabilityLogs().size(), 1);
    EXPECT_EQ(dec.liabilityLogs()[0]->value(), 0.0);

    // A second round gives the same file, except that the log without a value now has 0.
    QByteArray again;
    roundTrip(back, &again);
    EXPECT_EQ(QString::fromUtf8(again), QString::fromUtf8(written).replace(",1e+16,0,\n", ",1e+16,0,0\n"));
}

TEST(CSVExport, FileWithoutSpecialTextsReadsAndWritesBackByteForByte)
{
    const QString path = testsupport::dataPath("csv_plain_layout.csv");
    const auto model = CSVImporter::importCSVFromFilePath(path);
    ASSERT_TRUE(model);
    EXPECT_EQ(CSVExporter(model).csvText().toUtf8(), readBytes(path));
    ASSERT_EQ(model->assetscat().size(), 2);
    EXPECT_EQ(model->assetscat()[0]->tags(), QStringList({"t-1"}));
    EXPECT_EQ(model->nwLogArray()[1]->liabilityLogs()[0]->value(), 310.0);
}

TEST(CSVExport, RecordsWithoutCategoriesReadBack)
{
    auto m = emptyArchive();
    m->nwLogArray() = {record(2024, 2), record(2024, 1)};
    m->nwLogArray()[0]->setNote(QString("only totals"));
    m->nwLogArray()[0]->setAssets(5);
    QByteArray written;
    const auto back = roundTrip(m, &written);
    EXPECT_TRUE(written.contains("\n,,,,,,\n,2024,2,only totals,5,0,0\n,2024,1,,0,0,0\nTYPES"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->nwLogArray().size(), 2);
    EXPECT_EQ(back->nwLogArray()[0]->note(), QString("only totals"));
    EXPECT_EQ(back->nwLogArray()[0]->assets(), 5.0);
}

TEST(CSVExport, AbsentTextsAndNumbersAreEmptyFields)
{
    auto m = emptyArchive();
    auto t = std::make_shared<QLX_Tags>();
    m->tags() = {t};
    auto c = std::make_shared<QLX_Category>();
    m->assetscat() = {c};
    auto r = std::make_shared<QLX_NWLog>();
    r->assetLogs().append(std::make_shared<QLX_CategoryLog>());
    m->nwLogArray() = {r};
    const QString text = CSVExporter(m).csvText();
    EXPECT_TRUE(text.startsWith("TAGS,ID,Name,Description\n,,,\n\n"));
    EXPECT_TRUE(text.contains("\n,,,,0,\n\n"));
    // The category has no ID, so its column header is empty and the record's log (without an
    // ID either) is not its log: the value is the missing-log "0".
    EXPECT_TRUE(text.contains("\n,,,,,,,\n,,,,,,,0\n")) << text.toStdString();
    EXPECT_FALSE(text.contains("null"));
    EXPECT_FALSE(text.contains("nil"));
}

TEST(CSVExport, TextsWithCommasQuotesAndLineBreaksReadBackWhole)
{
    auto m = emptyArchive();
    const QStringList awkward = {"a,b", "say \"hi\"", "line\nbreak", "cr\rlf\r\n", "\"", ",", "TAGS,NW"};
    for (const QString &text : awkward) {
        m->tags().append(tag(text, text));
        m->types().append(type("y" + text, text));
        auto c = category("c" + text, text, {text});
        c->setDesc(text);
        c->setCurrency(text);
        m->assetscat().append(c);
    }
    auto r = record(2024, 1, {{"c" + awkward[0], 1}});
    r->setNote(awkward.join("|"));
    m->nwLogArray() = {r};

    const auto back = roundTrip(m);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->tags().size(), awkward.size());
    ASSERT_EQ(back->assetscat().size(), awkward.size());
    for (qsizetype i = 0; i < awkward.size(); ++i) {
        EXPECT_EQ(back->tags()[i]->ID(), awkward[i]);
        EXPECT_EQ(back->tags()[i]->name(), awkward[i]);
        EXPECT_EQ(back->types()[i]->name(), awkward[i]);
        const auto &c = *back->assetscat()[i];
        EXPECT_EQ(c.ID(), "c" + awkward[i]);
        EXPECT_EQ(c.desc(), awkward[i]);
        EXPECT_EQ(c.currency(), awkward[i]);
        EXPECT_EQ(c.tags(), QStringList({awkward[i]}));
    }
    EXPECT_EQ(back->nwLogArray()[0]->note(), awkward.join("|"));
    ASSERT_EQ(back->nwLogArray()[0]->assetLogs().size(), awkward.size());
    EXPECT_EQ(back->nwLogArray()[0]->assetLogs()[0]->value(), 1.0);
}

// Every file that cannot be imported whole is refused with a message, naming the line where
// the fault lies on one, and gives no archive: nothing is installed in place of the data.
TEST(CSVImport, FilesThatCannotBeReadGiveNoArchiveAndSayWhy)
{
    struct Case {
        const char *file;
        const char *message; // a part of the message
    };
    const Case cases[] = {
        {"csv_bad_extra_value.csv", "Line 11 "},
        {"csv_bad_short_tag_row.csv", "Line 2 "},
        {"csv_bad_short_record_row.csv", "Line 3 "},
        {"csv_bad_not_utf8.csv", "UTF-8"},
        {"csv_bad_empty.csv", "empty"},
        {"csv_bad_no_sections.csv", "none of the sections"},
        {"csv_bad_binary.csv", "line 3 holds binary data"},
        {"csv_bad_amount_not_a_number.csv", "Line 11 of the file has \"lots\" where an amount belongs."},
        {"no_such_file.csv", "does not exist"},
        // A field is a number only when the whole of it is one.
        {"csv_bad_grouped_amount.csv", "Line 17 of the file has \"14,000.50\" where an amount belongs."},
        {"csv_bad_amount_with_letters.csv", "Line 17 of the file has \"12abc\" where an amount belongs."},
        {"csv_bad_amount_with_space.csv", "Line 16 of the file has \"212 000\" where an amount belongs."},
        // A spreadsheet set to a decimal comma: its separator, or its decimal mark, named.
        {"csv_bad_semicolons.csv", "Line 1 of the file has its fields separated by semicolons"},
        {"csv_bad_decimal_comma.csv", "Line 17 of the file has \"14000,50\" where an amount belongs: amounts must be "
                                      "written with \".\" as the decimal mark, not a decimal comma."},
        {"csv_bad_year_exponent.csv", "Line 18 of the file has a year outside 1 to 9999."},
        {"csv_bad_year_fraction.csv", "Line 18 of the file has \"2023.5\" where a year belongs."},
        // Files cut short: in the middle of the last line, or after a line end that left the
        // last record without all its values.
        {"csv_bad_cut_mid_line.csv", "Line 18 of the file is cut short: the file ends in the middle of it."},
        {"csv_bad_cut_last_record.csv", "Line 17 of the file ends before its record does"},
    };
    for (const Case &c : cases) {
        const auto result = CSVImporter::readFile(testsupport::dataPath(c.file));
        EXPECT_FALSE(result.model) << c.file;
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.message))) << c.file << ": " << result.error.toStdString();
    }
    QTemporaryDir dir;
    EXPECT_FALSE(CSVImporter::importCSVFromFilePath(dir.path()));
    // Blank lines only, or binary bytes that happen to be valid UTF-8, are no export either.
    EXPECT_FALSE(CSVImporter::readText("\n\r\n  \n").model);
    EXPECT_FALSE(CSVImporter::readText(QString("TAGS\n") + QChar(0) + "x\n").model);
}

// Files written before texts were quoted, or by a store without categories, still import.
TEST(CSVImport, OlderExportsStillImport)
{
    auto m = CSVImporter::importCSVFromFilePath(testsupport::dataPath("csv_old_quote_then_text.csv"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->tags().size(), 1);
    EXPECT_EQ(m->tags()[0]->name(), QString("\"Home\"sweet"));
    EXPECT_EQ(m->tags()[0]->desc(), QString("Where we live"));

    m = CSVImporter::importCSVFromFilePath(testsupport::dataPath("csv_old_open_quote.csv"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->tags().size(), 1);
    EXPECT_EQ(m->tags()[0]->name(), QString("\"Home"));
    EXPECT_EQ(m->tags()[0]->desc(), QString("Where we live"));

    m = CSVImporter::importCSVFromFilePath(testsupport::dataPath("csv_old_note_begins_with_quote.csv"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->nwLogArray().size(), 2);
    EXPECT_EQ(m->nwLogArray()[0]->note(), QString("\"Big\" month"));
    EXPECT_EQ(m->nwLogArray()[0]->assets(), 1000.0);
    EXPECT_EQ(m->nwLogArray()[0]->assetLogs()[0]->value(), 1000.0);
    // A line that is valid quoted text is read as quoted.
    EXPECT_EQ(m->nwLogArray()[1]->note(), QString("quoted, as now"));
    EXPECT_EQ(m->nwLogArray()[1]->assets(), 900.0);

    m = CSVImporter::importCSVFromFilePath(testsupport::dataPath("csv_old_records_without_categories.csv"));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->nwLogArray().size(), 1);
    EXPECT_EQ(m->nwLogArray()[0]->year(), 2024.0);
    EXPECT_TRUE(m->nwLogArray()[0]->assetLogs().isEmpty());
}

// Files the import took before it asked whole fields and whole lines still import, and as
// they did: a household's export, files of older versions, and hand-made section orders.
TEST(CSVImport, FilesThatImportedBeforeStillImportTheSame)
{
    struct Case {
        const char *file;
        int tags, assets, liabilities, records, types;
    };
    const Case cases[] = {
        {"csv_household.csv", 2, 3, 2, 3, 1},
        {"csv_plain_layout.csv", 1, 2, 1, 2, 1},
        {"csv_fixture_expected.csv", 2, 2, 1, 2, 1},
        {"csv_sections.csv", 3, 1, 1, 1, 1},
        {"csv_old_quote_then_text.csv", 1, 0, 0, 0, 0},
        {"csv_old_open_quote.csv", 1, 0, 0, 0, 0},
        {"csv_old_note_begins_with_quote.csv", 0, 1, 0, 2, 0},
        {"csv_old_records_without_categories.csv", 0, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const auto result = CSVImporter::readFile(testsupport::dataPath(c.file));
        ASSERT_TRUE(result.model) << result.error.toStdString();
        const QLX_Model &m = *result.model;
        EXPECT_EQ(m.tags().size(), c.tags);
        EXPECT_EQ(m.assetscat().size(), c.assets);
        EXPECT_EQ(m.liabilitycat().size(), c.liabilities);
        EXPECT_EQ(m.nwLogArray().size(), c.records);
        EXPECT_EQ(m.types().size(), c.types);
    }
    // The household's amounts, to the cent, the negative month included.
    const auto household = CSVImporter::importCSVFromFilePath(testsupport::dataPath("csv_household.csv"));
    ASSERT_TRUE(household);
    const QLX_NWLog &bonus = *household->nwLogArray()[0];
    EXPECT_EQ(bonus.assets(), 271950.5);
    EXPECT_EQ(bonus.assetLogs()[1]->value(), 21950.5);
    EXPECT_EQ(bonus.liabilityLogs()[1]->value(), 32000.0);
    const QLX_NWLog &negative = *household->nwLogArray()[2];
    EXPECT_EQ(negative.note(), QStringLiteral("Negative month 😬"));
    EXPECT_EQ(negative.year(), 2024.0);
    EXPECT_EQ(negative.nw(), -220050.0);
    EXPECT_EQ(household->assetscat()[1]->categoryName(), QStringLiteral("Brokerage 📈"));
    // Exported again, it is the same file byte for byte.
    EXPECT_EQ(CSVExporter(household).csvText().toUtf8(), readBytes(testsupport::dataPath("csv_household.csv")));
}

// A record without year or month is exported with empty fields and imported without them.
TEST(CSVImport, AnEmptyYearOrMonthImportsAsAbsent)
{
    auto m = emptyArchive();
    m->assetscat() = {category("a", "A")};
    auto noYear = record(2024, 3, {{"a", 5}});
    noYear->setYear(std::nullopt);
    auto noMonth = record(2024, 3, {{"a", 6}});
    noMonth->setMonth(std::nullopt);
    m->nwLogArray() = {noYear, noMonth};
    const auto back = roundTrip(m);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->nwLogArray().size(), 2);
    EXPECT_FALSE(back->nwLogArray()[0]->year().has_value());
    EXPECT_EQ(back->nwLogArray()[0]->month(), 3.0);
    EXPECT_FALSE(back->nwLogArray()[0]->assetLogs()[0]->year().has_value());
    EXPECT_EQ(back->nwLogArray()[1]->year(), 2024.0);
    EXPECT_FALSE(back->nwLogArray()[1]->month().has_value());
    EXPECT_EQ(back->nwLogArray()[1]->assetLogs()[0]->value(), 6.0);
}

TEST(CSVImport, SectionsAreFoundByTheirWordsInOrder)
{
    const auto m = CSVImporter::importCSVFromFilePath(testsupport::dataPath("csv_sections.csv"));
    ASSERT_TRUE(m);
    // A second TAGS line belongs to the tag section and is read as a row.
    ASSERT_EQ(m->tags().size(), 3);
    EXPECT_EQ(m->tags()[0]->ID(), QString("t-1"));
    EXPECT_EQ(m->tags()[1]->ID(), QString("ID"));
    EXPECT_EQ(m->tags()[2]->desc(), QString("desc"));
    // TYPES directly after TAGS.
    ASSERT_EQ(m->types().size(), 1);
    EXPECT_EQ(m->types()[0]->name(), QString("Read as a type"));
    // "Asset" is tested before "Liability"; empty tag fields are skipped.
    ASSERT_EQ(m->assetscat().size(), 1);
    EXPECT_EQ(m->assetscat()[0]->tags(), QStringList({"t-1", "t-2"}));
    ASSERT_EQ(m->liabilitycat().size(), 1);
    EXPECT_EQ(m->liabilitycat()[0]->ID(), QString("l-1"));
    // "NW" in a tag row's first field starts the records; values go to the side whose
    // category has the column's ID, unknown columns are dropped.
    ASSERT_EQ(m->nwLogArray().size(), 1);
    const auto &r = *m->nwLogArray()[0];
    EXPECT_EQ(r.note(), QString("  note kept as is "));
    EXPECT_EQ(r.nw(), -10.0);
    ASSERT_EQ(r.assetLogs().size(), 1);
    EXPECT_EQ(r.assetLogs()[0]->categoryID(), QString("a-1"));
    EXPECT_EQ(r.assetLogs()[0]->value(), 10.0);
    ASSERT_EQ(r.liabilityLogs().size(), 1);
    EXPECT_EQ(r.liabilityLogs()[0]->value(), 20.0);
}

TEST(CSVImport, TextRulesOfTheLayout)
{
    const QString head = "NW Logs\n,,,,,,,a\n";
    const QString tail = "Asset Categories\n,a,A,,0,\n";
    // An unquoted note with a comma (an old export) shifts its line: the rest of the note
    // lands in the assets, and the import refuses it rather than shift every amount.
    const auto shifted = CSVImporter::readText(head + ",2024,1,fine, thanks,5,6,7\n" + tail);
    EXPECT_FALSE(shifted.model);
    EXPECT_EQ(shifted.error, QString("Line 3 of the file has \" thanks\" where an amount belongs."));

    // Fewer values than IDs is fine but in the file's last row; numbers may have white space
    // around them and an exponent; an empty amount is 0.
    auto m = CSVImporter::readText("NW\n,,,,,,,a,b\n, 2024 ,  3,,1e3,-2.5 ,\n" + tail).model;
    ASSERT_TRUE(m);
    EXPECT_EQ(m->nwLogArray()[0]->year(), 2024.0);
    EXPECT_EQ(m->nwLogArray()[0]->month(), 3.0);
    EXPECT_EQ(m->nwLogArray()[0]->assets(), 1000.0);
    EXPECT_EQ(m->nwLogArray()[0]->liabilities(), -2.5);
    EXPECT_EQ(m->nwLogArray()[0]->nw(), 0.0);
    EXPECT_TRUE(m->nwLogArray()[0]->assetLogs().isEmpty());
    const auto cut = CSVImporter::readText(tail + "NW\n,,,,,,,a,b\n,2024,3,,1,0,1,1\n");
    EXPECT_FALSE(cut.model);
    EXPECT_TRUE(cut.error.startsWith("Line 5 of the file ends before its record does")) << cut.error.toStdString();

    // One value more than IDs fails the whole import.
    EXPECT_FALSE(CSVImporter::readText(head + ",2024,1,,0,0,0,1,2\n" + tail).model);
    // Windows line ends and blank lines read the same as plain ones.
    m = CSVImporter::readText("TAGS,ID\r\n\r\n,t,n,d\r\n").model;
    ASSERT_TRUE(m);
    ASSERT_EQ(m->tags().size(), 1);
    EXPECT_EQ(m->tags()[0]->desc(), QString("d"));
}

TEST(CSVImport, DamagedRecordValuesFailTheImportOrReadAsZero)
{
    const QString head = "Asset Categories\n,a,A,,0,\nNW Logs\n,,,,,,,a\n";
    struct Case {
        const char *row;
        bool readable;
    };
    const Case cases[] = {
        {",2024,12,,1,2,3,4", true},
        {",1,1,,0,0,0,0", true},
        {",9999,1,,0,0,0,0", true},
        // "nan" and "inf" are no numbers of the layout: refused like any other word.
        {",2024,1,,nan,0,0,0", false},
        {",2024,1,,0,inf,0,0", false},
        {",2024,1,,0,0,0,lots", false},
        {",2024,1,,,,,", true}, // empty amounts are 0
        {",2024,1,,1e-400,0,0,0", true}, // below the range of a double: 0
        {",2024,13,,0,0,0,0", false},
        {",2024,0,,0,0,0,0", false},
        {",2024,-3,,0,0,0,0", false},
        {",2024,99999999999999999999,,0,0,0,0", false},
        {",0,1,,0,0,0,0", false},
        {",-2024,1,,0,0,0,0", false},
        {",10000,1,,0,0,0,0", false},
        {",99999999999999999999,1,,0,0,0,0", false},
        {",,,,0,0,0,0", true}, // no year or month at all: a record without them
        {",x,1,,0,0,0,0", false},
        // Beyond the range of a double: an infinity would make every later save fail.
        {",2024,1,,1e400,0,0,0", false},
        {",2024,1,,0,-1e400,0,0", false},
        {",2024,1,,0,0,1e309,0", false},
        {",2024,1,,0,0,0,1e999", false},
        // Only whole fields are numbers: nothing is read as far as it goes.
        {",2024,1,,\"1,234.50\",0,0,0", false},
        {",2024,1,,12abc,0,0,0", false},
        {",2024,1,,1 000,0,0,0", false},
        {",2024,1,,0,0,0,-2.5abc", false},
        {",1e12,1,,0,0,0,0", false},
        {",2023.5,1,,0,0,0,0", false},
        {",2024,3.5,,0,0,0,0", false},
        {",2024x,3,,0,0,0,0", false},
        {",2024,12abc,,0,0,0,0", false},
        {",2024.0,3,,0,0,0,0", true},   // whole, however written
        {",2.024e3,3,,0,0,0,0", true},
        {", 2024 ,\t3,, 1.5 ,0,0,0", true}, // white space around a number
        {",2024,1,,+5,.5,-.5,5.", true},
    };
    for (const Case &c : cases) {
        const auto result = CSVImporter::readText(head + c.row + "\n");
        EXPECT_EQ(bool(result.model), c.readable) << c.row;
        EXPECT_EQ(result.error.isEmpty(), c.readable) << c.row;
        if (result.model) {
            const auto &r = *result.model->nwLogArray()[0];
            for (const auto &v : {r.assets(), r.liabilities(), r.nw(), r.assetLogs()[0]->value()})
                EXPECT_TRUE(v && std::isfinite(*v)) << c.row;
        }
    }
}

TEST(CSVImport, EncodingsOtherThanUtf8AreRefusedAndAByteOrderMarkIsNot)
{
    QTemporaryDir dir;
    const QString text = "TAGS,ID,Name,Description\n,t,Caf\u00e9,\n";
    const auto write = [&](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const auto withBom = CSVImporter::importCSVFromFilePath(write("bom.csv", "\xEF\xBB\xBF" + text.toUtf8()));
    ASSERT_TRUE(withBom);
    ASSERT_EQ(withBom->tags().size(), 1);
    EXPECT_EQ(withBom->tags()[0]->name(), QString("Caf\u00e9"));

    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_FALSE(CSVImporter::readFile(write("utf16.csv", utf16)).model);
    EXPECT_FALSE(CSVImporter::readFile(write("latin1.csv", text.toLatin1())).model);
}

TEST(CSVImport, AFileFarBeyondAnyExportIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("huge.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Readable content (blank lines after a header): only the size is wrong with it.
    f.write("TAGS,ID,Name,Description\n");
    f.write(QByteArray(CSVImporter::MaxFileSize, '\n'));
    f.close();
    const auto result = CSVImporter::readFile(path);
    EXPECT_FALSE(result.model);
    EXPECT_FALSE(result.error.isEmpty());
}

/*
 * Feeds small CSV texts to the parser and checks what reaches its delegate. Two delegates serve
 * this: one writes each callback down as a string, so the order of calls can be compared, and
 * CSVParseDelegate collects the fields into lines. A delegate has to be set before parse() runs,
 * and its results are read afterwards. Failure shows in three places: the result of parse(), the
 * fail callback, and a lines() that holds no value.
 */
#include "model/CSVParseDelegate.h"
#include "model/CSVParser.h"

#include <QList>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Records every callback, so that the order of the calls is checked along with the data.
class RecordingDelegate : public CSVParserDelegate {
public:
    QStringList calls;
    void parserDidBeginDocument(CSVParser &) override { calls << "begin"; }
    void parserDidBeginLine(CSVParser &, qsizetype n) override { calls << QString("line %1").arg(n); }
    void parserDidReadField(CSVParser &, const QString &f, qsizetype i) override
    {
        // The index goes in first because each arg() fills the lowest-numbered marker left. Field
        // text put in earlier could itself contain something like %1 and be filled by the next
        // call.
        calls << QString("field %1 [%2]").arg(i).arg(f);
    }
    void parserDidEndLine(CSVParser &, qsizetype n) override { calls << QString("end %1").arg(n); }
    void parserDidEndDocument(CSVParser &) override { calls << "done"; }
    void parserDidFailWithError(CSVParser &, const platform::Error &e) override
    {
        calls << QString("fail %1").arg(e.code);
    }
};

// The result of parse() is not looked at here: a failed parse reaches the caller as an empty
// optional, while an empty text gives a present list with no lines.
std::optional<QList<QStringList>> parseLines(const QString &text)
{
    CSVParser parser(text);
    CSVParseDelegate delegate;
    parser.setDelegate(&delegate);
    parser.parse();
    return delegate.lines();
}

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    const char *name;
    QString text;
    QList<QStringList> lines;
};

class CSVParserLines : public testing::TestWithParam<ParseCase> {};

TEST_P(CSVParserLines, GivesTheLinesAndFields)
{
    const auto &c = GetParam();
    const auto lines = parseLines(c.text);
    // Stops the test here on a failed parse, since dereferencing an empty optional is undefined.
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, c.lines);
}

// In DoubledQuote the text ends in three quotes: the first two stand for one quote character and
// the third closes the field, giving say "hi".
INSTANTIATE_TEST_SUITE_P(
    Cases, CSVParserLines,
    testing::Values(
        ParseCase{"Empty", "", {}},
        ParseCase{"OneLineNoFinalFeed", "a,b", {{"a", "b"}}},
        ParseCase{"FinalFeedAddsNoLine", "a,b\n", {{"a", "b"}}},
        ParseCase{"LeadingAndTrailingEmptyFields", ",a,\n", {{"", "a", ""}}},
        ParseCase{"OnlyCommas", ",,,\n", {{"", "", "", ""}}},
        ParseCase{"BlankLineHasNoFields", "a\n\nb\n", {{"a"}, {}, {"b"}}},
        ParseCase{"CrLfAndLoneCr", "a,b\r\nc\rd\n", {{"a", "b"}, {"c"}, {"d"}}},
        ParseCase{"QuotedComma", ",\"x,y\",z\n", {{"", "x,y", "z"}}},
        ParseCase{"QuotedLineBreaks", "\"l1\nl2\r\nl3\",b\n", {{"l1\nl2\r\nl3", "b"}}},
        ParseCase{"DoubledQuote", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        ParseCase{"EmptyQuotedField", "\"\",a\n", {{"", "a"}}},
        ParseCase{"QuotedAtEndWithoutFeed", "a,\"b\"", {{"a", "b"}}},
        ParseCase{"QuoteInsideUnquotedFieldIsText", "a 5\" disk,b\"\n", {{"a 5\" disk", "b\""}}},
        ParseCase{"SpacesKept", " a , b \n", {{" a ", " b "}}},
        ParseCase{"NonAscii", "Zürich,Ελλάδα,€\n", {{"Zürich", "Ελλάδα", "€"}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CSVParser, CallsTheDelegateInDocumentOrder)
{
    CSVParser parser("a,b\n\nc\n");
    RecordingDelegate delegate;
    parser.setDelegate(&delegate);
    EXPECT_TRUE(parser.parse());
    EXPECT_EQ(delegate.calls,
              QStringList({"begin", "line 1", "field 0 [a]", "field 1 [b]", "end 1", "line 2", "end 2",
                           "line 3", "field 0 [c]", "end 3", "done"}));
}

TEST(CSVParser, UnparsableTextFailsAndTheCollectedLinesAreDropped)
{
    struct Bad {
        QString text;
        qint64 code;
    };
    const QList<Bad> cases = {
        {"a,b\n\"never closed,c\n", CSVParser::UnterminatedQuotedField},
        {"a\n\"closed\"x,b\n", CSVParser::CharacterAfterClosingQuote},
        {"\"", CSVParser::UnterminatedQuotedField},
    };
    for (const auto &c : cases) {
        CSVParser parser(c.text);
        RecordingDelegate recorder;
        parser.setDelegate(&recorder);
        EXPECT_FALSE(parser.parse()) << c.text.toStdString();
        // Calling last() on an empty list is not allowed, so this must come first.
        ASSERT_FALSE(recorder.calls.isEmpty());
        EXPECT_EQ(recorder.calls.last(), QString("fail %1").arg(c.code));
        EXPECT_FALSE(recorder.calls.contains("done"));

        // The first two texts have a good line before the bad one, and even that line must not be
        // handed out.
        EXPECT_FALSE(parseLines(c.text).has_value()) << c.text.toStdString();
    }
}

// With the fallback, a line that is not valid quoted text is read as an unquoted line (as
// files were written before texts were quoted); the lines around it are read as usual.
TEST(CSVParser, TheUnquotedFallbackReadsAnInvalidLineAsWritten)
{
    struct Case {
        QString text;
        QList<QStringList> lines;
        QList<qsizetype> textLines;
    };
    const QList<Case> cases = {
        {"a\n,\"Big\" month,5\nb\n", {{"a"}, {"", "\"Big\" month", "5"}, {"b"}}, {1, 2, 3}},
        {"\"never closed,c\nd\n", {{"\"never closed", "c"}, {"d"}}, {1, 2}},
        {"x,\"ok\"\n\"bad\"y,\"\n\"q\nr\",s\nt\n", {{"x", "ok"}, {"\"bad\"y", "\""}, {"q\nr", "s"}, {"t"}},
         {1, 2, 3, 5}},
        {"\"", {{"\""}}, {1}},
    };
    for (const Case &c : cases) {
        CSVParser parser(c.text);
        parser.setUnquotedFallback(true);
        CSVParseDelegate delegate;
        parser.setDelegate(&delegate);
        EXPECT_TRUE(parser.parse()) << c.text.toStdString();
        ASSERT_TRUE(delegate.lines().has_value());
        EXPECT_EQ(*delegate.lines(), c.lines) << c.text.toStdString();
        EXPECT_EQ(delegate.textLineNumbers(), c.textLines) << c.text.toStdString();
    }
}

TEST(CSVParseDelegate, HasNoLinesBeforeAParse)
{
    CSVParseDelegate delegate;
    EXPECT_FALSE(delegate.lines().has_value());
}

TEST(CSVParseDelegate, ANewParseStartsAFreshList)
{
    CSVParseDelegate delegate;
    CSVParser first("a\n");
    first.setDelegate(&delegate);
    first.parse();
    CSVParser second("b\n");
    second.setDelegate(&delegate);
    second.parse();
    ASSERT_TRUE(delegate.lines().has_value());
    EXPECT_EQ(*delegate.lines(), QList<QStringList>({{"b"}}));
}

} // namespace

/*
 * Checks how NumberText turns doubles into text and back, independently of the process locale.
 * Tables pair values with the exact text expected, and C's printf and QLocale::c() serve as second
 * opinions on them. LocalePin switches the C and Qt locales to German for the length of one test
 * and then restores them. Further tests cover the step from 16 to 17 digits, the round trip of
 * many random doubles, and texts that are only partly a number.
 */
#include "model/NumberText.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

struct FormatCase {
    double value;
    const char *text;
};

// With 16 significant digits, %g changes to an exponent at 1e16 and below 0.0001, so 1e15 and
// 0.0001 are the last plain forms on either side. These values read back from 16 digits, which
// lets the same table be checked against printf.
const FormatCase kFormatCases[] = {
    {1.0 / 3.0, "0.3333333333333333"},
    {0.5, "0.5"},
    {2023, "2023"},
    {1e16, "1e+16"},
    {1e15, "1000000000000000"},
    {-1234.5, "-1234.5"},
    {-1.0 / 3.0, "-0.3333333333333333"},
    {0.0, "0"},
    {-0.0, "-0"},
    {1e-5, "1e-05"},
    {0.0001, "0.0001"},
    {1e300, "1e+300"},
    {12345678.9, "12345678.9"},
};

// The texts must not follow the process locale, whatever the application sets; a German
// locale writes "0,5" with printf and grouping with QLocale.
class LocalePin {
public:
    explicit LocalePin(const char *cName, const QLocale &qtLocale)
        : m_savedQt(QLocale())
    {
        // Passing null only asks for the current locale. The text is copied at once, because a
        // later setlocale call may overwrite the buffer it points to.
        const char *current = std::setlocale(LC_ALL, nullptr);
        m_savedC = current ? current : "C";
        // setlocale returns null and changes nothing when the system does not have the named
        // locale, so a test has to ask cLocaleActive() before relying on it. The Qt default is set
        // in either case.
        m_active = std::setlocale(LC_ALL, cName) != nullptr;
        QLocale::setDefault(qtLocale);
    }
    // Both locales are process-wide, so leaving them changed would affect the tests that run
    // later.
    ~LocalePin()
    {
        std::setlocale(LC_ALL, m_savedC.c_str());
        QLocale::setDefault(m_savedQt);
    }
    bool cLocaleActive() const { return m_active; }

private:
    std::string m_savedC;
    QLocale m_savedQt;
    bool m_active = false;
};

TEST(NumberText, FormatsAsPercentG16InTheCLocale)
{
    for (const auto &c : kFormatCases) {
        EXPECT_EQ(NumberText::formatG16(c.value), QString::fromLatin1(c.text)) << c.text;
        char printed[64];
        // printf follows the C locale, so this comparison needs one with a decimal point. It
        // checks the table itself, not NumberText.
        std::snprintf(printed, sizeof printed, "%.16g", c.value);
        EXPECT_STREQ(printed, c.text) << "printf disagrees with the table";
    }
}

TEST(NumberText, FormatAndReadIgnoreAGermanLocale)
{
    LocalePin pin("de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany));
    if (pin.cLocaleActive()) {
        // Proves the pin took effect: the C library now writes a decimal comma.
        char printed[16];
        std::snprintf(printed, sizeof printed, "%.16g", 0.5);
        EXPECT_STREQ(printed, "0,5");
    }
    // Shows that the Qt default is German as well, so the checks below do run under a comma
    // locale.
    EXPECT_EQ(QLocale().toString(0.5), QString("0,5"));
    for (const auto &c : kFormatCases) {
        EXPECT_EQ(NumberText::formatG16(c.value), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(NumberText::readDouble(QString::fromLatin1(c.text)),
                  QLocale::c().toDouble(QString::fromLatin1(c.text)))
            << c.text;
    }
    EXPECT_EQ(NumberText::readDouble(u"0.5"), 0.5);
    // Reading stops at the comma, which leaves 0, even while the locale would take it as a decimal
    // sign.
    EXPECT_EQ(NumberText::readDouble(u"0,5"), 0.0);
    EXPECT_EQ(NumberText::readDouble(u"1.234,5"), 1.234);
}

// Where 16 digits would read back as another double, 17 are written; the largest double's
// 16 digits would read back as an infinity.
TEST(NumberText, WritesSeventeenDigitsOnlyWhereSixteenDoNotReadBack)
{
    // With 16 digits, 0.1 + 0.2 would be written as 0.3, which is another double. The last value
    // has just as many digits in full, but 16 of them already lead back to it, so no 17th is
    // written.
    const FormatCase cases[] = {
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {-std::numeric_limits<double>::max(), "-1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "4.940656458412465e-324"}, // 16 read back: kept
        {92222222222222229504.0, "9.222222222222223e+19"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberText::formatG16(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(NumberText, ReadsBackWhatItWrites)
{
    std::vector<double> values{0.5, 2023.0, 1234.56, -99.99, 1e16, 1e-5, 0.1 + 0.2, 1.0 / 3.0, -0.0,
                               std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min(), 9.2e19, 21950.0};
    // The fixed seed makes each run test the same values.
    std::mt19937_64 random(21);
    for (int i = 0; i < 20000; ++i) {
        double v;
        const quint64 bits = random();
        // Random bits copied into a double cover the whole range of exponents, which a uniform
        // distribution over numbers would not.
        std::memcpy(&v, &bits, sizeof v);
        // Some bit patterns are infinities or NaN; a NaN is not equal even to itself, so the
        // comparison below could not hold for it.
        if (std::isfinite(v))
            values.push_back(v);
    }
    for (const double v : values) {
        const QString text = NumberText::formatG16(v);
        const double back = NumberText::readDouble(text);
        ASSERT_EQ(back, v) << text.toStdString();
        // 0.0 and -0.0 compare equal, so only the sign bit shows whether the minus survived.
        ASSERT_EQ(std::signbit(back), std::signbit(v)) << text.toStdString();
        ASSERT_TRUE(NumberText::isNumber(text)) << text.toStdString();
    }
}

// readDouble reads the number at the start of a text; isNumber tells whether that number is
// the whole text, which is what the import asks of a field.
TEST(NumberText, ReadsTheNumberAtTheStartAndTellsWhetherItIsTheWholeText)
{
    struct Case {
        const char16_t *text;
        double asDouble;
        bool whole;
    };
    // Reading ends at the first character that cannot continue the number: "2023-05" gives 2023,
    // "0x10" gives 0, and "1e+" gives 1 because an exponent needs digits. Spaces and tabs around a
    // number still count as whole. Too large an exponent gives an infinity and too small a one
    // gives 0, and both are whole numbers.
    const Case cases[] = {
        {u"", 0, false},
        {u"abc", 0, false},
        {u"  42", 42, true},
        {u" 42 \t", 42, true},
        {u"\t-7.5", -7.5, true},
        {u"+3", 3, true},
        {u"12abc", 12, false},
        {u"2023-05", 2023, false},
        {u"1,234.50", 1, false},
        {u"1 000", 1, false},
        {u"1.234,5", 1.234, false},
        {u".5", 0.5, true},
        {u"5.", 5, true},
        {u".", 0, false},
        {u"-.25", -0.25, true},
        {u"1e3", 1000, true},
        {u"1e12", 1e12, true},
        {u"1E+2x", 100, false},
        {u"1e", 1, false},
        {u"1e+", 1, false},
        {u"nan", 0, false},
        {u"inf", 0, false},
        {u"-", 0, false},
        {u"- 5", 0, false},
        {u"--5", 0, false},
        {u"0x10", 0, false},
        {u"99999999999", 99999999999.0, true},
        {u"1e400", std::numeric_limits<double>::infinity(), true},
        {u"-1e400", -std::numeric_limits<double>::infinity(), true},
        {u"1e-400", 0, true},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(NumberText::readDouble(text), c.asDouble) << text.toStdString();
        // A result of 0 does not tell whether a number was found: "abc" and "1e-400" both read as
        // 0, and only this check separates them.
        EXPECT_EQ(NumberText::isNumber(text), c.whole) << text.toStdString();
    }
}

} // namespace

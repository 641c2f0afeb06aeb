#include "model/NumberText.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct FormatCase {
    double value;
    const char *text;
};

const FormatCase kFormatCases[] = {
    {1.0 / 3.0, "0.3333333333333333"},
    {0.5, "0.5"},
    {2023, "2023"},
    {0.1 + 0.2, "0.3"},
    {1e16, "1e+16"},
    {1e15, "1000000000000000"},
    {123456789012345678.0, "1.234567890123457e+17"},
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
        const char *current = std::setlocale(LC_ALL, nullptr);
        m_savedC = current ? current : "C";
        m_active = std::setlocale(LC_ALL, cName) != nullptr;
        QLocale::setDefault(qtLocale);
    }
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
    EXPECT_EQ(QLocale().toString(0.5), QString("0,5"));
    for (const auto &c : kFormatCases) {
        EXPECT_EQ(NumberText::formatG16(c.value), QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(NumberText::readDouble(QString::fromLatin1(c.text)),
                  QLocale::c().toDouble(QString::fromLatin1(c.text)))
            << c.text;
    }
    EXPECT_EQ(NumberText::readDouble(u"0.5"), 0.5);
    EXPECT_EQ(NumberText::readDouble(u"0,5"), 0.0);
    EXPECT_EQ(NumberText::readDouble(u"1.234,5"), 1.234);
}

TEST(NumberText, ReadsBackWhatItWrites)
{
    // 16 digits do not carry every double exactly, but they carry every value a user types.
    for (double v : {0.5, 2023.0, 1234.56, -99.99, 1e16, 1e-5, 0.1 + 0.2, 1.0 / 3.0}) {
        const double back = NumberText::readDouble(NumberText::formatG16(v));
        EXPECT_NEAR(back, v, std::abs(v) * 1e-15) << v;
    }
    EXPECT_EQ(NumberText::readDouble(NumberText::formatG16(1234.56)), 1234.56);
}

TEST(NumberText, ReadsTheNumberAtTheStartOfTheText)
{
    struct Case {
        const char16_t *text;
        double asDouble;
        int asInteger;
    };
    const Case cases[] = {
        {u"", 0, 0},
        {u"abc", 0, 0},
        {u"  42", 42, 42},
        {u"\t-7.5", -7.5, -7},
        {u"+3", 3, 3},
        {u"12abc", 12, 12},
        {u"2023-05", 2023, 2023},
        {u".5", 0.5, 0},
        {u"-.25", -0.25, 0},
        {u"1e3", 1000, 1},
        {u"1E+2x", 100, 1},
        {u"1e", 1, 1},
        {u"nan", 0, 0},
        {u"inf", 0, 0},
        {u"-", 0, 0},
        {u"- 5", 0, 0},
        {u"99999999999", 99999999999.0, std::numeric_limits<int>::max()},
        {u"-99999999999", -99999999999.0, std::numeric_limits<int>::min()},
        {u"1e400", std::numeric_limits<double>::infinity(), 1},
        {u"-1e400", -std::numeric_limits<double>::infinity(), -1},
        {u"1e-400", 0, 1},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(NumberText::readDouble(text), c.asDouble) << text.toStdString();
        EXPECT_EQ(NumberText::readInteger(text), c.asInteger) << text.toStdString();
    }
}

} // namespace

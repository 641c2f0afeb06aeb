/*
 * Checks how Qt locales map to ICU identifiers, and how a pinned identifier takes precedence over
 * Qt's default locale. Both the default locale and the override are shared by the whole process,
 * so each test that changes them restores the default and clears the override before it ends.
 */
#include "platform/UserLocale.h"

#include <gtest/gtest.h>

namespace {

using platform::UserLocale;

TEST(UserLocale, QtLocalesBecomeIcuIdentifiers)
{
    struct Case {
        const char *qtName;
        const char *icu;
    };
    const Case cases[] = {
        {"en_US", "en_US"},
        {"de_CH", "de_CH"},
        {"ja_JP", "ja_JP"},
        // The script only where it is not the language's usual one.
        {"sr_Latn_RS", "sr_Latn_RS"},
        {"sr_Cyrl_RS", "sr_RS"},
        {"zh_Hant_HK", "zh_HK"},
        {"C", "en_US_POSIX"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(UserLocale::icuIdentifier(QLocale(QString::fromLatin1(c.qtName))), QString::fromLatin1(c.icu))
            << c.qtName;
    }
}

TEST(UserLocale, FollowsQtsDefaultUnlessPinned)
{
    // A default-constructed QLocale takes the default of that moment, so this must come before
    // setDefault().
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("fr_CA")));
    EXPECT_EQ(UserLocale::identifier(), QStringLiteral("fr_CA"));
    UserLocale::setOverride(QStringLiteral("en_GB"));
    EXPECT_EQ(UserLocale::identifier(), QStringLiteral("en_GB"));
    UserLocale::setOverride(std::nullopt);
    EXPECT_EQ(UserLocale::identifier(), QStringLiteral("fr_CA"));
    QLocale::setDefault(previous);
}

// The store and the formatter read one locale: its Qt form and currency agree with the ICU
// identifier the formatter writes with, under the C/POSIX locale too.
TEST(UserLocale, TheQtLocaleAndItsCurrencyFollowTheSameSource)
{
    struct Case {
        const char *qtDefault;
        std::optional<QString> pinned;
        const char *qtName;
        const char *currency;
    };
    // With nothing pinned, the C default has the identifier en_US_POSIX, whose Qt form is en_US
    // with USD; pinning en_US_POSIX over fr_FR must give the same pair.
    const Case cases[] = {
        {"C", std::nullopt, "en_US", "USD"},
        {"de_CH", std::nullopt, "de_CH", "CHF"},
        {"ja_JP", std::nullopt, "ja_JP", "JPY"},
        {"C", QStringLiteral("en_GB"), "en_GB", "GBP"},
        {"fr_FR", QStringLiteral("de_DE"), "de_DE", "EUR"},
        {"fr_FR", QStringLiteral("en_US_POSIX"), "en_US", "USD"},
        {"fr_FR", QStringLiteral(""), "C", ""},
    };
    const QLocale previous;
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.qtDefault)));
        UserLocale::setOverride(c.pinned);
        EXPECT_EQ(UserLocale::locale().name(), QString::fromLatin1(c.qtName)) << c.qtDefault;
        EXPECT_EQ(UserLocale::currencyCode(), QString::fromLatin1(c.currency)) << c.qtDefault;
    }
    // The expectations above do not end the test, so this runs after a mismatch too; an override
    // left behind would outrank the default in later tests.
    UserLocale::setOverride(std::nullopt);
    QLocale::setDefault(previous);
}

} // namespace

#include "exchange/UserLocale.h"

#include <gtest/gtest.h>

namespace {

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
    const QLocale previous;
    QLocale::setDefault(QLocale(QStringLiteral("fr_CA")));
    EXPECT_EQ(UserLocale::identifier(), QStringLiteral("fr_CA"));
    UserLocale::setOverride(QStringLiteral("en_GB"));
    EXPECT_EQ(UserLocale::identifier(), QStringLiteral("en_GB"));
    UserLocale::setOverride(std::nullopt);
    EXPECT_EQ(UserLocale::identifier(), QStringLiteral("fr_CA"));
    QLocale::setDefault(previous);
}

} // namespace

#include "exchange/Flags.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QString indicators(std::initializer_list<char32_t> letters)
{
    QString text;
    for (char32_t letter : letters) {
        const char32_t indicator = 0x1F1E6 + (letter - U'A');
        text += QString::fromUcs4(&indicator, 1);
    }
    return text;
}

TEST(Flags, CurrencyCodesBecomeRegionalIndicators)
{
    const Flags flags;
    // The United States flag (U+1F1FA U+1F1F8) followed by the lone indicator D.
    const std::optional<QString> usd = flags.flagEmoji(QStringLiteral("USD"));
    ASSERT_TRUE(usd.has_value());
    EXPECT_EQ(usd->toUcs4(), (QList<uint>{0x1F1FA, 0x1F1F8, 0x1F1E9}));
    EXPECT_EQ(flags.flagEmoji(QStringLiteral("EU")), indicators({U'E', U'U'}));
    EXPECT_EQ(flags.flagEmoji(QStringLiteral("XAU")), indicators({U'X', U'A', U'U'}));
}

TEST(Flags, EmptyTextHasNoFlag)
{
    EXPECT_FALSE(Flags().flagEmoji(QString()).has_value());
}

TEST(Flags, OtherCharactersShiftByTheSameDistance)
{
    // Lower case and digits are not letters of a flag, but are still moved.
    const std::optional<QString> shifted = Flags().flagEmoji(QStringLiteral("a1"));
    ASSERT_TRUE(shifted.has_value());
    EXPECT_EQ(shifted->toUcs4(), (QList<uint>{U'a' + 0x1F1A5, U'1' + 0x1F1A5}));
}

TEST(Flags, CharactersThatWouldLeaveUnicodeAreSkipped)
{
    const Flags flags;
    // U+F0E5A is the last code point that still lands inside Unicode (U+10FFFF).
    const char32_t lastFit = 0xF0E5A;
    const char32_t firstBeyond = 0xF0E5B;
    EXPECT_EQ(flags.flagEmoji(QString::fromUcs4(&lastFit, 1))->toUcs4(), QList<uint>{0x10FFFF});
    EXPECT_FALSE(flags.flagEmoji(QString::fromUcs4(&firstBeyond, 1)).has_value());

    // A character outside the basic plane is one character, not two surrogate halves.
    const char32_t mixed[] = {U'U', 0x10000, 0x10FFFF, U'S'};
    EXPECT_EQ(flags.flagEmoji(QString::fromUcs4(mixed, 4))->toUcs4(),
              (QList<uint>{0x1F1FA, 0x10000 + 0x1F1A5, 0x1F1F8}));
}

} // namespace

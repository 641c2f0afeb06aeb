// The shorter forms of an amount that a box too narrow for it shows: one unit letter after
// the last digit, the unit chosen so that the figure reads below a thousand of it.
#include "SystemLocalePin.h"

#include "exchange/NWCurrencyFormatter.h"

#include <gtest/gtest.h>

namespace {

TEST(ShorterForms, AnAmountThatRoundsToAThousandOfAUnitTakesTheNextUnit)
{
    const SystemLocalePin pin("en_US.UTF-8");
    ASSERT_TRUE(pin.active()) << pin.problem();
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    struct Case {
        double amount;
        const char *first;
    };
    for (const Case &c : {Case{999999698667.0, "1.0\u00A0T"}, Case{-999999698667.0, "1.0\u00A0T"},
                          Case{999960000.0, "1.0\u00A0B"}, Case{999940000.0, "999.9\u00A0M"},
                          Case{1e12, "1.0\u00A0T"}, Case{2.5e6, "2.5\u00A0M"}, Case{999.0, nullptr}}) {
        SCOPED_TRACE(c.amount);
        const QStringList forms = formatter.shorterForms(c.amount);
        if (!c.first) {
            EXPECT_TRUE(forms.isEmpty());
            continue;
        }
        ASSERT_FALSE(forms.isEmpty());
        EXPECT_TRUE(forms.first().contains(QString::fromUtf8(c.first))) << forms.first().toStdString();
    }
}

} // namespace

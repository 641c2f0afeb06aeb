/*
 * Runs the pie chart model against small hand-made records and checks the slices, shades, labels,
 * legends and totals it derives. A test fills the store and preferences, calls reloadTags when
 * tags matter, then getCurrentLogItem, which recomputes the figures from the newest record; the
 * per-pie getters are read after that. The same model lives through a whole test, so a later
 * record or setting shows up only after the matching reload. Number formatting and the lightening
 * of tag colours are checked on their own, without the fixture.
 */
#include "../line/ChartFixture.h"

#include "charts/pie/PieChartModel.h"
#include "charts/pie/PieChartPalette.h"
#include "widgets/FixedDecimalText.h"

#include <cmath>

namespace {

class PieChartModelTest : public ChartFixture {
protected:
    // Built on first use, so categories, records and preferences set up before the first call are
    // already there when the constructor runs. Later calls return the same object with its state.
    PieChartModel &model()
    {
        if (!m_model)
            m_model = std::make_unique<PieChartModel>(*m_store, prefs());
        return *m_model;
    }
    // Changes the category it is given and hands it back, so adding and tagging fit in one
    // expression. The order of the IDs matters, because the tag pie counts a category under its
    // first tag.
    QLX_CategoryPtr tagged(QLX_CategoryPtr category, QStringList tagIDs)
    {
        category->setTags(tagIDs);
        return category;
    }
    // A slice without a value is listed as -1.0, which keeps it distinct from a slice worth 0.
    static QList<double> values(const PieChartModel &m, PieChartModel::Pie pie)
    {
        QList<double> result;
        for (int i = 0; i < m.numberOfRecords(pie); ++i)
            result.append(m.value(pie, i).value_or(-1.0));
        return result;
    }
    std::unique_ptr<PieChartModel> m_model;
};

TEST(FixedDecimalText, RoundsAsCPrintfDoesWithAPointWhateverTheLocale)
{
    // 2.5, 3.5 and 0.125 are exact in binary, so they are true ties and go to the even digit: 2, 4
    // and 0.12. 98.15 is not exact and rounds by its stored value. The minus sign survives when
    // -0.4 rounds to zero.
    struct Case {
        double value;
        int decimals;
        const char *text;
    } cases[] = {{2.5, 0, "2"}, {3.5, 0, "4"}, {0.125, 2, "0.12"}, {98.15, 1, "98.2"}, {-0.4, 0, "-0"},
                 {1234567.891, 1, "1234567.9"}, {25.0, 0, "25"}};
    // The default locale is shared by the whole process, so it is put back after the loop. German
    // would write a decimal comma, which makes any use of the locale visible in the results.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case &c : cases)
        EXPECT_EQ(FixedDecimalText::format(c.value, c.decimals), QString::fromLatin1(c.text)) << c.value;
    QLocale::setDefault(saved);
    EXPECT_EQ(FixedDecimalText::percent(12.25, 1), QStringLiteral("12.2%"));
}

TEST_F(PieChartModelTest, SmallCategoriesAreLeftOutWithoutARemainderAndTheRestAreLargestFirst)
{
    const auto a = addAsset("Small"), b = addAsset("Just above"), c = addAsset("Large");
    // The amounts add up to 1000, which puts the first two on either side of the limit: 9 is
    // exactly 0.9% and is dropped, while 9.01 is 0.901% and stays. The dropped 9 does not come
    // back as a remainder slice.
    addRecord(2026, 1, {makeLog(a, 9), makeLog(b, 9.01), makeLog(c, 981.99)});
    model().getCurrentLogItem();
    EXPECT_EQ(values(model(), PieChartModel::AssetPie), (QList<double>{981.99, 9.01}));
    EXPECT_EQ(model().numberOfDisplayedAssets(), 2);
    // Two slices: 1 × 0.9 / 2 + 0.1 and 2 × 0.9 / 2 + 0.1.
    EXPECT_NEAR(model().sliceFill(PieChartModel::AssetPie, 0)->gradientBegin.alphaF(), 0.55, 1e-4);
    EXPECT_FLOAT_EQ(model().sliceFill(PieChartModel::AssetPie, 1)->gradientEnd.alphaF(), 1.0f);
    EXPECT_FALSE(model().sliceFill(PieChartModel::AssetPie, 2).has_value());
}

TEST_F(PieChartModelTest, ThreeSlicesFadeFromPaleToOpaqueAndEachPieCountsItsOwn)
{
    const auto a = addAsset("A"), b = addAsset("B"), c = addAsset("C");
    const auto l = addLiability("Loan");
    addRecord(2026, 1, {makeLog(a, 300), makeLog(b, 200), makeLog(c, 100)}, {makeLog(l, 50)});
    model().getCurrentLogItem();
    // The same formula with three slices: 1 × 0.9 / 3 + 0.1 = 0.4, then 0.7, then 1.0. The
    // tolerance allows for QColor keeping its channels as 16-bit integers.
    const float expected[] = {0.4f, 0.7f, 1.0f};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(model().sliceFill(PieChartModel::AssetPie, i)->gradientEnd.alphaF(), expected[i], 1e-4) << i;
    // The liability pie's one slice is opaque although the asset pie has three.
    EXPECT_EQ(model().numberOfRecords(PieChartModel::LiabilityPie), 1);
    EXPECT_FLOAT_EQ(model().sliceFill(PieChartModel::LiabilityPie, 0)->gradientEnd.alphaF(), 1.0f);
    EXPECT_NEAR(model().sliceFill(PieChartModel::AssetPie, 0)->gradientEnd.alphaF(), 0.4, 1e-4)
        << "asking the liability pie does not change the asset pie's shades";
    // rgb() ignores the slice's alpha, so this compares the palette colour alone.
    EXPECT_EQ(model().sliceFill(PieChartModel::AssetPie, 0)->gradientEnd.rgb(),
              PieChartPalette::end(PieChartPalette::Green).rgb());
}

TEST_F(PieChartModelTest, ATotalBelowOneCentGivesOneEmptySlice)
{
    const auto a = addAsset("A");
    // Half a cent is under the limit, yet the pie still reports one record. That slice has no
    // value, no fill and no label, so callers must check the optionals even for an index within
    // the count.
    addRecord(2026, 1, {makeLog(a, 0.005)});
    model().getCurrentLogItem();
    EXPECT_EQ(model().numberOfRecords(PieChartModel::AssetPie), 1);
    EXPECT_FALSE(model().value(PieChartModel::AssetPie, 0).has_value());
    EXPECT_FALSE(model().sliceFill(PieChartModel::AssetPie, 0).has_value());
    EXPECT_TRUE(model().label(PieChartModel::AssetPie, 0).isEmpty());
}

TEST_F(PieChartModelTest, TagPieCountsTheFirstTagOnlyAndSingleTagPieTestsMembership)
{
    const auto tagA = m_store->insertNewTag("Alpha", QString(), "BLUE");
    const auto tagB = m_store->insertNewTag("Beta", QString(), "RED");
    const auto both = tagged(addAsset("Both"), {*tagA->ID(), *tagB->ID()});
    const auto onlyB = tagged(addAsset("Only B"), {*tagB->ID()});
    const auto plain = addAsset("Plain");
    const auto loan = tagged(addLiability("Loan"), {*tagB->ID()});
    const auto card = addLiability("Card");
    // Both carries Alpha first, so its whole 500 goes to Alpha and nothing to Beta. Beta gets 100
    // from Only B plus the loan's 50, added rather than subtracted. Plain and Card have no tag and
    // stay out of the 650 total.
    addRecord(2026, 1, {makeLog(both, 500), makeLog(onlyB, 100), makeLog(plain, 400)},
              {makeLog(loan, 50), makeLog(card, 30)});
    // Stored before reloadTags, which turns the saved ID into a menu index, here 1 for Beta.
    prefs().setValue("pieChartSelectedtagID", *tagB->ID());
    model().reloadTags();
    EXPECT_EQ(model().tagTitles(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(model().singleTagSelectedTagIndex(), 1);
    model().getCurrentLogItem();
    ASSERT_EQ(model().sortedTagInfos().size(), 2);
    EXPECT_EQ(model().sortedTagInfos()[0].tagName, "Alpha");
    EXPECT_DOUBLE_EQ(model().sortedTagInfos()[0].totalValue, 500.0);
    EXPECT_DOUBLE_EQ(model().sortedTagInfos()[1].totalValue, 150.0) << "the liability adds its value";
    EXPECT_DOUBLE_EQ(model().allTagsTotal(), 650.0);
    // Single tag B against the net worth: 500 + 100 − 50 and 400 − 30.
    EXPECT_DOUBLE_EQ(model().selectedTagValue(), 550.0);
    EXPECT_DOUBLE_EQ(model().selectedTagOtherValue(), 370.0);
    EXPECT_EQ(model().selectedTagName(), "Beta");
    EXPECT_EQ(model().selectedTagAllOtherName(), "Remaining net worth");
    // The comparison type takes effect with the next getCurrentLogItem. Of the liabilities only
    // Card lacks the tag, so the other side becomes -30, and the 400 of Plain no longer counts.
    model().setSingleTagCompareTypeIndex(PieChartModel::CompareLiabilities);
    model().getCurrentLogItem();
    EXPECT_DOUBLE_EQ(model().selectedTagOtherValue(), -30.0) << "assets without the tag are left out";
    EXPECT_EQ(model().selectedTagAllOtherName(), "All other liabilities");
}

TEST_F(PieChartModelTest, WithoutAStoredTagTheFirstIsShownAndNothingIsWrittenUntilAPick)
{
    m_store->insertNewTag("One", QString(), "BLUE");
    const auto two = m_store->insertNewTag("Two", QString(), "BLUE");
    m_store->insertNewTag("Three", QString(), "BLUE");
    model().reloadTags();
    EXPECT_EQ(model().singleTagSelectedTagIndex(), 0);
    // Falling back to the first tag is display only; the preference stays absent until
    // singleTagSelectedTagChanged is called with a valid index.
    EXPECT_FALSE(prefs().contains("pieChartSelectedtagID"));
    model().singleTagSelectedTagChanged(1);
    EXPECT_EQ(prefs().stringValue("pieChartSelectedtagID"), two->ID());
    model().singleTagSelectedTagChanged(7); // beyond the menu: the pick is kept
    EXPECT_EQ(model().singleTagSelectedTagID(), two->ID());
}

TEST_F(PieChartModelTest, ATagOfAQuarterShowsTwentyFivePercentAndSharesOfNothingAreZero)
{
    const auto tag = m_store->insertNewTag("Quarter", QString(), "BLUE");
    const auto rest = m_store->insertNewTag("Rest", QString(), "BLUE");
    const auto a = tagged(addAsset("A"), {*tag->ID()});
    const auto b = tagged(addAsset("B"), {*rest->ID()});
    addRecord(2026, 1, {makeLog(a, 250), makeLog(b, 750)});
    model().reloadTags();
    model().getCurrentLogItem();
    // Slices run from largest to smallest, so Rest with 750 is slice 0 and Quarter is slice 1.
    // This pie gives whole percents, 250 / 1000 as 25%, while the single tag pie below keeps one
    // decimal.
    EXPECT_TRUE(model().sliceInfo(PieChartModel::TagPie, 1).amount.endsWith(" (25%)"))
        << model().sliceInfo(PieChartModel::TagPie, 1).amount.toStdString();
    EXPECT_EQ(model().label(PieChartModel::SingleTagPie, 0), "Quarter - $250 (25.0%)");

    // A newer record worth nothing: no infinity, no "nan%".
    addRecord(2026, 2, {makeLog(a, 0), makeLog(b, 0)});
    model().getCurrentLogItem();
    EXPECT_DOUBLE_EQ(model().selectedTagPercent(), 0.0);
    // No part of nothing is the whole of it: label and popover both say 0.0 %.
    EXPECT_EQ(model().label(PieChartModel::SingleTagPie, 0), "Quarter - $0 (0.0%)");
    EXPECT_EQ(model().label(PieChartModel::SingleTagPie, 1), "Remaining net worth - $0 (0.0%)");
    for (int slice : {0, 1})
        EXPECT_TRUE(model().sliceInfo(PieChartModel::SingleTagPie, slice).amount.endsWith("(0.0%)")) << slice;
    // With both sides at zero the angle would otherwise come from a division by zero as well.
    EXPECT_DOUBLE_EQ(model().startAngle(PieChartModel::SingleTagPie), 0.0);
}

TEST_F(PieChartModelTest, SingleTagPieDrawsANegativeSideByItsSizeWithSignedAmountsInTheLabels)
{
    const auto house = m_store->insertNewTag("Home \U0001F3E0", QString(), "BLUE");
    const auto flat = tagged(addAsset("Flat"), {*house->ID()});
    const auto car = addAsset("Car");
    const auto mortgage = tagged(addLiability("Mortgage"), {*house->ID()});
    const auto student = addLiability("Student loan");
    // Liabilities three times the assets, on both sides.
    struct Case {
        // Worked through, the sides are -300000 and 30000, then 20000 and -80000, then 40000 and
        // -120000. By size the tag's share is 90.9%, 20.0% and 25.0%, and the other side takes the
        // rest.
        double flat, car, mortgage, student;
    } cases[] = {{100000, 30000, 400000, 0}, {20000, 10000, 0, 90000}, {40000, 0, 0, 120000}};
    int month = 1;
    for (const Case &c : cases) {
        // The month goes up with each case, so the record just added is the newest and is the one
        // getCurrentLogItem picks.
        addRecord(2025, month++, {makeLog(flat, c.flat), makeLog(car, c.car)},
                  {makeLog(mortgage, c.mortgage), makeLog(student, c.student)});
        model().reloadTags();
        model().getCurrentLogItem();
        const double tag = c.flat - c.mortgage, rest = c.car - c.student;
        ASSERT_EQ(model().numberOfRecords(PieChartModel::SingleTagPie), 2);
        EXPECT_DOUBLE_EQ(*model().value(PieChartModel::SingleTagPie, 0), std::fabs(tag));
        EXPECT_DOUBLE_EQ(*model().value(PieChartModel::SingleTagPie, 1), std::fabs(rest));
        const double tagShare = std::fabs(tag) / (std::fabs(tag) + std::fabs(rest)) * 100.0;
        const QString tagLabel = model().label(PieChartModel::SingleTagPie, 0);
        const QString restLabel = model().label(PieChartModel::SingleTagPie, 1);
        EXPECT_TRUE(tagLabel.contains(PieChartModel::labelAmount(tag))) << tagLabel.toStdString();
        EXPECT_TRUE(restLabel.contains(PieChartModel::labelAmount(rest))) << restLabel.toStdString();
        EXPECT_TRUE(tagLabel.endsWith(QStringLiteral("(%1)").arg(FixedDecimalText::percent(tagShare, 1))))
            << tagLabel.toStdString();
        EXPECT_TRUE(restLabel.endsWith(QStringLiteral("(%1)").arg(FixedDecimalText::percent(100.0 - tagShare, 1))))
            << restLabel.toStdString();
        // The sign belongs to the amount, which stands outside the parentheses, so "(-" could only
        // come from a negative share.
        EXPECT_FALSE(tagLabel.contains("(-") || restLabel.contains("(-")) << "no negative share";
        EXPECT_TRUE(model().sliceInfo(PieChartModel::SingleTagPie, 1)
                        .amount.endsWith(QStringLiteral("(%1)").arg(FixedDecimalText::percent(100.0 - tagShare, 1))));
    }
}

TEST_F(PieChartModelTest, WithNoRecordEveryPieIsEmptied)
{
    const auto tag = m_store->insertNewTag("T", QString(), "BLUE");
    const auto type = m_store->insertNewType("Cash", QString());
    auto a = tagged(addAsset("A"), {*tag->ID()});
    a->setTypeID(type->ID());
    const QLX_NWLogPtr record = addRecord(2026, 1, {makeLog(a, 100)});
    model().reloadTags();
    model().getCurrentLogItem();
    // Shows that the type pie was filled first; otherwise finding it empty later would prove
    // nothing.
    EXPECT_EQ(model().numberOfRecords(PieChartModel::TypePie), 1);
    m_store->appData()->nwLogArray().clear();
    EXPECT_DOUBLE_EQ(model().getCurrentLogItem(), 0.0);
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
        const auto p = PieChartModel::Pie(pie);
        double drawn = 0.0;
        // A pie may keep records after the log is cleared, as long as none would be drawn. Missing
        // and negative values therefore count as zero, and only a positive one fails the test.
        for (int i = 0; i < model().numberOfRecords(p); ++i)
            drawn += std::max(0.0, model().value(p, i).value_or(0.0));
        EXPECT_EQ(drawn, 0.0) << "pie " << pie;
    }
}

TEST_F(PieChartModelTest, NetWorthPieHasTwoSlicesWhenLiabilitiesExceedAssets)
{
    const auto a = addAsset("A");
    const auto l = addLiability("L");
    addRecord(2026, 1, {makeLog(a, 100)}, {makeLog(l, 150)});
    EXPECT_DOUBLE_EQ(model().getCurrentLogItem(), -50.0);
    // The test sets this flag itself after the net worth came out as 100 - 150 = -50. The pie then
    // shows liabilities and assets as two slices, liabilities first.
    model().setHasNegativeNW(true);
    EXPECT_EQ(values(model(), PieChartModel::NetWorthPie), (QList<double>{150.0, 100.0}));
    // An index past the slices gives the text N/A here, whereas the asset pie's legend returns no
    // value past its end.
    EXPECT_EQ(model().legendTitle(PieChartModel::NetWorthPie, 5), QStringLiteral("N/A"));
    const auto info = model().sliceInfo(PieChartModel::NetWorthPie, 0);
    EXPECT_EQ(info.name, "Liabilities");
    EXPECT_EQ(info.amount, "$150");
    EXPECT_EQ(info.color, QColor::fromRgbF(0.98f, 0.10f, 0.34f));
}

TEST_F(PieChartModelTest, LabelsFollowStyleAndNameSettingAndShortenLongNames)
{
    const QString name25 = "Retirement savings accoun"; // 25 characters
    ASSERT_EQ(name25.size(), 25);
    const auto a = addAsset(name25);
    const auto b = addAsset("Cash");
    addRecord(2026, 1, {makeLog(a, 750), makeLog(b, 250)});
    // The first slice is 750 of 1000. Style 1 puts the amount before the name, style 2 the
    // percentage, and style 0 shows the name alone. Behind a figure the name is cut to 14
    // characters, on its own to 19, each followed by three dots. The unlisted style 7 shows the
    // amount.
    struct Case {
        QVariant style;
        bool names;
        QString first;
    } cases[] = {{1, true, "$750-" + name25.left(14) + "..."},
                 {2, true, "75%-" + name25.left(14) + "..."},
                 {0, true, name25.left(19) + "..."},
                 {0, false, ""},
                 {7, false, "$750"}};
    for (const Case &c : cases) {
        prefs().setValue("PieLabelType2", c.style);
        prefs().setValue("NameInLabel", c.names);
        // From the second case on the model already exists, so changed preferences reach it only
        // through this call.
        model().loadPieChartSettings();
        model().getCurrentLogItem();
        EXPECT_EQ(model().label(PieChartModel::AssetPie, 0), c.first) << c.style.toInt() << c.names;
    }
    // The popover names the category in full, the share of assets to one decimal.
    const auto info = model().sliceInfo(PieChartModel::AssetPie, 0);
    EXPECT_EQ(info.name, name25);
    EXPECT_EQ(info.amount, "$750 (75.0%)");
}

TEST_F(PieChartModelTest, TwelveCategoriesGiveALegendOfTenAndTypesUseTheirOwnTotal)
{
    QList<QLX_CategoryLogPtr> logs;
    // These twelve are worth 100 to 111 and have no type, so they appear in the asset pie but add
    // nothing to the type pie.
    for (int i = 0; i < 12; ++i)
        logs.append(makeLog(addAsset(QStringLiteral("Cat %1").arg(i)), 100 + i));
    const auto t1 = m_store->insertNewType("Big", QString());
    const auto t2 = m_store->insertNewType("Small", QString());
    const auto t3 = m_store->insertNewType("Negative", QString());
    const auto x = addAsset("X"), y = addAsset("Y");
    const auto debt = addLiability("Debt");
    x->setTypeID(t1->ID());
    y->setTypeID(t2->ID());
    debt->setTypeID(t3->ID());
    logs.append(makeLog(x, 300));
    logs.append(makeLog(y, 100));
    addRecord(2026, 1, logs, {makeLog(debt, 40)});
    model().getCurrentLogItem();
    EXPECT_EQ(model().numberOfRecords(PieChartModel::AssetPie), 14);
    // The legend stops at ten rows although all 14 slices are drawn; the smallest, 100 of 1666, is
    // about 6% and well above the 0.9% limit.
    EXPECT_EQ(model().legendRowCount(PieChartModel::AssetPie), 10);
    EXPECT_TRUE(model().legendTitle(PieChartModel::AssetPie, 9).has_value());
    EXPECT_FALSE(model().legendTitle(PieChartModel::AssetPie, 10).has_value());
    // Debt gives its type a total of -40, so that type gets no slice and does not reduce the
    // total. The shares are taken from 300 + 100 = 400, not from all assets.
    EXPECT_EQ(model().numberOfRecords(PieChartModel::TypePie), 2);
    EXPECT_DOUBLE_EQ(model().allTypesTotal(), 400.0);
    EXPECT_EQ(model().label(PieChartModel::TypePie, 0), "Big - $300 (75.0%)");
    EXPECT_EQ(model().label(PieChartModel::TypePie, 1), "Small - $100 (25.0%)");
}

TEST(PieChartColors, TagSliceSixIsCappedAndFromTwelveOnWhite)
{
    const QColor base = QColor::fromRgbF(1.0f, 0.59f, 0.0f);
    // Blue rises from 0 to 0.54 at index 6, which fits 0.09 a step. Green would reach 0.59 + 0.54
    // = 1.13 and is held at 1.0.
    const QColor six = PieChartModel::lighterColorForColor(base, 6, 1.0f);
    EXPECT_FLOAT_EQ(six.redF(), 1.0f);
    EXPECT_FLOAT_EQ(six.greenF(), 1.0f);
    EXPECT_NEAR(six.blueF(), 0.54, 1e-4);
    // Twelve such steps add 1.08, enough to bring even a channel that starts at 0 up to the cap,
    // so the result is pure white.
    EXPECT_EQ(PieChartModel::lighterColorForColor(base, 12, 1.0f), QColor(Qt::white));
}

} // namespace

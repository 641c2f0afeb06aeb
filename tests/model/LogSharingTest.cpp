#include "model/LogSharing.h"

#include <gtest/gtest.h>

namespace {

QLX_CategoryLogPtr logOf(std::optional<QString> category, double value)
{
    auto log = std::make_shared<QLX_CategoryLog>();
    log->setCategoryID(std::move(category));
    log->setYear(2024);
    log->setMonth(3);
    log->setValue(value);
    return log;
}

QLX_NWLogPtr recordOf(QList<QLX_CategoryLogPtr> assets)
{
    auto record = std::make_shared<QLX_NWLog>();
    record->setYear(2024);
    record->setMonth(3);
    record->setAssetLogs(std::move(assets));
    record->setLiabilityLogs({});
    return record;
}

} // namespace

// A record read that names one category twice (a damaged file) takes the held log of that
// category once, so that no list holds one log object twice; a log without a category, and
// one whose category the held record lacks, stay its own.
TEST(LogSharing, AHeldLogStandsForOneLogReadAtMost)
{
    const QList<QLX_CategoryLogPtr> held{logOf(QStringLiteral("A"), 1), logOf(QStringLiteral("B"), 2)};
    auto archive = std::make_shared<QLX_Model>();
    archive->setNwLogArray({recordOf(held)});
    LogSharing sharing(archive);

    QLX_NWLogPtr read = recordOf({logOf(QStringLiteral("A"), 1), logOf(QStringLiteral("A"), 1), logOf(std::nullopt, 2),
                                  logOf(QStringLiteral("C"), 2), logOf(QStringLiteral("B"), 2)});
    sharing.share(*read);
    const QList<QLX_CategoryLogPtr> &logs = read->assetLogs();
    ASSERT_EQ(logs.size(), 5);
    EXPECT_EQ(logs[0].get(), held[0].get());
    EXPECT_NE(logs[1].get(), held[0].get());
    EXPECT_EQ(*logs[1]->categoryID(), "A");
    EXPECT_NE(logs[2].get(), held[1].get());
    EXPECT_EQ(*logs[3]->categoryID(), "C");
    EXPECT_EQ(logs[4].get(), held[1].get());
    EXPECT_FALSE(logs.isSharedWith(held));

    // Without an archive held, nothing is shared.
    LogSharing none(nullptr);
    QLX_NWLogPtr alone = recordOf({logOf(QStringLiteral("A"), 1)});
    const QLX_CategoryLog *own = alone->assetLogs().first().get();
    none.share(*alone);
    EXPECT_EQ(alone->assetLogs().first().get(), own);
}

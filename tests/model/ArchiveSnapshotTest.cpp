// The private copy a save hands to the background writer.
#include "model/ArchiveSnapshot.h"
#include "model/ImportModel.h"

#include <gtest/gtest.h>

// The copy must equal the original in content, share none of the objects compared here, and stay
// unchanged when the original is edited.
TEST(ArchiveSnapshot, CopiesEveryObjectAndKeepsAbsentListsAbsent)
{
    // "types" is left out, "l_logs" is null and "l_cat" is an empty list: the first two must stay
    // absent in the copy, the last present.
    const QByteArray json = R"({"version": "2.0", "update_ts": 7, "a_cat": [{"ID": "A", "tags": ["T"]}],
        "l_cat": [], "tags": [{"ID": "T"}],
        "nw_logs": [{"year": 2020, "month": 1, "gold": 3, "a_logs": [{"cat": "A", "value": 5}], "l_logs": null}]})";
    const ImportModel::Result read = ImportModel::readBytes(json, nullptr);
    ASSERT_TRUE(read.model);
    const QLX_Model &original = *read.model;

    const std::shared_ptr<const QLX_Model> copy = ArchiveSnapshot::of(original);
    EXPECT_TRUE(copy->isEqual(original));
    // These compare pointers, not contents, so they fail if the copy merely refers to the
    // original's objects.
    EXPECT_NE(copy->assetscat().first(), original.assetscat().first());
    EXPECT_NE(copy->tags().first(), original.tags().first());
    const QLX_NWLogPtr record = copy->nwLogArray().first();
    EXPECT_NE(record, original.nwLogArray().first());
    EXPECT_NE(record->assetLogs().first(), original.nwLogArray().first()->assetLogs().first());
    EXPECT_FALSE(copy->hasTypes());
    EXPECT_FALSE(record->hasLiabilityLogs());
    EXPECT_TRUE(copy->hasLiabilitycat());

    // Editing the original leaves the copy as it was.
    original.nwLogArray().first()->assetLogs().first()->setValue(6.0);
    // The tag list is edited in place, so a shared category would show "U" in the copy too.
    original.assetscat().first()->tags().append("U");
    EXPECT_EQ(record->assetLogs().first()->value(), 5.0);
    EXPECT_EQ(copy->assetscat().first()->tags(), QStringList{"T"});
}

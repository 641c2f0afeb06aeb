// The dashboard's view-local order of a record's category logs: the store's category list
// first, everything else after, and the record itself untouched.
#include "shell/RecordLogOrder.h"

#include "model/QLX_Model.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Only the ID is set, since the ordering matches logs to categories by it.
QLX_CategoryPtr category(const QString &id)
{
    auto c = std::make_shared<QLX_Category>();
    c->setID(id);
    return c;
}

// Each log's value is its stored position counted from 1, so "B", "A", "", "B" get 1, 2, 3 and 4.
// That tells two logs of one ID apart after reordering.
QList<QLX_CategoryLogPtr> logs(const QStringList &ids)
{
    QList<QLX_CategoryLogPtr> list;
    double value = 1.0;
    for (const QString &id : ids) {
        auto log = std::make_shared<QLX_CategoryLog>();
        // An empty entry leaves the category ID unset, which idsOf() prints as "-".
        if (!id.isEmpty())
            log->setCategoryID(id);
        log->setValue(value++);
        list.append(log);
    }
    return list;
}

// Each log's category ID, "-" for none; a second log of one ID shows its value.
QStringList idsOf(const QList<QLX_CategoryLogPtr> &list)
{
    QStringList ids;
    // The value is dereferenced unchecked, which holds because logs() gives every log one.
    for (const QLX_CategoryLogPtr &log : list)
        ids << log->categoryID().value_or(QStringLiteral("-")) + QLatin1Char(':') + QString::number(*log->value());
    return ids;
}

} // namespace

TEST(RecordLogOrder, ListOrderFirstThenTheRestInStoredOrderLeavingTheRecordAlone)
{
    struct Case {
        const char *what;
        QStringList categories;
        QStringList stored;
        QStringList expected;
    };
    // With categories A, B and stored X, B, Y, A, the listed ones come first as A:4, B:2, then
    // X:1, Y:3 as stored. Only the first log of an ID takes its category's place; a second B goes
    // to the rest.
    const Case cases[] = {
        {"reversed", {"A", "B", "C"}, {"C", "B", "A"}, {"A:3", "B:2", "C:1"}},
        {"missing log", {"A", "B", "C"}, {"C", "A"}, {"A:2", "C:1"}},
        {"unknown categories after", {"A", "B"}, {"X", "B", "Y", "A"}, {"A:4", "B:2", "X:1", "Y:3"}},
        {"second log of an ID and a log without one", {"A", "B"}, {"B", "A", "", "B"}, {"A:2", "B:1", "-:3", "B:4"}},
        {"no categories", {}, {"B", "A"}, {"B:1", "A:2"}},
        {"no logs", {"A"}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QLX_CategoryPtr> categories;
        for (const QString &id : c.categories)
            categories << category(id);
        QLX_NWLog record;
        record.setAssetLogs(logs(c.stored));
        // A decoy: reading the liability list by mistake would give A:1 alone.
        record.setLiabilityLogs(logs({QStringLiteral("A")}));
        const QList<QLX_CategoryLogPtr> before = record.assetLogs();

        EXPECT_EQ(idsOf(RecordLogOrder::orderedLogs(record, true, categories)), c.expected);
        // The record keeps its own list, the same objects in the same order.
        EXPECT_EQ(record.assetLogs(), before);
    }
}

// The flag picks the record's logs and the model's categories together. For liabilities, L2:1,
// A1:2, L1:3 become L1:3, L2:1, A1:2: A1 comes last because it is only an asset category.
TEST(RecordLogOrder, TakesTheModelsListOfTheAskedKind)
{
    QLX_Model model;
    model.setAssetscat({category(QStringLiteral("A1")), category(QStringLiteral("A2"))});
    model.setLiabilitycat({category(QStringLiteral("L1")), category(QStringLiteral("L2"))});
    QLX_NWLog record;
    record.setAssetLogs(logs({QStringLiteral("A2"), QStringLiteral("A1")}));
    record.setLiabilityLogs(logs({QStringLiteral("L2"), QStringLiteral("A1"), QStringLiteral("L1")}));

    EXPECT_EQ(idsOf(RecordLogOrder::orderedLogs(record, true, model)), (QStringList{"A1:2", "A2:1"}));
    EXPECT_EQ(idsOf(RecordLogOrder::orderedLogs(record, false, model)), (QStringList{"L1:3", "L2:1", "A1:2"}));
}

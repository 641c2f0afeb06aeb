/*
 * Defines the plain models that the mapping tests share, a part, an item holding parts, and a
 * subclass of the item. Each class lists its properties once, in a description built on the first
 * call of staticModelClass() and returned by reference from then on. An object finds that
 * description through modelClass(), so generic code can handle it without knowing its type. Two
 * hooks in the item let a test steer validation and watch merging.
 */
#pragma once

// Small model classes that exercise every kind of property the framework offers, so the
// framework is tested apart from the application's model.
#include "QtPrinters.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"
#include "model/mapping/ReversibleValueTransformer.h"
#include "model/mapping/ValueTransformer.h"

// Has no managed-object mapping, which the variants of the managed-object tests rely on when they
// use it as a relationship's class.
class TestPart : public ModelObject {
    QUILL_MODEL_CLASS(TestPart)

public:
    std::optional<QString> label;
    qint32 count = 0;

};

inline const ModelClass &TestPart::staticModelClass()
{
    static const ModelClass cls = ModelClassBuilder<TestPart>("TestPart")
                                      .text("label", "label", &TestPart::label)
                                      .int32("count", "count", &TestPart::count)
                                      .build();
    return cls;
}

using TestPartPtr = std::shared_ptr<TestPart>;

class TestItem : public ModelObject {
    QUILL_MODEL_CLASS(TestItem)

public:
    std::optional<QString> name;
    std::optional<double> amount;
    qint32 order = 0;
    bool active = false;
    // Keeps "no list" apart from "an empty list", a difference that equality takes into account.
    OptionalList<QString> labels;
    OptionalList<TestPartPtr> parts;
    // Starts as undefined because a JSON null is a value of its own and could not stand for
    // "nothing carried".
    QJsonValue carried{QJsonValue::Undefined};
    std::optional<QString> nested;   // at "outer.inner"
    std::optional<QString> unmapped; // never read or written

    // Handed to the builder as a function, so the transformer and TestPart's description are made
    // when it is called.
    static std::shared_ptr<ValueTransformer> partsJSONTransformer()
    {
        return ValueTransformer::JSONArrayTransformerWithModelClass(TestPart::staticModelClass());
    }

    // Hooks for the validation and merge tests.
    std::function<bool(const QString &, QVariant &, platform::Error *)> validator;
    // Set by the merge hook and never reset, so a test needs a new item to observe a second merge.
    bool mergeNameFromModelCalled = false;

protected:
    bool validateValueForKey(const QString &key, QVariant &value, platform::Error *error) override
    {
        // Without a validator every value passes; calling an empty std::function would throw.
        return validator ? validator(key, value, error) : true;
    }
    bool mergeValueForKeyFromModel(const QString &key, const ModelObject *) override
    {
        // Returning false leaves the key to the ordinary assignment. Returning true claims it, and
        // as nothing is copied here, name keeps whatever the target had.
        if (key != QLatin1String("name"))
            return false;
        mergeNameFromModelCalled = true;
        return true;
    }
};

inline const ModelClass &TestItem::staticModelClass()
{
    static const ModelClass cls = ModelClassBuilder<TestItem>("TestItem")
                                      .text("name", "name", &TestItem::name)
                                      .number("amount", "amount", &TestItem::amount)
                                      .int32("order", "order", &TestItem::order)
                                      .flag("active", "active", &TestItem::active)
                                      .textList("labels", "labels", &TestItem::labels)
                                      .modelList("parts", "parts", &TestItem::parts, &TestItem::partsJSONTransformer)
                                      .raw("carried", "carried", &TestItem::carried)
                                      .text("nested", "outer.inner", &TestItem::nested)
                                      .text("unmapped", nullptr, &TestItem::unmapped)
                                      .build();
    return cls;
}

using TestItemPtr = std::shared_ptr<TestItem>;

// An item with a value in every mapped property of a plain kind and one part.
inline TestItemPtr makeTestItem()
{
    // nested and unmapped stay without a value, so tests also meet absent properties. Both
    // fractions, 250000.5 and 7.25, are exact in binary and survive conversions unchanged.
    auto item = std::make_shared<TestItem>();
    item->name = QStringLiteral("House");
    item->amount = 250000.5;
    item->order = 3;
    item->active = true;
    item->labels.set({QStringLiteral("a"), QStringLiteral("b")});
    auto part = std::make_shared<TestPart>();
    part->label = QStringLiteral("roof");
    part->count = 2;
    item->parts.set({part});
    item->carried = QJsonValue(7.25);
    return item;
}

// A subclass with one more property: never equal to a TestItem with the same values.
class TestSpecialItem : public TestItem {
public:
    static const ModelClass &staticModelClass()
    {
        // Naming the superclass's description brings in its properties, so only the new one is
        // listed here.
        static const ModelClass cls = ModelClassBuilder<TestSpecialItem>("TestSpecialItem", &TestItem::staticModelClass())
                                          .text("extra", "extra", &TestSpecialItem::extra)
                                          .build();
        return cls;
    }
    // Without this override the object would present itself with TestItem's description: extra
    // would be overlooked and the class would no longer tell the two apart.
    const ModelClass &modelClass() const override { return staticModelClass(); }

    std::optional<QString> extra;
};

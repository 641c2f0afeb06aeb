/*
 * Describes two classes that point at each other, plus a family of variants, and says how each
 * maps onto entity descriptions. A class is built on the first call of its staticModelClass(),
 * from a property list and a ManagedObjectSerializing that names the entity, renames or drops
 * keys, and gives the classes of relationships. addTestEntities() supplies the other half: the
 * entity and property names used there have to match the ones the mappings lead to. Keys reported
 * by the merge hook gather in one static list that the tests share.
 */
#pragma once

// Model classes and a context for the managed-object mapping tests: a category with its
// tags, each tag pointing back at its category.
#include "TestModels.h"

#include "model/mapping/ManagedObject.h"
#include "model/mapping/ManagedObjectContext.h"
#include "model/mapping/ManagedObjectSerializing.h"

#include <QJsonValue>

class MTag;

// The elements of tags are shared pointers to a class that is only declared so far, which is
// enough here; MTag is complete before the class description below uses it.
class MCategory : public ModelObject {
    QUILL_MODEL_CLASS(MCategory)

public:
    std::optional<QString> name;
    std::optional<double> amount; // stored in whole cents
    qint32 position = 0;
    std::optional<QString> note; // not mapped
    OptionalList<std::shared_ptr<MTag>> tags;

    // Keys merged from a record found by uniquing.
    inline static QStringList mergedKeys;
};

class MTag : public ModelObject {
    QUILL_MODEL_CLASS(MTag)

public:
    std::optional<QString> name;
    std::shared_ptr<MCategory> category;
};

inline const ModelClass &MCategory::staticModelClass()
{
    ManagedObjectSerializing serializing;
    serializing.managedObjectEntityName = QStringLiteral("Category");
    // amount is kept under another name, and the empty optional takes note out of the mapping.
    // Keys not listed, such as position, appear in the entity under their own names.
    serializing.managedObjectKeysByPropertyKey = {{"amount", QStringLiteral("amountCents")}, {"note", std::nullopt}};
    serializing.propertyKeysForManagedObjectUniquing = {QStringLiteral("name")};
    // Going forward, 0.29 becomes 29: the product is 28.999999999999996 in binary, so cutting it
    // off instead of rounding would store 28. Going back, 29 becomes 0.29. An invalid value stays
    // invalid both ways, so a missing amount does not turn into 0.
    serializing.entityAttributeTransformers.insert("amount", [] {
        return ValueTransformer::reversibleTransformerWithForwardBlock(
            [](const QVariant &v) { return v.isValid() ? QVariant(qint64(std::llround(v.toDouble() * 100))) : QVariant(); },
            [](const QVariant &v) { return v.isValid() ? QVariant(v.toDouble() / 100) : QVariant(); });
    });
    // A function rather than a finished table: MTag's description names this class in turn, and
    // asking for it directly here would have the two staticModelClass() calls recurse without end.
    serializing.relationshipModelClassesByPropertyKey = [] {
        return QHash<QString, const ModelClass *>{{"tags", &MTag::staticModelClass()}};
    };
    // Records the key and leaves the model as it is. Nothing here empties the list, so keys from
    // an earlier merge stay in it until a test clears them.
    serializing.mergeValueForKeyFromManagedObject = [](ModelObject &, const QString &key, const ManagedObject &) {
        mergedKeys.append(key);
    };
    static const ModelClass cls = ModelClassBuilder<MCategory>("MCategory")
                                      .text("name", "name", &MCategory::name)
                                      .number("amount", "amount", &MCategory::amount)
                                      .int32("position", "position", &MCategory::position)
                                      .text("note", "note", &MCategory::note)
                                      .modelList("tags", "tags", &MCategory::tags, {})
                                      .managedObjectSerializing(serializing)
                                      .build();
    return cls;
}

inline const ModelClass &MTag::staticModelClass()
{
    ManagedObjectSerializing serializing;
    serializing.managedObjectEntityName = QStringLiteral("Tag");
    serializing.relationshipModelClassesByPropertyKey = [] {
        return QHash<QString, const ModelClass *>{{"category", &MCategory::staticModelClass()}};
    };
    // The null second argument gives category no JSON key, so the way back from tag to category
    // exists in the managed mapping alone.
    static const ModelClass cls = ModelClassBuilder<MTag>("MTag")
                                      .text("name", "name", &MTag::name)
                                      .model("category", nullptr, &MTag::category) // a back reference
                                      .weak()
                                      .managedObjectSerializing(serializing)
                                      .build();
    return cls;
}

// Variants of one small model, each with a mapping that provokes one failure of the
// converter (the number is the error code it provokes).
template <int N>
class MVariant : public ModelObject {
    QUILL_MODEL_CLASS(MVariant)

public:
    std::optional<QString> name;
    TestPartPtr related;              // of a class that maps to no entity
    OptionalList<TestPartPtr> parts;  // likewise

    static ManagedObjectSerializing baseSerializing()
    {
        ManagedObjectSerializing serializing;
        serializing.managedObjectEntityName = QStringLiteral("Variant");
        return serializing;
    }
    // Has no body in the template: each N in use needs its own specialization, declared before
    // staticModelClass() is instantiated for it. It can start from baseSerializing() and change
    // what should fail.
    static ManagedObjectSerializing serializing();
};

template <int N>
const ModelClass &MVariant<N>::staticModelClass()
{
    // Static and declared before the class, so the characters handed to the builder live as long
    // as the description does. For N = 3 the name is MVariant3.
    static const QByteArray name = "MVariant" + QByteArray::number(N);
    static const ModelClass cls = ModelClassBuilder<MVariant<N>>(name.constData())
                                      .text("name", "name", &MVariant<N>::name)
                                      .model("related", "related", &MVariant<N>::related)
                                      .modelList("parts", "parts", &MVariant<N>::parts, {})
                                      .managedObjectSerializing(serializing())
                                      .build();
    return cls;
}

// The entities of the tests.
inline void addTestEntities(ManagedObjectContext &context)
{
    using A = EntityProperty::AttributeType;
    context.addEntity(EntityDescription(QStringLiteral("Category"),
                                        {EntityProperty::attribute("name", A::Text, false),
                                         EntityProperty::attribute("amountCents", A::Integer),
                                         EntityProperty::attribute("position", A::Number),
                                         EntityProperty::toMany("tags", "Tag", true)}));
    context.addEntity(EntityDescription(QStringLiteral("Tag"), {EntityProperty::attribute("name", A::Text),
                                                                EntityProperty::toOne("category", "Category")}));
    // related and parts lead to Tag here, while the model's side holds TestPart objects, whose
    // class has no managed mapping. lookup matches no property of MVariant, so a mapping reaches
    // it only by naming it.
    context.addEntity(EntityDescription(QStringLiteral("Variant"), {EntityProperty::attribute("name", A::Text),
                                                                    EntityProperty::fetchedProperty("lookup"),
                                                                    EntityProperty::toOne("related", "Tag"),
                                                                    EntityProperty::toMany("parts", "Tag")}));
}

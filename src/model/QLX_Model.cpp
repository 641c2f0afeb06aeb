/*
 * Ties the archive root to its JSON form. One table pairs each property with its JSON key and the
 * member that holds it, and each list entry also names the transformer that maps its elements.
 * Beside the table stand the check that refuses a base currency that is not text, which runs
 * before the general check, and the lookup of the newest record.
 */
#include "model/QLX_Model.h"

#include "model/mapping/ModelErrors.h"
#include "model/mapping/ReversibleValueTransformer.h"

#include <QCoreApplication>

QString QLX_Model::applicationVersion()
{
    return QCoreApplication::applicationVersion();
}

// Relies on the list being newest first: no dates are compared here, so a record inserted out of
// order changes which one counts as current.
QLX_NWLogPtr QLX_Model::currentLog() const
{
    return m_nwLogArray.items.isEmpty() ? nullptr : m_nwLogArray.items.first();
}

bool QLX_Model::validateValueForKey(const QString &key, QVariant &value, platform::Error *error)
{
    // An invalid QVariant or the null marker means "no base currency", which is allowed, so it
    // skips the text test and goes on to the general check.
    const bool none = !value.isValid() || isNullMarker(value);
    if (key == QLatin1String("baseCurrency") && !none && value.typeId() != QMetaType::QString) {
        // A caller may pass no `error`: the value is refused all the same, without a reason.
        if (error) {
            *error = ModelErrors::modelErrorWithException(
                {QStringLiteral("InvalidArgumentException"),
                 QStringLiteral("The value for the key \"%1\" of %2 cannot be %3.")
                     .arg(key, modelClass().name(), ModelValues::kindName(value))});
        }
        return false;
    }
    return ModelObject::validateValueForKey(key, value, error);
}

std::shared_ptr<ValueTransformer> QLX_Model::nwLogArrayJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_NWLog::staticModelClass());
}

std::shared_ptr<ValueTransformer> QLX_Model::assetscatJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_Category::staticModelClass());
}

// Liability and asset categories are the same class; only the JSON keys, "l_cat" and "a_cat", tell
// the two lists apart.
std::shared_ptr<ValueTransformer> QLX_Model::liabilitycatJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_Category::staticModelClass());
}

std::shared_ptr<ValueTransformer> QLX_Model::tagsJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_Tags::staticModelClass());
}

std::shared_ptr<ValueTransformer> QLX_Model::typesJSONTransformer()
{
    return ValueTransformer::JSONArrayTransformerWithModelClass(QLX_Type::staticModelClass());
}

const ModelClass &QLX_Model::staticModelClass()
{
    // Built on the first call and shared from then on. Each droppingUnreadableValue() applies to
    // the property just before it, so a new property must not be put between the two.
    static const ModelClass cls =
        ModelClassBuilder<QLX_Model>("QLX_Model")
            // A version, base currency or goal of the wrong kind loses only itself: the
            // version is written anew at the next save, no base currency means the user's
            // currency, no goal is the goal not yet set.
            .text("version", "version", &QLX_Model::m_version)
            .droppingUnreadableValue()
            .modelList("assetscat", "a_cat", &QLX_Model::m_assetscat, &QLX_Model::assetscatJSONTransformer)
            .modelList("liabilitycat", "l_cat", &QLX_Model::m_liabilitycat, &QLX_Model::liabilitycatJSONTransformer)
            .modelList("nwLogArray", "nw_logs", &QLX_Model::m_nwLogArray, &QLX_Model::nwLogArrayJSONTransformer)
            .modelList("tags", "tags", &QLX_Model::m_tags, &QLX_Model::tagsJSONTransformer)
            .text("baseCurrency", "base_currency", &QLX_Model::m_baseCurrency)
            .droppingUnreadableValue()
            .number("netWorthGoal", "net_worth_goal", &QLX_Model::m_netWorthGoal)
            .droppingUnreadableValue()
            .modelList("types", "types", &QLX_Model::m_types, &QLX_Model::typesJSONTransformer)
            .raw("updateTS", "update_ts", &QLX_Model::m_updateTS)
            .build();
    return cls;
}

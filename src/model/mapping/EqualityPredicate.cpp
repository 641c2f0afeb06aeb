/*
 * Holds the two uses of a list of equality terms: writing them as predicate text and testing a
 * record against them. Both treat an invalid and a null variant alike, as no value.
 */
#include "model/mapping/EqualityPredicate.h"

#include "model/mapping/ManagedObject.h"

#include <QStringList>

namespace {

QString formatValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("nil");
    switch (value.typeId()) {
    case QMetaType::QString: {
        QString text = value.toString();
        // Backslashes are doubled before quotes are escaped; the other way round, the backslash
        // added before a quote would itself be doubled.
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits tell any two doubles apart, so 0.1 appears as 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool aNone = !a.isValid() || a.isNull();
    const bool bNone = !b.isValid() || b.isNull();
    if (aNone || bNone)
        return aNone == bNone;
    return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
}

} // namespace

QString EqualityPredicate::predicateFormat() const
{
    QStringList parts;
    for (const auto &[key, value] : m_terms)
        parts.append(key + QStringLiteral(" == ") + formatValue(value));
    return parts.join(QStringLiteral(" AND "));
}

bool EqualityPredicate::evaluateWithObject(const ManagedObject &record) const
{
    // With no terms the loop is skipped and the record matches. An unknown key or a relationship
    // fails even a term without a value.
    for (const auto &[key, value] : m_terms) {
        const EntityProperty *p = record.entity().property(key);
        if (!p || !p->isAttribute() || !sameValue(record.attributeValue(key), value))
            return false;
    }
    return true;
}

/*
 * Converts generic QVariant values into the storage types of the property kinds and back, and
 * supplies equality and hash helpers. The `to` functions branch on the value's type id; on success
 * they write `out` and return true, while a refusal fills the optional failure, returns false and
 * leaves `out` as it was. Kinds with an absent state take it for an invalid QVariant or a null
 * marker; Int32 and Flag have none and refuse both. Elements left out of a list are counted and
 * reported to JSONConversionScope.
 */
#include "model/mapping/ModelProperty.h"

#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/ModelClass.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace ModelValues {

namespace {

// "No value" comes in two forms, an invalid QVariant and the null marker; conversions that can
// clear their target treat them alike.
bool isNone(const QVariant &value)
{
    return !value.isValid() || ModelObject::isNullMarker(value);
}

// Returns false in every case, so that a caller can fill the failure and leave in one statement; a
// null `failure` just skips the message.
bool refuse(ModelErrors::Failure *failure, const QString &key, const QString &className, const QVariant &value)
{
    if (failure) {
        failure->name = QStringLiteral("InvalidArgumentException");
        // "No value" for a flag or an integer reads as the null it came from.
        const QString kind = isNone(value) ? QStringLiteral("null") : kindName(value);
        // The three-argument arg() fills all places in one pass, so a key that itself contains
        // "%2" is not expanded again.
        failure->reason = QStringLiteral("The value for the key \"%1\" of %2 cannot be %3.").arg(key, className, kind);
    }
    return false;
}

// Reads the elements of a JSON array or a generic list as QVariants.
template <class F>
bool forEachElement(const QVariant &value, F &&f)
{
    if (value.typeId() == QMetaType::QJsonArray) {
        const QJsonArray array = value.toJsonArray();
        for (const QJsonValue &e : array)
            f(e.toVariant());
        return true;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &e : value.toList())
            f(e);
        return true;
    }
    // Here `f` was never called: false means the value is no list at all, which the caller can
    // tell from an empty list.
    return false;
}

} // namespace

bool isIntegral(const QVariant &value)
{
    // Bool is not listed, so a flag never counts as a number and a converter that takes flags
    // needs a branch for them.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isNumeric(const QVariant &value)
{
    return isIntegral(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

QString kindName(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("nothing");
    if (ModelObject::isNullMarker(value))
        return QStringLiteral("null");
    if (isNumeric(value))
        return QStringLiteral("a number");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QStringLiteral("a flag");
    case QMetaType::QString:
        return QStringLiteral("a text");
    case QMetaType::QJsonArray:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QStringLiteral("an array");
    case QMetaType::QJsonObject:
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QStringLiteral("a dictionary");
    // Names what the JSON value holds. toVariant() does not yield another QJsonValue, so the
    // recursion ends after one step.
    case QMetaType::QJsonValue:
        return kindName(value.toJsonValue().toVariant());
    default:
        break;
    }
    // The ids of these custom types are assigned at run time, so they cannot be case labels above.
    if (value.typeId() == qMetaTypeId<ModelObjectList>())
        return QStringLiteral("a list of model objects");
    if (value.typeId() == qMetaTypeId<ModelObjectPtr>())
        return QStringLiteral("a model object");
    return QString::fromLatin1(value.typeName());
}

// Skips white space, takes one sign by hand since std::from_chars accepts no leading '+', then
// collects the characters a decimal number can have and parses the longest valid prefix. "
// +12.5kg" gives 12.5 and "1.2.3" gives 1.2.
double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    QByteArray chars;
    chars.reserve(32);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    for (; i < text.size() && chars.size() < 64; ++i) {
        const char16_t c = text[i].unicode();
        // Letters other than e and E end the run, so "inf" and "nan" never reach from_chars, which
        // would accept them.
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-'))
            break;
        chars.append(char(c));
    }
    // One sign only: a second one ("--5") leaves no number, as it does for an integer.
    if (!chars.isEmpty() && (chars.front() == '+' || chars.front() == '-'))
        return 0;
    double result = 0;
    const auto [end, ec] = std::from_chars(chars.constData(), chars.constData() + chars.size(), result,
                                           std::chars_format::general);
    Q_UNUSED(end);
    // An empty run or a lone "." does not parse, and "1e999" is out of range; these give 0, unlike
    // leadingInteger, which stops at its limit.
    if (ec != std::errc() || !std::isfinite(result))
        return 0;
    return negative ? -result : result;
}

// Reads one optional sign and then ASCII digits, and saturates instead of failing: "-12.9" gives
// -12, and a text of twenty nines gives the largest qint64.
qint64 leadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    QByteArray digits;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        digits.append(char(text[i].unicode()));
    if (digits.isEmpty())
        return 0;
    quint64 magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.constData(), digits.constData() + digits.size(), magnitude);
    Q_UNUSED(end);
    // The negative range reaches one further: a magnitude of 9223372036854775808 is allowed with a
    // minus, but only 9223372036854775807 without.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    // On overflow from_chars leaves `magnitude` at 0, so the error code must be tested as well as
    // the size.
    if (ec == std::errc::result_out_of_range || magnitude > limit)
        magnitude = limit;
    // Negating in unsigned arithmetic wraps around and so reaches the smallest qint64 too, whose
    // magnitude no positive qint64 can hold.
    return negative ? qint64(0 - magnitude) : qint64(magnitude);
}

bool toText(const QVariant &value, std::optional<QString> &out, const QString &key, const QString &className,
            ModelErrors::Failure *failure)
{
    if (isNone(value)) {
        out.reset();
        return true;
    }
    if (value.typeId() == QMetaType::QString) {
        out = value.toString();
        return true;
    }
    // A number where a text is declared keeps its value as the number's own text.
    if (isNumeric(value)) {
        // The C locale keeps "." as the decimal point whatever the user's locale, and the shortest
        // form writes just enough digits to read the same double back, so 0.1 becomes "0.1".
        out = QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        out = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        return true;
    }
    return refuse(failure, key, className, value);
}

bool toNumber(const QVariant &value, std::optional<double> &out, const QString &key, const QString &className,
              ModelErrors::Failure *failure)
{
    if (isNone(value)) {
        out.reset();
        return true;
    }
    if (isNumeric(value)) {
        out = value.toDouble();
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        out = value.toBool() ? 1.0 : 0.0;
        return true;
    }
    if (value.typeId() == QMetaType::QString) {
        // A text without a number is stored as 0, not as absent: "abc" gives 0, while a null
        // clears the property.
        out = leadingNumber(value.toString());
        return true;
    }
    return refuse(failure, key, className, value);
}

bool toInt32(const QVariant &value, qint32 &out, const QString &key, const QString &className,
             ModelErrors::Failure *failure)
{
    // Both limits are exact as doubles, so clamping can be done before the cast; casting an
    // out-of-range double to an integer is undefined.
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    if (isNumeric(value)) {
        const double d = value.toDouble();
        // NaN is tested first because clamp() would pass it through to the cast. Otherwise the
        // fraction is cut towards zero: 2.9 gives 2, -2.9 gives -2, and 3e9 gives 2147483647.
        out = std::isnan(d) ? 0 : qint32(std::clamp(std::trunc(d), lo, hi));
        return true;
    }
    if (value.typeId() == QMetaType::Bool) {
        out = value.toBool() ? 1 : 0;
        return true;
    }
    if (value.typeId() == QMetaType::QString) {
        // leadingInteger has already saturated at 64 bits; this narrows further, so "2147483648"
        // gives 2147483647.
        out = qint32(std::clamp(double(leadingInteger(value.toString())), lo, hi));
        return true;
    }
    return refuse(failure, key, className, value);
}

bool toFlag(const QVariant &value, bool &out, const QString &key, const QString &className,
            ModelErrors::Failure *failure)
{
    if (value.typeId() == QMetaType::Bool) {
        out = value.toBool();
        return true;
    }
    if (isNumeric(value)) {
        // Any number but zero is true, 0.5 included. A text falls through to the refusal, so even
        // "1" is not taken as a flag.
        out = value.toDouble() != 0;
        return true;
    }
    return refuse(failure, key, className, value);
}

bool toTextList(const QVariant &value, OptionalList<QString> &out, const QString &key, const QString &className,
                ModelErrors::Failure *failure)
{
    if (isNone(value)) {
        out.clear();
        return true;
    }
    if (value.typeId() == QMetaType::QStringList) {
        out.set(value.toStringList());
        return true;
    }
    QStringList texts;
    int dropped = 0;
    // An array of "a", 1 and "b" gives two texts and one dropped element. An empty array still
    // reaches set() below and so counts as present, not absent.
    const bool isList = forEachElement(value, [&](const QVariant &e) {
        if (e.typeId() == QMetaType::QString)
            texts.append(e.toString());
        else
            ++dropped;
    });
    if (!isList)
        return refuse(failure, key, className, value);
    // Only texts name tags; anything else in the list names nothing and is left out, which
    // the reader reports as a dropped element.
    JSONConversionScope::noteDroppedElements(dropped);
    out.set(std::move(texts));
    return true;
}

// Takes model objects that already exist and converts no JSON. The elements are checked in the
// local `items` first, so a refusal part way leaves `out` untouched and reports no dropped
// elements.
bool toModelList(const QVariant &value, OptionalList<ModelObjectPtr> &out, const ModelClass &elementClass,
                 const QString &key, const QString &className, ModelErrors::Failure *failure)
{
    if (isNone(value)) {
        out.clear();
        return true;
    }
    QList<ModelObjectPtr> items;
    if (value.typeId() == qMetaTypeId<ModelObjectList>()) {
        items = value.value<ModelObjectList>();
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &e : value.toList()) {
            // One element of another type refuses the whole list, an invalid QVariant included;
            // only an empty ModelObjectPtr gets through, to be dropped below.
            if (e.typeId() != qMetaTypeId<ModelObjectPtr>())
                return refuse(failure, key, className, value);
            items.append(e.value<ModelObjectPtr>());
        }
    } else {
        return refuse(failure, key, className, value);
    }
    int dropped = 0;
    // The index moves on only past a kept element, because removeAt() shifts the next one into the
    // same place: in A, null, B the null is removed at 1 and B is then checked at 1.
    for (qsizetype i = 0; i < items.size();) {
        if (!items[i]) {
            items.removeAt(i);
            ++dropped;
            continue;
        }
        if (!items[i]->modelClass().isKindOf(elementClass)) {
            if (failure) {
                failure->name = QStringLiteral("InvalidArgumentException");
                failure->reason = QStringLiteral("The list for the key \"%1\" of %2 cannot hold a %3.")
                                      .arg(key, className, items[i]->modelClass().name());
            }
            return false;
        }
        ++i;
    }
    JSONConversionScope::noteDroppedElements(dropped);
    out.items = std::move(items);
    out.null = false;
    return true;
}

// Keeps undefined and null apart in storage and refuses nothing, so the result is always true.
bool toRaw(const QVariant &value, QJsonValue &out)
{
    if (!value.isValid())
        out = QJsonValue(QJsonValue::Undefined);
    else if (ModelObject::isNullMarker(value))
        out = QJsonValue(QJsonValue::Null);
    else if (value.typeId() == QMetaType::QJsonValue)
        out = value.toJsonValue();
    else
        out = QJsonValue::fromVariant(value);
    return true;
}

QVariant fromText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant fromNumber(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant fromTextList(const OptionalList<QString> &value)
{
    // Tests isAbsent() rather than `null`, so texts appended to `items` without set() are still
    // returned, and a present but empty list stays a list.
    return value.isAbsent() ? QVariant() : QVariant(value.items);
}

QVariant fromRaw(const QJsonValue &value)
{
    // Both states read back as no value, so the generic form does not tell a stored null from
    // undefined.
    if (value.isUndefined() || value.isNull())
        return QVariant();
    return QVariant::fromValue(value);
}

bool toModel(const QVariant &value, ModelObjectPtr &out, const ModelClass &elementClass, const QString &key,
             const QString &className, ModelErrors::Failure *failure)
{
    if (isNone(value)) {
        out.reset();
        return true;
    }
    if (value.typeId() != qMetaTypeId<ModelObjectPtr>())
        return refuse(failure, key, className, value);
    ModelObjectPtr object = value.value<ModelObjectPtr>();
    // An empty pointer of the right type skips the class check and clears the property, as a null
    // does.
    if (object && !object->modelClass().isKindOf(elementClass)) {
        if (failure) {
            failure->name = QStringLiteral("InvalidArgumentException");
            failure->reason = QStringLiteral("The value for the key \"%1\" of %2 cannot be a %3.")
                                  .arg(key, className, object->modelClass().name());
        }
        return false;
    }
    out = std::move(object);
    return true;
}

bool sameNumber(const std::optional<double> &a, const std::optional<double> &b)
{
    // With at least one side absent, the two are equal only if both are; an absent number does not
    // equal 0.
    if (!a || !b)
        return a.has_value() == b.has_value();
    return *a == *b || (std::isnan(*a) && std::isnan(*b));
}

size_t hashOfNumber(const std::optional<double> &value)
{
    // Absent and 0 share this hash, which costs a collision at most, since sameNumber keeps them
    // apart.
    if (!value)
        return 0;
    if (std::isnan(*value))
        return 1;
    // 0 and -0 are equal, so they must hash alike.
    return *value == 0 ? 0 : size_t(qHash(*value));
}

// Coarse on purpose of agreement: equal values must hash alike, while unequal ones may collide.
// Numbers hash as doubles, so an int 3 and a double 3.0 agree, and lists of texts or models hash
// by length alone.
size_t hashOf(const QVariant &value)
{
    if (!value.isValid() || ModelObject::isNullMarker(value))
        return 0;
    if (isNumeric(value))
        return qHash(value.toDouble());
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString:
        return qHash(value.toString());
    case QMetaType::QStringList:
        return size_t(value.toStringList().size());
    case QMetaType::QJsonValue:
        return qHash(value.toJsonValue());
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<ModelObjectList>())
        return size_t(value.value<ModelObjectList>().size());
    // Other types, a single model object among them, share one hash, so telling them apart is left
    // to the equality check.
    return 0;
}

} // namespace ModelValues

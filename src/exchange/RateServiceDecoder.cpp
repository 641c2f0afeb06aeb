/*
 * Decodes rate answers in two stages: parse turns bytes into a QVariant, then a FieldReader checks
 * each field a record needs by key and type. The reader keeps the first failure and turns later
 * reads into no-ops, so decoders read straight through and let finished() decide at the end. Lists
 * give each element a reader of its own, whose failure ends the outer record too. bitcoinPrice
 * stands apart, walking nested maps without giving a reason.
 */
#include "exchange/RateServiceDecoder.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariantMap>
#include <cmath>
#include <functional>

namespace {

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
        return true;
    default:
        return false;
    }
}

// Reads required fields out of one JSON object, remembering the first failure; once one
// field failed the record is dropped whole.
class FieldReader {
public:
    FieldReader(const QVariant &object, QString path, QString *error)
        : m_path(std::move(path))
        , m_error(error)
    {
        // After this failure m_map stays empty, and the later reads stop at the m_ok test in
        // field().
        if (object.typeId() != QMetaType::QVariantMap)
            fail(QStringLiteral("%1 is not an object").arg(m_path));
        else
            m_map = object.toMap();
    }

    bool ok() const { return m_ok; }

    QString string(const QString &key)
    {
        const QVariant value = field(key);
        if (!m_ok)
            return {};
        // The comma operator runs fail() first and then yields the value on its right; that value
        // is a mere filler, which finished() keeps from the caller.
        if (value.typeId() != QMetaType::QString)
            return fail(QStringLiteral("%1 is not a string").arg(where(key))), QString();
        return value.toString();
    }

    double number(const QString &key)
    {
        const QVariant value = field(key);
        if (!m_ok)
            return 0.0;
        if (!isNumber(value))
            return fail(QStringLiteral("%1 is not a number").arg(where(key))), 0.0;
        return value.toDouble();
    }

    qint64 integer(const QString &key)
    {
        const QVariant value = field(key);
        if (!m_ok)
            return 0;
        // Signed integers are taken directly, since a detour through double would round values
        // beyond 2^53.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            return value.toLongLong();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        const double number = value.toDouble();
        // The range is tested before the cast, because converting a double that does not fit is
        // undefined. The lower bound itself fits, the upper one does not. So 2024.0 passes, 2024.5
        // fails the trunc test and 1e19 fails the range test. Unsigned types, which number()
        // accepts, are refused here.
        if (value.typeId() != QMetaType::Double || !std::isfinite(number) || std::trunc(number) != number
            || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
            return fail(QStringLiteral("%1 is not an integer").arg(where(key))), 0;
        return qint64(number);
    }

    // Decodes each element with its own path and error text, then passes the first failure on to
    // this reader. If the third entry of "values" lacks its code, decodeRate gets the path
    // "answer.values[2]" and the reason reads "answer.values[2].code is missing". One bad element
    // drops the whole list, while an empty array is a valid, empty list.
    template<typename Element>
    QList<Element> list(const QString &key,
                        const std::function<std::optional<Element>(const QVariant &, const QString &, QString *)> &decode)
    {
        const QVariant value = field(key);
        if (!m_ok)
            return {};
        if (value.typeId() != QMetaType::QVariantList)
            return fail(QStringLiteral("%1 is not an array").arg(where(key))), QList<Element>();
        QList<Element> elements;
        const QVariantList items = value.toList();
        for (qsizetype i = 0; i < items.size(); ++i) {
            QString elementError;
            const std::optional<Element> element =
                decode(items.at(i), QStringLiteral("%1[%2]").arg(where(key)).arg(i), &elementError);
            if (!element)
                return fail(elementError), QList<Element>();
            elements.append(*element);
        }
        return elements;
    }

private:
    QString where(const QString &key) const { return m_path + QLatin1Char('.') + key; }

    // The typed readers fetch their value here, so absent and null keys are refused in one place,
    // with different reasons.
    QVariant field(const QString &key)
    {
        if (!m_ok)
            return {};
        const auto it = m_map.constFind(key);
        if (it == m_map.cend())
            return fail(QStringLiteral("%1 is missing").arg(where(key))), QVariant();
        if (it->isNull() || it->typeId() == QMetaType::Nullptr)
            return fail(QStringLiteral("%1 is null").arg(where(key))), QVariant();
        return *it;
    }

    // The reason is written only while m_ok still holds, which keeps the first one. m_ok falls
    // even when the caller passed no `error`, so a record is dropped whether or not anyone wants
    // to know why.
    void fail(const QString &reason)
    {
        if (m_ok && m_error)
            *m_error = reason;
        m_ok = false;
    }

    QVariantMap m_map;
    QString m_path;
    // Borrowed, may be null, and must outlive the reader; for list elements it points at the local
    // elementError.
    QString *m_error;
    bool m_ok = true;
};

// The last step of each record decoder: a record with filler values from a failed read is
// discarded here.
template<typename Record>
std::optional<Record> finished(const FieldReader &reader, Record record)
{
    if (!reader.ok())
        return std::nullopt;
    return record;
}

// The order of the reads decides which reason is reported: an object without both keys is said to
// lack "code".
std::optional<XRate> decodeRate(const QVariant &object, const QString &path, QString *error)
{
    FieldReader reader(object, path, error);
    XRate rate;
    rate.code = reader.string(QStringLiteral("code"));
    rate.rate = reader.number(QStringLiteral("rate"));
    return finished(reader, rate);
}

std::optional<AuxExch> decodePoint(const QVariant &object, const QString &path, QString *error)
{
    FieldReader reader(object, path, error);
    AuxExch point;
    point.ts = reader.string(QStringLiteral("ts"));
    point.x = reader.number(QStringLiteral("x"));
    return finished(reader, point);
}

// The type of the `decode` parameter selects the QVariant overload when a caller passes a name
// such as euroRates, which also has a QByteArray form. Without that the byte form could not be
// told from the other.
template<typename Record>
std::optional<Record> fromBody(const QByteArray &body, QString *error,
                               std::optional<Record> (*decode)(const QVariant &, QString *))
{
    const QVariant object = RateServiceDecoder::parse(body, error);
    if (!object.isValid())
        return std::nullopt;
    return decode(object, error);
}

// Path of the outermost object, so reasons begin like "answer.date is missing".
const QString Root = QStringLiteral("answer");

} // namespace

QVariant RateServiceDecoder::parse(const QByteArray &body, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull()) {
        if (error)
            *error = QStringLiteral("The answer is not JSON (%1).").arg(parseError.errorString());
        return {};
    }
    // A top-level array is valid JSON and comes back as a list; the FieldReader then refuses it as
    // not an object.
    return document.toVariant();
}

std::optional<WSXEResponse> RateServiceDecoder::euroRates(const QVariant &object, QString *error)
{
    FieldReader reader(object, Root, error);
    WSXEResponse response;
    response.date = reader.string(QStringLiteral("date"));
    response.values = reader.list<XRate>(QStringLiteral("values"), decodeRate);
    return finished(reader, response);
}

std::optional<WSXESingleResponse> RateServiceDecoder::goldPrice(const QVariant &object, QString *error)
{
    // No check is needed between the reads: after a failure each one returns its filler without
    // touching the reason.
    FieldReader reader(object, Root, error);
    WSXESingleResponse response;
    response.codeFrom = reader.string(QStringLiteral("codeFrom"));
    response.codeTo = reader.string(QStringLiteral("codeTo"));
    response.exchangeRate = reader.number(QStringLiteral("exchangeRate"));
    response.year = reader.integer(QStringLiteral("year"));
    response.month = reader.integer(QStringLiteral("month"));
    response.day = reader.integer(QStringLiteral("day"));
    return finished(reader, response);
}

std::optional<WSX_AUXHistoryResponse> RateServiceDecoder::history(const QVariant &object, QString *error)
{
    FieldReader reader(object, Root, error);
    WSX_AUXHistoryResponse response;
    // A zero status is decoded like another integer; its value is not judged here.
    response.status = reader.integer(QStringLiteral("status"));
    response.xchg = reader.list<AuxExch>(QStringLiteral("xchg"), decodePoint);
    return finished(reader, response);
}

std::optional<WSXEResponse> RateServiceDecoder::euroRates(const QByteArray &body, QString *error)
{
    return fromBody<WSXEResponse>(body, error, &RateServiceDecoder::euroRates);
}

std::optional<WSXESingleResponse> RateServiceDecoder::goldPrice(const QByteArray &body, QString *error)
{
    return fromBody<WSXESingleResponse>(body, error, &RateServiceDecoder::goldPrice);
}

std::optional<WSX_AUXHistoryResponse> RateServiceDecoder::history(const QByteArray &body, QString *error)
{
    return fromBody<WSX_AUXHistoryResponse>(body, error, &RateServiceDecoder::history);
}

std::optional<double> RateServiceDecoder::bitcoinPrice(const QVariant &object, const QString &code)
{
    // With code "USD", {"bpi":{"USD":{"rate_float":43000.5}}} gives 43000.5. A missing key makes
    // `node` invalid, which the next map test catches.
    QVariant node = object;
    for (const QString &key : {QStringLiteral("bpi"), code}) {
        if (node.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        node = node.toMap().value(key);
    }
    if (node.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant price = node.toMap().value(QStringLiteral("rate_float"));
    if (!isNumber(price))
        return std::nullopt;
    return price.toDouble();
}

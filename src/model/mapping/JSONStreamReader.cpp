#include "model/mapping/JSONStreamReader.h"

#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONArrayTransformer.h"
#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelErrors.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

constexpr int kMaxDepth = 1024;

// A string token: the bytes between the quotes. `simple` when they hold no escape and no
// byte above 0x7F, so that they are the text itself.
struct StringToken {
    const char *begin = nullptr;
    const char *end = nullptr;
    bool simple = true;
};

// What the reader needs of a class, computed once per read.
struct ClassInfo {
    bool streamable = true;
    QList<const ModelProperty *> properties; // the mapped ones
    QList<QByteArray> keys;                  // their JSON keys, UTF-8
};

class Parser {
public:
    Parser(const char *begin, const char *end, const JSONStreamReader::PassedObserver *passed = nullptr,
           const JSONStreamReader::ElementObserver *read = nullptr)
        : m_begin(begin), m_p(begin), m_end(end), m_passed(passed), m_read(read), m_lastPassed(begin)
    {
    }

    ModelObjectPtr readRoot(const ModelClass &cls, platform::Error *error);

private:
    // -- grammar ---------------------------------------------------------------------
    bool fail(const char *message)
    {
        if (m_message.isEmpty()) {
            m_message = QString::fromLatin1(message);
            m_offset = m_p - m_begin;
        }
        return false;
    }

    void skipWhitespace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    bool expect(char c, const char *message)
    {
        skipWhitespace();
        if (m_p >= m_end || *m_p != c)
            return fail(message);
        ++m_p;
        return true;
    }

    bool scanString(StringToken &token)
    {
        // At the opening quote.
        ++m_p;
        token.begin = m_p;
        token.simple = true;
        while (m_p < m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                token.end = m_p++;
                return true;
            }
            if (c == '\\') {
                token.simple = false;
                if (++m_p >= m_end)
                    break;
            } else if (c >= 0x80) {
                token.simple = false;
            }
            ++m_p;
        }
        return fail("unterminated string");
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool appendUtf8(QString &out, const char *from, const char *to)
    {
        if (from == to)
            return true;
        // A U+FEFF is a character like any other inside a string: the decoder would drop one at
        // the start of each run it is given (after an escape, at a string's start) as a
        // byte-order mark, and the name or ID holding it would change at the next save.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        out += decoder.decode(QByteArrayView(from, to - from));
        if (decoder.hasError())
            return fail("invalid UTF8 string");
        return true;
    }

    bool decode(const StringToken &token, QString &out)
    {
        if (token.simple) {
            out = sharedText(token);
            return true;
        }
        out.clear();
        out.reserve(token.end - token.begin);
        const char *run = token.begin;
        for (const char *q = token.begin; q < token.end;) {
            if (*q != '\\') {
                ++q;
                continue;
            }
            if (!appendUtf8(out, run, q))
                return false;
            const char e = q[1];
            q += 2;
            switch (e) {
            case 'b': out += QChar(0x08); break;
            case 'f': out += QChar(0x0C); break;
            case 'n': out += QChar(0x0A); break;
            case 'r': out += QChar(0x0D); break;
            case 't': out += QChar(0x09); break;
            case 'u': {
                if (token.end - q < 4)
                    return fail("illegal escape sequence");
                int code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(q[i]);
                    if (h < 0)
                        return fail("illegal escape sequence");
                    code = code * 16 + h;
                }
                out += QChar(char16_t(code)); // surrogates are kept as the code units given
                q += 4;
                break;
            }
            default:
                // '"', '\\', '/' and any other escaped character stand for themselves.
                if (static_cast<unsigned char>(e) >= 0x80) {
                    // An escaped multi-byte character: decode it with the run that follows.
                    run = q - 1;
                    continue;
                }
                out += QLatin1Char(e);
                break;
            }
            run = q;
        }
        return appendUtf8(out, run, token.end);
    }

    // A short plain text, shared with every equal one read before: the category IDs of the
    // logs, the colour names and the like repeat thousands of times in a large archive,
    // and each would otherwise be an allocation of its own. The keys are copies: the bytes
    // passed may be given back to the system while the parser reads on.
    QString sharedText(const StringToken &token)
    {
        const qsizetype length = token.end - token.begin;
        if (length > kMaxSharedLength)
            return QString::fromLatin1(token.begin, length);
        const std::string_view key(token.begin, size_t(length));
        const auto found = m_texts.find(key);
        if (found != m_texts.end())
            return found->second;
        QString text = QString::fromLatin1(token.begin, length);
        if (m_texts.size() < kMaxSharedTexts)
            m_texts.emplace(std::string(key), text);
        return text;
    }

    bool readString(QString &out)
    {
        StringToken token;
        return scanString(token) && decode(token, out);
    }

    // Numbers as the platform's JSON reader takes them: an optional minus, digits without a
    // leading zero, an optional fraction (possibly empty or without integer part), an
    // optional exponent; a value beyond the range of a double is refused.
    bool readNumber(double &value, bool &integral)
    {
        const char *start = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        const char *digits = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
            ++m_p;
        if (m_p - digits > 1 && *digits == '0')
            return fail("missing value separator");
        int digitCount = int(m_p - digits);
        integral = true;
        if (m_p < m_end && *m_p == '.') {
            integral = false;
            ++m_p;
            const char *fraction = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            digitCount += int(m_p - fraction);
        }
        if (digitCount == 0)
            return fail("illegal number");
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            integral = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            const char *exponent = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            if (m_p == exponent)
                return fail("illegal number");
        }
        const auto [ptr, ec] = std::from_chars(start, m_p, value, std::chars_format::general);
        if (ec != std::errc() || ptr != m_p)
            return fail("illegal number");
        return true;
    }

    // The integral literal from `start` to here, read before as `nearest`, as a 64-bit
    // integer; false when it lies beyond that range, where it stays the nearest double, as
    // the platform's reader gives it. A double that is not the literal's exact value makes
    // the next save write another number than the file holds, so the read counts a repair;
    // one the writer wrote ("92222222222222229504") is exact and comes back as it was.
    bool readInteger(const char *start, double nearest, qint64 &whole)
    {
        const auto [ptr, ec] = std::from_chars(start, m_p, whole);
        if (ec == std::errc() && ptr == m_p)
            return true;
        whole = 0;
        char exact[400]; // the longest finite double in fixed notation has 309 digits and a sign
        const auto written = std::to_chars(exact, exact + sizeof exact, nearest, std::chars_format::fixed);
        const bool same = written.ec == std::errc()
            && QByteArrayView(exact, written.ptr - exact) == QByteArrayView(start, m_p - start);
        if (!same && m_ignoring == 0)
            JSONConversionScope::noteRepairedValue();
        return false;
    }

    bool readLiteral(const char *word, size_t length)
    {
        if (size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0)
            return fail("illegal value");
        m_p += length;
        return true;
    }

    bool enter()
    {
        if (++m_depth > kMaxDepth)
            return fail("too deeply nested document");
        return true;
    }

    // Walks a dictionary (at '{'): `onMember` gets each key with the reader at its value,
    // which it must consume. False on a syntax error.
    template <class F>
    bool readObject(F &&onMember)
    {
        if (!enter())
            return false;
        ++m_p;
        skipWhitespace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            --m_depth;
            return true;
        }
        for (bool first = true;; first = false) {
            skipWhitespace();
            if (m_p >= m_end || *m_p != '"')
                return fail(first ? "unterminated object" : "object is missing after a comma");
            StringToken key;
            if (!scanString(key) || !expect(':', "missing name separator") || !onMember(key))
                return false;
            skipWhitespace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (!expect('}', "unterminated object"))
                return false;
            break;
        }
        --m_depth;
        return true;
    }

    // Walks an array (at '['): `onElement` is called with the reader at each element, which
    // it must consume. False on a syntax error.
    template <class F>
    bool readArray(F &&onElement)
    {
        if (!enter())
            return false;
        ++m_p;
        skipWhitespace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            --m_depth;
            return true;
        }
        for (bool first = true;; first = false) {
            skipWhitespace();
            if (!first && m_p < m_end && *m_p == ']')
                return fail("object is missing after a comma");
            // Nothing before an element is looked at again: the keys and values read are
            // copies, and an error names only its offset.
            if (m_passed && m_p - m_lastPassed >= JSONStreamReader::PassedStep) {
                m_lastPassed = m_p;
                (*m_passed)(m_p - m_begin);
            }
            if (!onElement())
                return false;
            skipWhitespace();
            if (m_p < m_end && *m_p == ',') {
                ++m_p;
                continue;
            }
            if (!expect(']', "unterminated array"))
                return false;
            break;
        }
        --m_depth;
        return true;
    }

    // A JSON value as the platform's tree (for carried values, fallbacks and elements that
    // are dropped).
    bool readValue(QJsonValue &out)
    {
        skipWhitespace();
        if (m_p >= m_end)
            return fail("illegal value");
        switch (*m_p) {
        case '{': {
            QJsonObject object;
            const bool ok = readObject([&](const StringToken &key) {
                QString name;
                QJsonValue value;
                if (!decode(key, name) || !readValue(value))
                    return false;
                object.insert(name, value);
                return true;
            });
            out = object;
            return ok;
        }
        case '[': {
            QJsonArray array;
            const bool ok = readArray([&] {
                QJsonValue value;
                if (!readValue(value))
                    return false;
                array.append(value);
                return true;
            });
            out = array;
            return ok;
        }
        case '"': {
            QString text;
            if (!readString(text))
                return false;
            out = text;
            return true;
        }
        case 't':
            out = true;
            return readLiteral("true", 4);
        case 'f':
            out = false;
            return readLiteral("false", 5);
        case 'n':
            out = QJsonValue(QJsonValue::Null);
            return readLiteral("null", 4);
        default: {
            const char *start = m_p;
            double d = 0;
            bool integral = false;
            if (!readNumber(d, integral))
                return false;
            // Integral numbers are kept as integers where they fit, read from their digits:
            // through the double, one above 2^53 (a carried value such as "gold") would
            // come back changed at the next save.
            qint64 whole = 0;
            if (integral && readInteger(start, d, whole))
                out = QJsonValue(whole);
            else
                out = QJsonValue(d);
            return true;
        }
        }
    }

    // A value whose key no property has: read for its syntax only.
    bool skipValue()
    {
        QJsonValue ignored;
        ++m_ignoring;
        const bool read = readValue(ignored);
        --m_ignoring;
        return read;
    }

    // A scalar, array or dictionary as the generic value JSONAdapter::variantFromJSON gives.
    bool readVariant(QVariant &out)
    {
        skipWhitespace();
        if (m_p >= m_end)
            return fail("illegal value");
        switch (*m_p) {
        case '"': {
            QString text;
            if (!readString(text))
                return false;
            out = QVariant(std::move(text));
            return true;
        }
        case 't':
            out = QVariant(true);
            return readLiteral("true", 4);
        case 'f':
            out = QVariant(false);
            return readLiteral("false", 5);
        case 'n':
            out = ModelObject::nullMarker();
            return readLiteral("null", 4);
        case '{':
        case '[': {
            QJsonValue value;
            if (!readValue(value))
                return false;
            out = JSONAdapter::variantFromJSON(value);
            return true;
        }
        default: {
            const char *start = m_p;
            double d = 0;
            bool integral = false;
            if (!readNumber(d, integral))
                return false;
            // As in readValue: an integer keeps its digits for the values carried unchanged.
            qint64 whole = 0;
            if (integral && readInteger(start, d, whole))
                out = QVariant(whole);
            else
                out = QVariant(d);
            return true;
        }
        }
    }

    // -- models ----------------------------------------------------------------------
    const ClassInfo &infoFor(const ModelClass &cls)
    {
        auto it = m_classes.find(&cls);
        if (it != m_classes.end())
            return *it;
        ClassInfo info;
        info.streamable = !cls.classForParsingJSONDictionary();
        for (const ModelProperty &p : cls.properties()) {
            if (!p.jsonKeyPath)
                continue;
            if (p.jsonKeyPathComponents.size() != 1)
                info.streamable = false;
            info.properties.append(&p);
            info.keys.append(p.jsonKeyPath->toUtf8());
        }
        return *m_classes.insert(&cls, info);
    }

    // The index of the property a key names, or -1. Keys mostly come in the same order in
    // every object, so the search starts after the last match.
    qsizetype findProperty(const ClassInfo &info, const StringToken &token, qsizetype &hint)
    {
        const qsizetype count = info.keys.size();
        if (token.simple) {
            const qsizetype length = token.end - token.begin;
            for (qsizetype n = 0; n < count; ++n) {
                const qsizetype i = (hint + n) % count;
                const QByteArray &key = info.keys[i];
                if (key.size() == length && std::memcmp(key.constData(), token.begin, size_t(length)) == 0) {
                    hint = i + 1;
                    return i;
                }
            }
            return -1;
        }
        QString text;
        if (!decode(token, text))
            return -2;
        for (qsizetype i = 0; i < count; ++i) {
            if (info.properties[i]->jsonKeyPath == text)
                return i;
        }
        return -1;
    }

    // Reads a dictionary (at '{') into a model of `cls`. Returns false on a syntax error
    // only; a dictionary that does not convert gives a null `out` and `error`.
    bool readModel(const ModelClass &cls, ModelObjectPtr &out, platform::Error &error)
    {
        const ClassInfo &info = infoFor(cls);
        if (!info.streamable) {
            QJsonValue value;
            if (!readValue(value))
                return false;
            out = JSONAdapter::modelOfClass(cls, value, &error);
            return true;
        }
        ModelObjectPtr object = cls.create();
        qsizetype failedProperty = -1;
        platform::Error failure;
        qsizetype hint = 0;
        const bool ok = readObject([&](const StringToken &key) {
            const qsizetype index = findProperty(info, key, hint);
            if (index == -2)
                return false;
            if (index < 0)
                return skipValue();
            platform::Error propertyError;
            bool converted = true;
            if (!readProperty(*object, cls, *info.properties[index], converted, propertyError))
                return false;
            // A key given twice counts as its last value, as in the platform's reader.
            if (!converted && failedProperty < 0) {
                failedProperty = index;
                failure = propertyError;
            } else if (converted && failedProperty == index) {
                failedProperty = -1;
                failure = platform::Error();
            }
            return true;
        });
        if (!ok)
            return false;
        if (failedProperty >= 0) {
            out = nullptr;
            error = failure;
        } else {
            out = std::move(object);
        }
        return true;
    }

    bool readProperty(ModelObject &object, const ModelClass &cls, const ModelProperty &p, bool &converted,
                      platform::Error &error)
    {
        const std::shared_ptr<ValueTransformer> transformer = JSONAdapter::transformerFor(cls, p);
        if (const auto *array = dynamic_cast<const JSONArrayTransformer *>(transformer.get()))
            return readModelList(object, p, array->elementClass(), converted, error);
        QVariant value;
        if (!readVariant(value))
            return false;
        converted = JSONAdapter::setJSONValue(object, p, value, &error);
        return true;
    }

    // The JSON array transformer's forward conversion, walking the bytes.
    bool readModelList(ModelObject &object, const ModelProperty &p, const ModelClass &elementClass, bool &converted,
                       platform::Error &error)
    {
        skipWhitespace();
        if (m_p >= m_end)
            return fail("illegal value");
        if (*m_p == '[') {
            ModelObjectList models;
            const bool ok = readArray([&] {
                if (m_p < m_end && *m_p == '{') {
                    ModelObjectPtr model;
                    platform::Error elementError;
                    if (!readModel(elementClass, model, elementError))
                        return false;
                    if (model && m_read)
                        (*m_read)(*model);
                    if (model)
                        models.append(std::move(model));
                    else
                        JSONConversionScope::noteDroppedElement(elementError);
                    return true;
                }
                QJsonValue element;
                ++m_ignoring;
                const bool read = readValue(element);
                --m_ignoring;
                if (!read)
                    return false;
                JSONConversionScope::noteDroppedElement(
                    ModelErrors::missingDictionaryError(elementClass.name(), JSONAdapter::kindOfJSON(element)));
                return true;
            });
            if (!ok)
                return false;
            converted = JSONAdapter::setPropertyValue(object, p, QVariant::fromValue(models), &error);
            return true;
        }
        QJsonValue value;
        if (!readValue(value))
            return false;
        if (value.isNull()) {
            converted = JSONAdapter::setPropertyValue(object, p, QVariant(), &error);
        } else if (value.isObject()) {
            // A dictionary walked as a collection yields its keys, none of which is a model.
            JSONConversionScope::noteDroppedElements(int(value.toObject().size()));
            converted = JSONAdapter::setPropertyValue(object, p, QVariant::fromValue(ModelObjectList()), &error);
        } else {
            error = ModelErrors::adapterErrorWithException(
                ModelErrors::notAListFailure(JSONAdapter::kindOfJSON(value), elementClass.name()));
            converted = false;
        }
        return true;
    }

public:
    QString m_message;
    qsizetype m_offset = 0;

private:
    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const JSONStreamReader::PassedObserver *m_passed;
    const JSONStreamReader::ElementObserver *m_read;
    const char *m_lastPassed;
    int m_depth = 0;
    int m_ignoring = 0; // inside a value that is not kept: nothing of it counts as repaired
    QHash<const ModelClass *, ClassInfo> m_classes;
    static constexpr qsizetype kMaxSharedLength = 64;
    static constexpr size_t kMaxSharedTexts = 1 << 16;
    // Looked up by views into the bytes, without a copy.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, TextHash, std::equal_to<>> m_texts;
};

ModelObjectPtr Parser::readRoot(const ModelClass &cls, platform::Error *error)
{
    // A UTF-8 byte-order mark is skipped, as the platform's reader does.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
    skipWhitespace();
    ModelObjectPtr model;
    platform::Error conversionError;
    QString kind;
    bool parsed = false;
    if (m_p < m_end && *m_p == '{') {
        parsed = readModel(cls, model, conversionError);
    } else if (m_p < m_end && *m_p == '[') {
        QJsonValue root;
        parsed = readValue(root);
        kind = JSONAdapter::kindOfJSON(root);
    } else {
        fail("illegal value");
    }
    if (parsed) {
        skipWhitespace();
        if (m_p != m_end)
            parsed = fail("garbage at the end of the document");
    }
    if (!parsed) {
        if (error) {
            *error = ModelErrors::missingDictionaryError(cls.name(), QStringLiteral("nothing"));
            error->userInfo.insert(platform::Error::UnderlyingErrorKey,
                                   QStringLiteral("%1 (at offset %2)").arg(m_message).arg(m_offset));
        }
        return nullptr;
    }
    if (!kind.isEmpty()) {
        if (error)
            *error = ModelErrors::missingDictionaryError(cls.name(), kind);
        return nullptr;
    }
    if (!model && error)
        *error = conversionError;
    return model;
}

} // namespace

ModelObjectPtr JSONStreamReader::modelOfClass(const ModelClass &modelClass, const QByteArray &bytes,
                                              platform::Error *error)
{
    return modelOfClass(modelClass, bytes, error, PassedObserver(), ElementObserver());
}

ModelObjectPtr JSONStreamReader::modelOfClass(const ModelClass &modelClass, const QByteArray &bytes,
                                              platform::Error *error, const PassedObserver &passed,
                                              const ElementObserver &read)
{
    Parser parser(bytes.constData(), bytes.constData() + bytes.size(), passed ? &passed : nullptr,
                  read ? &read : nullptr);
    return parser.readRoot(modelClass, error);
}

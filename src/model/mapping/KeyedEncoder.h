#pragma once

#include "model/mapping/ModelObject.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

// Writes model objects into a keyed archive (see KeyedCoding for the layout). A model
// object writes its keys through ModelObject::encodeWithCoder; the encoder numbers each
// object, writes it once and refers to it by number elsewhere.
//
// Conditional encoding: a model object encoded conditionally is written as a reference
// only; the object itself is in the archive only when something encodes it unconditionally
// as well, before or after. With one root object that means a conditional reference
// survives exactly when the object is reachable from the root through unconditional keys
// (the root itself included, so a back reference to the root always survives); otherwise
// it reads back as no value, and a list drops it. Texts, numbers, flags, text lists and
// JSON values have no identity to share: written conditionally they are written as they are.
//
// A secure encoder (requiresSecureCoding) refuses an object whose class does not support
// secure coding. Failures (which stand for the exceptions a coder raises) are kept in the
// encoder: the first one stops the encoding and is what error() gives.
class KeyedEncoder {
public:
    explicit KeyedEncoder(bool requiresSecureCoding = false);

    // The whole archive of `root`, or no value with `error`.
    static std::optional<QByteArray> archivedDataWithRootObject(const ModelObjectPtr &root,
                                                                bool requiresSecureCoding = false,
                                                                platform::Error *error = nullptr);

    bool requiresSecureCoding() const { return m_secure; }

    // Encodes the root object; false on failure. encodedData() then gives the archive.
    bool encodeRootObject(const ModelObjectPtr &root);
    QByteArray encodedData() const;

    // For encodeWithCoder: a value in the generic form of ModelObject (no value and the
    // null marker are written as null), under `key` of the object being encoded.
    bool encodeValue(const QVariant &value, const QString &key);
    bool encodeConditionalValue(const QVariant &value, const QString &key);
    void encodeInteger(qint64 value, const QString &key);

    // The failure that stopped the encoding, as an exception raised inside the model
    // framework becomes: "ModelObjectErrorDomain" 1 with the exception in the user info.
    void failWithError(const platform::Error &error);
    bool failed() const { return m_failed; }
    const platform::Error &error() const { return m_error; }

private:
    std::optional<QCborValue> encoded(const QVariant &value, bool conditional, const QString &key);
    // The object's number; an unconditional reference writes the object when it is not
    // written yet.
    std::optional<qint64> reference(const ModelObjectPtr &object, bool conditional);
    bool put(const QVariant &value, const QString &key, bool conditional);

    bool m_secure;
    bool m_failed = false;
    platform::Error m_error;
    std::optional<qint64> m_top;
    QList<QCborValue> m_objects;                 // null until an object is written
    QHash<const ModelObject *, qint64> m_numbers; // every object referred to
    QSet<qint64> m_written;                      // objects written or being written
    QList<QCborMap> m_stack;                     // maps of the objects being written
};

#pragma once

#include "model/mapping/ModelClass.h"
#include "model/mapping/ModelObject.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

// Reads model objects back from a keyed archive written by KeyedEncoder. Each object is
// made by its model class (found by name among the classes the decoder knows: the
// requested class, every class its properties name, and any registered), registered under
// its number and then filled through ModelObject::initWithCoder, so shared objects and
// cycles come back as one object each.
//
// A reference under a key that its class encodes conditionally gives the object only when
// the archive holds it for an unconditional reference too (the object is reachable from the
// root through unconditional keys), as KeyedEncoder writes it: an archive whose slot holds
// the object without one decodes as its own archive again would, so that decoding, encoding
// and decoding again gives an equal model.
//
// A secure decoder (requiresSecureCoding) reads a key only restricted to coding classes
// (KeyedCoding), checks a model object's class before making it, and refuses a class that
// does not support secure coding. Failures are kept in the decoder: the first one stops the
// decoding and is what error() gives.
class KeyedDecoder {
public:
    KeyedDecoder(const QByteArray &data, bool requiresSecureCoding = false);

    // The root object of the archive, which must be a `modelClass` (or a subclass); null
    // with `error` on a failure, null without one when the archive cannot give the object.
    static ModelObjectPtr unarchivedObjectOfClass(const ModelClass &modelClass, const QByteArray &data,
                                                  bool requiresSecureCoding = false,
                                                  platform::Error *error = nullptr);

    bool requiresSecureCoding() const { return m_secure; }

    // Makes `modelClass` and the classes its properties name known by name.
    void registerClass(const ModelClass &modelClass);
    ModelObjectPtr decodeRootObjectOfClass(const ModelClass &modelClass);

    // For initWithCoder, on the object being decoded.
    bool containsValueForKey(const QString &key) const;
    // The value as written (no value when absent or null). A secure decoder refuses this
    // unrestricted form.
    QVariant decodeValueForKey(const QString &key);
    // The value when it is of one of `allowedClasses` (coding classes; a model object of a
    // named model class or a subclass of it; a list of model objects when each is).
    QVariant decodeValueOfClassesForKey(const QStringList &allowedClasses, const QString &key);

    void failWithError(const platform::Error &error);
    bool failed() const { return m_failed; }
    const platform::Error &error() const { return m_error; }

private:
    QVariant decoded(const QCborValue &value, const QStringList *allowed, const QString &key);
    ModelObjectPtr object(qint64 number, const QStringList *allowed, const QString &key);
    bool refuse(const QString &reason);
    // The objects reachable from `top` through keys that are not conditional.
    void markArchivedObjects(qint64 top);
    const ModelClass::EncodingBehaviors &behaviorsOf(const ModelClass &modelClass);
    // Whether `key` of the object being filled is encoded conditionally by its class.
    bool isConditional(const QString &key);
    // A conditional reference to an object that nothing archives unconditionally.
    bool isDroppedReference(qint64 number, bool conditional) const;
    bool allows(const QStringList &allowed, const ModelClass &modelClass) const;

    bool m_secure;
    bool m_failed = false;
    platform::Error m_error;
    QCborMap m_archive;
    QCborArray m_objects;
    QHash<QString, const ModelClass *> m_classes;
    QHash<qint64, ModelObjectPtr> m_decoded;  // objects made, finished or being filled
    QSet<qint64> m_undecodable;               // objects that gave none
    QSet<qint64> m_inProgress;
    QSet<qint64> m_referredBackTo;            // handed out while still being filled
    QList<QCborMap> m_stack;                  // maps of the objects being filled
    QSet<qint64> m_archived;                  // reachable through unconditional keys
    QHash<const ModelClass *, ModelClass::EncodingBehaviors> m_behaviors;
};

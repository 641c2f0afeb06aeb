#pragma once

#include "model/mapping/ModelObject.h"
#include "platform/Error.h"

#include <QByteArray>
#include <functional>

class ModelClass;

// Builds a model straight from JSON bytes, without a QJsonDocument tree in between: the
// data file is read this way, which keeps a read of a large archive close to the cost of
// parsing it. The answer is the one JSONAdapter::modelOfClass gives for
// QJsonDocument::fromJson(bytes): the same grammar (a UTF-8 byte-order mark is skipped,
// nesting ends at 1024 levels), the same per-property conversions (JSONAdapter::setJSONValue
// and the JSON array transformer's rules), the same errors. Bytes that do not parse, or
// whose root is no JSON object, fail with "Missing JSON dictionary"; the parser's message
// and offset are under the error's underlying-error key.
//
// Classes whose table uses nested key paths, or that choose a class per dictionary, are
// converted through JSONAdapter from a parsed QJsonObject.
class JSONStreamReader {
public:
    static ModelObjectPtr modelOfClass(const ModelClass &modelClass, const QByteArray &bytes,
                                       platform::Error *error = nullptr);
    // The same, telling `passed` now and then (every PassedStep bytes or so, between two
    // elements of an array) the offset before which the reader will look at no byte again,
    // and handing `read` each element of a list of models once it is read whole, before the
    // next one is read: it may put equal objects in place of the element's parts.
    using PassedObserver = std::function<void(qsizetype offset)>;
    using ElementObserver = std::function<void(ModelObject &element)>;
    static ModelObjectPtr modelOfClass(const ModelClass &modelClass, const QByteArray &bytes, platform::Error *error,
                                       const PassedObserver &passed, const ElementObserver &read);
    static constexpr qsizetype PassedStep = 256 * 1024;
    template <class T>
    static std::shared_ptr<T> modelOfClass(const QByteArray &bytes, platform::Error *error = nullptr)
    {
        return std::static_pointer_cast<T>(modelOfClass(T::staticModelClass(), bytes, error));
    }
};

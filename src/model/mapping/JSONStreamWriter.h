#pragma once

#include "model/mapping/ModelObject.h"

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// Writes a model as compact JSON straight into bytes, without a QJsonObject tree in
// between: the data file is written this way. The text is what JSONAdapter's
// JSONDictionaryFromModel serialised by QJsonDocument would give, except that keys come in
// the order of the class's property table: every mapped property, "no value" as null,
// numbers in the C locale with the fewest digits that read back equal, texts as UTF-8 with
// the escapes JSON needs. A number that is not finite is noted in the open
// JSONConversionScope and written as null.
//
// Classes whose table uses nested key paths are written through JSONAdapter.
class JSONStreamWriter {
public:
    // Takes the text piece by piece, in order; false when it could not (the write failed).
    using Sink = std::function<bool(QByteArrayView piece)>;

    // `sizeHint`: the bytes the caller expects, reserved at once so that the text is written
    // into one buffer without moving it as it grows.
    static QByteArray toJson(const ModelObject &model, qsizetype sizeHint = 4096);
    // The same text handed to `sink` in pieces of about `pieceSize` bytes, through one buffer
    // of that size used over and over, so that the cost follows the text's length whatever
    // it is. False when the sink refused a piece (nothing more is handed to it then).
    static bool write(const ModelObject &model, qsizetype pieceSize, const Sink &sink);
};

#pragma once

#include "model/QLX_Model.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Writes an archive root in the data-file format: compact UTF-8 JSON with every property
// of every object, "no value" as null. Serialising (on the caller's thread, which must own
// the model) is apart from writing the bytes (which may run on a background writer).
class DataFileWriter {
public:
    // The data-file bytes of `model`, or no value with `error` filled when the model holds
    // a number that JSON cannot carry (infinity, NaN). Numbers are written in the C locale
    // whatever the user's locale is.
    static std::optional<QByteArray> serialize(const QLX_Model &model, QString *error = nullptr);

    // Replaces the file at `path` atomically (a temporary file beside it, renamed over it),
    // so a failed write leaves the previous file as it was. "" on success, else the reason.
    static QString writeBytes(const QString &path, const QByteArray &bytes);

    // The bytes serialize() gives, written to `path` as writeBytes() does, a piece of
    // PieceSize bytes at a time. "" on success, else the reason (the file then as it was).
    static QString write(const QLX_Model &model, const QString &path);

    // How much of the text is held before it goes to the file.
    static constexpr qsizetype PieceSize = 1024 * 1024;
};

#pragma once

#include "model/QLX_Model.h"
#include "model/mapping/JSONStreamReader.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {
class Preferences;
}

// Reads a data file (or a backup, which has the same format) into an archive root.
//
// A read is all or nothing: on failure there is no model, only the error text. After a
// successful conversion the reader repairs the archive: a missing version becomes the
// application's, missing category, record and tag lists become empty (types may stay
// absent), an empty base currency becomes absent, every record's `TS` is recomputed, and
// the goal (0.0 without one) is stored under the preference "nwGoalAmount".
//
// List elements that convert to no model (a null, an element that is not a dictionary, a
// dictionary that does not convert), non-text tag IDs and a root version or base currency
// of the wrong kind are left out and counted in `droppedElements`; numbers given as text
// are read as their leading number and counted in `repairedValues`. Either means the next
// save changes the file, so a caller keeps the original aside first.
class ImportModel {
public:
    struct Result {
        QLX_ModelPtr model;              // null on failure
        QString error;                   // "" on success
        QString fault;                   // on failure, the file's fault in the user's words (DataFileFault)
        int droppedElements = 0;         // elements and root values left out
        int repairedValues = 0;          // numbers given as text, read as their leading number
        platform::Error firstDropError;  // why the first left-out model element did not convert
        platform::Error converterError;  // the converter's error on failure
    };

    ImportModel() = default;

    // Reads the file at `path`; `error` receives "" on success or the reason. No model on
    // failure. The elements left out are available from droppedElements() afterwards.
    QLX_ModelPtr open(const QString &path, QString &error);
    int droppedElements() const { return m_droppedElements; }

    // Reads the file at `path`. The goal is stored in `preferences` (the application's when
    // not given; nullptr stores it nowhere).
    static Result readFile(const QString &path, platform::Preferences *preferences);
    static Result readFile(const QString &path);

    // Reads data-file bytes (for load, restore and tests).
    static Result readBytes(const QByteArray &bytes, platform::Preferences *preferences);
    static Result readBytes(const QByteArray &bytes);
    // Reads the file at `path`, of no more than `limit` bytes, a piece at a time as the reader
    // gets there (StreamedFileText), so that no more than a little of its text is in memory
    // at once; `read` is handed each list element as it is read (JSONStreamReader). A read
    // that did not get the file whole, or whose text does not convert, is done again over
    // the file read whole, so that its fault is told from the whole text.
    static Result readStreamed(const QString &path, qint64 limit, platform::Preferences *preferences,
                               const JSONStreamReader::ElementObserver &read = {});

    // Stores the archive's goal (0.0 without one) under the preference "nwGoalAmount".
    static void storeGoal(const QLX_Model &model, platform::Preferences &preferences);

    // The repairs made after every successful conversion (see above), without the goal.
    static void repair(QLX_Model &model);
    // Each record's day stamp worked out again from its year and month. The stamp is derived
    // data, and each one looks at the time zone: callers with many records run it on a worker.
    static void stampRecordDays(const QLX_Model &model);

private:
    // readBytes, telling `passed` the offsets before which the reader reads no byte again.
    static Result readBytes(const QByteArray &bytes, platform::Preferences *preferences,
                            const JSONStreamReader::PassedObserver &passed,
                            const JSONStreamReader::ElementObserver &read = {});

    int m_droppedElements = 0;
};

#pragma once

#include "platform/Error.h"

#include <QString>

// Collects, for the conversion running on this thread, what the value transformers cannot
// report through their return value: how many list elements a read left out, and the
// first value a write refused. Scopes nest; a note goes to the innermost one, and a note
// with no scope open is ignored. Transformers report no errors by design, so this is their
// only channel to the caller.
class JSONConversionScope {
public:
    JSONConversionScope();
    ~JSONConversionScope();
    JSONConversionScope(const JSONConversionScope &) = delete;
    JSONConversionScope &operator=(const JSONConversionScope &) = delete;

    // Elements of model lists (and texts of text lists) that converted to nothing: a null,
    // an element of the wrong kind or one whose conversion failed.
    int droppedElements() const { return m_dropped; }
    // Why the first dropped model element did not convert (null when none did, or when only
    // non-text tag IDs were dropped).
    const platform::Error &firstDropError() const { return m_firstDropError; }
    // Values a read took in another form than the file holds: a number given as text,
    // read as its leading number.
    int repairedValues() const { return m_repaired; }
    // The first refusal while writing (a number that is not finite); empty when none.
    const QString &writeError() const { return m_writeError; }

    static void noteDroppedElements(int count);
    static void noteDroppedElement(const platform::Error &reason);
    static void noteWriteError(const QString &text);
    static void noteRepairedValue();

private:
    JSONConversionScope *m_outer;
    int m_dropped = 0;
    int m_repaired = 0;
    platform::Error m_firstDropError;
    QString m_writeError;
};

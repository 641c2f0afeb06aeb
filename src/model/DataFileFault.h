#pragma once

#include <QByteArray>
#include <QString>

// Why a data file or a backup that the reader refused cannot be used, in the user's words:
// the start-up message and a failed restore name the same fault the same way, whichever of
// the two met the file. The reader's own error ("Missing JSON dictionary") names what the
// converter missed, which tells a person nothing about their file.
class DataFileFault {
public:
    // The fault of `bytes` the reader refused: empty, cut off, or no data file of this
    // application. One sentence.
    static QString describe(const QByteArray &bytes);
    // A file whose bytes could not be read; `systemError` is the system's reason.
    static QString couldNotRead(const QString &systemError);
};

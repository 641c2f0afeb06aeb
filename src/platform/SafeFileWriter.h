#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The one way the application writes a whole file (data file, backups, exports): into a
// temporary file in the same folder, flushed and renamed over the target, so that a crash
// or a full disk never leaves half a file and a failed write leaves the old one as it was.
class SafeFileWriter {
public:
    // Writes `bytes` to `path`. Returns an empty string on success, else the reason.
    static QString write(const QString &path, const QByteArray &bytes);
};

} // namespace platform

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace platform {

// The one way the application writes a whole file (data file, backups, exports): into a
// temporary file in the same folder, flushed to the disk and renamed over the target, then
// the folder synced, so that a crash, a power loss or a full disk never leaves half a file
// and a failed write leaves the old one as it was.
//
// Where the file system allows, the temporary has no name until it is whole (an unnamed file
// linked in at the end), so a write killed part way leaves nothing in the folder. Otherwise
// (vfat sticks, network and FUSE mounts: the usual backup targets), and for the instant
// between linking and renaming over an existing target, the temporary is
// "<target>.quill-tmp-<process id>-<random>", held under a lock while it is written, so that
// one a killed write left behind is recognised as ours: every write first removes those of
// dead writers in its folder, whatever target they were for (a backup's name carries its
// date, so no later write has the same target), and removeStaleTemporaries() clears them
// away at start.
class SafeFileWriter {
public:
    // Writes `bytes` to `path`. Returns an empty string on success, else the reason. A target
    // that exists keeps its permissions, a new one is readable by its owner only (0600): the
    // files hold a person's figures. A symbolic link is written through to its target.
    static QString write(const QString &path, const QByteArray &bytes);

    // Hands the file's pieces, in order, to the temporary; false when they could not be
    // written (the reason is the write's own).
    using PieceWriter = std::function<bool(QByteArrayView piece)>;
    // Makes the content through `put` and returns "" or its own reason to give the write up.
    using Producer = std::function<QString(const PieceWriter &put)>;
    // The same as write(), with the content made piece by piece as it is written, so that
    // it is never held whole: the temporary becomes the file only when the producer has
    // finished without a reason and every piece was written.
    static QString write(const QString &path, const Producer &produce);

    // Removes the temporaries in the folder of `path` that no running writer owns any more
    // (their writer died between creating and renaming them). Returns how many went.
    static int removeStaleTemporaries(const QString &path);

    // For tests: writes as on a file system that offers no unnamed files, through named
    // temporaries only.
    static void setUnnamedTemporariesAllowed(bool allowed);

    // The part of a temporary's name after the target's name, up to the process id.
    static QString temporaryInfix() { return QStringLiteral(".quill-tmp-"); }
};

} // namespace platform

#pragma once

#include <QFile>
#include <QString>
#include <memory>
#include <optional>

namespace http {

// The client's own folder for the bodies of downloads under way: a folder of this user's
// only (0700) in the temporary folder, made on first use. A kept part is ever written to
// only here, and only when it is the very file the client made and recorded.
class DownloadFolder {
public:
    // What identifies one file: its device and inode, its size, and a digest of its last
    // bytes (an inode is given again once its file was removed, and a file that took the
    // name may have the same size).
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        QByteArray tail;
    };
    // How many of the last bytes the digest covers.
    static constexpr qint64 TailLength = 64 * 1024;

    // The folder; empty when it cannot be made, or a folder of that name is not this user's
    // alone (a link, another owner, open to others).
    static QString path();
    // A new, empty file in the folder (or, when there is none, in the temporary folder),
    // open for writing and left in place when closed. `resumable` says whether it is in the
    // folder, so that a later run may take it up again.
    static std::shared_ptr<QFile> createFile(bool *resumable);
    // The identity of the plain file at `path`, never following a link.
    static std::optional<Identity> identity(const QString &path);
    // Opens `name` of the folder for reading and writing when it is a bare name the client
    // makes, a plain file of this user with one link, and has exactly `recorded` as its
    // identity; null otherwise, with nothing opened or changed.
    static std::shared_ptr<QFile> openKept(const QString &name, const Identity &recorded);
    // Whether `name` is a name the client gives its files, with no folder part.
    static bool isOwnName(const QString &name);
};

} // namespace http

#pragma once

#include <QString>

namespace platform {

// Where the application keeps its files. Both folders follow XDG_DATA_HOME and
// XDG_CONFIG_HOME, which is how tests keep away from the user's real files.
class AppPaths {
public:
    // Sets the application and organisation names that the paths derive from, and drops
    // relative folders from the environment (ignoreRelativeXdgFolders()).
    static void configureApplication();
    // The XDG base folders must be absolute paths; a relative one is ignored, as the rules
    // say, so that the data and the settings do not land under whatever folder the program
    // was started in. Unsets each such variable; the default folder takes its place.
    static void ignoreRelativeXdgFolders();

    // The application's home folder (~/.local/share/Quillmere), created when missing, 0700.
    static QString homeFolder();
    // The data file "quill.json" inside the home folder.
    static QString dataFilePath();
    static QString dataFileName() { return QStringLiteral("quill.json"); }
    // Makes `path` a folder readable by its user only (0700) when it does not exist; one
    // that exists keeps the permissions it has.
    static void makePrivateFolder(const QString &path);
    // Makes an empty file readable by its user only (0600) at `path` when none is there,
    // its folder as makePrivateFolder(), so that what is written into it later stays private.
    static void makePrivateFile(const QString &path);
};

} // namespace platform

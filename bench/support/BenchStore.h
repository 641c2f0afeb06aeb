#pragma once

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

#include <QTemporaryDir>

// The default generated archive (ArchiveGenerator) in a store of its own, with its own
// preferences and notification centre in a temporary folder, installed as the shared store
// for the views that read that one. Animations are off.
struct BenchStore {
    BenchStore();
    ~BenchStore();

    QTemporaryDir folder;
    platform::Preferences preferences{folder.filePath("prefs.ini")};
    platform::NotificationCenter center;
    NWData store{folder.path(), preferences, center};
};

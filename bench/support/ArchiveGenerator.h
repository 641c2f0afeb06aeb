#pragma once

#include "model/QLX_Model.h"

#include <QByteArray>

// A large, deterministic archive for benchmarks: the same options always give the same
// model and the same bytes. The default is 30 years of monthly records (360) over 200
// categories (150 assets, 50 liabilities), about 8 MB of data file.
class ArchiveGenerator {
public:
    struct Options {
        int months = 360;
        int assetCategories = 150;
        int liabilityCategories = 50;
        int tags = 12;
        int types = 6;
        quint32 seed = 20240301;
    };

    // The archive root, records newest first as the store keeps them.
    static QLX_ModelPtr makeModel(const Options &options);
    static QLX_ModelPtr makeModel() { return makeModel(Options()); }

    // The data-file bytes of makeModel(options).
    static QByteArray makeBytes(const Options &options);
    static QByteArray makeBytes() { return makeBytes(Options()); }

    // The default archive's bytes, made once per program and shared by its benchmarks.
    static const QByteArray &sharedBytes();
    // Prints the size of sharedBytes(), so that a run's figures say what they measured.
    static void describeSharedBytes();
};

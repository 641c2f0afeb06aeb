#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// The machine facts an issue report states, gathered in one place so that the texts can
// be built (and tested) from any set of facts.
struct DeviceFacts {
    struct Screen {
        QSizeF points;       // the screen's size in device-independent pixels
        double pixelRatio = 1.0;
        QSizeF millimetres;  // physical size; empty when the display does not say
    };

    QString modelIdentifier;   // /sys/class/dmi/id/product_name
    double physicalMemoryBytes = 0;
    QString prettyProductName; // QSysInfo::prettyProductName
    QString productVersion;    // QSysInfo::productVersion
    QString kernelVersion;     // QSysInfo::kernelVersion
    bool littleEndian = true;
    double cpuFrequencyHz = 0;
    int cpuCores = 0;
    double l2CacheBytes = 0;
    QString nodeName;          // uname
    QList<Screen> screens;     // the primary screen first

    // The facts of this machine now.
    static DeviceFacts current();
};

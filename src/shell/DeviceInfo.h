#pragma once

#include "shell/DeviceFacts.h"

#include <QSizeF>
#include <QString>

// One record of machine facts for the issue report: the operating system's version, the
// model, the memory, the processor and the screens.
class DeviceInfo {
public:
    struct Version {
        int major = 0;
        int minor = 0;
        int patch = 0;
    };
    struct DeviceVersion {
        int major = 0;
        int minor = 0;
    };
    struct CpuInfo {
        double frequency = 0;   // GHz
        int numberOfCores = 0;
        double l2CacheSize = 0; // KiB
    };
    struct DisplayInfo {
        QSizeF resolution;        // the main screen in points
        double pixelsPerInch = 0; // 0 when the display has no physical size
    };

    explicit DeviceInfo(DeviceFacts facts);
    // The one record of this machine, made on first use.
    static const DeviceInfo &deviceInfo();

    Version osVersion() const { return m_osVersion; }
    QString rawSystemInfoString() const { return m_facts.modelIdentifier; }
    // In units of 2^30 bytes.
    double physicalMemory() const { return m_facts.physicalMemoryBytes / 1073741824.0; }
    int systemByteOrder() const { return m_facts.littleEndian ? 0 : 1; }
    DeviceVersion deviceVersion() const { return m_deviceVersion; }
    CpuInfo cpuInfo() const;
    DisplayInfo displayInfo() const;
    QString nodeName() const { return m_facts.nodeName; }
    QString allScreens() const;
    const DeviceFacts &facts() const { return m_facts; }

    bool isOperatingSystemAtLeastOSVersion(Version version) const;
    // "10.14.1": up to three numbers separated by points; missing ones are 0.
    bool isOperatingSystemAtLeastVersion(const QString &version) const;

    static Version parseVersion(const QString &text);
    static DeviceVersion parseDeviceVersion(const QString &modelIdentifier);

private:
    DeviceFacts m_facts;
    Version m_osVersion;
    DeviceVersion m_deviceVersion;
};

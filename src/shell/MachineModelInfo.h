#pragma once

#include "shell/DeviceFacts.h"

#include <QSizeF>
#include <QString>

// Screen size, resolution class and model family for the issue report, from the model
// identifier and the screens.
class MachineModelInfo {
public:
    enum Resolution { UnknownResolution = 0, Retina = 1, NonRetina = 2 };

    explicit MachineModelInfo(const DeviceFacts &facts);
    // This machine's, made once.
    static const MachineModelInfo &current();

    QString deviceVersionString() const { return m_family; }
    int deviceVersion() const { return m_familyCode; }
    int deviceScreenResolution() const { return m_resolution; }
    // Whole inches of the main display's diagonal when it is one of the known sizes, else 0.
    int deviceSize() const { return m_size; }
    int deviceSizeInInches() const { return m_size; }
    // The main screen's size, doubled on a Retina (pixel ratio 2) screen.
    QSizeF deviceScreenResolutionPixelSize() const;

    static QString deviceSizeName(int size);
    static QString deviceScreenResolutionName(int resolution);
    // A minor version number (the running system's: DeviceInfo osVersion().minor) compared
    // as a number with the text `version`.
    static bool versionEqualTo(const QString &version, int minor);
    static bool versionGreaterThan(const QString &version, int minor);
    static bool versionGreaterThanOrEqualTo(const QString &version, int minor);
    static bool versionLessThan(const QString &version, int minor);
    static bool versionLessThanOrEqualTo(const QString &version, int minor);

    // "{width, height}", as sizes are written in the report.
    static QString sizeText(const QSizeF &size);

private:
    QString m_family;
    int m_familyCode = 0;
    int m_resolution = NonRetina;
    int m_size = 0;
    QSizeF m_mainPoints;
};

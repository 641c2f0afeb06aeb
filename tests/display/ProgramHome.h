#pragma once

// A home of its own for the built program started by a display test: configuration, data,
// cache and runtime folders under `home`, the rate download pointed at a closed port so that
// nothing leaves the machine, no session bus, and the test's own X display.
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

inline QProcessEnvironment programEnvironment(const QString &home)
{
    const QDir root(home);
    root.mkpath(QStringLiteral("config/Quillmere"));
    root.mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile config(root.filePath(QStringLiteral("config/Quillmere/Quillmere.conf")));
    if (!config.exists() && config.open(QIODevice::WriteOnly))
        config.write("[General]\nReferenceRateBaseURL=http://127.0.0.1:9\n");

    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    for (const char *name : {"DISPLAY", "XAUTHORITY"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), home);
    for (const char *name : {"data", "config", "cache"})
        environment.insert(QStringLiteral("XDG_%1_HOME").arg(QString::fromLatin1(name).toUpper()),
                           root.filePath(QString::fromLatin1(name)));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
    return environment;
}

#pragma once

// Runs one case of this test program as a program of its own, for tests of what happens
// when a program ends: the child runs `testName` only, with `variables` added to this
// program's environment (the child case skips itself without them) and the offscreen
// platform; its output can be read, its errors go to this program's.
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>

namespace testsupport {

inline bool startChild(QProcess &child, const QString &testName, const QMap<QString, QString> &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testName});
    return child.waitForStarted();
}

// Reads the child's output until it holds `line` or the child ends; everything read.
inline QByteArray readChildUntil(QProcess &child, const QByteArray &line, int timeoutMs = 30000)
{
    QByteArray output;
    while (!output.contains(line) && child.state() == QProcess::Running) {
        if (!child.waitForReadyRead(timeoutMs))
            break;
        output += child.readAllStandardOutput();
    }
    return output + child.readAllStandardOutput();
}

} // namespace testsupport

#pragma once

// A folder made read-only for this process for as long as the object lives: a read-only bind
// mount of the folder over itself where this process is root (the permission bits do not
// stop root), its permissions otherwise. ok() says whether it worked (a root without the
// right to mount cannot be stopped from writing at all).
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

namespace testsupport {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        if (::geteuid() != 0) {
            m_chmodded = QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, folder}) == 0;
        if (m_mounted)
            m_readOnly = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"),
                                                                     QStringLiteral("remount,bind,ro"), folder})
                         == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
        if (m_chmodded)
            QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool ok() const { return m_chmodded || m_readOnly; }

private:
    QString m_folder;
    bool m_mounted = false;
    bool m_readOnly = false;
    bool m_chmodded = false;
};

} // namespace testsupport

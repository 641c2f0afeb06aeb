#include "model/DataFileGuard.h"

#include "platform/Clock.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <unistd.h>
#include <tuple>

DataFileGuard::DataFileGuard(QString dataFilePath)
    : m_path(std::move(dataFilePath))
{
}

QString DataFileGuard::datedSibling(const QString &what) const
{
    const QString stamp = platform::Clock::current().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = m_path + QLatin1Char('.') + what + QLatin1Char('-') + stamp;
    // Two in one second (a restart loop) must not replace the one made before.
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

QString DataFileGuard::moveUnreadableFileAside()
{
    const QString target = datedSibling(QStringLiteral("unreadable"));
    QFile file(m_path);
    if (!file.rename(target)) {
        m_writeRefusal = QStringLiteral("The data file %1 could not be read and could not be moved aside (%2); "
                                        "nothing is saved over it.")
                             .arg(m_path, file.errorString());
        return QString();
    }
    m_movedAsidePath = target;
    pruneCopiesAside(QStringLiteral("unreadable"));
    return target;
}

QString DataFileGuard::prepareForWrite()
{
    if (!m_writeRefusal.isEmpty())
        return m_writeRefusal;
    if (!m_copyBeforeSave)
        return QString();
    if (!QFileInfo::exists(m_path)) {
        // Nothing left to keep (the file was removed behind our back).
        m_copyBeforeSave = false;
        return QString();
    }
    QString copyError;
    const QString target = copyDated(QStringLiteral("before-repair"), &copyError);
    if (target.isEmpty())
        return QStringLiteral("A copy of the data file could not be kept before repairing it (%1).").arg(copyError);
    m_copyBeforeRepairPath = target;
    m_copyBeforeSave = false;
    pruneCopiesAside(QStringLiteral("before-repair"));
    return QString();
}

QString DataFileGuard::copyAside(const QString &what, QString *error) const
{
    if (error)
        error->clear();
    if (!QFileInfo::exists(m_path))
        return QString();
    QString copyError;
    const QString target = copyDated(what, &copyError);
    if (target.isEmpty() && error)
        *error = QStringLiteral("The data file could not be copied aside (%1).").arg(copyError);
    return target;
}

QString DataFileGuard::copyDated(const QString &what, QString *fileError) const
{
    const QString target = datedSibling(what);
    // A second name for the file as it is: every save replaces the data file by a rename and
    // never writes into it, so the linked copy keeps the old content, takes no room and no
    // time. Where the file system has no hard links, a copy of the bytes.
    if (::link(QFile::encodeName(m_path).constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    QFile file(m_path);
    if (!file.copy(target)) {
        *fileError = file.errorString();
        return QString();
    }
    return target;
}

int DataFileGuard::pruneCopiesAside(const QString &what) const
{
    const QFileInfo data(m_path);
    QDir folder = data.absoluteDir();
    // "<file>.<what>-yyyyMMdd-HHmmss" with an optional "-<n>" for a second copy in one second.
    const QRegularExpression pattern(QStringLiteral("^%1\\.%2-(\\d{8}-\\d{6})(?:-(\\d+))?$")
                                         .arg(QRegularExpression::escape(data.fileName()),
                                              QRegularExpression::escape(what)));
    struct Copy {
        QString stamp;
        qint64 number;
        QString name;
    };
    QList<Copy> copies;
    const QStringList names = folder.entryList({data.fileName() + u'.' + what + u'*'}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            copies.append({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong(), name});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy &a, const Copy &b) {
        return std::tie(a.stamp, a.number) > std::tie(b.stamp, b.number);
    });
    int removed = 0;
    for (qsizetype i = KeptCopies; i < copies.size(); ++i) {
        if (folder.remove(copies.at(i).name))
            ++removed;
    }
    return removed;
}

#include "model/DataFileGuard.h"

#include "platform/Clock.h"
#include "platform/SafeFileWriter.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// How many dated copies beside the data file at `path` are names of the file `device`/`inode`.
nlink_t ownCopiesOf(const QString &path, dev_t device, ino_t inode)
{
    // The dated copies this guard made, which nobody writes into, may share the file.
    const QFileInfo data(path);
    static const QRegularExpression dated(QStringLiteral("^.+\\.[a-z-]+-\\d{8}-\\d{6}(?:-\\d+)?$"));
    nlink_t count = 0;
    const QStringList names = data.absoluteDir().entryList({data.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        struct stat info;
        if (dated.match(name).hasMatch()
            && ::lstat(QFile::encodeName(data.absoluteDir().filePath(name)).constData(), &info) == 0
            && info.st_dev == device && info.st_ino == inode)
            ++count;
    }
    return count;
}

} // namespace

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
    pruneCopiesAside(QStringLiteral("unreadable"), target);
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
    pruneCopiesAside(QStringLiteral("before-repair"), target);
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
    // Saves replace the data file by a rename and never write into it, so a second name for
    // the file as it is keeps the old content, takes no room and no time. The name must be
    // of the file itself: a link to a symbolic link would follow the data file to its next
    // content, and a file with other names than our own copies may be written into through
    // one of them. Where no private second name can be had, a copy of the bytes.
    const QString source = QFileInfo(m_path).canonicalFilePath();
    struct stat info;
    if (!source.isEmpty() && ::stat(QFile::encodeName(source).constData(), &info) == 0 && S_ISREG(info.st_mode)
        && info.st_nlink == 1 + ownCopiesOf(m_path, info.st_dev, info.st_ino)
        && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return target;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        *fileError = file.errorString();
        return QString();
    }
    // Through the safe writer: whole or not at all, and private to the user like the data file.
    const QString error = platform::SafeFileWriter::write(target, [&file](const platform::SafeFileWriter::PieceWriter &put) {
        QByteArray piece;
        while (!(piece = file.read(CopyPieceSize)).isEmpty()) {
            if (!put(piece))
                return QString();
        }
        return file.error() == QFileDevice::NoError ? QString() : file.errorString();
    });
    if (!error.isEmpty()) {
        *fileError = error;
        return QString();
    }
    return target;
}

int DataFileGuard::pruneCopiesAside(const QString &what, const QString &keep, const QString &spare) const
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
    // The copy a command just made is the newest. One stamped after it was made before the
    // clock was set back (a correction, the hour repeated when summer time ends, a move
    // west): its place among the others is not known until the clock passes its stamp, so
    // it waits, uncounted. The rest are ordered by their stamps.
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).fileName();
    const QRegularExpressionMatch keptMatch = pattern.match(kept);
    const QString keptStamp = keptMatch.hasMatch() ? keptMatch.captured(1) : QString();
    const qint64 keptNumber = keptMatch.captured(2).isEmpty() ? 1 : keptMatch.captured(2).toLongLong();
    const QFileInfo spared(spare);
    QList<Copy> candidates;
    qsizetype room = KeptCopies;
    for (const Copy &copy : std::as_const(copies)) {
        if (copy.name == kept) {
            --room;
            continue;
        }
        if (!keptStamp.isEmpty() && std::tuple(copy.stamp, copy.number) > std::tuple(keptStamp, keptNumber))
            continue;
        if (!spare.isEmpty() && spared.exists() && QFileInfo(folder.filePath(copy.name)) == spared) {
            --room;
            continue;
        }
        candidates.append(copy);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Copy &a, const Copy &b) {
        return std::tuple(a.stamp, a.number) > std::tuple(b.stamp, b.number);
    });
    int removed = 0;
    for (qsizetype i = room; i < candidates.size(); ++i) {
        if (folder.remove(candidates.at(i).name))
            ++removed;
    }
    return removed;
}

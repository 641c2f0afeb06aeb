/*
 * Counts, for each group, the buttons that hold the pointer and posts a notification when the
 * count changes. Groups are made on first lookup and shared by identifier, and enter, leave and
 * reset all go through setNumberOfCaptures, which does the checking and posting.
 */
#include "widgets/ImageStateButtonGroup.h"

#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QHash>

QString ImageStateButtonGroup::defaultIdentifier()
{
    return QStringLiteral("org.quillmere.widgets.defaultWindowButtonGroup");
}

ImageStateButtonGroup *ImageStateButtonGroup::groupWithIdentifier(const QString &identifier)
{
    // Main thread only, like every button; the table is never emptied.
    static QHash<QString, ImageStateButtonGroup *> groups;
    const QString key = identifier.isEmpty() ? defaultIdentifier() : identifier;
    // A reference to the table's own slot, null on a miss, so the assignment below also stores the
    // new group.
    ImageStateButtonGroup *&group = groups[key];
    if (!group)
        group = new ImageStateButtonGroup(key);
    return group;
}

ImageStateButtonGroup::ImageStateButtonGroup(const QString &identifier)
    : QObject(QCoreApplication::instance())
    , m_identifier(identifier)
{
}

void ImageStateButtonGroup::setNumberOfCaptures(qint64 count)
{
    // A release that arrives after a reset would take 0 to -1; it is dropped here and nothing is
    // posted.
    if (count < 0 || count == m_captures)
        return;
    // Stored before posting, so observers that ask shouldDisplayRollOver see the new count.
    m_captures = count;
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(kRolloverNotification),
                                                        platform::notificationObject(this));
}

void ImageStateButtonGroup::didCaptureMousePointer()
{
    setNumberOfCaptures(m_captures + 1);
}

void ImageStateButtonGroup::didReleaseMousePointer()
{
    setNumberOfCaptures(m_captures - 1);
}

void ImageStateButtonGroup::resetMouseCaptures()
{
    setNumberOfCaptures(0);
}

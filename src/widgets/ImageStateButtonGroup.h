#pragma once

#include <QObject>
#include <QString>

// Buttons that share a group share one count of how many of them hold the pointer, so a
// whole row of buttons can show its rollover images together. Groups live for the whole
// run, one per identifier.
class ImageStateButtonGroup : public QObject {
    Q_OBJECT
public:
    // Posted on the default notification centre, with the group as object, whenever the
    // capture count changes.
    static constexpr const char *kRolloverNotification =
        "ImageStateButtonGroupDidUpdateRolloverStateNotification";

    static QString defaultIdentifier();
    // The group stored under `identifier` (the default group for an empty one), made on
    // first use.
    static ImageStateButtonGroup *groupWithIdentifier(const QString &identifier = QString());

    QString identifier() const { return m_identifier; }
    qint64 numberOfCaptures() const { return m_captures; }
    // Ignores negative values and the current value; otherwise stores and announces.
    void setNumberOfCaptures(qint64 count);
    void didCaptureMousePointer();
    void didReleaseMousePointer();
    void resetMouseCaptures();
    bool shouldDisplayRollOver() const { return m_captures > 0; }

private:
    explicit ImageStateButtonGroup(const QString &identifier);

    const QString m_identifier;
    qint64 m_captures = 0;
};

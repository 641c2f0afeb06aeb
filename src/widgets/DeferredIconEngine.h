#pragma once

#include <QIcon>
#include <QIconEngine>
#include <optional>

// An icon of an image file that reads and parses the file only when it is first drawn or
// measured. A button is made with its images for every state (rollover, pressed), most of
// which are never shown in a run, and an image parsed on loading is parsed again to be
// drawn: at the start that work would hold the window's first frame. Everything is handed
// on to the icon the file makes, so it draws, measures and scales exactly as that one.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(QString path);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    // A changed copy (a state's image added) holds the file's icon with the addition.
    void addPixmap(const QPixmap &pixmap, QIcon::Mode mode, QIcon::State state) override;
    void addFile(const QString &fileName, const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine *clone() const override;

private:
    const QIcon &loaded();

    QString m_path;
    std::optional<QIcon> m_icon;
};

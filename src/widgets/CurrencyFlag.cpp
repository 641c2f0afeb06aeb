#include "widgets/CurrencyFlag.h"

#include "widgets/ImageStateButton.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <cmath>

QString CurrencyFlag::regionFlag(const QString &code)
{
    const QString region = code.left(2).toUpper();
    if (region.size() != 2)
        return QString();
    QString flag;
    for (const QChar letter : region) {
        if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
            return QString();
        // The regional indicator letters pair up into the region's flag.
        const char32_t indicator = 0x1F1E6 + (letter.unicode() - 'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

QPixmap CurrencyFlag::picture(const QString &currencyCode, int size, qreal devicePixelRatio)
{
    if (currencyCode.isEmpty() || size <= 0)
        return QPixmap();
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    if (ImageStateButton::hasImage(currencyCode)) {
        QPixmap image = ImageStateButton::image(currencyCode).pixmap(QSize(size, size), ratio);
        return image;
    }
    const QString flag = regionFlag(currencyCode);
    if (flag.isEmpty())
        return QPixmap();
    // Colour emoji are costly to decode and lay out, and an editor shows the same few
    // currencies on many rows: each picture is made once and kept for the run.
    static QHash<QString, QPixmap> made;
    const QString key = flag + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') + QString::number(ratio);
    if (const auto found = made.constFind(key); found != made.cend())
        return *found;
    // A flag is wider than high; the picture leaves room for that.
    const QSize points(int(std::ceil(size * 1.4)), size);
    QPixmap pixmap(points * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font(QStringLiteral("Noto Color Emoji"));
    font.setPixelSize(qMax(1, int(std::lround(size * 0.8))));
    painter.setFont(font);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(points)), Qt::AlignCenter, flag);
    painter.end();
    made.insert(key, pixmap);
    return pixmap;
}

void CurrencyFlag::paint(QPainter *painter, const QRect &rect, const QString &currencyCode)
{
    if (!painter || rect.isEmpty())
        return;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap flag = picture(currencyCode, rect.height(), ratio);
    if (flag.isNull())
        return;
    const QSizeF size = flag.deviceIndependentSize().scaled(QSizeF(rect.size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect).center());
    painter->drawPixmap(target, flag, QRectF(flag.rect()));
}

void CurrencyFlag::show(QLabel *label, const QString &currencyCode, int size)
{
    if (!label)
        return;
    // Rows refilled at every opening of an editor mostly show the flag they showed: a label
    // given its tip or picture again is still told of the change and laid out anew.
    if (label->toolTip() != currencyCode)
        label->setToolTip(currencyCode);
    const QPixmap flag = picture(currencyCode, size, label->devicePixelRatioF());
    const QPixmap shown = label->pixmap();
    if (flag.isNull()) {
        if (!shown.isNull() || !label->text().isEmpty())
            label->clear();
    } else if (shown.cacheKey() != flag.cacheKey()) {
        label->setPixmap(flag);
    }
}

#include "widgets/CurrencyFlag.h"

#include "widgets/ImageStateButton.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QPainter>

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

QPixmap CurrencyFlag::regionFlagPixmap(const QString &code, const QFont &font, qreal devicePixelRatio)
{
    const QString flag = regionFlag(code);
    if (flag.isEmpty())
        return QPixmap();
    static QHash<QString, QPixmap> cache;
    const QString key = flag + QLatin1Char('|') + font.key() + QLatin1Char('|') + QString::number(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.cend())
        return *found;
    const QFontMetrics metrics(font);
    const QSize size(std::max(1, metrics.horizontalAdvance(flag)), std::max(1, metrics.height()));
    QPixmap picture(size * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.drawText(QRect(QPoint(), size), Qt::AlignCenter, flag);
    }
    cache.insert(key, picture);
    return picture;
}

void CurrencyFlag::show(QLabel *label, const QString &currencyCode, int size)
{
    if (!label)
        return;
    label->setToolTip(currencyCode);
    if (currencyCode.isEmpty()) {
        label->clear();
    } else if (ImageStateButton::hasImage(currencyCode)) {
        label->setPixmap(ImageStateButton::image(currencyCode).pixmap(size, size));
    } else if (const QPixmap flag = regionFlagPixmap(currencyCode, label->font(), label->devicePixelRatioF());
               !flag.isNull()) {
        label->setPixmap(flag);
    } else {
        label->clear();
    }
}

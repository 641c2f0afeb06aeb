#include "widgets/CurrencyFlag.h"

#include "widgets/ImageStateButton.h"

#include <QLabel>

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

void CurrencyFlag::show(QLabel *label, const QString &currencyCode, int size)
{
    if (!label)
        return;
    label->setToolTip(currencyCode);
    if (currencyCode.isEmpty()) {
        label->clear();
    } else if (ImageStateButton::hasImage(currencyCode)) {
        label->setPixmap(ImageStateButton::image(currencyCode).pixmap(size, size));
    } else {
        label->setText(regionFlag(currencyCode));
    }
}

/*
 * Maps a tag's colour name to a picture name through a fixed table, then loads that picture as an
 * icon through ImageStateButton.
 */
#include "widgets/TagImage.h"

#include "widgets/ImageStateButton.h"

#include <QHash>

QString TagImage::imageNameForColor(const QString &colorName)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("BLUE"), QStringLiteral("blueTag")},     {QStringLiteral("ORANGE"), QStringLiteral("orangeTag")},
        {QStringLiteral("RED"), QStringLiteral("redTag")},       {QStringLiteral("GRAY"), QStringLiteral("grayTag")},
        {QStringLiteral("GREEN"), QStringLiteral("greenTag")},   {QStringLiteral("PINK"), QStringLiteral("pinkTag")},
        {QStringLiteral("WHITE"), QStringLiteral("whiteTag")},   {QStringLiteral("YELLOW"), QStringLiteral("yellowTag")},
    };
    return names.value(colorName);
}

QIcon TagImage::imageForColor(const QString &colorName)
{
    const QString name = imageNameForColor(colorName);
    // An unknown colour gives an empty name, which is caught here so that the image loader is not
    // asked for it.
    return name.isEmpty() ? QIcon() : ImageStateButton::image(name);
}

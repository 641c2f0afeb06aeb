#pragma once

#include <QIcon>
#include <QString>

// The small coloured tag pictures shown beside a tag's name: "blueTag" ... "yellowTag".
class TagImage {
public:
    // The picture's name for a tag colour name ("BLUE" -> "blueTag", exact comparison);
    // "" for any other value, which shows no picture.
    static QString imageNameForColor(const QString &colorName);
    // The picture itself; a null icon for an unknown colour name.
    static QIcon imageForColor(const QString &colorName);
};

/*
 * Builds the tag palette from one table, in which a row holds a name and its three shades. The
 * name list and the colour map are both derived from that table, so a new row reaches both without
 * further edits. The table and the name list are built on first use and then shared by reference;
 * the map is built anew on each call.
 */
#include "model/TagColors.h"

#include <QList>

namespace {

struct Shades {
    const char *name;
    QColor fill;
    QColor line;
    QColor text;
};

QColor rgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), 1.0f);
}

const QList<Shades> &shadeTable()
{
    static const QList<Shades> table = {
        {"BLUE", rgb(0.29, 0.75, 0.97), rgb(0.12, 0.69, 0.96), QColor(Qt::white)},
        {"RED", rgb(0.99, 0.38, 0.36), rgb(0.99, 0.25, 0.24), QColor(Qt::white)},
        {"YELLOW", rgb(1.0, 0.83, 0.32), rgb(1.0, 0.79, 0.15), rgb(0.3, 0.3, 0.3)},
        {"ORANGE", rgb(1.0, 0.66, 0.29), rgb(1.0, 0.59, 0.15), QColor(Qt::white)},
        {"GREEN", rgb(0.53, 0.87, 0.41), rgb(0.43, 0.85, 0.29), rgb(0.3, 0.3, 0.3)},
        {"PINK", rgb(0.83, 0.57, 0.9), rgb(0.79, 0.47, 0.87), QColor(Qt::black)},
        {"GRAY", rgb(0.64, 0.64, 0.65), rgb(0.56, 0.56, 0.57), QColor(Qt::white)},
        {"WHITE", rgb(0.9, 0.9, 0.9), rgb(0.56, 0.56, 0.57), rgb(0.56, 0.56, 0.57)},
    };
    return table;
}

} // namespace

const QStringList &TagColors::colorNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const Shades &shades : shadeTable())
            list.append(QString::fromLatin1(shades.name));
        return list;
    }();
    return names;
}

QMap<QString, QColor> TagColors::makeTagColors()
{
    QMap<QString, QColor> colors;
    // A row adds three entries, e.g. RED, RED_LINE and RED_TEXT. QMap sorts by key, so the table's
    // order survives in colorNames() but not here.
    for (const Shades &shades : shadeTable()) {
        const QString name = QString::fromLatin1(shades.name);
        colors.insert(name, shades.fill);
        colors.insert(name + QStringLiteral("_LINE"), shades.line);
        colors.insert(name + QStringLiteral("_TEXT"), shades.text);
    }
    return colors;
}

#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

class NWData;
namespace platform {
class Preferences;
}

// The colours the dashboard's donut and bars share: a 30-colour palette, 16 green shades
// for assets and 15 red shades for liabilities (each "RRGGBBAA"), the scheme in force
// (shades, or the palette for both kinds), the list in force for the donut's display type,
// and one colour per category, taken from its place in the store's list. A category keeps
// its colour while its place and the scheme stay the same; the lists repeat when a kind
// has more categories than colours.
class TotalsColorTables {
public:
    static const QStringList &palette();
    static const QStringList &greenShades();
    static const QStringList &redShades();
    // "ChartColorScheme" stored YES picks the palette; absent or NO the shades.
    static bool shadeSchemeFromPreferences(const platform::Preferences &preferences);

    bool greenOrRedShadeColorScheme() const { return m_shadeScheme; }
    void setGreenOrRedShadeColorScheme(bool shades) { m_shadeScheme = shades; }

    // The list for the donut's display type: 1 assets, 2 liabilities; 0 keeps the list.
    void setColorArrayForDisplayType(int displayType);
    const QStringList &colorArray() const { return *m_colorArray; }

    // Both dictionaries anew from the store's category lists.
    void setColorDictionary(const NWData &store);
    const QHash<QString, QColor> &colorDictionaryA() const { return m_assetColors; }
    const QHash<QString, QColor> &colorDictionaryL() const { return m_liabilityColors; }
    // A category's colour; generic grey for one the dictionaries do not hold.
    QColor categoryColor(const QString &categoryID, bool asset) const;

private:
    bool m_shadeScheme = true;
    const QStringList *m_colorArray = &greenShades();
    QHash<QString, QColor> m_assetColors;
    QHash<QString, QColor> m_liabilityColors;
};

/*
 * Builds the colour lists behind the dashboard's totals and hands them out in two ways.
 * setColorArrayForDisplayType points m_colorArray at one whole list, while setColorDictionary
 * spreads a list over the store's categories, from which categoryColor then answers. Both read
 * m_shadeScheme at the moment they run, so after a change of scheme each has to be called again
 * before its colours follow.
 */
#include "shell/TotalsColorTables.h"

#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/Preferences.h"
#include "widgets/ColorHex.h"

namespace {

// count must not exceed the array's length, since a pointer carries no size to check against. Each
// entry gets alpha appended, as "ea9b2d" with "f7" becomes "ea9b2df7"; the shade tables carry
// their own last pair and pass an empty suffix.
QStringList withAlpha(const char *const colors[], int count, const char *alpha)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(colors[i]) + QString::fromLatin1(alpha);
    return list;
}

// colors must hold at least one entry, for the index and the modulo both rely on it. The place
// wraps at the end of the list: with 15 red shades the sixteenth category takes the first shade
// again. If an ID occurs twice, the later place wins.
void fill(QHash<QString, QColor> &dictionary, const QList<QLX_CategoryPtr> &categories, const QStringList &colors)
{
    dictionary.clear();
    qsizetype i = 0;
    for (const QLX_CategoryPtr &category : categories) {
        if (category && category->ID())
            dictionary.insert(*category->ID(), ColorHex::colorFromHex(colors[i]));
        // The place counts even for a category without an ID, as its colour is its place's.
        i = (i + 1) % colors.size();
    }
}

} // namespace

const QStringList &TotalsColorTables::palette()
{
    static const char *const colors[] = {
        "ea9b2d", "face3d", "1397a9", "19c0d3", "986de4", "f3a5e3", "2ca0d7", "87ceef", "f1744b", "f14810",
        "fbd464", "fcf2d5", "01a651", "75d04a", "0b72cc", "0ca5fe", "ff0000", "fb6464", "29780a", "6ab64d",
        "ece018", "fcff00", "ffa800", "f8c665", "c34de1", "d19fdd", "00b4ff", "ace7ff", "fa01ab", "fb59c8"};
    // Built on the first call and kept for the rest of the program, which lets m_colorArray hold a
    // plain pointer to it.
    static const QStringList list = withAlpha(colors, 30, "f7");
    return list;
}

const QStringList &TotalsColorTables::greenShades()
{
    static const char *const colors[] = {"205207df", "2c6b0ddf", "398115df", "4a9724df", "5db133df", "5ec52cdf",
                                         "5ada1bdf", "57ed0edf", "76f835df", "9dfa70df", "c6fcacdf", "ddfbcfdf",
                                         "689d4edf", "82b26bdf", "a4c793df", "bad4aedf"};
    static const QStringList list = withAlpha(colors, 16, "");
    return list;
}

const QStringList &TotalsColorTables::redShades()
{
    static const char *const colors[] = {"741515df", "912727df", "b22b2bdf", "c01e1edf", "d41313df",
                                         "ef0c0cdf", "fb3f3fdf", "fc6f6fdf", "fda6a6df", "fbd3d3df",
                                         "fcededdf", "a95353df", "c57c7cdf", "d8a1a1df", "e0c3c3df"};
    static const QStringList list = withAlpha(colors, 15, "");
    return list;
}

bool TotalsColorTables::shadeSchemeFromPreferences(const platform::Preferences &preferences)
{
    const std::optional<bool> palette = preferences.boolValue(QStringLiteral("ChartColorScheme"));
    return !palette.value_or(false);
}

void TotalsColorTables::setColorArrayForDisplayType(int displayType)
{
    if (displayType == 1)
        m_colorArray = m_shadeScheme ? &greenShades() : &palette();
    else if (displayType == 2)
        m_colorArray = m_shadeScheme ? &redShades() : &palette();
}

void TotalsColorTables::setColorDictionary(const NWData &store)
{
    // Without a model both dictionaries are emptied, so that no colours of an earlier store linger
    // and lookups fall to the grey.
    const QLX_ModelPtr &model = store.appData();
    if (!model) {
        m_assetColors.clear();
        m_liabilityColors.clear();
        return;
    }
    fill(m_assetColors, model->assetscat(), m_shadeScheme ? greenShades() : palette());
    fill(m_liabilityColors, model->liabilitycat(), m_shadeScheme ? redShades() : palette());
}

QColor TotalsColorTables::categoryColor(const QString &categoryID, bool asset) const
{
    const QHash<QString, QColor> &dictionary = asset ? m_assetColors : m_liabilityColors;
    return dictionary.value(categoryID, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
}

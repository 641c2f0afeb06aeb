#pragma once

#include "charts/pie/PieChartTagInfo.h"
#include "charts/pie/PieChartTypeInfo.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"
#include "plot/PieLabelText.h"
#include "plot/PlotStyles.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class NWData;
namespace platform {
class Preferences;
}

// The rules of the pie page without any drawing: the newest record's six donuts (totals,
// asset categories, liability categories, one tag against the rest, the tags and the
// types), the size filter that keeps small categories out, the tag and type sums, the
// single-tag menus, and for every pie its slice counts, values, fills, labels, legend
// titles and the texts of a clicked slice's popover.
//
// Every share divides by a total that may be 0 (a record with no values): the share is
// then 0, never an infinity or "nan%".
class PieChartModel {
public:
    enum Pie { NetWorthPie = 0, AssetPie, LiabilityPie, SingleTagPie, TagPie, TypePie };
    static constexpr int PieCount = 6;
    // The single-tag pie's comparison: the tag against the rest of the net worth, of the
    // assets, or of the liabilities.
    enum CompareType { CompareNetWorth = 0, CompareAssets = 1, CompareLiabilities = 2 };

    // What a clicked slice's popover shows.
    struct SliceInfo {
        QString name;
        QString amount;
        QColor color;
    };

    static constexpr double percentLimit = 0.009;

    PieChartModel(NWData &store, platform::Preferences &preferences);

    // ---- data ----
    // Recomputes everything from the store's newest record and answers its net worth (0
    // without a record). With no record every pie is emptied.
    double getCurrentLogItem();
    bool isAcceptableAssetLog(const QLX_CategoryLogPtr &log) const;
    bool isAcceptableLiabilityLog(const QLX_CategoryLogPtr &log) const;
    const QLX_NWLogPtr &currentLogItem() const { return m_current; }
    const QList<QLX_CategoryLogPtr> &sortedAssetLogs() const { return m_sortedAssetLogs; }
    const QList<QLX_CategoryLogPtr> &sortedLiabilityLogs() const { return m_sortedLiabilityLogs; }
    int numberOfDisplayedAssets() const { return m_displayedAssets; }
    int numberOfDisplayedLiabilities() const { return m_displayedLiabilities; }
    const QList<PieChartTagInfo> &sortedTagInfos() const { return m_sortedTagInfos; }
    double allTagsTotal() const { return m_allTagsTotal; }
    const QList<PieChartTypeInfo> &sortedTypeInfos() const { return m_sortedTypeInfos; }
    double allTypesTotal() const { return m_allTypesTotal; }
    bool hasNegativeNW() const { return m_hasNegativeNW; }
    void setHasNegativeNW(bool negative) { m_hasNegativeNW = negative; }

    // ---- the single-tag tab ----
    // Refills both menus' entries and the chosen tag from the preference (the first tag when
    // none is stored; nothing is written until the user picks one).
    void reloadTags();
    static QStringList compareTypeTitles();
    const QStringList &tagTitles() const { return m_tagTitles; }
    const std::optional<QString> &singleTagSelectedTagID() const { return m_selectedTagID; }
    int singleTagSelectedTagIndex() const { return m_selectedTagIndex; }
    // The user picked the tag at this menu index: kept and stored when it is a tag.
    void singleTagSelectedTagChanged(int index);
    int singleTagCompareTypeIndex() const { return m_compareType; }
    void setSingleTagCompareTypeIndex(int index);
    const QString &selectedTagName() const { return m_selectedTagName; }
    const QString &selectedTagAllOtherName() const { return m_selectedTagAllOtherName; }
    double selectedTagValue() const { return m_selectedTagValue; }
    double selectedTagOtherValue() const { return m_selectedTagOtherValue; }
    // The tag's share as a fraction; 0 when the tag and the rest sum to 0.
    double selectedTagPercent() const { return m_selectedTagPercent; }

    // ---- settings ----
    void loadPieChartSettings();
    int amountLabelDisplayType() const { return m_amountLabelDisplayType; }
    // Stores the label type and reloads the settings.
    void setAmountLabelDisplayType(int type);
    int pieChartLabelStyle() const { return m_labelStyle; }
    bool displayCategoryNameInLabel() const { return m_nameInLabel; }
    bool showLegends() const;
    void setShowLegends(bool show);

    // ---- what each pie is handed ----
    int numberOfRecords(Pie pie) const;
    std::optional<double> value(Pie pie, int index) const;
    std::optional<Fill> sliceFill(Pie pie, int index) const;
    QString label(Pie pie, int index) const;
    // The label with the part that is a name marked, which the pie may shorten.
    PieLabelText labelText(Pie pie, int index) const;
    std::optional<QString> legendTitle(Pie pie, int index) const;
    int legendRowCount(Pie pie) const;
    SliceInfo sliceInfo(Pie pie, int index) const;
    // π/4, or the tag's share of a half turn for the single-tag pie.
    double startAngle(Pie pie) const;

    QString categoryNameAbbrev(const QString &name) const;
    static QColor lighterColorForColor(const QColor &color, int index, float alpha);
    // The amount's text as the page's labels and legends write it: whole units, negative
    // amounts in parentheses.
    static QString labelAmount(double value);
    // The amount's shorter forms with a unit, longest first ("$1.2 M", "$1 M").
    static QStringList labelAmountShorterForms(double value);

private:
    void computeSingleTagSums();
    void computeTagDistribution();
    void computeTypeDistribution();
    void clearAll();
    // The index-th log that passes the size filter, counted from 0.
    QLX_CategoryLogPtr passingLog(bool assets, int index) const;
    QString categoryName(bool assets, const QLX_CategoryLogPtr &log) const;
    double recordTotal(bool assets) const;
    // The single-tag pie's slice share in per cent, which its label and popover both show.
    double singleTagSliceShare(int index) const;

    NWData &m_store;
    platform::Preferences &m_preferences;
    QLX_NWLogPtr m_current;
    QList<QLX_CategoryLogPtr> m_sortedAssetLogs;
    QList<QLX_CategoryLogPtr> m_sortedLiabilityLogs;
    QList<QLX_CategoryLogPtr> m_passingAssetLogs;
    QList<QLX_CategoryLogPtr> m_passingLiabilityLogs;
    int m_displayedAssets = 0;
    int m_displayedLiabilities = 0;
    QList<PieChartTagInfo> m_sortedTagInfos;
    double m_allTagsTotal = 0.0;
    QList<PieChartTypeInfo> m_sortedTypeInfos;
    double m_allTypesTotal = 0.0;
    bool m_hasNegativeNW = false;
    bool m_computed = false;

    QStringList m_tagTitles;
    std::optional<QString> m_selectedTagID;
    int m_selectedTagIndex = -1;
    int m_compareType = CompareNetWorth;
    QString m_selectedTagName;
    QString m_selectedTagAllOtherName;
    double m_selectedTagValue = 0.0;
    double m_selectedTagOtherValue = 0.0;
    double m_selectedTagPercent = 0.0;

    int m_amountLabelDisplayType = 1;
    int m_labelStyle = 1;
    bool m_nameInLabel = true;
};

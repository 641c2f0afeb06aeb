#pragma once

#include "model/QLX_CategoryLog.h"
#include "model/QLX_NWLog.h"
#include "plot/PieLabelText.h"
#include "plot/PlotStyles.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

class NWData;
class TotalsColorTables;
namespace platform {
class Preferences;
}

// The rules of the dashboard's donut without any drawing: the newest record as three slices
// (liabilities, assets, net worth) or as its asset or liability categories, where every
// category of 2 % or less joins one last slice "All other" (but for the largest of them,
// which keep slices of their own until that slice holds at most half the total); the
// slices' values, labels,
// fills and the texts of a clicked slice's popover; and the settings that choose all this
// ("PieDisplayType", "PieLabelType", "NameInLabel").
//
// The categories follow the store's list order (RecordLogOrder); the store's records are
// read, never reordered. A share divides by a total that may be 0: the share is then 0.
class TotalsDonutModel {
public:
    enum DisplayType { NetWorth = 0, Assets = 1, Liabilities = 2 };
    enum LabelType { NoValue = 0, Amount = 1, Percent = 2 };
    static constexpr double PercentShowLimit = 2.0;
    // The most of the total the merged slice "All other" holds, in percent.
    static constexpr double MergedShareLimit = 50.0;

    struct SliceInfo {
        QString title;
        QString amount;
        QColor color;
    };

    TotalsDonutModel(NWData &store, platform::Preferences &preferences, const TotalsColorTables &colors);

    void loadPieChartSettings();
    int pieChartType() const { return m_type; }
    int pieChartLabelStyle() const { return m_labelStyle; }
    bool displayCategoryNameInLabel() const { return m_nameInLabel; }

    // Takes the store's newest record afresh and works out the slices.
    void reload();
    const QLX_NWLogPtr &currentLogItem() const { return m_current; }
    bool hasNegativeNW() const { return m_hasNegativeNW; }
    void setHasNegativeNW(bool negative) { m_hasNegativeNW = negative; }

    int numberOfRecords() const;
    std::optional<double> value(int index) const;
    QString label(int index) const;
    // The label with the part that is a name marked, which the donut may shorten.
    PieLabelText labelText(int index) const;
    std::optional<Fill> sliceFill(int index) const;
    // The colour of the merged slice "All other", which the bars' merged layer wears too.
    QColor mergedSliceColor() const;
    QString legendTitle(int index) const;
    SliceInfo sliceInfo(int index) const;

    // The category slices (each over 2 %), the merged slice's share and value, and whether
    // it exists.
    const QList<QLX_CategoryLogPtr> &categorySlices() const { return m_slices; }
    double totalInSmallPercent() const { return m_smallPercent; }
    double totalInSmallPercentValue() const { return m_smallValue; }
    bool smallPercntIsActive() const { return m_smallActive; }
    int numberOfSegments() const { return m_segments; }

    // A name cut to fit a label: the limit grows by 5 when labels carry no value; a name of
    // at least limit + 3 characters keeps limit − 1 of them and "...". The bars' popovers
    // cut their names the same way, with the label style they were given.
    QString categoryNameAbbrev(const QString &name, int maxLength) const;
    static QString categoryNameAbbrev(const QString &name, int maxLength, int labelStyle);
    // value × 100 / total; 0 for a total of 0 or a result that is not a number. The bars'
    // popovers take their shares from here too.
    static double share(double value, double total);
    static QString percentText(double percent);

    static const QColor LiabilitiesColor;
    static const QColor AssetsColor;
    static const QColor NetWorthColor;

private:
    bool assets() const { return m_type == Assets; }
    double recordTotal() const;
    double netWorthSliceValue(int index) const;
    QString categoryName(const QLX_CategoryLogPtr &log) const;
    bool isMergedSlice(int index) const { return m_smallActive && index == m_segments - 1; }
    QString valueText(double value, double percent) const;

    NWData &m_store;
    platform::Preferences &m_preferences;
    const TotalsColorTables &m_colors;
    int m_type = NetWorth;
    int m_labelStyle = Amount;
    bool m_nameInLabel = true;
    QLX_NWLogPtr m_current;
    bool m_hasNegativeNW = false;
    QList<QLX_CategoryLogPtr> m_slices;
    double m_smallPercent = 0.0;
    double m_smallValue = 0.0;
    bool m_smallActive = false;
    int m_segments = 0;
};

/*
 * Builds a small form of segmented controls and a checkbox that edit the chart settings kept in
 * the preferences. On construction the controls are loaded from the stored values; a user's change
 * then runs the other way, through a slot that writes the preference and posts a notification. The
 * kind of chart chosen also decides whether the label control can be used.
 */
#include "charts/pie/PieChartMenuViewController.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "widgets/SegmentedControl.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>

namespace {
const QString DisplayTypeKey = QStringLiteral("PieDisplayType");
const QString LabelTypeKey = QStringLiteral("PieLabelType");
const QString NameInLabelKey = QStringLiteral("NameInLabel");
const QString SchemeKey = QStringLiteral("ChartColorScheme");

// A stored segment, or the default when absent or beyond the control's last segment.
int storedSegment(const platform::Preferences &preferences, const QString &key, int fallback)
{
    const std::optional<qint64> value = preferences.integerValue(key);
    // The range is tested on the 64-bit value, before narrowing: 4294967297 would become 1 as an
    // int and pass. A stored 3 or -1 gives the fallback.
    return value && *value >= 0 && *value <= 2 ? int(*value) : fallback;
}
} // namespace

PieChartMenuViewController::PieChartMenuViewController(QWidget *parent)
    : PieChartMenuViewController(NWData::shared().preferences(), parent)
{
}

PieChartMenuViewController::PieChartMenuViewController(platform::Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 14, 16, 14);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    auto label = [this](const char *text) {
        auto *l = new QLabel(platform::localized(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    m_contentCtl = new SegmentedControl(
        {platform::localized("Net Worth"), platform::localized("Assets"), platform::localized("Liabilities")}, this);
    m_labelCtl = new SegmentedControl(
        {platform::localized("None"), platform::localized("Amount"), platform::localized("Percent")}, this);
    m_nameCtl = new QCheckBox(platform::localized("Show category name"), this);
    m_schemeCtl = new SegmentedControl({platform::localized("Shades"), platform::localized("Palette")}, this);
    grid->addWidget(label("Chart:"), 0, 0);
    grid->addWidget(m_contentCtl, 0, 1, Qt::AlignLeft);
    grid->addWidget(label("Labels:"), 1, 0);
    grid->addWidget(m_labelCtl, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_nameCtl, 2, 1, Qt::AlignLeft);
    grid->addWidget(label("Colors:"), 3, 0);
    grid->addWidget(m_schemeCtl, 3, 1, Qt::AlignLeft);
    // Must be installed before loadControls, which reaches setValueDisplayTypeBasedOnChartType;
    // that function casts the control's effect and dereferences it.
    m_labelCtl->setGraphicsEffect(new QGraphicsOpacityEffect(m_labelCtl));
    // Runs before the signals are connected, so that setting the controls stores nothing and
    // announces nothing.
    loadControls();
    connect(m_contentCtl, &SegmentedControl::selectionChanged, this, &PieChartMenuViewController::contentModeChanged);
    connect(m_labelCtl, &SegmentedControl::selectionChanged, this,
            &PieChartMenuViewController::categoryDisplayModeChanged);
    connect(m_nameCtl, &QCheckBox::toggled, this, &PieChartMenuViewController::displayNameModeChanged);
    connect(m_schemeCtl, &SegmentedControl::selectionChanged, this, &PieChartMenuViewController::colorSchemeChanged);
    setFixedSize(sizeHint());
}

void PieChartMenuViewController::loadControls()
{
    // With nothing stored the form shows the name checked, net worth, amount labels and shades.
    m_nameCtl->setChecked(m_preferences.boolValue(NameInLabelKey).value_or(true));
    m_contentCtl->setSelectedSegment(storedSegment(m_preferences, DisplayTypeKey, 0));
    m_labelCtl->setSelectedSegment(storedSegment(m_preferences, LabelTypeKey, 1));
    // Read as a boolean although colorSchemeChanged writes the segment as a number, so this counts
    // on a stored 1 being taken as true.
    m_schemeCtl->setSelectedSegment(m_preferences.boolValue(SchemeKey).value_or(false) ? 1 : 0);
    setValueDisplayTypeBasedOnChartType(int(m_preferences.integerValue(DisplayTypeKey).value_or(0)));
}

void PieChartMenuViewController::setValueDisplayTypeBasedOnChartType(int contentType)
{
    if (contentType < 0 || contentType > 2)
        return;
    const bool categories = contentType != 0;
    m_labelCtl->setEnabled(categories);
    // Dimmed while it does not apply, yet its chosen segment still reads 40 L* from its ground
    // in the dark look, where half opacity left it just short.
    static_cast<QGraphicsOpacityEffect *>(m_labelCtl->graphicsEffect())->setOpacity(categories ? 1.0 : 0.7);
}

void PieChartMenuViewController::postSettingsChangeNotification()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("PieChartSettingsChange"));
}

void PieChartMenuViewController::contentModeChanged(int segment)
{
    // The preference is written before the notification goes out, so that a listener reading it
    // gets the new value. The label control is adjusted in between, as it depends on the chosen
    // segment.
    m_preferences.setValue(DisplayTypeKey, double(segment));
    setValueDisplayTypeBasedOnChartType(segment);
    postSettingsChangeNotification();
}

void PieChartMenuViewController::categoryDisplayModeChanged(int segment)
{
    m_preferences.setValue(LabelTypeKey, double(segment));
    postSettingsChangeNotification();
}

void PieChartMenuViewController::displayNameModeChanged(bool on)
{
    // Stored as a boolean, unlike the segments, which are stored as doubles.
    m_preferences.setValue(NameInLabelKey, on);
    postSettingsChangeNotification();
}

void PieChartMenuViewController::colorSchemeChanged(int segment)
{
    m_preferences.setValue(SchemeKey, double(segment));
    // Posts its own notification and not the shared one, so listeners for the content and label
    // settings are not told of a colour change.
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("ColorSchemaSettingsChange"));
}

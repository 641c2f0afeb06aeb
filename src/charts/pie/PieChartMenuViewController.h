#pragma once

#include <QWidget>

class QCheckBox;
class SegmentedControl;
namespace platform {
class Preferences;
}

// The dashboard donut's settings, shown in a popover made for each opening: what the donut
// shows ("PieDisplayType": net worth, assets or liabilities), which value its labels carry
// ("PieLabelType": none, amount, percentage), whether the category name follows
// ("NameInLabel") and the colour scheme ("ChartColorScheme"). Each change is stored at once
// and announced ("PieChartSettingsChange", or "ColorSchemaSettingsChange" for the scheme);
// the preferences are the only state.
class PieChartMenuViewController : public QWidget {
    Q_OBJECT
public:
    explicit PieChartMenuViewController(QWidget *parent = nullptr);
    explicit PieChartMenuViewController(platform::Preferences &preferences, QWidget *parent = nullptr);

    SegmentedControl *pieChartContentTypeCtl() const { return m_contentCtl; }
    SegmentedControl *amountDisplayMOdeCtl() const { return m_labelCtl; }
    QCheckBox *displayCategoryNameCtl() const { return m_nameCtl; }
    SegmentedControl *colorSchemeCtl() const { return m_schemeCtl; }

    void contentModeChanged(int segment);
    void categoryDisplayModeChanged(int segment);
    void displayNameModeChanged(bool on);
    void colorSchemeChanged(int segment);
    // The label type matters for a donut of categories only: dimmed and disabled for the
    // net-worth donut (0), enabled for 1 and 2; any other value leaves it as it is.
    void setValueDisplayTypeBasedOnChartType(int contentType);

private:
    void loadControls();
    static void postSettingsChangeNotification();

    platform::Preferences &m_preferences;
    SegmentedControl *m_contentCtl = nullptr;
    SegmentedControl *m_labelCtl = nullptr;
    QCheckBox *m_nameCtl = nullptr;
    SegmentedControl *m_schemeCtl = nullptr;
};

#pragma once

#include "platform/DevicePixelTile.h"

#include <QWidget>

class NWTrackedHyperlinkView;
class QCheckBox;
class QPushButton;
namespace platform {
class Preferences;
}

// The content of the welcome popover the dashboard offers at start: a greeting, the link to
// the maker's product page, the box that keeps it from showing at the next start
// ("ShowStartForm", stored at once) and a close button. Drawn over the "Welcome" pattern,
// light or dark with the look.
class TotalsWelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit TotalsWelcomeView(platform::Preferences &preferences, QWidget *parent = nullptr);

    NWTrackedHyperlinkView *harrowfenHyperlink() const { return m_link; }
    QCheckBox *showOnStartCtl() const { return m_showOnStart; }
    QPushButton *closeButton() const { return m_close; }

    void showOnStartChanged(bool on);
    // The product page's link text, as the link field shows it in the light or dark look.
    static QString productLinkText(bool dark = false);
    // The colours of the popover around the view, to match the pattern in either look.
    static QColor groundColor(bool dark);
    static QColor edgeColor(bool dark);
    // Reads the pattern of the look (`dark` or light) unless it is read already: true when
    // it was read now. The form's first paint would read it otherwise, in the turn that
    // shows the form.
    static bool readPattern(bool dark);

signals:
    void closeRequested();
    // The look changed while the view is shown: the popover around it recolours.
    void lookChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    platform::Preferences &m_preferences;
    NWTrackedHyperlinkView *m_link = nullptr;
    QCheckBox *m_showOnStart = nullptr;
    QPushButton *m_close = nullptr;
    // The pattern of each look (light, dark) as laid on this view's device.
    DevicePixelTile m_pattern[2];
};

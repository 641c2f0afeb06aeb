#pragma once

#include <QWidget>

class NWTrackedHyperlinkView;
class QCheckBox;
class QPushButton;
namespace platform {
class Preferences;
}

// The content of the welcome popover the dashboard offers at start: a greeting, the link to
// the maker's product page, the box that keeps it from showing at the next start
// ("ShowStartForm", stored at once) and a close button. Drawn over the "Welcome" pattern.
class TotalsWelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit TotalsWelcomeView(platform::Preferences &preferences, QWidget *parent = nullptr);

    NWTrackedHyperlinkView *harrowfenHyperlink() const { return m_link; }
    QCheckBox *showOnStartCtl() const { return m_showOnStart; }
    QPushButton *closeButton() const { return m_close; }

    void showOnStartChanged(bool on);
    // The product page's link text, as the link field shows it.
    static QString productLinkText();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    platform::Preferences &m_preferences;
    NWTrackedHyperlinkView *m_link = nullptr;
    QCheckBox *m_showOnStart = nullptr;
    QPushButton *m_close = nullptr;
};

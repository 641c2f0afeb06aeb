/*
 * Builds a small fixed-size greeting panel and paints it over a tiled picture that follows the
 * light or dark look. Each look's picture is read once per process into a shared slot, and each
 * view keeps its own tile made from that slot, so painting goes from slot to tile to fill. A
 * toggle of the check box is written to the preferences at once, while the close button only emits
 * a signal and leaves the closing to the listener. A palette change rebuilds the link, repaints
 * and tells the listeners.
 */
#include "shell/TotalsWelcomeView.h"

#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "shell/MakerInfo.h"
#include "shell/NWTrackedHyperlinkView.h"
#include "widgets/Hyperlink.h"
#include "widgets/NamedColors.h"
#include "widgets/WindowAppearance.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {
// The "Welcome" pattern, tiled: a soft diagonal grid on a light ground, or on a dark one in
// the dark look.
// Each read at its first use: a look the person never sees is never read.
QPixmap &welcomePatternSlot(bool dark)
{
    // Local statics are built at the first call, not at program load: a QPixmap needs the
    // application object to exist already.
    static QPixmap light;
    static QPixmap darkTile;
    return dark ? darkTile : light;
}

const QPixmap &welcomePattern(bool dark)
{
    // Costs only a flag test once the look has been read, so callers need not ask first.
    TotalsWelcomeView::readPattern(dark);
    return welcomePatternSlot(dark);
}
} // namespace

bool TotalsWelcomeView::readPattern(bool dark)
{
    static bool read[2] = {false, false};
    // The flag is set before the picture loads, so a picture that fails to load is not tried again
    // and its slot stays null.
    if (std::exchange(read[dark ? 1 : 0], true))
        return false;
    welcomePatternSlot(dark) = QPixmap(dark ? QStringLiteral(":/images/WelcomeDark.svg") : QStringLiteral(":/images/Welcome.svg"));
    return true;
}

QColor TotalsWelcomeView::groundColor(bool dark)
{
    return dark ? QColor(0x2a, 0x2d, 0x31) : QColor(0xf4, 0xf7, 0xfa);
}

QColor TotalsWelcomeView::edgeColor(bool dark)
{
    return dark ? QColor(0x5a, 0x5e, 0x64) : QColor(Qt::lightGray);
}

TotalsWelcomeView::TotalsWelcomeView(platform::Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("startupView"));
    setFixedSize(420, 190);
    // The texts and the check box take the look's own colours: the pattern under them
    // follows the look too.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(8);

    auto *title = new QLabel(platform::localized("Welcome to Quillmere"), this);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(16);
    titleFont.setWeight(QFont::Light);
    title->setFont(titleFont);
    layout->addWidget(title);

    auto *body = new QLabel(
        platform::localized("Log the value of your assets and liabilities once a month, and watch your net worth grow."),
        this);
    body->setWordWrap(true);
    layout->addWidget(body);

    m_link = new NWTrackedHyperlinkView(this);
    m_link->setText(productLinkText(NamedColors::isDark(this)));
    layout->addWidget(m_link);
    layout->addStretch(1);

    auto *row = new QHBoxLayout;
    m_showOnStart = new QCheckBox(platform::localized("Show this window at start"), this);
    // With no stored choice the box starts checked.
    m_showOnStart->setChecked(m_preferences.boolValue(QStringLiteral("ShowStartForm")).value_or(true));
    m_close = new QPushButton(platform::localized("Close"), this);
    m_close->setObjectName(QStringLiteral("closeWelcome"));
    row->addWidget(m_showOnStart);
    row->addStretch(1);
    row->addWidget(m_close);
    layout->addLayout(row);

    // Connected only after setChecked above, so showing the stored state does not write it back: a
    // preference that was never set stays unset until the person toggles the box.
    connect(m_showOnStart, &QCheckBox::toggled, this, &TotalsWelcomeView::showOnStartChanged);
    connect(m_close, &QPushButton::clicked, this, &TotalsWelcomeView::closeRequested);
}

QString TotalsWelcomeView::productLinkText(bool dark)
{
    // The link's blue is too deep to read on the dark ground: there the look's own link colour.
    return Hyperlink::hyperlinkFromString(MakerInfo::webSiteText(), QUrl(MakerInfo::productPage()),
                                          Hyperlink::linkColor(dark));
}

void TotalsWelcomeView::showOnStartChanged(bool on)
{
    m_preferences.setValue(QStringLiteral("ShowStartForm"), on);
}

void TotalsWelcomeView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const bool dark = NamedColors::isDark(this);
    DevicePixelTile &pattern = m_pattern[dark ? 1 : 0];
    // The tile is made at this view's first paint in a look and kept, so switching back to that
    // look reuses it. If the picture could not be read, the tile stays null and later paints
    // repeat only this cheap check.
    if (pattern.isNull() && !welcomePattern(dark).isNull())
        pattern = DevicePixelTile(welcomePattern(dark).toImage());
    pattern.fill(painter, event->rect(), groundColor(dark));
}

void TotalsWelcomeView::changeEvent(QEvent *event)
{
    if (NamedColors::isPaletteChange(event)) {
        // The link's colour is part of its text, so a repaint alone would keep the old look's
        // colour.
        m_link->setText(productLinkText(NamedColors::isDark(this)));
        update();
        emit lookChanged();
    }
    QWidget::changeEvent(event);
}

#include "shell/TotalsWelcomeView.h"

#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "shell/MakerInfo.h"
#include "shell/NWTrackedHyperlinkView.h"
#include "widgets/Hyperlink.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The "Welcome" pattern, tiled: a soft diagonal grid on a light ground.
const QPixmap &welcomePattern()
{
    static const QPixmap tile = [] {
        QPixmap pixmap(QStringLiteral(":/images/Welcome.svg"));
        return pixmap;
    }();
    return tile;
}
} // namespace

TotalsWelcomeView::TotalsWelcomeView(platform::Preferences &preferences, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
{
    setObjectName(QStringLiteral("startupView"));
    setFixedSize(420, 190);
    // Dark text on the light pattern, in either look.
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    colors.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    setPalette(colors);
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
    m_link->setText(productLinkText());
    layout->addWidget(m_link);
    layout->addStretch(1);

    auto *row = new QHBoxLayout;
    m_showOnStart = new QCheckBox(platform::localized("Show this window at start"), this);
    m_showOnStart->setChecked(m_preferences.boolValue(QStringLiteral("ShowStartForm")).value_or(true));
    m_close = new QPushButton(platform::localized("Close"), this);
    m_close->setObjectName(QStringLiteral("closeWelcome"));
    row->addWidget(m_showOnStart);
    row->addStretch(1);
    row->addWidget(m_close);
    layout->addLayout(row);

    connect(m_showOnStart, &QCheckBox::toggled, this, &TotalsWelcomeView::showOnStartChanged);
    connect(m_close, &QPushButton::clicked, this, &TotalsWelcomeView::closeRequested);
}

QString TotalsWelcomeView::productLinkText()
{
    return Hyperlink::hyperlinkFromString(MakerInfo::webSiteText(), QUrl(MakerInfo::productPage()));
}

void TotalsWelcomeView::showOnStartChanged(bool on)
{
    m_preferences.setValue(QStringLiteral("ShowStartForm"), on);
}

void TotalsWelcomeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!welcomePattern().isNull())
        painter.fillRect(rect(), QBrush(welcomePattern()));
}

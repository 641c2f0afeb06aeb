#include "shell/AboutWindowController.h"

#include "platform/Strings.h"
#include "shell/MakerInfo.h"
#include "widgets/Hyperlink.h"
#include "widgets/ImageStateButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutWindowController::AboutWindowController(QWidget *parent)
    : QDialog(parent), m_version(new QLabel(this)), m_link(new QLabel(this))
{
    setObjectName(QStringLiteral("aboutSheet"));
    setWindowTitle(platform::localized("About Quillmere"));
    // A sheet: it blocks the main window only, not the rest of the desktop.
    setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 22, 28, 18);
    column->setSpacing(10);
    auto *artwork = new QLabel(this);
    artwork->setPixmap(ImageStateButton::image(QStringLiteral("TitleImage")).pixmap(QSize(277, 40), devicePixelRatioF()));
    artwork->setAlignment(Qt::AlignCenter);
    column->addWidget(artwork);
    auto *tagline = new QLabel(platform::localized("Your net worth, month by month."), this);
    tagline->setAlignment(Qt::AlignCenter);
    column->addWidget(tagline);
    m_version->setObjectName(QStringLiteral("versionNumberTextCtl"));
    m_version->setAlignment(Qt::AlignCenter);
    column->addWidget(m_version);
    m_link->setObjectName(QStringLiteral("harrowfenHyperlink"));
    m_link->setAlignment(Qt::AlignCenter);
    column->addWidget(m_link);
    auto *close = new QPushButton(platform::localized("Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &AboutWindowController::closeButtonPress);
    column->addWidget(close, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

void AboutWindowController::setHyperlinkWithTextField(QLabel *field)
{
    field->setTextFormat(Qt::RichText);
    field->setTextInteractionFlags(Qt::TextBrowserInteraction);
    field->setOpenExternalLinks(true);
    field->setText(Hyperlink::hyperlinkFromString(MakerInfo::webSiteText(), QUrl(MakerInfo::webSite())));
}

#include "shell/AboutWindowController.h"

#include "platform/Strings.h"
#include "widgets/WindowAppearance.h"
#include "shell/MakerInfo.h"
#include "widgets/Hyperlink.h"
#include "widgets/NamedColors.h"
#include "widgets/ImageStateButton.h"

#include <QCoreApplication>
#include <QLabel>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWindow>
#include <QVBoxLayout>

AboutWindowController::AboutWindowController(QWidget *parent)
    : QDialog(parent), m_version(new QLabel(this)), m_link(new QLabel(this))
{
    setObjectName(QStringLiteral("aboutSheet"));
    setWindowTitle(platform::localized("About Quillmere"));
    setWindowIcon(QApplication::windowIcon());
    // A window of its own that draws its own frame and title, as the main window does, so
    // it stands apart from the chart under it on a desktop that gives windows no frame.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // A sheet: it blocks the main window only, not the rest of the desktop.
    setWindowModality(Qt::WindowModal);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("aboutTitleBar"));
    m_titleBar->setFixedHeight(TitleBarHeight);
    m_titleBar->installEventFilter(this);
    auto *titleRow = new QHBoxLayout(m_titleBar);
    titleRow->setContentsMargins(10, 0, 10, 0);
    titleRow->setSpacing(8);
    auto *icon = new QLabel(m_titleBar);
    icon->setObjectName(QStringLiteral("aboutIcon"));
    icon->setPixmap(QApplication::windowIcon().pixmap(QSize(18, 18), devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *title = new QLabel(windowTitle(), m_titleBar);
    title->setObjectName(QStringLiteral("aboutTitle"));
    titleRow->addWidget(title, 1);
    outer->addWidget(m_titleBar);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(28, 22, 28, 18);
    column->setSpacing(10);
    outer->addLayout(column);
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

void AboutWindowController::showEvent(QShowEvent *event)
{
    // Over the middle of the main window, as a sheet stands.
    if (QWidget *owner = parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(owner->window()->geometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

void AboutWindowController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Window));
    // The title bar a shade apart from the body, a line under it and a frame around all.
    const bool dark = WindowAppearance::isDark(colours);
    const QColor bar = dark ? colours.color(QPalette::Window).lighter(125) : colours.color(QPalette::Window).darker(106);
    painter.fillRect(QRect(1, 1, width() - 2, TitleBarHeight), bar);
    painter.fillRect(QRect(1, TitleBarHeight + 1, width() - 2, 1), colours.color(QPalette::Mid));
    painter.setPen(colours.color(dark ? QPalette::Light : QPalette::Shadow));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool AboutWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The title bar moves the window, as a frame's title does.
    if (watched == m_titleBar && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindowController::setHyperlinkWithTextField(QLabel *field)
{
    field->setTextFormat(Qt::RichText);
    field->setTextInteractionFlags(Qt::TextBrowserInteraction);
    field->setOpenExternalLinks(true);
    field->setText(Hyperlink::hyperlinkFromString(MakerInfo::webSiteText(), QUrl(MakerInfo::webSite()),
                                                  Hyperlink::linkColor(NamedColors::isDark(field))));
}

void AboutWindowController::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The link takes the look's link colour when the look changes.
    if (NamedColors::isPaletteChange(event) && m_link && !m_link->text().isEmpty())
        setHyperlinkWithTextField(m_link);
}

#include "widgets/ImageStateButton.h"

#include "platform/NotificationCenter.h"
#include "widgets/ImageStateButtonGroup.h"
#include "widgets/NamedColors.h"
#include "widgets/ReversedInk.h"

#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QWindowStateChangeEvent>
#include <atomic>
#include <thread>

ImageStateButton::ImageStateButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_size(23, 23)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

ImageStateButton::ImageStateButton(const QSize &size, const QString &groupIdentifier, QWidget *parent)
    : ImageStateButton(parent)
{
    m_size = size;
    m_groupIdentifier = groupIdentifier;
    resize(size);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(ImageStateButtonGroup::kRolloverNotification),
        [this](const platform::Notification &) { updateRollOverImage(); },
        platform::notificationObject(group()));
}

ImageStateButton::~ImageStateButton()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

ImageStateButton *ImageStateButton::windowButtonWithSize(const QSize &size, const QString &groupIdentifier,
                                                         QWidget *parent)
{
    return new ImageStateButton(size, groupIdentifier, parent);
}

QIcon ImageStateButton::image(const QString &name)
{
    // Each image is read and parsed once for the run: a page makes dozens of buttons from a
    // few images, and parsing them again for each was much of the page's making. The icons
    // share what they draw; one that is changed detaches from the others.
    static QHash<QString, QIcon> parsed;
    const auto found = parsed.constFind(name);
    if (found != parsed.constEnd())
        return *found;
    const QString path = QStringLiteral(":/images/%1.svg").arg(name);
    return *parsed.insert(name, QFile::exists(path) ? QIcon(path) : QIcon());
}

void ImageStateButton::loadImageEngineInBackground()
{
    static std::atomic<bool> started = false;
    if (started.exchange(true))
        return;
    std::thread([] {
        // An image made and dropped: the plugin, found and loaded once, stays for the run. The
        // icon itself is the thread's own; the shared cache of image() is left to the main thread.
        QIcon(QStringLiteral(":/images/LockN.svg"));
    }).detach();
}

bool ImageStateButton::hasImage(const QString &name)
{
    return QFile::exists(QStringLiteral(":/images/%1.svg").arg(name));
}

void ImageStateButton::setTitleBarImages(const QString &base)
{
    const QIcon normal = image(base + u'N');
    m_activeImage = normal;
    m_inactiveImage = normal;
    m_notKeyImage = normal;
    m_rolloverImage = image(base + (hasImage(base + u'R') ? u'R' : u'H'));
    m_pressedImage = image(base + u'H');
    setShownImage(normal);
}

void ImageStateButton::setCommandBarImages(const QString &base, const QString &inactiveName)
{
    const QIcon inactive = image(inactiveName.isEmpty() ? base + u'I' : inactiveName);
    m_activeImage = image(base + u'N');
    m_rolloverImage = image(base + u'R');
    m_pressedImage = image(base + u'H');
    m_inactiveImage = inactive;
    m_notKeyImage = inactive;
    m_darkInk = DarkInk::Silhouette;
    setShownImage(m_activeImage);
}

ImageStateButtonGroup *ImageStateButton::group() const
{
    return ImageStateButtonGroup::groupWithIdentifier(m_groupIdentifier);
}

void ImageStateButton::setShownImage(const QIcon &image)
{
    m_shown = image;
    update();
}

// ---- choice of image ----

bool ImageStateButton::windowIsKey() const
{
    const QWidget *top = window();
    return top && top->isActiveWindow();
}

void ImageStateButton::updateRollOverImage()
{
    if (group()->shouldDisplayRollOver() && isEnabled())
        setShownImage(m_rolloverImage);
    else
        updateImage();
}

void ImageStateButton::updateImage()
{
    if (!windowIsKey())
        setShownImage(m_notKeyImage);
    else
        updateActiveImage();
}

void ImageStateButton::updateActiveImage()
{
    setShownImage(isEnabled() ? m_activeImage : m_inactiveImage);
}

// ---- drawing ----

QSize ImageStateButton::sizeHint() const
{
    return m_size;
}

void ImageStateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A checkable button that is on shows its pressed image, as a toggle stays pressed in.
    const bool pressed = isDown() || isChecked();
    const QIcon &icon = (pressed && !m_pressedImage.isNull()) ? m_pressedImage : m_shown;
    const bool dark = m_darkInk != DarkInk::AsDrawn && NamedColors::isDark(this);
    if (dark && m_darkInk == DarkInk::Silhouette) {
        // The bar's images are drawn for a light bar, where the inactive grey is the paler one;
        // on a dark bar that would make a disabled command outshine the enabled ones.
        const bool standsBack = !isEnabled() || (!windowIsKey() && !pressed);
        painter.drawPixmap(rect(), tinted(icon, standsBack ? DarkInactiveTint : DarkActiveTint));
    } else if (dark) {
        painter.drawPixmap(rect(), ReversedInk::of(icon, size(), devicePixelRatioF()));
    } else {
        // Drawn as given: a disabled button shows its inactive image, not a dimmed one.
        icon.paint(&painter, rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    if (m_keyboardFocus && hasFocus()) {
        // The keyboard is here: a ring in the selection colour, as the desktop marks it.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}

QPixmap ImageStateButton::tinted(const QIcon &icon, QRgb colour) const
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap = icon.pixmap(size(), ratio);
    QPainter tint(&pixmap);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(pixmap.rect(), QColor::fromRgb(colour));
    return pixmap;
}

// ---- events ----

void ImageStateButton::focusInEvent(QFocusEvent *event)
{
    // Only Tab shows the ring; the focus a window hands out on opening does not.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void ImageStateButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void ImageStateButton::mousePressEvent(QMouseEvent *event)
{
    // A click leaves the focus where it was (so a later Tab goes on from there), but the
    // mouse has taken over: the button holding the focus stops claiming the keyboard's ring.
    if (auto *focused = qobject_cast<ImageStateButton *>(QApplication::focusWidget());
        focused && focused != this && focused->m_keyboardFocus) {
        focused->m_keyboardFocus = false;
        focused->update();
    }
    QAbstractButton::mousePressEvent(event);
}

void ImageStateButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    group()->didCaptureMousePointer();
    updateRollOverImage();
}

void ImageStateButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    group()->didReleaseMousePointer();
    updateRollOverImage();
}

void ImageStateButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateActiveImage();
}

void ImageStateButton::showEvent(QShowEvent *event)
{
    QAbstractButton::showEvent(event);
    followWindow();
    updateImage();
}

bool ImageStateButton::event(QEvent *event)
{
    const bool handled = QAbstractButton::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        followWindow();
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // The window passes its activation on to its children.
        updateImage();
        break;
    default:
        break;
    }
    return handled;
}

void ImageStateButton::followWindow()
{
    QWidget *top = window();
    if (top == this)
        top = nullptr;
    if (top == m_observedWindow)
        return;
    if (m_observedWindow)
        m_observedWindow->removeEventFilter(this);
    m_observedWindow = top;
    if (top)
        top->installEventFilter(this);
}

bool ImageStateButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_observedWindow && event->type() == QEvent::WindowStateChange) {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        const Qt::WindowStates now = m_observedWindow->windowState();
        const bool wasFullScreen = change->oldState() & Qt::WindowFullScreen;
        const bool isFullScreen = now & Qt::WindowFullScreen;
        if ((now & Qt::WindowMinimized) && !(change->oldState() & Qt::WindowMinimized))
            group()->resetMouseCaptures();
        // The buttons stay in full screen: the window keeps its own title bar there, and the
        // title-bar and command-bar commands have no other way in. The pointer may leave a
        // button without a leave event while the window changes size, so the count restarts.
        if (isFullScreen != wasFullScreen)
            group()->resetMouseCaptures();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void ImageStateButton::setSingleImage(const QString &name, const QString &rolloverName)
{
    const QIcon normal = image(name);
    setActiveImage(normal);
    setPressedImage(normal);
    setInactiveImage(normal);
    setActiveNotKeyWindowImage(normal);
    setRolloverImage(image(rolloverName));
    setShownImage(normal);
}

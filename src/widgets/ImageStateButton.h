#pragma once

#include "widgets/ReversedInk.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>
#include <QPointer>

class ImageStateButtonGroup;

// A borderless button showing one of five images by its own state and its window's:
// enabled in the active window, disabled, pointer over it, pressed, window not active.
// Images are looked up as ":/images/<name>.svg"; a set is a base name with the suffixes
// "N" (normal), "R" (rollover), "H" (pressed) and "I" (inactive).
class ImageStateButton : public QAbstractButton {
    Q_OBJECT
public:
    // A plain button: it belongs to the default group but changes only on its own pointer
    // events; its owner sets the images.
    explicit ImageStateButton(QWidget *parent = nullptr);
    // A group member, which also shows its rollover image while another member holds the
    // pointer.
    ImageStateButton(const QSize &size, const QString &groupIdentifier, QWidget *parent = nullptr);
    ~ImageStateButton() override;

    static ImageStateButton *windowButtonWithSize(const QSize &size, const QString &groupIdentifier,
                                                  QWidget *parent = nullptr);
    // The compiled-in image ":/images/<name>.svg" (a null icon when there is none).
    static QIcon image(const QString &name);
    static bool hasImage(const QString &name);
    // Loads, on a thread of its own, what reading a first image takes (the image engine's
    // plugin and the library it draws with: milliseconds at the start), so that the first
    // buttons made on the main thread find it loaded. Once per process; later calls do nothing.
    static void loadImageEngineInBackground();

    // The image sets of the program's two kinds of button. Title bar: normal image for
    // active, inactive and not-active-window, "R" for rollover (or "H" where the set has no
    // "R"), "H" pressed. Command bar: "N", "R", "H", and `inactiveName` (base + "I" when
    // empty) for inactive and not-active-window. Both show the normal image at once.
    void setTitleBarImages(const QString &base);
    void setCommandBarImages(const QString &base, const QString &inactiveName = QString());
    // One image in every state but the pointer over it (a chart's menu button).
    void setSingleImage(const QString &name, const QString &rolloverName);

    // How the images, drawn for a light bar, show on a dark one. Command-bar images become
    // one light grey (a dimmer one where the command stands back); the title bar's are drawn
    // in reversed ink (ReversedInk), their coloured parts (the blue of the pointer over them)
    // kept.
    enum class DarkInk { AsDrawn, Silhouette, Reversed };
    void setDarkInk(DarkInk ink)
    {
        m_darkInk = ink;
        update();
    }

    QString groupIdentifier() const { return m_groupIdentifier; }
    void setGroupIdentifier(const QString &identifier) { m_groupIdentifier = identifier; }
    ImageStateButtonGroup *group() const;

    // Plain stores: the shown image changes with the next update.
    QIcon activeImage() const { return m_activeImage; }
    void setActiveImage(const QIcon &image) { m_activeImage = image; }
    QIcon activeNotKeyWindowImage() const { return m_notKeyImage; }
    void setActiveNotKeyWindowImage(const QIcon &image) { m_notKeyImage = image; }
    QIcon inactiveImage() const { return m_inactiveImage; }
    void setInactiveImage(const QIcon &image) { m_inactiveImage = image; }
    QIcon rolloverImage() const { return m_rolloverImage; }
    void setRolloverImage(const QIcon &image) { m_rolloverImage = image; }
    // Shown while the button is held down, and while a checkable button is checked.
    QIcon pressedImage() const { return m_pressedImage; }
    void setPressedImage(const QIcon &image) { m_pressedImage = image; update(); }

    // The image shown now (not counting the pressed image while held down or checked).
    QIcon shownImage() const { return m_shown; }
    void setShownImage(const QIcon &image);

    void updateRollOverImage();
    void updateImage();
    void updateActiveImage();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void followWindow();
    bool windowIsKey() const;
    QPixmap tinted(const QIcon &icon, QRgb colour) const;

    QString m_groupIdentifier;
    QSize m_size;
    QIcon m_activeImage, m_notKeyImage, m_inactiveImage, m_rolloverImage, m_pressedImage;
    QIcon m_shown;
    QPointer<QWidget> m_observedWindow;
    // Reached with the keyboard: a focus ring shows where Space would press.
    // Whether the focus ring shows: only while the keyboard, not the mouse, is at work here.
    bool m_keyboardFocus = false;
    DarkInk m_darkInk = DarkInk::AsDrawn;
    static constexpr QRgb DarkActiveTint = ReversedInk::LightInk;
    static constexpr QRgb DarkInactiveTint = 0xff76797e;
};

/*
 * Runs the lock card in one of two states told apart by m_showsStatus: a password field, or a
 * status line with optional buttons. setFocusOnPasswordField and showStatus switch the state by
 * setting the flag, the two callbacks and the widgets' visibility first, and then calling
 * layoutCard, which measures what they left showing. A try reaches unlockBtnPress from Return or
 * from the unlock button; a wrong one is reported to m_completion at once, a right one only when
 * the spin it starts has stopped.
 */
#include "shell/PasswordOverlayWindowController.h"

#include "shell/TypedPassword.h"

#include "platform/Strings.h"
#include "shell/NW_SecureTextField.h"
#include "shell/SafeImageView.h"
#include "widgets/MessageText.h"
#include "widgets/ReturnKeyClicks.h"
#include "widgets/SpringAnimation.h"

#include <QPainter>
#include <QPushButton>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace {
constexpr int CardWidth = 420;
constexpr int CardHeight = 300;
constexpr int CardMargin = 24;
constexpr int TextInset = 40;
// The field is 40 high and ends at 210, which leaves 12 above the hint. The safe ends at 144,
// which leaves 20 above the status; that line can start higher than the field because it replaces
// it.
constexpr int FieldTop = 170;
constexpr int HintTop = 222;
constexpr int StatusTop = 164;
// One whole turn in radians, so the safe ends the spin looking as it did at 0.
constexpr double FullTurn = 6.283185307179586;

// Light text on the card, which is dark in either look.
void makeCardText(MessageText *text)
{
    QPalette colours = text->palette();
    colours.setColor(QPalette::Text, QColor(235, 235, 235));
    text->setPalette(colours);
    // Only a starting value: layoutCard chooses the policy again whenever it places the text.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
} // namespace

// Members are initialised in the order the class declares them, so m_lockView must stay declared
// ahead of the widgets that take it as their parent. The texts and the status buttons get no
// geometry here; layoutCard places them.
PasswordOverlayWindowController::PasswordOverlayWindowController(QWidget *parent)
    : QWidget(parent),
      m_lockView(new QWidget(this)),
      m_pwdEditCtl(new NW_SecureTextField(m_lockView)),
      m_hintLabel(new MessageText(m_lockView)),
      m_statusText(new MessageText(m_lockView)),
      m_retryButton(new QPushButton(m_lockView)),
      m_quitButton(new QPushButton(m_lockView)),
      m_safeLockImage(new SafeImageView(m_lockView)),
      m_unlockButton(new SubtleButton(m_lockView))
{
    setObjectName(QStringLiteral("passwordOverlay"));
    m_lockView->setObjectName(QStringLiteral("lockView"));
    m_lockView->resize(CardWidth, CardHeight);
    m_safeLockImage->setGeometry((CardWidth - 120) / 2, 24, 120, 120);

    m_pwdEditCtl->setObjectName(QStringLiteral("pwdEditCtl"));
    m_pwdEditCtl->setPlaceholderText(platform::localized("Enter Your Password"));
    QFont fieldFont(QStringLiteral("Helvetica Neue"));
    fieldFont.setPixelSize(20);
    fieldFont.setWeight(QFont::Light);
    m_pwdEditCtl->setFont(fieldFont);
    // The 58 taken off are the unlock button's 50 and a gap of 8: the field spans 40 to 322 and
    // the button starts at 330.
    m_pwdEditCtl->setGeometry(TextInset, FieldTop, CardWidth - 2 * TextInset - 58, 40);
    connect(m_pwdEditCtl, &QLineEdit::returnPressed, this, &PasswordOverlayWindowController::unlockBtnPress);

    m_unlockButton->setObjectName(QStringLiteral("customUnlockButton"));
    m_unlockButton->setGeometry(CardWidth - TextInset - 50, FieldTop, 50, 40);
    m_unlockButton->setGradientWithStartColor(QColor(162, 162, 162), QColor(208, 208, 208));
    m_unlockButton->setHighlightGradientWithStartColor(QColor(208, 208, 208), QColor(162, 162, 162));
    QFont glyphs(QStringLiteral("FontAwesome"));
    glyphs.setPixelSize(25);
    m_unlockButton->setFontAttributesWithFont(glyphs, QColor(32, 32, 32), QColor(192, 192, 192));
    m_unlockButton->setTitle(QString(QChar(LockedGlyph)));
    m_unlockButton->setTitleAlignment(SubtleButton::Centred);
    m_unlockButton->setDelegate(this);
    m_unlockButton->setToolTip(platform::localized("Unlock"));

    // The hint is the user's own text: shown as typed, markup included, and whole.
    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    makeCardText(m_hintLabel);
    m_hintLabel->hide();

    m_statusText->setObjectName(QStringLiteral("lockStatus"));
    makeCardText(m_statusText);
    m_statusText->hide();
    // The status's buttons: each runs its action while one is given; Return presses them.
    const auto setUpStatusButton = [this](QPushButton *button, const char *name, const char *text,
                                          std::function<void()> &action) {
        button->setObjectName(QLatin1String(name));
        button->setText(platform::localized(text));
        button->hide();
        // The reference leads to the member passed in, m_retry or m_quit, so a click runs whatever
        // showStatus stored last and does nothing once it has been emptied.
        connect(button, &QPushButton::clicked, this, [&action] {
            if (action)
                action();
        });
        ReturnKeyClicks::install(button);
    };
    setUpStatusButton(m_retryButton, "lockRetry", "Try Again", m_retry);
    setUpStatusButton(m_quitButton, "lockQuit", "Quit", m_quit);

    m_animation = new SpringAnimation(this);
    m_animation->setStiffness(500);
    m_animation->setDamping(90);
    m_animation->setMass(1);
    m_animation->setFromValue(0);
    m_animation->setToValue(FullTurn);
    m_animation->setMaxDuration(0.5f);
    m_animation->setDurationSeconds(0.45);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_safeLockImage->setRotation(value.toDouble()); });
    // The state change also reports a stop() before the end, which finished() would not, so a spin
    // cut short still reaches animationDidStop.
    connect(m_animation, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State now) {
        if (now == QAbstractAnimation::Stopped)
            animationDidStop();
    });
}

PasswordOverlayWindowController::~PasswordOverlayWindowController()
{
    // No completion from a spin stopped by the destruction itself.
    m_completion = nullptr;
}

void PasswordOverlayWindowController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void PasswordOverlayWindowController::layoutCard()
{
    const int textWidth = CardWidth - 2 * TextInset;
    // What the card holds below the field, or in its place, takes the height its text
    // needs; only where the window has less room than that does it scroll.
    const int room = qMax(48, height() - CardMargin * 2);
    int bottom = CardHeight;
    // `below` is the height to keep free under the text. In an overlay 600 high, room is 552, so a
    // hint at 222 with 24 below it gets at most 306 before it scrolls. The floor of 20 keeps the
    // height from reaching zero or less in a very low window.
    const auto placeText = [&](MessageText *text, int top, int below) {
        const int wanted = text->heightForWidth(textWidth);
        const int shown = qMax(20, qMin(wanted, room - top - below));
        // A scroll bar once needed (the card laid out small) would keep the text narrower,
        // and so a line too long, at the height that holds it whole: none where it fits.
        text->setVerticalScrollBarPolicy(shown >= wanted ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        text->setGeometry(TextInset, top, textWidth, shown);
        return top + shown;
    };
    if (m_showsStatus) {
        const bool buttons = m_retry || m_quit;
        // The 70 is the button row's share: a gap of 14, buttons 32 high and the margin of 24.
        int end = placeText(m_statusText, StatusTop, buttons ? 70 : CardMargin);
        if (buttons) {
            // Side by side and centred: Quit, then Try Again.
            QList<QPushButton *> shown;
            if (m_quit)
                shown << m_quitButton;
            if (m_retry)
                shown << m_retryButton;
            constexpr int Gap = 12;
            // Both buttons get the width of the wider label, and at least 120.
            int buttonWidth = 120;
            for (QPushButton *button : std::as_const(shown))
                buttonWidth = qMax(buttonWidth, button->sizeHint().width());
            // Two buttons of 120 start at (420 - 240 - 12) / 2 = 84; a single one starts at 150.
            int left = (CardWidth - int(shown.size()) * buttonWidth - int(shown.size() - 1) * Gap) / 2;
            for (QPushButton *button : std::as_const(shown)) {
                button->setGeometry(left, end + 14, buttonWidth, 32);
                left += buttonWidth + Gap;
            }
            end += 14 + 32;
        }
        // The card grows only past its normal height: a status 20 high with buttons needs 254 and
        // leaves it at 300, one 100 high makes it 334.
        bottom = qMax(bottom, end + CardMargin);
    } else if (!m_hintLabel->isHidden()) {
        // The hidden flag is the label's own, so a hint counts even before the overlay is on
        // screen, when isVisible would still be false. Up to 54 high it fits the normal card,
        // since 222 + 54 + 24 = 300.
        bottom = qMax(bottom, placeText(m_hintLabel, HintTop, CardMargin) + CardMargin);
    }
    m_lockView->resize(CardWidth, bottom);
    // The overlay shakes the card sideways; its resting place is the centre.
    m_lockView->move((width() - CardWidth) / 2, qMax(0, (height() - bottom) / 2));
    // The card's background is painted by the overlay around m_lockView's geometry, so a new
    // geometry needs a repaint here.
    update();
}

void PasswordOverlayWindowController::paintEvent(QPaintEvent *)
{
    // A dark card behind the lock view, so the field stands out on the patterned background.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Half a pixel inwards puts the outline, 1 wide, on the pixel centres and inside the card's
    // bounds.
    card.addRoundedRect(QRectF(m_lockView->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, QColor(20, 24, 30, 170));
    painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
    painter.drawPath(card);
}

bool PasswordOverlayWindowController::passwordsMatch(const QString &typed, const QString &stored)
{
    return TypedPassword::opens(typed, stored);
}

// The error count is left alone: after one wrong try, the next wrong one brings the hint back even
// if the field was reset in between.
void PasswordOverlayWindowController::setFocusOnPasswordField()
{
    m_showsStatus = false;
    m_retry = nullptr;
    m_quit = nullptr;
    m_statusText->hide();
    m_retryButton->hide();
    m_quitButton->hide();
    m_pwdEditCtl->show();
    m_unlockButton->show();
    m_pwdEditCtl->clear();
    m_hintLabel->clear();
    m_hintLabel->hide();
    m_safeLockImage->setRotation(0);
    layoutCard();
    m_pwdEditCtl->setFocus(Qt::OtherFocusReason);
}

// Both callbacks are replaced at each call. One that is left out empties its member, which hides
// its button and takes it out of the layout and the focus choice.
void PasswordOverlayWindowController::showStatus(const QString &text, std::function<void()> retry,
                                                 std::function<void()> quit)
{
    m_showsStatus = true;
    m_retry = std::move(retry);
    m_quit = std::move(quit);
    // No field: there is nothing to compare a password with.
    m_pwdEditCtl->clear();
    m_pwdEditCtl->hide();
    m_unlockButton->hide();
    m_hintLabel->hide();
    m_statusText->setText(text);
    m_statusText->show();
    m_retryButton->setVisible(bool(m_retry));
    m_quitButton->setVisible(bool(m_quit));
    m_safeLockImage->setRotation(0);
    layoutCard();
    // Try Again comes first, so that Return retries rather than quits when both are offered.
    if (m_retry)
        m_retryButton->setFocus(Qt::OtherFocusReason);
    else if (m_quit)
        m_quitButton->setFocus(Qt::OtherFocusReason);
}

void PasswordOverlayWindowController::takeKeyboard()
{
    QWidget *target = m_pwdEditCtl;
    // A status without buttons has nothing to focus, and the focus then stays where it is.
    if (m_showsStatus)
        target = m_retry ? m_retryButton : m_quit ? m_quitButton : nullptr;
    if (target && target->isVisible())
        target->setFocus(Qt::OtherFocusReason);
}

// The try runs on the press, not on the release. The open lock shows only while the button is
// held, whatever the result of the try.
void PasswordOverlayWindowController::subtleButtonEvent(int eventType, SubtleButton *button)
{
    if (eventType == SubtleButton::Pressed) {
        button->setTitle(QString(QChar(UnlockedGlyph)));
        unlockBtnPress();
    } else if (eventType == SubtleButton::Released) {
        button->setTitle(QString(QChar(LockedGlyph)));
    }
}

void PasswordOverlayWindowController::unlockBtnPress()
{
    // A second Return during the spin must not count as another try or start the animation again.
    if (m_spinning || m_showsStatus)
        return;
    if (!passwordsMatch(m_pwdEditCtl->text(), m_password)) {
        // Called before the count goes up, so a completion that reads passwordErrorCount() sees
        // the earlier misses only.
        if (m_completion)
            m_completion(false);
        // Selected, so that the next try replaces the wrong one instead of adding to it.
        m_pwdEditCtl->selectAll();
        // Read before the increment: the first miss finds 0 and shows no hint, the second finds 1
        // and does, as does each later one until a right password resets the count.
        const bool secondTry = m_passwordErrorCount >= 1;
        ++m_passwordErrorCount;
        if (secondTry) {
            // No stored hint shows the caption with nothing after it.
            m_hintLabel->setText(platform::localized("Password hint: %1").arg(m_passwordHint));
            m_hintLabel->show();
            // Needed after show(), since a hidden hint is left out of the layout and a long one
            // makes the card taller.
            layoutCard();
        }
        return;
    }
    m_passwordErrorCount = 0;
    // Set before the start, because animationDidStop ignores a stop while the flag is down.
    m_spinning = true;
    m_animation->setMaxDuration(0.5f);
    m_animation->start();
}

void PasswordOverlayWindowController::animationDidStop()
{
    if (!m_spinning)
        return;
    // Lowered before the completion runs, so one spin reports once and the completion finds the
    // card ready for a new try.
    m_spinning = false;
    if (m_completion)
        m_completion(true);
}

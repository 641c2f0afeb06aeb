#include "shell/PasswordOverlayWindowController.h"

#include "platform/Strings.h"
#include "shell/NW_SecureTextField.h"
#include "shell/SafeImageView.h"
#include "widgets/SpringAnimation.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

namespace {
constexpr int CardWidth = 420;
constexpr int CardHeight = 300;
constexpr double FullTurn = 6.283185307179586;
} // namespace

PasswordOverlayWindowController::PasswordOverlayWindowController(QWidget *parent)
    : QWidget(parent),
      m_lockView(new QWidget(this)),
      m_pwdEditCtl(new NW_SecureTextField(m_lockView)),
      m_hintLabel(new QLabel(m_lockView)),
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
    m_pwdEditCtl->setGeometry(40, 170, CardWidth - 80 - 58, 40);
    connect(m_pwdEditCtl, &QLineEdit::returnPressed, this, &PasswordOverlayWindowController::unlockBtnPress);

    m_unlockButton->setObjectName(QStringLiteral("customUnlockButton"));
    m_unlockButton->setGeometry(CardWidth - 40 - 50, 170, 50, 40);
    m_unlockButton->setGradientWithStartColor(QColor(162, 162, 162), QColor(208, 208, 208));
    m_unlockButton->setHighlightGradientWithStartColor(QColor(208, 208, 208), QColor(162, 162, 162));
    QFont glyphs(QStringLiteral("FontAwesome"));
    glyphs.setPixelSize(25);
    m_unlockButton->setFontAttributesWithFont(glyphs, QColor(32, 32, 32), QColor(192, 192, 192));
    m_unlockButton->setTitle(QString(QChar(LockedGlyph)));
    m_unlockButton->setTitleAlignment(SubtleButton::Centred);
    m_unlockButton->setDelegate(this);
    m_unlockButton->setToolTip(platform::localized("Unlock"));

    m_hintLabel->setObjectName(QStringLiteral("hintLabel"));
    m_hintLabel->setGeometry(40, 222, CardWidth - 80, 48);
    m_hintLabel->setWordWrap(true);
    m_hintLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette hintColours = m_hintLabel->palette();
    hintColours.setColor(QPalette::WindowText, QColor(235, 235, 235));
    m_hintLabel->setPalette(hintColours);
    m_hintLabel->hide();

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
    m_lockView->move((width() - CardWidth) / 2, (height() - CardHeight) / 2);
}

void PasswordOverlayWindowController::paintEvent(QPaintEvent *)
{
    // A dark card behind the lock view, so the field stands out on the patterned background.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(m_lockView->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, QColor(20, 24, 30, 170));
    painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
    painter.drawPath(card);
}

bool PasswordOverlayWindowController::passwordsMatch(const QString &typed, const QString &stored)
{
    // Canonically equal texts match: a composed "é" opens a password stored decomposed.
    return typed.normalized(QString::NormalizationForm_C) == stored.normalized(QString::NormalizationForm_C);
}

void PasswordOverlayWindowController::setFocusOnPasswordField()
{
    m_pwdEditCtl->clear();
    m_hintLabel->clear();
    m_hintLabel->hide();
    m_safeLockImage->setRotation(0);
    m_pwdEditCtl->setFocus(Qt::OtherFocusReason);
}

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
    if (m_spinning)
        return;
    if (!passwordsMatch(m_pwdEditCtl->text(), m_password)) {
        if (m_completion)
            m_completion(false);
        // Selected, so that the next try replaces the wrong one instead of adding to it.
        m_pwdEditCtl->selectAll();
        const bool secondTry = m_passwordErrorCount >= 1;
        ++m_passwordErrorCount;
        if (secondTry) {
            // No stored hint shows the caption with nothing after it.
            m_hintLabel->setText(platform::localized("Password hint: %1").arg(m_passwordHint));
            m_hintLabel->show();
        }
        return;
    }
    m_passwordErrorCount = 0;
    m_spinning = true;
    m_animation->setMaxDuration(0.5f);
    m_animation->start();
}

void PasswordOverlayWindowController::animationDidStop()
{
    if (!m_spinning)
        return;
    m_spinning = false;
    if (m_completion)
        m_completion(true);
}

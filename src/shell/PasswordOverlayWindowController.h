#pragma once

#include "widgets/ModalOverlay.h"
#include "widgets/SpringAnimation.h"
#include "widgets/SubtleButton.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class MessageText;
class NW_SecureTextField;
class QPushButton;
class SafeImageView;

// The lock screen: a password field with its unlock button, the hint line shown from the
// second wrong try on, and a safe that spins once before the window opens. It only
// compares; the application delegate decides what a right or wrong password does through
// `completion` (false after a wrong try, true after the spin).
//
// While there is no password to compare with (the keychain is being read, or could not
// give it back) the card shows a status line in place of the field, with a Try Again
// button when the application asks for one.
class PasswordOverlayWindowController : public QWidget, public ModalOverlayContent, public SubtleButtonDelegate {
    Q_OBJECT
public:
    // The unlock button's glyphs in the icon font: a closed and an open lock.
    static constexpr char16_t LockedGlyph = 0xF13E;
    static constexpr char16_t UnlockedGlyph = 0xF09C;

    explicit PasswordOverlayWindowController(QWidget *parent = nullptr);
    ~PasswordOverlayWindowController() override;

    QWidget *lockView() const override { return m_lockView; }
    NW_SecureTextField *pwdEditCtl() const { return m_pwdEditCtl; }
    // The hint line: plain text, wrapped, shown whole.
    MessageText *hintLabel() const { return m_hintLabel; }
    MessageText *statusText() const { return m_statusText; }
    QPushButton *retryButton() const { return m_retryButton; }
    QPushButton *quitButton() const { return m_quitButton; }
    SafeImageView *safeLockImage() const { return m_safeLockImage; }
    SubtleButton *customUnlockButton() const { return m_unlockButton; }
    SpringAnimation *animation() const { return m_animation; }

    void setPassword(const QString &password) { m_password = password; }
    void setPasswordHint(const QString &hint) { m_passwordHint = hint; }
    QString passwordHint() const { return m_passwordHint; }
    int passwordErrorCount() const { return m_passwordErrorCount; }
    void setCompletion(std::function<void(bool)> completion) { m_completion = std::move(completion); }

    // Empties the field, hides the hint and puts the keyboard focus into the field (the
    // field and its button shown, any status gone).
    void setFocusOnPasswordField();
    // The card without a field: `text`, and a Try Again button that runs `retry` and a Quit
    // button that runs `quit`, each when one is given. Return presses the focused button.
    void showStatus(const QString &text, std::function<void()> retry = {}, std::function<void()> quit = {});
    bool showsStatus() const { return m_showsStatus; }
    // Gives the keyboard back to the card: the password field, or the status's button,
    // keeping what was typed.
    void takeKeyboard();
    // Compares the field with the password (canonically equal texts match, case counts).
    void unlockBtnPress();
    void subtleButtonEvent(int eventType, SubtleButton *button) override;

    // Whether two texts are the same password: canonically equivalent, case-sensitive.
    static bool passwordsMatch(const QString &typed, const QString &stored);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void animationDidStop();
    // Sizes the card to what it shows and centres it.
    void layoutCard();

    QWidget *m_lockView;
    NW_SecureTextField *m_pwdEditCtl;
    MessageText *m_hintLabel;
    MessageText *m_statusText;
    QPushButton *m_retryButton;
    QPushButton *m_quitButton;
    std::function<void()> m_retry;
    std::function<void()> m_quit;
    bool m_showsStatus = false;
    SafeImageView *m_safeLockImage;
    SubtleButton *m_unlockButton;
    QPointer<SpringAnimation> m_animation;
    QString m_password;
    QString m_passwordHint;
    int m_passwordErrorCount = 0;
    bool m_spinning = false;
    std::function<void(bool)> m_completion;
};

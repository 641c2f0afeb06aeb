#pragma once

#include <QScrollArea>

class TokenField;

// A token field in a form: it grows a line at a time with its tokens, so that every token
// can be seen and removed, up to `maximumLines` lines; past that it keeps that height and
// scrolls, keeping the end where the user types in view.
class TokenFieldArea : public QScrollArea {
    Q_OBJECT
public:
    explicit TokenFieldArea(QWidget *parent = nullptr, int maximumLines = 5);

    TokenField *tokenField() const { return m_field; }
    int maximumLines() const { return m_maximumLines; }
    // The height that shows every token at `width`, or the height of the maximum lines.
    int heightForWidth(int width) const override;

signals:
    // Its height changed: a form in a popover sizes itself anew.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes the height its tokens need at its width; the form around follows.
    void refreshHeight();
    void fitField();

    TokenField *m_field;
    int m_maximumLines;
};

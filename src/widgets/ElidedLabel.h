#pragma once

#include <QLabel>

// A one-line label for a name of any length: a text wider than the label ends in "…"
// instead of being cut through a word, and the label never asks for more room than its
// layout gives it, so it cannot push its neighbours aside. The whole text is its tooltip
// while it is shortened.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The whole text (QLabel::text() is the same).
    void setText(const QString &text);
    // The text as drawn at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateToolTip();
};

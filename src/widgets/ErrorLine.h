#pragma once

#include <QLabel>

// An editor's error message under its fields: hidden until a message is shown, wrapped over
// as many lines as it takes, in the error red of the look (a lighter red on a dark ground).
// Shown, it grows the popover the editor is in rather than squeezing the fields.
class ErrorLine : public QLabel {
    Q_OBJECT
public:
    explicit ErrorLine(QWidget *parent = nullptr);

    void showMessage(const QString &text);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();
};

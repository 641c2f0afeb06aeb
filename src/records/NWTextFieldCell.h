#pragma once

#include <QLineEdit>
#include <QRect>

// A text field whose text is inset by five points from both sides.
class NWTextFieldCell : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int Inset = 5;

    explicit NWTextFieldCell(QWidget *parent = nullptr);

    // The rectangle the text is drawn in for a field of `bounds`.
    static QRect titleRectForBounds(const QRect &bounds);
};

#pragma once

#include <QLineEdit>

// The lock screen's password field: the text stays hidden, and text and caret are grey
// whatever the palette, so the field reads the same on the dark lock background.
class NW_SecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit NW_SecureTextField(QWidget *parent = nullptr);

    void customize();
};

#pragma once

#include <QLineEdit>

// The lock screen's password field: the text stays hidden, and the field has its own
// colours for each look (a near-white box in the light look, a dark one in the dark look),
// with text and placeholder that stand out from it whatever the palette around.
class NW_SecureTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit NW_SecureTextField(QWidget *parent = nullptr);

    void customize();

protected:
    void changeEvent(QEvent *event) override;

private:
    int m_customizedDark = -1; // the look the colours were set for (-1: none yet)
};

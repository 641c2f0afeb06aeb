#include "shell/NW_SecureTextField.h"

NW_SecureTextField::NW_SecureTextField(QWidget *parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The field keeps its look while edited: the palette is set once here and not
    // replaced by focus or text changes.
    customize();
}

void NW_SecureTextField::customize()
{
    QPalette colours = palette();
    const QColor grey(Qt::gray);
    colours.setColor(QPalette::Text, grey);
    colours.setColor(QPalette::PlaceholderText, QColor(Qt::lightGray));
    colours.setColor(QPalette::Base, QColor(250, 250, 250));
    setPalette(colours);
}

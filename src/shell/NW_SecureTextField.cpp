#include "shell/NW_SecureTextField.h"

#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QEvent>

NW_SecureTextField::NW_SecureTextField(QWidget *parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // The field keeps its look while edited: the palette is set here and on a change of
    // look only, not replaced by focus or text changes.
    customize();
}

void NW_SecureTextField::customize()
{
    const bool dark = WindowAppearance::isDark(QApplication::palette());
    if (int(dark) == m_customizedDark)
        return;
    m_customizedDark = int(dark);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, dark ? QColor(225, 225, 228) : QColor(Qt::gray));
    colours.setColor(QPalette::PlaceholderText, dark ? QColor(168, 168, 172) : QColor(112, 112, 116));
    colours.setColor(QPalette::Base, dark ? QColor(44, 44, 46) : QColor(250, 250, 250));
    setPalette(colours);
}

void NW_SecureTextField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        customize();
}

/*
 * Builds the HTML anchor for rich-text labels and picks a link colour for the look.
 */
#include "widgets/Hyperlink.h"

#include "widgets/WindowAppearance.h"

QColor Hyperlink::linkColor()
{
    return QColor(0, 0, 255);
}

QColor Hyperlink::linkColor(bool dark)
{
    return dark ? WindowAppearance::darkPalette().color(QPalette::Link) : linkColor();
}

QString Hyperlink::hyperlinkFromString(const QString &text, const QUrl &url, const QColor &color)
{
    const QString address = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // The three-argument arg() fills the markers in one pass, so a percent-encoded address such as
    // one with "%20" is not itself taken for a marker.
    return QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: underline;\">%3</a>")
        .arg(address, color.name(), text.toHtmlEscaped());
}

#include "widgets/Hyperlink.h"

QColor Hyperlink::linkColor()
{
    return QColor(0, 0, 255);
}

QString Hyperlink::hyperlinkFromString(const QString &text, const QUrl &url, const QColor &color)
{
    const QString address = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: underline;\">%3</a>")
        .arg(address, color.name(), text.toHtmlEscaped());
}

#include "widgets/Hyperlink.h"

QString Hyperlink::hyperlinkFromString(const QString &text, const QUrl &url)
{
    const QString address = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    return QStringLiteral("<a href=\"%1\" style=\"color: #0000ff; text-decoration: underline;\">%2</a>")
        .arg(address, text.toHtmlEscaped());
}

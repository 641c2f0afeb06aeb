#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

// Link text for labels that show rich text.
class Hyperlink {
public:
    // `text` as a link to `url`: blue (or `color`) and singly underlined over its whole
    // length. The text and the address are escaped, so neither can break out of the link.
    static QString hyperlinkFromString(const QString &text, const QUrl &url, const QColor &color = linkColor());
    static QColor linkColor();
    // The link colour of a light or a dark look: the deep blue is too dark on a dark ground.
    static QColor linkColor(bool dark);
};

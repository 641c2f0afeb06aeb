#pragma once

#include <QString>
#include <QUrl>

namespace http {

// A manager's base address: one with a path gains a trailing slash, so that relative
// paths resolve beneath it ("…/api" and "items" give "…/api/items").
inline QUrl normalizedBaseURL(const QUrl &url)
{
    if (url.path().isEmpty() || url.path().endsWith(u'/'))
        return url;
    QUrl withSlash = url;
    withSlash.setPath(url.path() + u'/');
    return withSlash;
}

// `URLString` resolved against `base` by the rules of RFC 3986; an absolute one stays as it is.
inline QString resolvedURLString(const QUrl &base, const QString &URLString)
{
    return base.isEmpty() ? URLString : base.resolved(QUrl(URLString)).toString(QUrl::FullyEncoded);
}

} // namespace http

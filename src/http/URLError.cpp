/*
 * Builds URL-loading errors and links one beneath another through the underlying-error key of
 * their user info.
 */
#include "http/URLError.h"

namespace http::urlerror {

platform::Error make(qint64 code, const QUrl &url, const QString &description)
{
    QVariantMap info;
    if (url.isValid())
        info.insert(FailingURLKey, url);
    if (!description.isEmpty())
        info.insert(platform::Error::LocalizedDescriptionKey, description);
    return platform::Error(Domain, code, info);
}

// `error` stays on top and its existing underlying error is never replaced. With one side null the
// other is returned unchanged, so two nulls give null.
platform::Error chain(const platform::Error &error, const platform::Error &under)
{
    if (error.isNull())
        return under;
    if (under.isNull() || error.userInfo.contains(platform::Error::UnderlyingErrorKey))
        return error;
    platform::Error chained = error;
    chained.userInfo.insert(platform::Error::UnderlyingErrorKey, QVariant::fromValue(under));
    return chained;
}

platform::Error underlying(const platform::Error &error)
{
    return error.userInfo.value(platform::Error::UnderlyingErrorKey).value<platform::Error>();
}

} // namespace http::urlerror

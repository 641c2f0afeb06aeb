/*
 * Prepares requests to rate sources and words their failures for the user. admits checks an
 * address, operation builds the request with its limits and redirect rule, and failureReason turns
 * the finished operation and its error into one localized sentence. Refused addresses, redirects
 * and certificate faults are also logged, once per source and reason.
 */
#include "exchange/RateSource.h"

#include "http/HTTPRequestOperation.h"
#include "http/Networking.h"
#include "http/URLError.h"
#include "http/URLRequest.h"
#include "platform/Error.h"
#include "platform/Strings.h"

#include <QDebug>

namespace {

// Cutting the address down to its origin lets different paths on one host share a log entry.
QString origin(const QUrl &url)
{
    return http::displayString(url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment),
                               QUrl::StripTrailingSlash);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // port(443) fills in a missing port, so a host without one equals the same host with 443, but
    // not with 8443.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

} // namespace

QString RateSource::networkReason()
{
    return platform::localized("network?");
}

// operation() takes its address as given, so this question has to come first. `reason` may be
// null; the refusal is logged either way.
bool RateSource::admits(const QUrl &url, QString *reason)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty())
        return true;
    const QString why = platform::localized("the address is not https");
    logOnce(url, why);
    if (reason)
        *reason = why;
    return false;
}

std::shared_ptr<http::HTTPRequestOperation> RateSource::operation(const QUrl &url, double timeoutSeconds,
                                                                  qint64 maximumBodyLength, Redirects redirects,
                                                                  const Headers &headers)
{
    // The client keeps no response cache, so the answer always comes from the server.
    http::URLRequest request(url);
    request.setTimeoutInterval(timeoutSeconds);
    request.setMaximumBodyLength(maximumBodyLength);
    for (const auto &[name, value] : headers)
        request.setValue(value, name);
    auto operation = std::make_shared<http::HTTPRequestOperation>(request);
    // Decided before Qt sends a byte to the new address.
    operation->setRedirectResponseBlock(
        [url, redirects](const http::URLRequest &proposed, const http::HTTPURLResponse &) -> std::optional<http::URLRequest> {
            // Each proposed address is compared with the first one, captured by value, so a chain
            // of redirects cannot drift to another origin step by step.
            if (redirects == Redirects::SameOrigin && sameOrigin(proposed.url(), url))
                return proposed;
            return std::nullopt;
        });
    return operation;
}

QString RateSource::failureReason(const http::HTTPRequestOperation &operation, const platform::Error &error)
{
    const QUrl url = operation.request().url();
    const int status = int(operation.response().statusCode());
    // Tested before the error itself, so that a refused redirect is named as such. A relative
    // Location such as "/new" is resolved against the request's address for the log.
    if (status >= 300 && status < 400) {
        const QString why = platform::localized("the address sent the request elsewhere");
        const QByteArray location = operation.response().valueForHTTPHeaderField("Location");
        logOnce(url, why, location.isEmpty() ? QString() : http::displayString(url.resolved(QUrl::fromEncoded(location))));
        return why;
    }
    // The decoder's reason is more exact than the general texts below, so it wins over them.
    const QString decoded = error.userInfo.value(ReasonKey).toString();
    if (!decoded.isEmpty())
        return decoded;
    // Outside the URL error domain the status decides: 503 is reported with its number, while a
    // 200 counts as an unreadable answer.
    if (error.domain != http::urlerror::Domain) {
        if (status >= 400)
            return platform::localized("the source answered with error %1").arg(status);
        return platform::localized("the answer could not be read");
    }
    switch (error.code) {
    case http::urlerror::ServerCertificateHasBadDate: {
        const QString why = platform::localized("the source's certificate has expired or is not yet valid");
        logOnce(url, why);
        return why;
    }
    case http::urlerror::ServerCertificateUntrusted: {
        const QString why = error.userInfo.value(http::urlerror::HostNameMismatchKey).toBool()
            ? platform::localized("the source's certificate is for another host name")
            : platform::localized("the source's certificate is not valid");
        logOnce(url, why);
        return why;
    }
    // Timeouts, oversized answers and other network failures are told to the user without a log
    // line.
    case http::urlerror::TimedOut:
        return platform::localized("the source did not answer in time");
    case http::urlerror::DataLengthExceedsMaximum:
        return platform::localized("the answer was too large");
    default:
        return networkReason();
    }
}

void RateSource::logOnce(const QUrl &url, const QString &reason, const QString &detail)
{
    const QString source = origin(url);
    // The line break keeps source and reason apart in the key. `detail` is not part of it, so a
    // redirect to a new target is not logged again.
    if (m_logged.contains(source + QLatin1Char('\n') + reason))
        return;
    m_logged.insert(source + QLatin1Char('\n') + reason);
    // The arguments go in together: with chained arg() calls a "%2F" inside an address could be
    // taken for a place marker.
    if (detail.isEmpty())
        qWarning().noquote() << QStringLiteral("Rates are not taken from %1: %2.").arg(source, reason);
    else
        qWarning().noquote() << QStringLiteral("Rates are not taken from %1: %2 (%3).").arg(source, reason, detail);
}

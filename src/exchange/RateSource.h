#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUrl>
#include <memory>

namespace http {
class HTTPRequestOperation;
class URLRequest;
} // namespace http

namespace platform {
struct Error;
}

// The rules both rate roads (the reference feed and the rate service) follow, and the one
// ledger of what they refused. Rates decide what the user's money is shown as, and the
// service's request carries its key, so:
// - a source is asked over HTTPS only (a plain answer could be rewritten on the way);
// - a request follows no redirect that leaves the address configured: the feed follows
//   none, since its rates are taken from the configured host and path only, and the
//   service only one within the configured scheme, host and port, where its key may go;
// - a failure is told in the user's words ("the address is not https", ...), and a
//   refusal the user can act on (not https, redirected elsewhere, a certificate that is
//   not valid) is written to the log once per source and reason, however many roads and
//   refreshes meet it.
// Used on the main thread; the redirect check runs on the client's network thread and
// reads only what it captured.
class RateSource {
public:
    enum class Redirects { None, SameOrigin };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // Text that stands in for a reason where the client cannot tell one: the connection
    // itself failed.
    static QString networkReason();

    // Whether `url` may be asked at all; otherwise `reason` says why (logged once).
    bool admits(const QUrl &url, QString *reason = nullptr);
    // Makes the GET for `url` with the roads' deadline, body bound and `headers`
    // (name, value), following redirects only as `redirects` allows (a refused redirect
    // arrives as the answer).
    std::shared_ptr<http::HTTPRequestOperation> operation(const QUrl &url, double timeoutSeconds, qint64 maximumBodyLength,
                                                          Redirects redirects, const Headers &headers = {});
    // Why the request of `operation` failed with `error`, in the user's words; refusals
    // are logged once.
    QString failureReason(const http::HTTPRequestOperation &operation, const platform::Error &error);

    // The reason a decoder gives for an answer it refuses, carried by the request's error
    // so that failureReason can name it.
    static inline const QString ReasonKey = QStringLiteral("app.quillmere.rates.reason");

private:
    void logOnce(const QUrl &url, const QString &reason, const QString &detail = QString());

    QSet<QString> m_logged;
};

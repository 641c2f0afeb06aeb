#pragma once

#include "platform/Error.h"

#include <QUrl>

namespace http {

// Errors of the URL-loading layer and the helpers every part of the client uses to build
// and combine them. A null platform::Error stands for "no error".
namespace urlerror {

inline const QString Domain = QStringLiteral("app.quillmere.error.url");
inline const QString FailingURLKey = QStringLiteral("NSErrorFailingURLKey");
// Set (true) on a ServerCertificateUntrusted error whose certificate names other hosts.
inline const QString HostNameMismatchKey = QStringLiteral("app.quillmere.error.url.host-name-mismatch");

enum Code : qint64 {
    Unknown = -1,
    Cancelled = -999,
    BadURL = -1000,
    TimedOut = -1001,
    CannotFindHost = -1003,
    CannotConnectToHost = -1004,
    NetworkConnectionLost = -1005,
    HTTPTooManyRedirects = -1007,
    BadServerResponse = -1011,
    DataLengthExceedsMaximum = -1103,
    CannotDecodeContentData = -1016,
    RequestBodyStreamExhausted = -1021,
    SecureConnectionRequired = -1022,
    ServerCertificateHasBadDate = -1201,
    ServerCertificateUntrusted = -1202,
    // Resume data that is damaged, of another kind, or names values out of range.
    ResumeDataRefused = -3003,
    // A stopped transfer whose document changed, when the part already handed on cannot be
    // replaced.
    CannotResume = -3004,
};

// An error of the URL domain with the failing URL (when valid) and a description.
platform::Error make(qint64 code, const QUrl &url, const QString &description = {});

// Error chaining: `error` with `underlying` kept beneath it, unless either is null or
// `error` already carries an underlying error.
platform::Error chain(const platform::Error &error, const platform::Error &underlying);
// The error stored under the underlying-error key; null when there is none.
platform::Error underlying(const platform::Error &error);

} // namespace urlerror
} // namespace http

#pragma once

#include "http/DownloadFolder.h"
#include "http/ResumeValidator.h"
#include "http/URLRequest.h"

#include <QByteArray>
#include <optional>

namespace http {

// What takes a stopped download up again, as the bytes a caller keeps: the request, the
// name of the kept part in the client's download folder with the identity it had (so that
// a file of that name made since is never taken for it), how many bytes of it count, and
// what proves the document unchanged. It is input like any other: read whole or refused.
struct ResumeData {
    URLRequest request;
    QString fileName;
    DownloadFolder::Identity file;
    qint64 offset = 0;
    ResumeValidator validator;

    // The largest resume data read, and the longest time-out it may name (Qt's timers
    // count milliseconds in an int).
    static constexpr qsizetype MaximumSize = 16 << 20;
    static constexpr double MaximumTimeoutInterval = 2147483.0;

    QByteArray encode() const;
    // The data in `bytes`; nothing, with the reason in `reason`, when they are not resume
    // data this client makes: damaged, of another kind, or naming values out of range.
    static std::optional<ResumeData> decode(const QByteArray &bytes, QString *reason = nullptr);
};

} // namespace http

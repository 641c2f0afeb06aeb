#pragma once

#include "http/HTTPURLResponse.h"

#include <QByteArray>

namespace http {

// What proves that the rest of a body the server sends later belongs to the same document
// as the part kept: a strong entity tag, or else a modification date old enough (a minute
// before the answer's own date) that the document cannot have changed within its second.
// A weak tag, a young date, or a content-encoded answer (whose ranges count encoded
// bytes, not the kept ones) proves nothing: such a transfer is asked for again from zero.
class ResumeValidator {
public:
    ResumeValidator() = default;
    ResumeValidator(QByteArray etag, QByteArray lastModified);

    static ResumeValidator fromResponse(const HTTPURLResponse &response);

    bool isNull() const { return m_etag.isEmpty() && m_lastModified.isEmpty(); }
    QByteArray etag() const { return m_etag; }
    QByteArray lastModified() const { return m_lastModified; }
    // The value for "If-Range".
    QByteArray ifRangeValue() const { return m_etag.isEmpty() ? m_lastModified : m_etag; }
    // Whether a 206 answer carries this very validator (it must carry one).
    bool matches(const HTTPURLResponse &partial) const;

private:
    QByteArray m_etag;
    QByteArray m_lastModified;
};

} // namespace http

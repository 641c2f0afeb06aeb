#pragma once

#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "TestSupport.h"

#include "http/URLRequest.h"
#include "platform/NotificationCenter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QThread>

namespace httptest {

// The names of the notifications posted while it lives, in order, for one object.
class NotificationLog {
public:
    explicit NotificationLog(QObject *object = nullptr) : m_object(object)
    {
        platform::NotificationCenter::defaultCenter().addObserver(&m_owner, QString(), [this](const platform::Notification &n) {
            if (!m_object || n.objectPointer() == m_object)
                m_names.append(n.name);
            m_last = n;
        });
    }
    QStringList names() const { return m_names; }
    int count(const QString &name) const { return int(m_names.count(name)); }
    platform::Notification last() const { return m_last; }

private:
    QObject m_owner;
    QObject *m_object;
    QStringList m_names;
    platform::Notification m_last;
};

// An answer whose body comes a byte at a time, one every `intervalMs`.
inline TestHttpServer::Response trickling(const QByteArray &body, int intervalMs)
{
    TestHttpServer::Response response{200, "text/plain", body};
    response.mode = TestHttpServer::Mode::Paced;
    response.chunkSize = 1;
    response.intervalMs = intervalMs;
    return response;
}

// A POST of `body` to `url`, as bytes or, when `streamed`, as a stream that can be read
// again from its start.
inline http::URLRequest post(const QUrl &url, const QByteArray &body, bool streamed)
{
    http::URLRequest request(url);
    request.setMethod("POST");
    if (streamed) {
        auto buffer = std::make_shared<QBuffer>();
        buffer->setData(body);
        request.setBodyStream(buffer);
    } else {
        request.setBody(body);
    }
    return request;
}

// Processes events for a while, so that anything still queued has a chance to arrive: for
// checks that nothing more comes. What is posted already is delivered first, however long the
// machine kept this thread waiting.
inline void settle(int ms = 100)
{
    QCoreApplication::processEvents();
    testsupport::waitUntil([] { return false; }, ms);
}

} // namespace httptest

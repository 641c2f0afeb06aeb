#pragma once

#include "http/HTTPURLResponse.h"
#include "http/URLRequest.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>
#include <optional>

class QAuthenticator;

namespace http {

// What a connection reports, on the network thread, to the operation that made it.
class ConnectionDelegate {
public:
    virtual ~ConnectionDelegate() = default;
    virtual void connectionDidReceiveResponse(const HTTPURLResponse &response) = 0;
    virtual void connectionDidReceiveData(const QByteArray &data) = 0;
    virtual void connectionDidSendBodyData(qint64 bytesWritten, qint64 totalWritten, qint64 totalExpected) = 0;
    virtual void connectionDidFinishLoading() = 0;
    virtual void connectionDidFail(const platform::Error &error) = 0;
    // Fills `authenticator` for a server that asks for credentials, or leaves it empty.
    virtual void connectionDidReceiveAuthenticationChallenge(QAuthenticator *authenticator, int previousFailureCount) = 0;
    // Whether credentials other requests of the process gave may answer for this one. When
    // not, the transfer keeps its credentials to itself: none it did not give is sent, and
    // none it gives is kept for others.
    virtual bool usesCredentialStorage() const { return true; }
    // The request to send for a redirect, or nothing to stop at the redirect, which is
    // then the answer. Asked only while wantsRedirectDecisions(), read at each redirect;
    // otherwise the redirect is followed as Qt follows on its own.
    virtual std::optional<URLRequest> connectionWillSendRequest(const URLRequest &proposed,
                                                                const HTTPURLResponse &redirectResponse) = 0;
    virtual bool wantsRedirectDecisions() const = 0;
    // A streamed body is read once; a redirect that keeps the method (307, 308) needs it
    // again. A delegate that can give a fresh stream says so, and is asked for it at the
    // redirect; otherwise a device that can be read from its start again is sent again.
    // With neither the transfer fails: the body cannot be sent again.
    virtual bool providesNewBodyStreams() const { return false; }
    virtual std::shared_ptr<QIODevice> connectionNeedNewBodyStream() { return {}; }
};

} // namespace http

#pragma once

#include "http/HTTPURLResponse.h"
#include "http/URLRequest.h"
#include "platform/Error.h"

#include <QByteArray>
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
    // The request to send for a redirect, or nothing to stop at the redirect.
    virtual std::optional<URLRequest> connectionWillSendRequest(const URLRequest &proposed,
                                                                const HTTPURLResponse &redirectResponse) = 0;
    virtual bool wantsRedirectDecisions() const = 0;
};

} // namespace http

#pragma once

#include "http/URLCredential.h"

#include <QString>
#include <QUrl>

class QNetworkProxy;

namespace http {

// The credentials that answered a server's or a proxy's question, kept for the life of the
// process and shared by every request that uses credential storage. A credential is kept for
// its protection space: the origin (scheme, host and port) or the proxy, and the realm.
// Nothing is sent from here unasked: a kept credential only answers a later question of the
// same space.
class CredentialStorage {
public:
    static QString serverSpace(const QUrl &url, const QString &realm);
    static QString proxySpace(const QNetworkProxy &proxy, const QString &realm);

    // The credential kept for `space`; null when none.
    static URLCredential credential(const QString &space);
    static void store(const QString &space, const URLCredential &credential);
};

} // namespace http

/*
 * Keeps credentials in one process-wide table behind a mutex, keyed by text built from the origin
 * or proxy and the realm. Callers build the key with serverSpace() or proxySpace() and pass it to
 * store() and credential().
 */
#include "http/CredentialStorage.h"

#include <QHash>
#include <QMutex>
#include <QNetworkProxy>

namespace http {

namespace {

struct Kept {
    QMutex mutex;
    QHash<QString, URLCredential> credentials;
};

Kept &kept()
{
    static Kept k;
    return k;
}

} // namespace

QString CredentialStorage::serverSpace(const QUrl &url, const QString &realm)
{
    const QString scheme = url.scheme().toLower();
    // The default port is filled in, so an https URL without a port and one naming 443 share a
    // key.
    const int port = url.port(scheme == u"https" ? 443 : 80);
    return QStringLiteral("%1://%2:%3 %4").arg(scheme, url.host(QUrl::FullyEncoded).toLower()).arg(port).arg(realm);
}

QString CredentialStorage::proxySpace(const QNetworkProxy &proxy, const QString &realm)
{
    return QStringLiteral("proxy %1:%2 %3").arg(proxy.hostName().toLower()).arg(proxy.port()).arg(realm);
}

URLCredential CredentialStorage::credential(const QString &space)
{
    Kept &k = kept();
    QMutexLocker locker(&k.mutex);
    return k.credentials.value(space);
}

void CredentialStorage::store(const QString &space, const URLCredential &credential)
{
    // A null credential neither adds an entry nor replaces a kept one.
    if (credential.isNull())
        return;
    Kept &k = kept();
    QMutexLocker locker(&k.mutex);
    k.credentials.insert(space, credential);
}

} // namespace http

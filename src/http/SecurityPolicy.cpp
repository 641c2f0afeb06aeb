#include "http/SecurityPolicy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSslConfiguration>

namespace http {

namespace {

QMutex &additionalAnchorsMutex()
{
    static QMutex mutex;
    return mutex;
}

// Read under the mutex: a pending loader is run once, when the anchors are first asked for.
std::function<QList<QSslCertificate>()> &pendingAnchors()
{
    static std::function<QList<QSslCertificate>()> load;
    return load;
}

QList<QSslCertificate> &additionalAnchors()
{
    static QList<QSslCertificate> anchors;
    if (auto &load = pendingAnchors()) {
        anchors = load();
        load = nullptr;
    }
    return anchors;
}

} // namespace

SecurityPolicy::SecurityPolicy() = default;

std::shared_ptr<SecurityPolicy> SecurityPolicy::defaultPolicy()
{
    auto policy = std::make_shared<SecurityPolicy>();
    policy->setSSLPinningMode(None);
    return policy;
}

std::shared_ptr<SecurityPolicy> SecurityPolicy::policyWithPinningMode(PinningMode mode)
{
    auto policy = std::make_shared<SecurityPolicy>();
    policy->setSSLPinningMode(mode);
    policy->setPinnedCertificates(defaultPinnedCertificates());
    return policy;
}

QList<QByteArray> SecurityPolicy::defaultPinnedCertificates()
{
    static const QList<QByteArray> certificates = [] {
        QList<QByteArray> list;
        const QDir dir(QStringLiteral(":/certificates"));
        for (const QString &name : dir.entryList({QStringLiteral("*.cer")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                list.append(file.readAll());
        }
        return list;
    }();
    return certificates;
}

void SecurityPolicy::setSSLPinningMode(PinningMode mode)
{
    m_mode = mode;
    // Host names are always checked unless switched off: accepting any name would let
    // any certificate a trusted authority issued stand in for this server.
    m_validatesDomainName = true;
}

void SecurityPolicy::setPinnedCertificates(const QList<QByteArray> &certificates)
{
    m_pinnedCertificates = certificates;
    m_pinned.clear();
    m_pinnedPublicKeys.clear();
    for (const QByteArray &der : certificates) {
        const QSslCertificate certificate(der, QSsl::Der);
        if (certificate.isNull())
            continue;
        m_pinned.append(certificate);
        const QSslKey key = certificate.publicKey();
        if (!key.isNull())
            m_pinnedPublicKeys.append(key);
    }
}

QList<QSslCertificate> SecurityPolicy::anchorCertificates() const
{
    // Pinning narrows trust: in certificate mode the pinned certificates are the only
    // anchors, so a chain that leads to none of them fails the handshake whatever the
    // system's store would say.
    if (m_mode == Certificate)
        return m_pinned;
    if (m_customAnchors)
        return m_anchors;
    // The system's store is read once; reading it parses every certificate file.
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    QMutexLocker locker(&additionalAnchorsMutex());
    return additionalAnchors().isEmpty() ? system : system + additionalAnchors();
}

void SecurityPolicy::setAdditionalSystemAnchors(const QList<QSslCertificate> &anchors)
{
    QMutexLocker locker(&additionalAnchorsMutex());
    pendingAnchors() = nullptr;
    additionalAnchors() = anchors;
}

void SecurityPolicy::setAdditionalSystemAnchors(std::function<QList<QSslCertificate>()> load)
{
    QMutexLocker locker(&additionalAnchorsMutex());
    pendingAnchors() = std::move(load);
}

void SecurityPolicy::setAnchorCertificates(const QList<QSslCertificate> &anchors)
{
    m_customAnchors = true;
    m_anchors = anchors;
}

QByteArray SecurityPolicy::key() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(quint64(m_mode)));
    hash.addData(QByteArray(1, char(m_validatesCertificateChain)) + char(m_allowInvalidCertificates) + char(m_validatesDomainName));
    for (const QByteArray &pin : m_pinnedCertificates)
        hash.addData(QCryptographicHash::hash(pin, QCryptographicHash::Sha256));
    if (m_customAnchors) {
        hash.addData("anchors");
        for (const QSslCertificate &anchor : m_anchors)
            hash.addData(anchor.digest(QCryptographicHash::Sha256));
    } else {
        hash.addData("system");
    }
    return hash.result();
}

namespace {

// What Qt reports when a chain stops at an anchor that is not a self-signed root.
bool isMissingIssuer(QSslError::SslError error)
{
    switch (error) {
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::CertificateUntrusted:
        return true;
    default:
        return false;
    }
}

} // namespace

bool SecurityPolicy::ignorableErrors(const QList<QSslError> &errors, const QList<QSslCertificate> &chain,
                                     QList<QSslError> *ignored) const
{
    // Qt's chain building wants a self-signed anchor; a pinned leaf is an anchor too. The
    // handshake proved that the server holds the leaf's key, so with the leaf itself
    // pinned nothing above it needs to be found.
    const bool leafPinned = m_mode == Certificate && !chain.isEmpty() && m_pinned.contains(chain.first());
    // In certificate mode the errors come from the evaluation against the pinned anchors,
    // which must succeed: allowing invalid certificates does not excuse a chain that leads
    // to no pin.
    const bool mayIgnoreChainErrors = m_allowInvalidCertificates && m_mode != Certificate;
    QList<QSslError> ignore;
    bool chainValid = true;
    for (const QSslError &error : errors) {
        if ((error.error() == QSslError::HostNameMismatch && !m_validatesDomainName)
            || (leafPinned && isMissingIssuer(error.error()))) {
            ignore.append(error);
            continue;
        }
        chainValid = false;
        if (mayIgnoreChainErrors)
            ignore.append(error);
    }
    if (!chainValid && !mayIgnoreChainErrors)
        return false;
    if (ignored)
        *ignored = ignore;
    return true;
}

bool SecurityPolicy::evaluatePinning(const QList<QSslCertificate> &chain) const
{
    switch (m_mode) {
    case None:
        return true;
    case Certificate: {
        // The chain was already evaluated against the pinned certificates as its only
        // anchors; with chain validation every certificate the server sent must be pinned
        // as well. Each certificate counts once, however often it was pinned.
        if (m_pinned.isEmpty() || chain.isEmpty())
            return false;
        if (!m_validatesCertificateChain)
            return true;
        qsizetype pinnedCount = 0;
        for (const QSslCertificate &certificate : chain)
            if (m_pinned.contains(certificate))
                ++pinnedCount;
        return pinnedCount == chain.size();
    }
    case PublicKey: {
        QList<QSslCertificate> considered = chain;
        if (!m_validatesCertificateChain && !considered.isEmpty())
            considered = {considered.first()};
        // Each certificate counts once, however many pins its key matches.
        int matching = 0;
        for (const QSslCertificate &certificate : considered) {
            const QSslKey key = certificate.publicKey();
            if (!key.isNull() && m_pinnedPublicKeys.contains(key))
                ++matching;
        }
        if (matching == 0)
            return false;
        return !m_validatesCertificateChain || matching == chain.size();
    }
    }
    return false;
}

bool SecurityPolicy::evaluateServerTrust(const QList<QSslCertificate> &chain, const QList<QSslError> &systemErrors) const
{
    return ignorableErrors(systemErrors, chain) && evaluatePinning(chain);
}

} // namespace http

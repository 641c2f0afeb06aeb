#include "http/SecurityPolicy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSslConfiguration>

namespace http {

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
    // The system's store is read once; reading it parses every certificate file.
    static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
    QList<QSslCertificate> anchors = m_customAnchors ? m_anchors : system;
    if (m_mode == Certificate)
        anchors += m_pinned;
    return anchors;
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

bool SecurityPolicy::ignorableErrors(const QList<QSslError> &errors, QList<QSslError> *ignored) const
{
    QList<QSslError> ignore;
    bool chainValid = true;
    for (const QSslError &error : errors) {
        if (error.error() == QSslError::HostNameMismatch && !m_validatesDomainName) {
            ignore.append(error);
            continue;
        }
        chainValid = false;
        if (m_allowInvalidCertificates)
            ignore.append(error);
    }
    if (!chainValid && !m_allowInvalidCertificates)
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
        // The chain must lead to a pinned anchor; with chain validation every one of its
        // certificates must be pinned.
        int pinnedCount = 0;
        for (const QSslCertificate &certificate : chain)
            if (m_pinned.contains(certificate))
                ++pinnedCount;
        if (pinnedCount == 0)
            return false;
        return !m_validatesCertificateChain || pinnedCount == chain.size();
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
    return ignorableErrors(systemErrors) && evaluatePinning(chain);
}

} // namespace http

#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QSslKey>
#include <functional>
#include <memory>

namespace http {

// Decides whether a server's TLS certificate chain is accepted. Chain building and the
// host-name check are Qt's (the policy's anchors become the request's CA certificates);
// the policy decides which of Qt's errors it may ignore and, once the handshake is done,
// whether the peer's chain matches the pinned certificates or keys. A connection that the
// policy refuses is aborted before a byte of the request is sent.
//
// In certificate mode the pinned certificates are the chain's only anchors: the chain
// must lead to one of them (a pinned root the server does not send, or a pinned leaf),
// and the system's store is not consulted. Pinning a certificate thus narrows trust to
// it; it never adds to the system's.
class SecurityPolicy {
public:
    enum PinningMode : quint64 { None = 0, PublicKey = 1, Certificate = 2 };

    SecurityPolicy();

    // Mode none, host names checked, the system's anchors.
    static std::shared_ptr<SecurityPolicy> defaultPolicy();
    // The given mode, pinned to defaultPinnedCertificates().
    static std::shared_ptr<SecurityPolicy> policyWithPinningMode(PinningMode mode);
    // The DER data of every "*.cer" file among the application's resources (":/certificates").
    static QList<QByteArray> defaultPinnedCertificates();

    PinningMode SSLPinningMode() const { return m_mode; }
    void setSSLPinningMode(PinningMode mode);
    bool validatesCertificateChain() const { return m_validatesCertificateChain; }
    void setValidatesCertificateChain(bool on) { m_validatesCertificateChain = on; }
    bool allowInvalidCertificates() const { return m_allowInvalidCertificates; }
    void setAllowInvalidCertificates(bool on) { m_allowInvalidCertificates = on; }
    bool validatesDomainName() const { return m_validatesDomainName; }
    void setValidatesDomainName(bool on) { m_validatesDomainName = on; }

    // DER certificates to pin to. Data that is not a certificate is skipped.
    QList<QByteArray> pinnedCertificates() const { return m_pinnedCertificates; }
    void setPinnedCertificates(const QList<QByteArray> &certificates);
    QList<QSslKey> pinnedPublicKeys() const { return m_pinnedPublicKeys; }

    // The trusted certificates a chain must lead to: the system's by default, the pinned
    // ones alone in certificate mode.
    QList<QSslCertificate> anchorCertificates() const;
    void setAnchorCertificates(const QList<QSslCertificate> &anchors);

    // Certificates every policy trusts as though the system's store held them; none unless
    // set. Tests trust the root of their loopback servers this way, before any request.
    static void setAdditionalSystemAnchors(const QList<QSslCertificate> &anchors);
    // The same, read by `load` when a policy first asks for its anchors, so that whoever
    // sets them parses no certificate (and loads no TLS library) before that.
    static void setAdditionalSystemAnchors(std::function<QList<QSslCertificate>()> load);

    // What sets the policy's checks apart: policies with the same key check alike and may
    // share pooled connections.
    QByteArray key() const;

    // Of Qt's verification errors for the peer's chain (leaf first), the ones the policy
    // ignores; answers false when it must refuse the chain instead.
    bool ignorableErrors(const QList<QSslError> &errors, const QList<QSslCertificate> &chain,
                         QList<QSslError> *ignored = nullptr) const;
    // The pinning check on the peer chain (leaf first) once the handshake succeeded.
    bool evaluatePinning(const QList<QSslCertificate> &chain) const;
    // The whole decision for a chain and the errors of its system verification.
    bool evaluateServerTrust(const QList<QSslCertificate> &chain, const QList<QSslError> &systemErrors) const;

private:
    PinningMode m_mode = None;
    bool m_validatesCertificateChain = true;
    bool m_allowInvalidCertificates = false;
    bool m_validatesDomainName = true;
    QList<QByteArray> m_pinnedCertificates;
    QList<QSslCertificate> m_pinned;
    QList<QSslKey> m_pinnedPublicKeys;
    bool m_customAnchors = false;
    QList<QSslCertificate> m_anchors;
};

} // namespace http

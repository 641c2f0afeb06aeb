#pragma once

#include "http/HeaderFields.h"
#include "http/URLCredential.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace http {

// A server's or a proxy's question for credentials, as this client answers it: Basic, or
// Digest with MD5 or SHA-256 (each also in its -sess form) and a quality of protection of
// auth, auth-int or none. Other schemes (NTLM, Negotiate and the like) are not answered.
class AuthenticationChallenge {
public:
    enum class Scheme { Basic, Digest };

    // The strongest challenge this client can answer among every `field` field of a head
    // (several challenges may share one field, or each have its own): Digest with SHA-256,
    // then Digest with MD5, then Basic. Nothing when none can be answered. `bodyKnown`: the
    // request's body is at hand, so auth-int can be answered.
    static std::optional<AuthenticationChallenge> strongest(const HeaderFields &fields, const QByteArray &field,
                                                            bool bodyKnown);

    Scheme scheme() const { return m_scheme; }
    QString realm() const { return m_realm; }
    // The server says the nonce was out of date, not the credential wrong.
    bool isStale() const { return m_stale; }

    // The value of an Authorization (or Proxy-Authorization) field answering this challenge
    // for the request `method` `target` with `body`. A Digest answer counts its use of the
    // nonce, so that every request sent with it is told apart.
    QByteArray authorization(const URLCredential &credential, const QByteArray &method, const QByteArray &target,
                             const QByteArray &body);

private:
    enum class Algorithm { MD5, SHA256 };
    int strength() const;
    QByteArray hash(const QByteArray &text) const;

    Scheme m_scheme = Scheme::Basic;
    QString m_realm;
    QHash<QByteArray, QByteArray> m_parameters; // by lower-case name, unquoted
    Algorithm m_algorithm = Algorithm::MD5;
    bool m_session = false;    // the -sess form
    QByteArray m_qop;          // "auth", "auth-int" or empty for none
    bool m_stale = false;
    bool m_userhash = false;
    int m_nonceCount = 0;
    QByteArray m_cnonce;
};

} // namespace http

/*
 * Picks the best challenge this client can answer from the header fields and computes the field
 * value that answers it. strongest() splits each matching field into raw challenges, drops those
 * it cannot answer and keeps the one with the highest strength(). authorization() then builds the
 * Basic or Digest reply from the parameters kept. For Digest the object carries its nonce count
 * and client nonce from call to call, so requests that reuse one nonce must go through the same
 * object, and a new nonce calls for a new object from strongest().
 */
#include "http/AuthenticationChallenge.h"

#include "http/HeaderFields.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>
#include <QUrl>

namespace http {

namespace {

// One challenge as it stands in a field: its scheme and its parameters.
struct RawChallenge {
    // Held in lower case, as are the parameter names, so the lookups below need no case handling.
    QByteArray scheme;
    QHash<QByteArray, QByteArray> parameters;
};

// Every challenge of one field value: "Scheme name=value, name="quoted", Other ...". A
// parameter that cannot be read is passed over up to the next comma.
QList<RawChallenge> parseChallenges(const QByteArray &value)
{
    QList<RawChallenge> challenges;
    qsizetype i = 0;
    const qsizetype n = value.size();
    // Advances to the next comma outside quotes, or to the end. A backslash inside quotes hides
    // the character after it, so an escaped quote does not close the string.
    const auto skipToComma = [&] {
        bool quoted = false;
        for (; i < n; ++i) {
            if (quoted && value[i] == '\\')
                ++i;
            else if (value[i] == '"')
                quoted = !quoted;
            else if (!quoted && value[i] == ',')
                return;
        }
    };
    while (i < n) {
        while (i < n && (headerfields::isBlank(value[i]) || value[i] == ','))
            ++i;
        const qsizetype start = i;
        while (i < n && headerfields::isTokenCharacter(value[i]))
            ++i;
        const QByteArray token = value.mid(start, i - start);
        // The character here starts no token. Commas were passed above, so skipping to the next
        // one moves at least one place and the loop cannot stall.
        if (token.isEmpty()) {
            skipToComma();
            continue;
        }
        qsizetype after = i;
        while (after < n && headerfields::isBlank(value[after]))
            ++after;
        // A word with no "=" after it opens a new challenge. In Digest realm="a", Basic realm="b"
        // the words Digest and Basic open one each, and i stays just behind the word so that the
        // next turn reads realm as a parameter name.
        if (after >= n || value[after] != '=') {
            challenges.append({token.toLower(), {}});
            continue;
        }
        // name = value, of the challenge before it.
        i = after + 1;
        while (i < n && headerfields::isBlank(value[i]))
            ++i;
        QByteArray parameter;
        if (i < n && value[i] == '"') {
            ++i;
            bool closed = false;
            for (; i < n; ++i) {
                // The escaped character is taken without its backslash; quoted() puts the escapes
                // back when the value is sent.
                if (value[i] == '\\' && i + 1 < n) {
                    parameter += value[++i];
                } else if (value[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    parameter += value[i];
                }
            }
            // Without a closing quote the end of the value cannot be told, so the parameter is
            // dropped and parsing stops; challenges already read are kept.
            if (!closed)
                break;
        } else {
            const qsizetype from = i;
            while (i < n && !headerfields::isBlank(value[i]) && value[i] != ',' && value[i] != '"')
                ++i;
            parameter = value.mid(from, i - from);
        }
        // The first of two parameters with the same name wins, and one that comes before any
        // scheme is dropped.
        if (!challenges.isEmpty() && !challenges.last().parameters.contains(token.toLower()))
            challenges.last().parameters.insert(token.toLower(), parameter);
        skipToComma();
    }
    return challenges;
}

QByteArray quoted(const QByteArray &text)
{
    // Backslashes are doubled first; in the other order, those added before quotes would be
    // doubled too.
    QByteArray escaped = text;
    escaped.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + escaped + '"';
}

} // namespace

std::optional<AuthenticationChallenge> AuthenticationChallenge::strongest(const HeaderFields &fields,
                                                                          const QByteArray &field, bool bodyKnown)
{
    std::optional<AuthenticationChallenge> best;
    for (const auto &f : fields) {
        if (f.first.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        for (const RawChallenge &raw : parseChallenges(f.second)) {
            AuthenticationChallenge challenge;
            challenge.m_parameters = raw.parameters;
            challenge.m_realm = QString::fromUtf8(raw.parameters.value("realm"));
            if (raw.scheme == "basic") {
                challenge.m_scheme = Scheme::Basic;
            } else if (raw.scheme == "digest") {
                challenge.m_scheme = Scheme::Digest;
                // Both values enter the hash, so a challenge lacking either is passed over. An
                // empty realm is accepted, an empty nonce is not.
                if (!raw.parameters.contains("realm") || raw.parameters.value("nonce").isEmpty())
                    continue;
                QByteArray algorithm = raw.parameters.value("algorithm", "MD5").toUpper();
                // "SHA-256-sess" arrives here as "SHA-256-SESS", sets m_session and loses five
                // characters, leaving "SHA-256". A missing algorithm means MD5.
                challenge.m_session = algorithm.endsWith("-SESS");
                if (challenge.m_session)
                    algorithm.chop(5);
                if (algorithm == "MD5")
                    challenge.m_algorithm = Algorithm::MD5;
                else if (algorithm == "SHA-256")
                    challenge.m_algorithm = Algorithm::SHA256;
                else
                    continue; // an algorithm this client cannot compute
                // auth is preferred even when auth-int is offered too, which spares hashing the
                // body. A qop with no usable value rules the challenge out, whereas no qop at all
                // leaves m_qop empty and selects the older response form.
                if (raw.parameters.contains("qop")) {
                    QList<QByteArray> offered;
                    for (const QByteArray &qop : raw.parameters.value("qop").split(','))
                        offered.append(qop.trimmed().toLower());
                    if (offered.contains("auth"))
                        challenge.m_qop = "auth";
                    else if (offered.contains("auth-int") && bodyKnown)
                        challenge.m_qop = "auth-int";
                    else
                        continue;
                }
                challenge.m_stale = raw.parameters.value("stale").toLower() == "true";
                challenge.m_userhash = raw.parameters.value("userhash").toLower() == "true";
            } else {
                continue;
            }
            // The comparison is strict, so among equally strong challenges the first one stays.
            if (!best || challenge.strength() > best->strength())
                best = challenge;
        }
    }
    return best;
}

int AuthenticationChallenge::strength() const
{
    // Neither the -sess form nor the quality of protection counts towards the rank.
    if (m_scheme == Scheme::Basic)
        return 1;
    return m_algorithm == Algorithm::SHA256 ? 3 : 2;
}

QByteArray AuthenticationChallenge::hash(const QByteArray &text) const
{
    return QCryptographicHash::hash(text, m_algorithm == Algorithm::SHA256 ? QCryptographicHash::Sha256
                                                                          : QCryptographicHash::Md5)
        .toHex();
}

QByteArray AuthenticationChallenge::authorization(const URLCredential &credential, const QByteArray &method,
                                                  const QByteArray &target, const QByteArray &body)
{
    const QByteArray user = credential.user.toUtf8();
    const QByteArray password = credential.password.toUtf8();
    if (m_scheme == Scheme::Basic)
        return "Basic " + (user + ':' + password).toBase64();

    // The realm is taken as the server's bytes, not from m_realm, since decoding could alter bytes
    // that are not valid UTF-8 and so change the hash.
    const QByteArray realm = m_parameters.value("realm");
    const QByteArray nonce = m_parameters.value("nonce");
    // Sixteen random bytes give 32 hex digits, made once and then reused: in the -sess form they
    // enter a1, which would change with them.
    if (m_cnonce.isEmpty()) {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        m_cnonce = QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
    }
    // Raised before use, so the first answer carries 00000001 and the tenth 0000000a.
    const QByteArray count = QByteArray::number(++m_nonceCount, 16).rightJustified(8, '0');
    QByteArray a1 = hash(user + ':' + realm + ':' + password);
    if (m_session)
        a1 = hash(a1 + ':' + nonce + ':' + m_cnonce);
    // The method and target must be those of the request as sent, or the server computes a
    // different response.
    const QByteArray a2 = hash(m_qop == "auth-int" ? method + ':' + target + ':' + hash(body) : method + ':' + target);
    const QByteArray response = m_qop.isEmpty()
        ? hash(a1 + ':' + nonce + ':' + a2)
        : hash(a1 + ':' + nonce + ':' + count + ':' + m_cnonce + ':' + m_qop + ':' + a2);

    QByteArray answer = "Digest ";
    // The name goes out in one of three forms: hashed with the realm when the server asked for
    // userhash, quoted when it is printable ASCII, and otherwise percent-encoded as username*,
    // where "Jörg" becomes J%C3%B6rg.
    if (m_userhash)
        answer += "username=" + quoted(hash(user + ':' + realm));
    else if (std::all_of(user.cbegin(), user.cend(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        answer += "username=" + quoted(user);
    else
        answer += "username*=UTF-8''" + QUrl::toPercentEncoding(credential.user);
    answer += ", realm=" + quoted(realm) + ", nonce=" + quoted(nonce) + ", uri=" + quoted(target);
    answer += ", algorithm=";
    answer += m_algorithm == Algorithm::SHA256 ? "SHA-256" : "MD5";
    if (m_session)
        answer += "-sess";
    answer += ", response=" + quoted(response);
    // nc and cnonce accompany qop because all three entered the response. The -sess form sends
    // cnonce even without qop, as the server needs it to compute a1.
    if (!m_qop.isEmpty())
        answer += ", qop=" + m_qop + ", nc=" + count + ", cnonce=" + quoted(m_cnonce);
    else if (m_session)
        answer += ", cnonce=" + quoted(m_cnonce);
    // The server's opaque value goes back as received, and only when it sent one.
    if (m_parameters.contains("opaque"))
        answer += ", opaque=" + quoted(m_parameters.value("opaque"));
    if (m_userhash)
        answer += ", userhash=true";
    return answer;
}

} // namespace http

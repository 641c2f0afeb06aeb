// Description, archiving and copying of connection operations.
#include "http/URLConnectionOperation.h"

namespace http {

QString URLConnectionOperation::description() const
{
    // The lock is held for the whole line, so state, request and response come from one moment.
    QMutexLocker locker(&lock());
    // The last four values go in through one arg() call, which fills %3 to %6 in a single pass. A
    // URL containing "%20" would otherwise have its percent sequence taken for a placeholder by a
    // later arg().
    return QStringLiteral("<%1: %2, state: %3, cancelled: %4 request: %5, response: %6>")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(keyForState(state()), isCancelled() ? QStringLiteral("YES") : QStringLiteral("NO"),
             m_request.url().toString(),
             m_response.isNull() ? QStringLiteral("(null)")
                                 : QStringLiteral("%1 %2").arg(m_response.statusCode()).arg(m_response.url().toString()));
}

// A null error becomes an empty map, which errorFromVariantMap turns back into a null error, so
// "no error" survives the round trip.
QVariantMap errorToVariantMap(const platform::Error &error)
{
    if (error.isNull())
        return {};
    return {{QStringLiteral("domain"), error.domain},
            {QStringLiteral("code"), error.code},
            {QStringLiteral("userInfo"), error.userInfo}};
}

platform::Error errorFromVariantMap(const QVariantMap &map)
{
    if (map.isEmpty())
        return {};
    return platform::Error(map.value(QStringLiteral("domain")).toString(), map.value(QStringLiteral("code")).toLongLong(),
                           map.value(QStringLiteral("userInfo")).toMap());
}

// pause() comes before the lock and before the state is read, so the map describes an operation
// that has stopped. Blocks, completion queue, group, credential and output device are not written.
QVariantMap URLConnectionOperation::encode()
{
    pause();
    QMutexLocker locker(&lock());
    const State current = state();
    // Neither a live connection nor a pause can be restored from a map, so both states are stored
    // as Ready and the decoded operation can be started. A finished operation stays finished.
    const State stored = current == State::Executing || current == State::Paused ? State::Ready : current;
    return {{QStringLiteral("request"), m_request.toVariantMap()},
            {QStringLiteral("state"), qint64(stored)},
            {QStringLiteral("response"), m_response.isNull() ? QVariant() : QVariant(m_response.toVariantMap())},
            {QStringLiteral("error"), errorToVariantMap(m_error)},
            {QStringLiteral("responseData"), m_responseData},
            {QStringLiteral("totalBytesRead"), m_totalBytesRead}};
}

void URLConnectionOperation::decodeState(const QVariantMap &map)
{
    setState(State(map.value(QStringLiteral("state")).toLongLong()));
    QMutexLocker locker(&lock());
    m_response = HTTPURLResponse::fromVariantMap(map.value(QStringLiteral("response")).toMap());
    m_error = errorFromVariantMap(map.value(QStringLiteral("error")).toMap());
    m_responseData = map.value(QStringLiteral("responseData")).toByteArray();
    m_totalBytesRead = map.value(QStringLiteral("totalBytesRead")).toLongLong();
}

// The request goes in through the constructor and decodeState fills in the rest. Keys missing from
// the map read as empty values, so a map without "error" gives a null error.
std::shared_ptr<URLConnectionOperation> URLConnectionOperation::decode(const QVariantMap &map)
{
    auto operation = std::make_shared<URLConnectionOperation>(
        URLRequest::fromVariantMap(map.value(QStringLiteral("request")).toMap()));
    operation->decodeState(map);
    return operation;
}

// Only this operation's lock is taken, not the copy's: call it while no other thread can reach the
// copy. The completion block is not among the copied fields.
void URLConnectionOperation::copyInto(URLConnectionOperation &copy) const
{
    QMutexLocker locker(&lock());
    copy.m_uploadProgress = m_uploadProgress;
    copy.m_downloadProgress = m_downloadProgress;
    copy.m_authenticationChallenge = m_authenticationChallenge;
    copy.m_redirectResponse = m_redirectResponse;
    copy.m_completionQueue = m_completionQueue;
    copy.m_completionGroup = m_completionGroup;
}

std::shared_ptr<URLConnectionOperation> URLConnectionOperation::clone() const
{
    auto copy = std::make_shared<URLConnectionOperation>(request());
    copyInto(*copy);
    return copy;
}

} // namespace http

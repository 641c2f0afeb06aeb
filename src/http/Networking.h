#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUrl>

// Names shared by the HTTP client: every notification, key, queue label and error domain
// begins with one reverse-domain prefix, so that they cannot clash with another part of
// the application.
namespace http {

inline QString prefixed(const char *name)
{
    return QStringLiteral("app.quillmere.") + QString::fromLatin1(name);
}

// Looks an error or status text up in the client's own string table "Networking"; the
// key is the text when no translation exists.
inline QString networkingText(const char *key)
{
    return QCoreApplication::translate("Networking", key);
}

// The host of `url` as a person reads it: an international name in its own letters,
// never in the "xn--" form Qt keeps for names outside its short list of domains.
inline QString unicodeHost(const QUrl &url)
{
    const QString ace = url.host(QUrl::FullyEncoded);
    return ace.isEmpty() ? ace : QUrl::fromAce(ace.toLatin1(), QUrl::IgnoreIDNWhitelist);
}

// `url` for messages and logs: the host as unicodeHost() gives it, and never the user name
// or password it may carry.
inline QString displayString(const QUrl &url, QUrl::FormattingOptions options = QUrl::PrettyDecoded)
{
    QString text = url.toString(options | QUrl::RemoveUserInfo);
    const QString ace = url.host(QUrl::FullyEncoded);
    if (!ace.isEmpty())
        text.replace(ace, unicodeHost(url));
    return text;
}

namespace names {
inline const QString OperationStart = prefixed("networking.operation.start");
inline const QString OperationFinish = prefixed("networking.operation.finish");
inline const QString OperationLock = prefixed("networking.operation.lock");
inline const QString OperationQueue = prefixed("networking.operation.queue");
inline const QString RequestProcessing = prefixed("networking.http-request.processing");
inline const QString ReachabilityChange = prefixed("networking.reachability.change");
inline const QString ReachabilityStatusItem = QStringLiteral("NetworkingReachabilityNotificationStatusItem");
inline const QString TaskResume = prefixed("networking.task.resume");
inline const QString TaskSuspend = prefixed("networking.task.suspend");
inline const QString TaskComplete = prefixed("networking.task.complete");
inline const QString SessionTaskResume = prefixed("networking.nsurlsessiontask.resume");
inline const QString SessionTaskSuspend = prefixed("networking.nsurlsessiontask.suspend");
inline const QString SessionInvalidate = prefixed("networking.session.invalidate");
inline const QString DownloadFileManagerError = prefixed("networking.session.download.file-manager-error");
inline const QString TaskCompleteSerializer = prefixed("networking.task.complete.responseserializer");
inline const QString TaskCompleteSerializedResponse = prefixed("networking.task.complete.serializedresponse");
inline const QString TaskCompleteResponseData = prefixed("networking.complete.finish.responsedata");
inline const QString TaskCompleteError = prefixed("networking.task.complete.error");
inline const QString TaskCompleteAssetPath = prefixed("networking.task.complete.assetpath");
} // namespace names

} // namespace http

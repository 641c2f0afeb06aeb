#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace http {

// What every task of a session shares: a time-out for requests that set none of their own
// and headers added to every request that lacks them.
struct URLSessionConfiguration {
    QString identifier;
    double timeoutIntervalForRequest = 60.0;
    QList<QPair<QByteArray, QByteArray>> HTTPAdditionalHeaders;

    static URLSessionConfiguration defaultSessionConfiguration() { return {}; }

    QVariantMap toVariantMap() const;
    static URLSessionConfiguration fromVariantMap(const QVariantMap &map);
};

} // namespace http

#include "http/URLSessionConfiguration.h"

namespace http {

QVariantMap URLSessionConfiguration::toVariantMap() const
{
    QVariantList headers;
    for (const auto &h : HTTPAdditionalHeaders)
        headers.append(QVariant(QVariantList{h.first, h.second}));
    return {{QStringLiteral("identifier"), identifier},
            {QStringLiteral("timeoutIntervalForRequest"), timeoutIntervalForRequest},
            {QStringLiteral("HTTPAdditionalHeaders"), headers}};
}

URLSessionConfiguration URLSessionConfiguration::fromVariantMap(const QVariantMap &map)
{
    URLSessionConfiguration configuration;
    configuration.identifier = map.value(QStringLiteral("identifier")).toString();
    configuration.timeoutIntervalForRequest = map.value(QStringLiteral("timeoutIntervalForRequest"), 60.0).toDouble();
    for (const QVariant &h : map.value(QStringLiteral("HTTPAdditionalHeaders")).toList()) {
        const QVariantList pair = h.toList();
        if (pair.size() == 2)
            configuration.HTTPAdditionalHeaders.append({pair.at(0).toByteArray(), pair.at(1).toByteArray()});
    }
    return configuration;
}

} // namespace http

/*
 * Turns a session configuration into a variant map and back, with the headers converted by the
 * headerfields helpers.
 */
#include "http/URLSessionConfiguration.h"

#include "http/HeaderFields.h"

namespace http {

QVariantMap URLSessionConfiguration::toVariantMap() const
{
    return {{QStringLiteral("identifier"), identifier},
            {QStringLiteral("timeoutIntervalForRequest"), timeoutIntervalForRequest},
            {QStringLiteral("HTTPAdditionalHeaders"), headerfields::toVariant(HTTPAdditionalHeaders)}};
}

URLSessionConfiguration URLSessionConfiguration::fromVariantMap(const QVariantMap &map)
{
    URLSessionConfiguration configuration;
    configuration.identifier = map.value(QStringLiteral("identifier")).toString();
    // The fallback repeats the member's default of 60 seconds; without it a map lacking the key
    // would give 0, which URLSessionManager::prepared ignores as a time-out.
    configuration.timeoutIntervalForRequest = map.value(QStringLiteral("timeoutIntervalForRequest"), 60.0).toDouble();
    configuration.HTTPAdditionalHeaders = headerfields::fromVariant(map.value(QStringLiteral("HTTPAdditionalHeaders")));
    return configuration;
}

} // namespace http

#include "exchange/RateSource.h"

#include <QDebug>

bool RateSource::isSecure(const QUrl &url, QSet<QString> &logged)
{
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty())
        return true;
    const QString source = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                        | QUrl::RemoveUserInfo)
                               .toString();
    if (!logged.contains(source)) {
        logged.insert(source);
        qWarning().noquote() << QStringLiteral("Rates are not fetched from %1: only https sources are asked.")
                                    .arg(source);
    }
    return false;
}

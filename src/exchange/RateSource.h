#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

// The rule every rate source follows: rates are fetched over HTTPS only, since a plain
// HTTP answer could be rewritten on the way and the rates decide what the user's money
// is shown as.
class RateSource {
public:
    // Whether `url` may be asked. A source that is not https is refused, and the log says
    // why the first time each source is refused (`logged` keeps the ones already named).
    static bool isSecure(const QUrl &url, QSet<QString> &logged);
};

/*
 * Assembles the URL text already percent-encoded, then parses it strictly.
 */
#include "widgets/MailURL.h"

namespace {
// Characters a URL query allows besides the unreserved ones.
const QByteArray QueryExtras = "!$&'()*+,;=:@/?";
// With "&" left out here, "Q&A" becomes "Q%26A".
const QByteArray FieldExtras = "!$'()*,;:@/?";
} // namespace

QUrl MailURL::build(const QStringList &recipients, const std::optional<QString> &subject, const QString &body)
{
    QByteArray text = "mailto:" + QUrl::toPercentEncoding(recipients.join(QLatin1Char(',')), QueryExtras) + '?';
    // An absent subject drops the field; an empty one still writes "subject=&".
    if (subject)
        text += "subject=" + QUrl::toPercentEncoding(*subject, FieldExtras) + '&';
    text += "body=" + QUrl::toPercentEncoding(body, FieldExtras);
    return QUrl::fromEncoded(text, QUrl::StrictMode);
}

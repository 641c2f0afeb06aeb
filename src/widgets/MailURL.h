#pragma once

#include <QStringList>
#include <QUrl>
#include <optional>

// A mail handed to the desktop's mail program as a mailto: URL. Texts are percent-encoded
// as URL queries allow; "&", "=", "+", "#" and "%" inside a field are escaped as well, so
// that a field can never end early or start another one.
namespace MailURL {
QUrl build(const QStringList &recipients, const std::optional<QString> &subject, const QString &body);
} // namespace MailURL

#pragma once

#include <QString>

namespace platform {

// Looks a visible text up in the application's string table "quillmac". The key itself
// is the text when the table has no translation for it.
QString localized(const char *key);
QString localized(const QString &key);

} // namespace platform

#pragma once

#include <QString>
#include <QStringList>

// Where the maker of Quillmere can be reached: the web site, the product page, the manual,
// the handle of the sharing text and the two support mailboxes. Kept in this one place so
// that a change of address is one edit.
namespace MakerInfo {
inline QString webSite() { return QStringLiteral("https://www.quillmere.org"); }
inline QString webSiteText() { return QStringLiteral("www.quillmere.org"); }
inline QString productPage() { return QStringLiteral("https://www.quillmere.org/desktop/"); }
inline QString manualUrl() { return QStringLiteral("https://www.quillmere.org/manual/quillmere-user-manual.pdf"); }
inline QString socialHandle() { return QStringLiteral("@quillmere"); }
inline QStringList supportAddresses()
{
    return {QStringLiteral("support@quillmere.org"), QStringLiteral("feedback@quillmere.org")};
}
} // namespace MakerInfo

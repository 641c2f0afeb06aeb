#pragma once

#include "shell/DeviceFacts.h"

#include <QUrl>
#include <optional>

// The mails to the maker: the issue report with its diagnostics and the two feature
// requests, as mailto: URLs for the desktop's mail program.
namespace IssueMail {
// The report's body for a machine's facts; numbers are written the same in every locale.
QString issueReportBody(const DeviceFacts &facts);
QUrl issueReport(const std::optional<QString> &version, const DeviceFacts &facts);
// From the menu: both addresses, an empty body.
QUrl featureRequest(const std::optional<QString> &version);
// From the sharing menu: the first address alone.
QUrl pickerFeatureRequest(const std::optional<QString> &version);
// The application's version, none when it has none.
std::optional<QString> applicationVersion();
} // namespace IssueMail

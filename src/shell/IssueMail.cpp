/*
 * Composes mailto: URLs from the maker's addresses, an optional version and, for the issue report,
 * a text body. The three public builders differ in recipients, subject wording and body, and all
 * hand their parts to MailURL::build. The version is passed in by the caller, who can take it from
 * applicationVersion().
 */
#include "shell/IssueMail.h"

#include "shell/DeviceInfo.h"
#include "shell/MachineModelInfo.h"
#include "shell/MakerInfo.h"
#include "widgets/MailURL.h"

#include <QCoreApplication>

namespace {
std::optional<QString> subject(const std::optional<QString> &version, const QString &format)
{
    // No version, no subject: never a placeholder text in its place.
    if (!version)
        return std::nullopt;
    return format.arg(*version);
}
} // namespace

std::optional<QString> IssueMail::applicationVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    // Qt gives an empty string when no version was set; turning it into nullopt is what makes
    // subject() leave the subject out.
    if (version.isEmpty())
        return std::nullopt;
    return version;
}

QString IssueMail::issueReportBody(const DeviceFacts &facts)
{
    // Both readers get the same facts, so the diagnostics describe one machine throughout.
    const DeviceInfo device(facts);
    const MachineModelInfo machine(facts);
    QString body;
    // The first line feed ends the heading and the other four leave empty lines to write in.
    body += QStringLiteral("What I did:\n\n\n\n\n");
    body += QStringLiteral("What happened:\n\n\n\n\n");
    body += QStringLiteral("What I expected:\n\n\n\n\n");
    body += QStringLiteral("Diagnostics:\n") + QString(47, QLatin1Char('-')) + QLatin1Char('\n');
    // Passing both values to one arg() call fills them in a single pass, so a "%2" inside the
    // product name would stay as text.
    body += QStringLiteral("%1 %2\n").arg(facts.prettyProductName, facts.kernelVersion);
    body += QStringLiteral("SystemInfo: %1\n").arg(device.rawSystemInfoString());
    // QString::number is locale-free: "16.0", never "16,0".
    body += QStringLiteral("RAM: %1 GB\n").arg(QString::number(device.physicalMemory(), 'f', 1));
    // For example "Screen: 13 inch {2560, 1600} Retina screen" for a main screen of 1280 by 800
    // points.
    body += QStringLiteral("Screen: %1 %2 %3\n")
                .arg(MachineModelInfo::deviceSizeName(machine.deviceSize()),
                     MachineModelInfo::sizeText(machine.deviceScreenResolutionPixelSize()),
                     MachineModelInfo::deviceScreenResolutionName(machine.deviceScreenResolution()));
    return body;
}

QUrl IssueMail::issueReport(const std::optional<QString> &version, const DeviceFacts &facts)
{
    return MailURL::build(MakerInfo::supportAddresses(), subject(version, QStringLiteral("Issue Report: Quillmere 2 - %1")),
                          issueReportBody(facts));
}

QUrl IssueMail::featureRequest(const std::optional<QString> &version)
{
    return MailURL::build(MakerInfo::supportAddresses(),
                          subject(version, QStringLiteral("Quillmere - %1 for Linux - feature request")), QString());
}

QUrl IssueMail::pickerFeatureRequest(const std::optional<QString> &version)
{
    return MailURL::build({MakerInfo::supportAddresses().first()},
                          subject(version, QStringLiteral("Quillmere %1 for Linux - feature request")), QString());
}

#pragma once

#include "platform/Preferences.h"
#include "widgets/SharingService.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <functional>

// Offers posting to a microblog service beside the desktop's sharing services. The service
// is known from three preferences, all empty by default: its web address, and the desktop
// entry and URL scheme of a desktop client. With none of them set the service is not
// offered. A post goes to the desktop client when one is installed, else to the web page.
class MicroblogShareController : public QObject {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &url)>;

    static constexpr const char *WebAddressKey = "MicroblogWebAddress";
    static constexpr const char *ClientIdentifierKey = "MicroblogClientIdentifier";
    static constexpr const char *URLSchemeKey = "MicroblogURLScheme";

    explicit MicroblogShareController(platform::Preferences &preferences = platform::Preferences::standard(),
                                      QObject *parent = nullptr);

    bool shareViaLocalApps() const { return m_shareViaLocalApps; }
    void setShareViaLocalApps(bool on) { m_shareViaLocalApps = on; }

    // How URLs are opened (QDesktopServices::openUrl unless a test installs another).
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

    // The picker's services: `proposed` with the microblog service inserted at index 3, or
    // appended when fewer than three are proposed, so that it follows the desktop's own
    // services; `proposed` unchanged when the service is not configured.
    QList<SharingService> sharingServicesForItems(const QVariantList &items,
                                                  const QList<SharingService> &proposed);
    // Whether the preferences name a web page or an installed desktop client to post to.
    bool isServiceOffered() const;
    // The service as the picker shows it: its name, and one image as normal and active image.
    SharingService service();

    // Posts the text items, joined with line feeds (other items are skipped): through the
    // desktop client when allowed and possible, else through the web page. Returns whether
    // an address was opened.
    bool shareItems(const QVariantList &items);
    // `text` as UTF-8 with every byte percent-encoded except letters, digits and "-._~".
    static QString encodeToPercentEscapeString(const QString &text);
    // Opens the desktop client's posting address for the encoded text, when the client's
    // desktop entry is installed and handles the URL scheme; returns whether it opened.
    bool shareWithApps(const QString &encodedText);
    // Opens the service's posting page for the encoded text; returns whether it opened.
    bool shareWithWeb(const QString &encodedText);

private:
    QUrl webAddress() const;
    QString urlScheme() const;
    bool isClientInstalled() const;
    bool open(const QUrl &url) const;

    platform::Preferences &m_preferences;
    UrlOpener m_urlOpener;
    bool m_shareViaLocalApps = true;
};

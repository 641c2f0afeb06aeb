/*
 * Turns shared text into a posting URL and opens it, in a desktop client if possible and otherwise
 * in the web page. sharingServicesForItems() adds the service to the picker's list, and choosing
 * it there leads through the service's handler to shareItems(), which encodes the text once and
 * tries the two routes in turn. The preferences are read and checked anew at each use, so a
 * changed setting counts from the next call. An unusable setting yields an empty value, which
 * switches off the route that needs it.
 */
#include "shell/MicroblogShareController.h"

#include "platform/Strings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>

namespace {

// The posting paths behind the client's URL scheme and behind the web address.
constexpr char ClientPostPath[] = "://post?text=";
constexpr char WebPostPath[] = "/intent/post?text=";

// Larger files are no desktop entry.
constexpr qint64 MaxDesktopEntryBytes = 256 * 1024;

// The picker's images are templates: drawn in the text colour of the current look, so that
// the bubble shows on a light and on a dark menu alike.
QIcon templateIcon()
{
    QSvgRenderer renderer(QStringLiteral(":/images/MicroblogShare.svg"));
    QIcon icon;
    for (int side : {16, 32, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn keeps the transparency of what was drawn and replaces its colour, so the SVG's
        // own colours don't matter. The colour is taken when the icon is made; a later change of
        // palette needs a new icon.
        painter.fillRect(pixmap.rect(), QApplication::palette().color(QPalette::WindowText));
        // Painting has to end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap, QIcon::Normal);
        icon.addPixmap(pixmap, QIcon::Active);
    }
    return icon;
}

// Whether the desktop entry in `bytes` is shown and names `scheme` among the URL schemes
// it handles.
bool entryHandlesScheme(const QByteArray &bytes, const QString &scheme)
{
    const QString wanted = QStringLiteral("x-scheme-handler/") + scheme;
    bool inMainGroup = false;
    bool handles = false;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for desktop actions, may repeat keys, so only lines of
            // the main group count.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // A hidden entry counts as not installed, wherever the line stands relative to MimeType.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            return false;
        if (key == QLatin1String("MimeType")) {
            const QStringList types = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // Compares whole list items, so a scheme that merely begins with the wanted one
            // doesn't match.
            handles = std::any_of(types.begin(), types.end(), [&](const QString &type) {
                return type.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
            });
        }
    }
    return handles;
}

} // namespace

// The preferences are kept by reference and must outlive the controller.
MicroblogShareController::MicroblogShareController(platform::Preferences &preferences, QObject *parent)
    : QObject(parent), m_preferences(preferences)
{
}

QList<SharingService> MicroblogShareController::sharingServicesForItems(const QVariantList &,
                                                                        const QList<SharingService> &proposed)
{
    QList<SharingService> services = proposed;
    // The smaller of 3 and the list's size keeps the index in range: with two services proposed,
    // this one goes to index 2, the end.
    if (isServiceOffered())
        services.insert(std::min<qsizetype>(3, services.size()), service());
    return services;
}

bool MicroblogShareController::isServiceOffered() const
{
    // Either route is enough, and a valid web address spares the search for the desktop entry.
    return webAddress().isValid() || isClientInstalled();
}

SharingService MicroblogShareController::service()
{
    // The service can be kept longer than the controller; the guarded pointer then makes its
    // handler return false instead of calling a deleted object.
    QPointer<MicroblogShareController> self(this);
    return SharingService(
        platform::localized("Microblog"), templateIcon(),
        [](const QVariantList &items) {
            return std::any_of(items.begin(), items.end(),
                               [](const QVariant &item) { return item.typeId() == QMetaType::QString; });
        },
        [self](const QVariantList &items) { return self && self->shareItems(items); });
}

bool MicroblogShareController::shareItems(const QVariantList &items)
{
    QStringList texts;
    for (const QVariant &item : items)
        if (item.typeId() == QMetaType::QString)
            texts << item.toString();
    // Joining comes before encoding, so the line feed is escaped too: "a b" and "c" become
    // "a%20b%0Ac".
    const QString encoded = encodeToPercentEscapeString(texts.join(QLatin1Char('\n')));
    // A client that is missing or whose URL fails to open leads on to the web page.
    if (m_shareViaLocalApps && shareWithApps(encoded))
        return true;
    return shareWithWeb(encoded);
}

QString MicroblogShareController::encodeToPercentEscapeString(const QString &text)
{
    // Every byte but the unreserved characters is escaped, the delimiters
    // "!*'();:@&=+$,/?%#[]" among them, so that the text stays one query value.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

bool MicroblogShareController::shareWithApps(const QString &encodedText)
{
    if (!isClientInstalled())
        return false;
    // The text is already encoded, so the URL is assembled as bytes and parsed with fromEncoded;
    // encoding it again would turn "%20" into "%2520".
    return open(QUrl::fromEncoded(urlScheme().toLatin1() + ClientPostPath + encodedText.toLatin1(), QUrl::StrictMode));
}

bool MicroblogShareController::shareWithWeb(const QString &encodedText)
{
    const QUrl address = webAddress();
    if (!address.isValid())
        return false;
    QByteArray base = address.toEncoded();
    // WebPostPath starts with a slash, so those at the end of the base are dropped to avoid a
    // double one.
    while (base.endsWith('/'))
        base.chop(1);
    return open(QUrl::fromEncoded(base + WebPostPath + encodedText.toLatin1(), QUrl::StrictMode));
}

QUrl MicroblogShareController::webAddress() const
{
    // Only a plain web address: a page to post to, with no query or fragment of its own
    // that the posting path would be appended to.
    const QUrl address(m_preferences.stringForKey(QString::fromLatin1(WebAddressKey)).trimmed(), QUrl::StrictMode);
    const bool web = address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http");
    if (!address.isValid() || !web || address.host().isEmpty() || address.hasQuery() || address.hasFragment())
        return QUrl();
    return address;
}

QString MicroblogShareController::urlScheme() const
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    const QString text = m_preferences.stringForKey(QString::fromLatin1(URLSchemeKey)).trimmed();
    // Text that can't be a scheme gives an empty string, which isClientInstalled() takes as no
    // client. Lower case is the normal form of URL schemes.
    return scheme.match(text).hasMatch() ? text.toLower() : QString();
}

bool MicroblogShareController::isClientInstalled() const
{
    // A desktop file ID names a file, never a path.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    const QString id = m_preferences.stringForKey(QString::fromLatin1(ClientIdentifierKey)).trimmed();
    const QString scheme = urlScheme();
    // Both settings are checked before the identifier becomes part of a file name. It is written
    // without ".desktop", which is added below.
    if (scheme.isEmpty() || !identifier.match(id).hasMatch())
        return false;
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id + QStringLiteral(".desktop"));
    QFile entry(path);
    // The size is checked before opening, so an oversized file is never read into memory.
    if (path.isEmpty() || entry.size() > MaxDesktopEntryBytes || !entry.open(QIODevice::ReadOnly))
        return false;
    return entryHandlesScheme(entry.readAll(), scheme);
}

bool MicroblogShareController::open(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    // An installed opener replaces the desktop's entirely, and its result decides whether
    // shareItems() goes on to the web page.
    return m_urlOpener ? m_urlOpener(url) : QDesktopServices::openUrl(url);
}

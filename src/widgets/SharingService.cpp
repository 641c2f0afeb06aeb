/*
 * Defines the clipboard and mail services as pairs of functions, one asking whether a list of
 * items can be taken and one acting on it. Both accept a list as soon as one item fits, so the
 * acting functions pick out what they can use and pass over the rest.
 */
#include "widgets/SharingService.h"

#include "widgets/MailURL.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>

namespace {
bool isText(const QVariant &item)
{
    return item.typeId() == QMetaType::QString || item.typeId() == QMetaType::QUrl;
}
bool isImage(const QVariant &item)
{
    return item.typeId() == QMetaType::QImage || item.typeId() == QMetaType::QPixmap;
}
QString textOf(const QVariantList &items)
{
    // Items that are not text are left out without a blank line: a string, an image and a URL give
    // two lines.
    QStringList texts;
    for (const QVariant &item : items)
        if (isText(item))
            texts << (item.typeId() == QMetaType::QUrl ? item.toUrl().toString() : item.toString());
    return texts.join(QLatin1Char('\n'));
}
} // namespace

SharingService::SharingService(QString title, QIcon image, CanPerform canPerform, Perform perform)
    : m_title(std::move(title)), m_image(std::move(image)), m_canPerform(std::move(canPerform)),
      m_perform(std::move(perform))
{
}

SharingService SharingService::copyToClipboard()
{
    return SharingService(
        QObject::tr("Copy"), QIcon::fromTheme(QStringLiteral("edit-copy")),
        [](const QVariantList &items) {
            return std::any_of(items.begin(), items.end(), [](const QVariant &v) { return isText(v) || isImage(v); });
        },
        [](const QVariantList &items) {
            // Text and image go into one QMimeData, so the program pasting can take whichever it
            // understands. The clipboard owns the object once it is set.
            auto *data = new QMimeData;
            const QString text = textOf(items);
            if (!text.isEmpty())
                data->setText(text);
            for (const QVariant &item : items)
                if (isImage(item)) {
                    data->setImageData(item.typeId() == QMetaType::QPixmap ? item.value<QPixmap>().toImage()
                                                                           : item.value<QImage>());
                    // Mime data holds a single image, so the first one in the list is used.
                    break;
                }
            QApplication::clipboard()->setMimeData(data);
            return true;
        });
}

SharingService SharingService::composeMail()
{
    return SharingService(
        QObject::tr("Email"), QIcon::fromTheme(QStringLiteral("mail-send")),
        [](const QVariantList &items) { return std::any_of(items.begin(), items.end(), isText); },
        [](const QVariantList &items) {
            return QDesktopServices::openUrl(MailURL::build({}, std::nullopt, textOf(items)));
        });
}

QList<SharingService> SharingService::sharingServicesForItems(const QVariantList &items)
{
    QList<SharingService> services;
    // The order of this list is the order of the menu entries.
    for (const SharingService &service : {copyToClipboard(), composeMail()})
        if (service.canPerformWithItems(items))
            services << service;
    return services;
}

#include "http/ImageResponseSerializer.h"

#include "http/Networking.h"
#include "http/URLError.h"

#include <QImage>

namespace http {

ImageResponseSerializer::ImageResponseSerializer()
{
    setAcceptableContentTypes(QSet<QString>{
        QStringLiteral("image/tiff"), QStringLiteral("image/jpeg"), QStringLiteral("image/gif"),
        QStringLiteral("image/png"), QStringLiteral("image/ico"), QStringLiteral("image/x-icon"),
        QStringLiteral("image/bmp"), QStringLiteral("image/x-bmp"), QStringLiteral("image/x-xbitmap"),
        QStringLiteral("image/x-win-bitmap")});
}

std::shared_ptr<ImageResponseSerializer> ImageResponseSerializer::serializer()
{
    return std::make_shared<ImageResponseSerializer>();
}

QVariant ImageResponseSerializer::responseObject(const HTTPURLResponse &response, const QByteArray &data,
                                                 platform::Error *error) const
{
    platform::Error validation;
    if (!passesGate(response, data, error ? &validation : nullptr)) {
        if (error)
            *error = validation;
        return {};
    }
    const QImage image = QImage::fromData(data);
    if (image.isNull()) {
        // An empty or broken image is a decoding failure, never a blank success.
        if (error)
            *error = urlerror::chain(decodingError(response, data, networkingText("The image data could not be decoded.")),
                                     validation);
        return {};
    }
    if (error)
        *error = validation;
    return image;
}

} // namespace http

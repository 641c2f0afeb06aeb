/*
 * Turns a response body into a QImage. responseObject hands parseValidated a function that decodes
 * the bytes and reports those that give no image through its error argument.
 */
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
    return parseValidated(response, data, error, [&](platform::Error *decodingFailure) -> QVariant {
        // No format name is passed, so Qt recognises the format from the bytes themselves and the
        // response's "Content-Type" has no say in the decoding.
        const QImage image = QImage::fromData(data);
        if (!image.isNull())
            return image;
        // An empty or broken image is a decoding failure, never a blank success.
        *decodingFailure = decodingError(response, data, networkingText("The image data could not be decoded."));
        // The invalid QVariant goes together with the error set above.
        return {};
    });
}

} // namespace http

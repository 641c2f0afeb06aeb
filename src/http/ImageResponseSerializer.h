#pragma once

#include "http/HTTPResponseSerializer.h"

namespace http {

// Decodes an image body (TIFF, JPEG, GIF, PNG, ICO, BMP, XBM) into a QImage.
class ImageResponseSerializer : public HTTPResponseSerializer {
public:
    ImageResponseSerializer();
    static std::shared_ptr<ImageResponseSerializer> serializer();

    QVariant responseObject(const HTTPURLResponse &response, const QByteArray &data, platform::Error *error) const override;
    std::shared_ptr<HTTPResponseSerializer> clone() const override { return serializer(); }
    QString className() const override { return QStringLiteral("ImageResponseSerializer"); }
};

} // namespace http

// Validation and parsing of responses, without a network.
#include "http/CompoundResponseSerializer.h"
#include "http/ImageResponseSerializer.h"
#include "http/JSONResponseSerializer.h"
#include "http/PropertyListCodec.h"
#include "http/PropertyListResponseSerializer.h"
#include "http/URLError.h"
#include "http/XMLDocumentResponseSerializer.h"
#include "http/XMLParser.h"
#include "http/XMLParserResponseSerializer.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace http;

namespace {

// Builds the response the tests validate. An empty content type leaves the header out altogether
// instead of adding it with no value.
HTTPURLResponse responseWith(int status, const QByteArray &contentType)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!contentType.isEmpty())
        headers.append({"Content-Type", contentType});
    return HTTPURLResponse(QUrl(QStringLiteral("http://127.0.0.1/r")), status, headers);
}

// A JSON null is a valid QVariant that holds nullptr. It must not be confused with an invalid
// QVariant, which is how the serializers say that there is no object.
QVariant nullValue() { return QVariant::fromValue(nullptr); }

TEST(JSONResponseSerializerTest, EdgeCases)
{
    const auto json = JSONResponseSerializer::serializer();
    platform::Error error;
    // An empty 204 of another type: not acceptable, yet nothing to complain about.
    EXPECT_FALSE(json->responseObject(responseWith(204, "text/plain"), QByteArray(""), &error).isValid());
    EXPECT_TRUE(error.isNull());
    // Validation says no although the call above left the error null, so a null error does not
    // prove that the response was acceptable. The null pointer also shows that the verdict does
    // not depend on having an error to fill.
    EXPECT_FALSE(json->validateResponse(responseWith(204, "text/plain"), QByteArray(""), nullptr));

    error = {};
    // A body of a single space counts as empty: no object, but no parsing error either.
    EXPECT_FALSE(json->responseObject(responseWith(200, "application/json"), " ", &error).isValid());
    EXPECT_TRUE(error.isNull());

    error = {};
    // A bad status does not stop the parsing when the content type fits. The caller gets the
    // decoded body and the error together, so it has to test the error rather than the object to
    // learn that the request failed.
    const QVariant failed = json->responseObject(responseWith(500, "application/json"), "{\"a\":1}", &error);
    EXPECT_EQ(failed.toMap().value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(error.code, urlerror::BadServerResponse);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Request failed: internal server error (500)"));

    error = {};
    EXPECT_FALSE(json->responseObject(responseWith(200, "application/json"), "{nope", &error).isValid());
    EXPECT_FALSE(error.isNull());
}

TEST(JSONResponseSerializerTest, BytesThatDoNotDecodeInTheirCharsetAreADecodingError)
{
    const auto json = JSONResponseSerializer::serializer();
    platform::Error error;
    // Neither 0xFF nor 0xFE can occur in UTF-8, so the text fails to decode before its JSON
    // matters, and the error comes from the serializer's own domain.
    const QVariant object =
        json->responseObject(responseWith(200, "application/json; charset=utf-8"), QByteArray("{\"a\":\"\xff\xfe\"}"), &error);
    EXPECT_FALSE(object.isValid());
    EXPECT_EQ(error.domain, HTTPResponseSerializer::ErrorDomain);
    EXPECT_EQ(error.code, urlerror::CannotDecodeContentData);

    // The same bytes named as Latin-1 are text.
    error = {};
    EXPECT_TRUE(json->responseObject(responseWith(200, "application/json; charset=iso-8859-1"),
                                     QByteArray("{\"a\":\"\xff\"}"), &error)
                    .isValid());
    EXPECT_TRUE(error.isNull());
}

TEST(JSONResponseSerializerTest, NullStrippingKeepsNullsInListsAndEmptiesInnerMaps)
{
    auto json = JSONResponseSerializer::serializer();
    json->setRemovesKeysWithNullValues(true);
    platform::Error error;
    // Traced through: "a" goes because its value is null. The null inside the list stays, since
    // dropping it would shift the items after it. The inner map loses its only key "c" and remains
    // as an empty map.
    const QVariant object =
        json->responseObject(responseWith(200, "application/json"), R"({"a":null,"b":[null,{"c":null}]})", &error);
    const QVariantMap expected{{QStringLiteral("b"), QVariantList{nullValue(), QVariantMap()}}};
    EXPECT_EQ(object.toMap().keys(), QStringList{QStringLiteral("b")});
    const QVariantList b = object.toMap().value(QStringLiteral("b")).toList();
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b.at(0).typeId(), QMetaType::Nullptr);
    EXPECT_TRUE(b.at(1).toMap().isEmpty());
    // The type needs its own check, because toMap() on a value that is not a map also gives an
    // empty map and would pass the line above.
    EXPECT_EQ(b.at(1).typeId(), QMetaType::QVariantMap);
}

// For this serializer a wrong content type is final: no object comes back, even though "<html/>"
// is well-formed XML. The error carries the URL, the response and the raw bytes, so a caller can
// still look at what was received.
TEST(XMLParserResponseSerializerTest, OtherContentTypeGivesNothingAndAFullContentTypeError)
{
    const auto xml = XMLParserResponseSerializer::serializer();
    platform::Error error;
    const HTTPURLResponse response = responseWith(200, "text/html");
    EXPECT_FALSE(xml->responseObject(response, "<html/>", &error).isValid());
    EXPECT_EQ(error.code, urlerror::CannotDecodeContentData);
    EXPECT_EQ(error.userInfo.value(urlerror::FailingURLKey).toUrl(), response.url());
    EXPECT_EQ(error.userInfo.value(HTTPResponseSerializer::FailingResponseKey).value<HTTPURLResponse>(), response);
    EXPECT_EQ(error.userInfo.value(HTTPResponseSerializer::FailingDataKey).toByteArray(), QByteArray("<html/>"));
    // Without an error to fill, an invalid response gives nothing either.
    EXPECT_FALSE(xml->responseObject(responseWith(404, "text/xml"), "<a/>", nullptr).isValid());
}

// When both checks fail, the status error is the one returned and the type error hangs beneath it.
// Code that looks only at the outer code sees BadServerResponse and must ask for the underlying
// error to learn of the type.
TEST(XMLParserResponseSerializerTest, StatusAndTypeFailuresTogetherChainTheTypeErrorBeneath)
{
    platform::Error error;
    EXPECT_FALSE(XMLParserResponseSerializer::serializer()->responseObject(responseWith(500, "text/html"), "x", &error).isValid());
    EXPECT_EQ(error.code, urlerror::BadServerResponse);
    EXPECT_EQ(urlerror::underlying(error).code, urlerror::CannotDecodeContentData);
}

TEST(CompoundResponseSerializerTest, FirstSerializerWithAnObjectWinsAndEarlierErrorsAreDropped)
{
    // The order matters: JSON is tried first and turns down text/xml, then the XML serializer
    // answers. The error of the first attempt must not reach the caller once a later one has
    // succeeded.
    const auto compound = CompoundResponseSerializer::compoundSerializerWithResponseSerializers(
        {JSONResponseSerializer::serializer(), XMLParserResponseSerializer::serializer()});
    platform::Error error;
    const QVariant object = compound->responseObject(responseWith(200, "text/xml"), "<a/>", &error);
    // The object is a parser held in a shared pointer, not a parsed document; a null pointer here
    // would mean the variant holds something else.
    EXPECT_TRUE(object.value<std::shared_ptr<XMLParser>>());
    EXPECT_TRUE(error.isNull());
    // None answers: the bytes, as the base serializer gives them.
    EXPECT_EQ(compound->responseObject(responseWith(200, "text/plain"), "raw", &error).toByteArray(), QByteArray("raw"));
}

// Cloning and archiving keep different things. A clone has the default content types of a new
// serializer but keeps the null-removal flag, while a decoded archive brings the customised
// content types back.
TEST(ResponseSerializerCopyTest, CopiesAndArchives)
{
    auto json = JSONResponseSerializer::serializer();
    json->setAcceptableContentTypes(QSet<QString>{QStringLiteral("text/plain")});
    json->setRemovesKeysWithNullValues(true);
    const auto copy = std::static_pointer_cast<JSONResponseSerializer>(json->clone());
    EXPECT_EQ(copy->acceptableContentTypes(), JSONResponseSerializer().acceptableContentTypes());
    EXPECT_TRUE(copy->removesKeysWithNullValues());

    auto base = HTTPResponseSerializer::serializer();
    base->setAcceptableStatusCodes(QSet<int>{200, 304});
    base->setAcceptableContentTypes(QSet<QString>{QStringLiteral("a/b")});
    const auto restored = HTTPResponseSerializer::decode(base->encode());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->acceptableStatusCodes(), base->acceptableStatusCodes());
    EXPECT_EQ(restored->acceptableContentTypes(), base->acceptableContentTypes());

    const auto decodedJson = HTTPResponseSerializer::decode(json->encode());
    // The archive is decoded through the base class, so the cast checks that a JSON serializer
    // comes back and not a plain one.
    ASSERT_TRUE(std::dynamic_pointer_cast<JSONResponseSerializer>(decodedJson));
    EXPECT_EQ(decodedJson->acceptableContentTypes(), json->acceptableContentTypes());
}

// Makes the picture at run time, so no image files are needed. The sides differ, 3 by 2, so that
// swapped width and height would show. The buffer writes straight into the byte array, which is
// declared first because it must outlive the buffer.
QByteArray encodedImage(const char *format)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.write(image);
    return bytes;
}

TEST(ImageResponseSerializerTest, DecodesPngAndTiffAndRefusesBrokenImages)
{
    const auto images = ImageResponseSerializer::serializer();
    for (const auto &[type, format] : {std::pair{"image/png", "png"}, std::pair{"image/tiff", "tiff"}}) {
        platform::Error error;
        const QImage image = images->responseObject(responseWith(200, type), encodedImage(format), &error).value<QImage>();
        // A failed decoding gives a null QImage, whose size is 0 by 0, so the size check also
        // proves that an image was decoded.
        EXPECT_EQ(image.size(), QSize(3, 2)) << format;
        EXPECT_TRUE(error.isNull()) << format;
    }
    platform::Error error;
    // The content type is acceptable here, so the error can only come from the bytes not being an
    // image.
    EXPECT_FALSE(images->responseObject(responseWith(200, "image/png"), "not a picture", &error).isValid());
    EXPECT_EQ(error.code, urlerror::CannotDecodeContentData);
}

TEST(PropertyListResponseSerializerTest, ReadsWhatTheCodecWritesAndRefusesEntities)
{
    // One value of each kind that could lose its type on the way: text, a 64-bit integer, a
    // boolean, a real number and raw bytes. The bytes 1 and 2 are control characters, which could
    // not stand as plain text in XML.
    const QVariantMap value{{QStringLiteral("name"), QStringLiteral("Ann")},
                            {QStringLiteral("n"), qint64(3)},
                            {QStringLiteral("ok"), true},
                            {QStringLiteral("list"), QVariantList{1.5, QByteArray("\x01\x02")}}};
    platform::Error error;
    const QByteArray bytes = PropertyListCodec::write(value, &error);
    ASSERT_TRUE(error.isNull());
    const QVariant read = PropertyListResponseSerializer::serializer()->responseObject(responseWith(200, "application/x-plist"),
                                                                                        bytes, &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(read.toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(read.toMap().value(QStringLiteral("n")).toLongLong(), 3);
    EXPECT_TRUE(read.toMap().value(QStringLiteral("ok")).toBool());
    // The bytes are looked up at index 1, so this also shows that the list kept its order.
    EXPECT_EQ(read.toMap().value(QStringLiteral("list")).toList().value(1).toByteArray(), QByteArray("\x01\x02"));

    // An entity declared inside the document is enough for a refusal; it need not point to
    // anything outside.
    const QByteArray entities = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x \"boom\">]>"
                                "<plist version=\"1.0\"><string>&x;</string></plist>";
    EXPECT_FALSE(PropertyListCodec::read(entities, &error).isValid());
    EXPECT_FALSE(error.isNull());
    error = {};
    // QSize has no property-list form, so the writer returns a null byte array and fills the error
    // instead of leaving the value out.
    EXPECT_TRUE(PropertyListCodec::write(QVariant::fromValue(QSize(1, 1)), &error).isNull());
    EXPECT_FALSE(error.isNull());
}

TEST(XMLDocumentResponseSerializerTest, ReadsDocumentsAndRefusesDtds)
{
    const auto documents = XMLDocumentResponseSerializer::serializer();
    platform::Error error;
    const QDomDocument document =
        documents->responseObject(responseWith(200, "application/xml"), "<a><b/></a>", &error).value<QDomDocument>();
    EXPECT_EQ(document.documentElement().tagName(), QStringLiteral("a"));
    // The entity is used only in an attribute, but declaring a DTD is already enough. The parser's
    // own error code reaches the caller through the serializer.
    EXPECT_FALSE(documents
                     ->responseObject(responseWith(200, "application/xml"),
                                      "<!DOCTYPE a [<!ENTITY e \"x\">]><a v=\"&e;\"/>", &error)
                     .isValid());
    EXPECT_EQ(error.code, XMLParser::DTDNotAllowedError);
}

} // namespace

namespace {

// `depth` nested elements named `open` (each closed by `close`), in a namespace when asked.
QByteArray nested(int depth, const QByteArray &open, const QByteArray &close, const QByteArray &root = {})
{
    // With depth 2 and "<e>" this gives "<e><e></e></e>": one chain in which the innermost element
    // is empty, so the depth equals the number of opening tags.
    QByteArray text = root;
    for (int i = 0; i < depth; ++i)
        text += open;
    for (int i = 0; i < depth; ++i)
        text += close;
    return text;
}

// Every reader of XML in the client stops at the same depth: a document at the bound is
// read, one a level deeper (or 20,000 deep) is refused without reading the rest.
TEST(XMLDepthTest, EveryXMLReaderRefusesNestingPastTheBound)
{
    // The bound is taken from the parser and used for every reader below, so changing the constant
    // moves all the cases with it.
    const int bound = XMLParser::MaximumElementDepth;
    // Puts the different readers behind one call: it says whether a document of the given depth
    // was accepted and fills the error.
    struct Reader {
        const char *name;
        std::function<bool(int depth, platform::Error *)> read;
    };
    const QList<Reader> readers = {
        {"event parser",
         [](int depth, platform::Error *error) {
             XMLParser parser(nested(depth, "<e>", "</e>"));
             const bool ok = parser.parse();
             *error = parser.parserError();
             return ok;
         }},
        {"event parser with namespaces",
         [](int depth, platform::Error *error) {
             // Each level declares the prefix again, so the parser has a new namespace declaration
             // to track at every depth, not only at the root.
             XMLParser parser(nested(depth, "<n:e xmlns:n=\"urn:x\">", "</n:e>"));
             parser.setShouldProcessNamespaces(true);
             const bool ok = parser.parse();
             *error = parser.parserError();
             return ok;
         }},
        {"document serializer",
         [](int depth, platform::Error *error) {
             return XMLDocumentResponseSerializer::serializer()
                 ->responseObject(responseWith(200, "application/xml"), nested(depth, "<e>", "</e>"), error)
                 .isValid();
         }},
        {"property list",
         [](int depth, platform::Error *error) {
             // The plist element itself is one level; the arrays make the rest.
             const QByteArray text = "<plist version=\"1.0\">" + nested(depth - 1, "<array>", "</array>") + "</plist>";
             // At the bound this makes one plist and bound - 1 arrays. The innermost array is
             // empty, which is still a valid value, so only depth can cause a refusal.
             return PropertyListCodec::read(text, error).isValid();
         }},
    };
    for (const Reader &reader : readers) {
        SCOPED_TRACE(reader.name);
        // The first two depths pin the exact edge. At 20000, a reader that recursed for each level
        // without a limit could run out of stack instead of reporting an error.
        for (const auto &[depth, accepted] : {std::pair{bound, true}, std::pair{bound + 1, false}, std::pair{20000, false}}) {
            platform::Error error;
            EXPECT_EQ(reader.read(depth, &error), accepted) << depth;
            // The error must agree with the result both ways: null when the document is accepted,
            // filled when it is refused.
            EXPECT_EQ(error.isNull(), accepted) << depth << ": " << error.localizedDescription().toStdString();
        }
    }
}

} // namespace

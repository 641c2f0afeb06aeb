// Building requests: query strings, form, JSON and property-list bodies, default headers
// and settings.
#include "http/HTTPRequestSerializer.h"
#include "http/JSONRequestSerializer.h"
#include "http/PropertyListCodec.h"
#include "http/PropertyListRequestSerializer.h"
#include "http/QueryStringPair.h"

#include <QSet>
#include <QSize>
#include <gtest/gtest.h>

using namespace http;

namespace {

// One row of the encoding table: the name labels a failure, and the query is compared byte for
// byte with what the parameters encode to.
struct QueryCase {
    const char *name;
    QVariant parameters;
    QByteArray query;
};

// The rows pin order as well as escaping. QVariantMap iterates its keys by code unit, so "B"
// (0x42) comes before "a" (0x61) and "b". A list keeps its own order, as 3 then 1 shows, while a
// QSet has no stable order, so its values must be sorted for the output to be repeatable.
TEST(QueryStringTest, EncodesParametersAsTheTableSays)
{
    const QList<QueryCase> cases = {
        {"sorted keys, upper case first", QVariantMap{{"b", 1}, {"a", 2}, {"B", 3}}, "B=3&a=2&b=1"},
        {"nested map", QVariantMap{{"user", QVariantMap{{"name", "Ann"}}}}, "user[name]=Ann"},
        {"array", QVariantMap{{"ids", QVariantList{3, 1}}}, "ids[]=3&ids[]=1"},
        {"set in text order", QVariantMap{{"tag", QVariant::fromValue(QSet<QString>{"b", "a"})}}, "tag=a&tag=b"},
        {"null gives the bare name", QVariantMap{{"flag", QVariant::fromValue(nullptr)}}, "flag"},
        {"escapes", QVariantMap{{"q", "a b&c=d/e-f_g.h~i"}}, "q=a%20b%26c%3Dd%2Fe-f_g.h~i"},
        {"non-ASCII as UTF-8 bytes", QVariantMap{{"name", QString::fromUtf8("Zo\u00eb")}}, "name=Zo%C3%AB"},
        {"empty", QVariantMap{}, ""},
    };
    for (const QueryCase &c : cases) {
        platform::Error error;
        const auto query = QueryStringPair::queryString(c.parameters, QStringConverter::Utf8, &error);
        // The assertion guards the dereference below. The empty map must pass it too: no
        // parameters give a query that is present but has no bytes, which differs from having no
        // query.
        ASSERT_TRUE(query) << c.name;
        EXPECT_EQ(*query, c.query) << c.name;
    }
}

// Two separate ways to fail: a value type with no text form, and text the chosen encoding cannot
// hold. The euro sign is outside Latin-1, so that one character costs the whole query even though
// "5" and the key would encode.
TEST(QueryStringTest, AValueThatCannotBeEncodedGivesNoQuery)
{
    platform::Error error;
    EXPECT_FALSE(QueryStringPair::queryString(QVariantMap{{"size", QSize(1, 2)}}, QStringConverter::Utf8, &error));
    EXPECT_FALSE(error.isNull());
    // Cleared so that the next check sees only the error of the next call, not the one left by
    // QSize.
    error = {};
    EXPECT_FALSE(QueryStringPair::queryString(QVariantMap{{"price", QString::fromUtf8("5\u20ac")}},
                                              QStringConverter::Latin1, &error));
    EXPECT_FALSE(error.isNull());
}

class RequestSerializerTest : public ::testing::Test {
protected:
    // The override is static and outlives any one serializer, so a test that sets it would
    // otherwise change Accept-Language for those that run after it.
    void TearDown() override { HTTPRequestSerializer::setPreferredLanguagesOverride(std::nullopt); }
};

TEST_F(RequestSerializerTest, MethodsInTheUriCarryAQueryOthersAFormBody)
{
    const auto serializer = HTTPRequestSerializer::serializer();
    // The URL already has a query, so the new pair must be joined with "&" rather than start a
    // second "?" or replace x=1.
    auto get = serializer->requestWithMethod("GET", QStringLiteral("http://h/p?x=1"), QVariantMap{{"a", "1"}});
    ASSERT_TRUE(get);
    EXPECT_EQ(get->url().toEncoded(), QByteArray("http://h/p?x=1&a=1"));
    // An empty map and an invalid QVariant are not the same: the map adds a query with nothing in
    // it, which leaves a bare "?", while the invalid value leaves the URL untouched.
    auto empty = serializer->requestWithMethod("GET", QStringLiteral("http://h/p"), QVariantMap{});
    EXPECT_EQ(empty->url().toEncoded(), QByteArray("http://h/p?"));
    auto none = serializer->requestWithMethod("GET", QStringLiteral("http://h/p"), QVariant());
    EXPECT_EQ(none->url().toEncoded(), QByteArray("http://h/p"));

    auto post = serializer->requestWithMethod("POST", QStringLiteral("http://h/p"), QVariantMap{{"a", "1 2"}});
    ASSERT_TRUE(post);
    // The form body escapes a space as %20, not as "+", just as the query string does.
    EXPECT_EQ(post->body(), QByteArray("a=1%202"));
    EXPECT_EQ(post->valueForHTTPHeaderField("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

    // A Content-Type already on the request is kept; the form type only fills the gap when there
    // is none.
    URLRequest typed(QUrl(QStringLiteral("http://h/p")), "POST");
    typed.setValue("text/plain", "Content-Type");
    platform::Error error;
    EXPECT_EQ(serializer->requestBySerializingRequest(typed, QVariantMap{{"a", 1}}, &error)->valueForHTTPHeaderField("Content-Type"),
              QByteArray("text/plain"));
}

// The same QSize goes through all three body formats. Each must return no request and fill the
// error, so a caller never gets a request whose body lacks a parameter.
TEST_F(RequestSerializerTest, AnUnencodableValueGivesNoRequestAndAnError)
{
    platform::Error error;
    EXPECT_FALSE(HTTPRequestSerializer::serializer()->requestWithMethod("POST", QStringLiteral("http://h/p"),
                                                                        QVariantMap{{"s", QSize(1, 1)}}, &error));
    EXPECT_EQ(error.domain, HTTPRequestSerializer::ErrorDomain);
    error = {};
    EXPECT_FALSE(JSONRequestSerializer::serializer()->requestWithMethod("POST", QStringLiteral("http://h/p"),
                                                                        QVariantMap{{"s", QSize(1, 1)}}, &error));
    EXPECT_FALSE(error.isNull());
    error = {};
    EXPECT_FALSE(PropertyListRequestSerializer::serializer()->requestWithMethod("PUT", QStringLiteral("http://h/p"),
                                                                                QVariantMap{{"s", QSize(1, 1)}}, &error));
    EXPECT_FALSE(error.isNull());
    error = {};
    // No parameters are passed here, so the failure can only come from the URL string.
    EXPECT_FALSE(HTTPRequestSerializer::serializer()->requestWithMethod("GET", QStringLiteral("not a url"), {}, &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(RequestSerializerTest, JsonAndPropertyListBodies)
{
    const QVariantMap parameters{{"a", 1}, {"list", QVariantList{true, "x"}}};
    auto json = JSONRequestSerializer::serializer()->requestWithMethod("POST", QStringLiteral("http://h/p"), parameters);
    ASSERT_TRUE(json);
    // An exact byte comparison works because the map yields "a" before "list" and the default
    // output is compact, without spaces or line breaks.
    EXPECT_EQ(json->body(), QByteArray(R"({"a":1,"list":[true,"x"]})"));
    EXPECT_EQ(json->valueForHTTPHeaderField("Content-Type"), QByteArray("application/json"));
    // GET carries its parameters in the URL even with the JSON serializer, so the query rules
    // apply: the list becomes repeated list[] pairs, and true is written as 1.
    auto jsonGet = JSONRequestSerializer::serializer()->requestWithMethod("GET", QStringLiteral("http://h/p"), parameters);
    EXPECT_EQ(jsonGet->url().query(QUrl::FullyEncoded), QStringLiteral("a=1&list[]=1&list[]=x"));

    auto plist = PropertyListRequestSerializer::serializer()->requestWithMethod("POST", QStringLiteral("http://h/p"), parameters);
    ASSERT_TRUE(plist);
    EXPECT_EQ(plist->valueForHTTPHeaderField("Content-Type"), QByteArray("application/x-plist"));
    platform::Error error;
    // The body is read back through the codec rather than compared as bytes, so the test does not
    // depend on the layout of the written list.
    EXPECT_EQ(PropertyListCodec::read(plist->body(), &error).toMap().value(QStringLiteral("a")).toLongLong(), 1);
}

TEST_F(RequestSerializerTest, DefaultHeadersAndSettings)
{
    // Eight languages go in and six come out. The weight starts at 1 and drops by 0.1 for each
    // place, so the sixth, nl, gets 1 - 5 × 0.1 = 0.5, and pt and sv are left out.
    HTTPRequestSerializer::setPreferredLanguagesOverride(
        QStringList{"en", "de", "fr", "it", "es", "nl", "pt", "sv"});
    auto serializer = HTTPRequestSerializer::serializer();
    EXPECT_EQ(serializer->valueForHTTPHeaderField("Accept-Language"),
              QByteArray("en;q=1, de;q=0.9, fr;q=0.8, it;q=0.7, es;q=0.6, nl;q=0.5"));
    const QByteArray agent = serializer->valueForHTTPHeaderField("User-Agent");
    EXPECT_TRUE(agent.startsWith("test_http/")) << agent.toStdString();
    EXPECT_TRUE(agent.endsWith(")"));

    // A header set on the request itself wins over the serializer's default of the same name.
    URLRequest own(QUrl(QStringLiteral("http://h/p")));
    own.setValue("mine/1", "User-Agent");
    platform::Error error;
    EXPECT_EQ(serializer->requestBySerializingRequest(own, {}, &error)->valueForHTTPHeaderField("User-Agent"),
              QByteArray("mine/1"));

    auto plain = serializer->requestWithMethod("GET", QStringLiteral("http://h/p"), {});
    EXPECT_EQ(plain->timeoutInterval(), URLRequest::DefaultTimeoutInterval);
    // The timeout can be reached by its setter and by its setting name. Storing an invalid
    // QVariant under the name undoes the 30 set here, and later requests have the default again.
    serializer->setTimeoutInterval(30);
    EXPECT_EQ(serializer->requestWithMethod("GET", QStringLiteral("http://h/p"), {})->timeoutInterval(), 30.0);
    serializer->setSetting(QStringLiteral("timeoutInterval"), QVariant());
    EXPECT_EQ(serializer->requestWithMethod("GET", QStringLiteral("http://h/p"), {})->timeoutInterval(),
              URLRequest::DefaultTimeoutInterval);

    // The colon stays even when the password is empty, so "ann:" is what gets encoded. The token
    // then replaces the Basic value, since both live in the one Authorization field.
    serializer->setAuthorizationHeaderFieldWithUsername(QStringLiteral("ann"), QString());
    EXPECT_EQ(serializer->valueForHTTPHeaderField("Authorization"), "Basic " + QByteArray("ann:").toBase64());
    serializer->setAuthorizationHeaderFieldWithToken(QStringLiteral("t0k"));
    EXPECT_EQ(serializer->valueForHTTPHeaderField("Authorization"), QByteArray("Token token=\"t0k\""));
    serializer->clearAuthorizationHeader();
    // A null value means the field is gone, not that it is present and empty.
    EXPECT_TRUE(serializer->valueForHTTPHeaderField("Authorization").isNull());
}

// A clone takes the headers but not the changed settings, so the timeout of 5 is not among its
// changes. The archive also brings back the JSON writing options.
TEST_F(RequestSerializerTest, CopiesAndArchivesKeepHeadersOnly)
{
    auto serializer = JSONRequestSerializer::serializerWithWritingOptions(JSONRequestSerializer::PrettyPrinted);
    serializer->setValue("v", "X-Custom");
    serializer->setTimeoutInterval(5);
    const auto copy = serializer->clone();
    EXPECT_EQ(copy->valueForHTTPHeaderField("X-Custom"), QByteArray("v"));
    EXPECT_TRUE(copy->changedSettings().isEmpty());
    // Decoding is called on the base class, so the cast checks that the archive records the
    // concrete type and rebuilds it.
    const auto decoded = std::dynamic_pointer_cast<JSONRequestSerializer>(HTTPRequestSerializer::decode(serializer->encode()));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->writingOptions(), JSONRequestSerializer::PrettyPrinted);
    EXPECT_EQ(decoded->valueForHTTPHeaderField("X-Custom"), QByteArray("v"));
}

} // namespace

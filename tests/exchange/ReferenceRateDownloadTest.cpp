#include "RateFixture.h"

#include <QTcpServer>

namespace {

// A feed shaped like the real one: two namespaces, the rates two "Cube" levels down.
QByteArray feed(const QByteArray &cubes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "  <gesmes:subject>Reference rates</gesmes:subject>\n"
           "  <gesmes:Sender><gesmes:name>Test bank</gesmes:name></gesmes:Sender>\n"
           "  <Cube>\n    <Cube time=\"2024-03-07\">\n"
           + cubes + "    </Cube>\n  </Cube>\n</gesmes:Envelope>\n";
}

const QByteArray ThreeRates = "      <Cube currency=\"USD\" rate=\"1.0915\"/>\n"
                              "      <Cube currency=\"JPY\" rate=\"161.2\"/>\n"
                              "      <Cube currency=\"GBP\" rate=\"0.85\"/>\n";

TestHttpServer::Response xml(const QByteArray &body)
{
    return TestHttpServer::Response{200, "text/xml", body};
}

class ReferenceRateDownloadTest : public RateFixture {};

TEST_F(ReferenceRateDownloadTest, AFeedSetsTheRatesInTheBaseCurrency)
{
    server.route(FeedPath, xml(feed(ThreeRates)));
    ASSERT_FALSE(store->exchangeRateIsUpToDate());
    runDownload();
    EXPECT_NEAR(rate("EUR"), 1.0915, 1e-10);
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
    EXPECT_NEAR(rate("GBP"), 1.2841176471, 1e-10);
    // Not in the feed: its euro rate stays the one it had.
    EXPECT_NEAR(rate("CHF"), 0.9083721704, 1e-10);
    EXPECT_TRUE(store->exchangeRateIsUpToDate());
    EXPECT_EQ(postedCount(ReferenceRateDownload::DoneNotification), 1);
    EXPECT_EQ(download->xmlExchange().value(QStringLiteral("JPY")), QStringLiteral("161.2"));
    EXPECT_EQ(requestedPaths().first(), QString::fromUtf8(FeedPath));

    setBase(QStringLiteral("EUR"));
    runDownload();
    EXPECT_NEAR(rate("USD"), 0.9161704077, 1e-10);
    EXPECT_NEAR(rate("JPY"), 0.0062034739, 1e-10);
    EXPECT_NEAR(rate("GBP"), 1.1764705882, 1e-10);
}

TEST_F(ReferenceRateDownloadTest, ElementsThatAreNotOneRateAreIgnored)
{
    struct IgnoredCase {
        const char *name;
        const char *element;
    };
    const IgnoredCase cases[] = {
        {"one attribute", R"(<Cube currency="JPY"/>)"},
        {"three attributes", R"(<Cube currency="JPY" rate="150" time="x"/>)"},
        {"second attribute not rate", R"(<Cube currency="JPY" value="150"/>)"},
        {"prefixed name", R"(<x:Cube xmlns:x="urn:x" currency="JPY" rate="150"/>)"},
        {"rate 0", R"(<Cube currency="JPY" rate="0"/>)"},
        {"rate -1", R"(<Cube currency="JPY" rate="-1"/>)"},
        {"rate NaN", R"(<Cube currency="JPY" rate="NaN"/>)"},
        {"rate text", R"(<Cube currency="JPY" rate="abc"/>)"},
        {"rate overflowing", R"(<Cube currency="JPY" rate="1e999"/>)"},
    };
    for (const IgnoredCase &c : cases) {
        reset();
        server.route(FeedPath, xml(feed("<Cube currency=\"USD\" rate=\"1.0915\"/>" + QByteArray(c.element))));
        runDownload();
        // The table's own 143 yen per euro still stands.
        EXPECT_NEAR(rate("JPY"), 1.0915 / 143.0, 1e-12) << c.name;
        EXPECT_TRUE(store->exchangeRateIsUpToDate()) << c.name;
    }
    reset();

    server.route(FeedPath, xml(feed(R"(<Cube currency="USD" rate="1.0915"/><Cube currency="QQQ" rate="2"/>)"
                                    R"(<Cube currency="JPY" rate="100"/><Cube currency="JPY" rate="160"/>)")));
    runDownload();
    EXPECT_NEAR(rate("JPY"), 1.0915 / 160.0, 1e-12);
    EXPECT_FALSE(store->exchangeRates().contains(QStringLiteral("QQQ")));
}

TEST_F(ReferenceRateDownloadTest, AFailedDownloadChangesNothingAndEndsOnce)
{
    TestHttpServer::Response stall;
    stall.mode = TestHttpServer::Mode::Stall;
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedURL = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    const QByteArray prolog = "<?xml version=\"1.0\"?>\n";
    struct FailureCase {
        const char *name;
        TestHttpServer::Response response;
        QString baseURL; // empty: the server
    };
    const FailureCase cases[] = {
        {"404", {404, "text/xml", feed(ThreeRates)}, {}},
        {"500", {500, "text/xml", feed(ThreeRates)}, {}},
        {"html", {200, "text/html", feed(ThreeRates)}, {}},
        {"refused port", xml(feed(ThreeRates)), refusedURL},
        {"stall", stall, {}},
        {"cut after a rate", xml(feed(ThreeRates).left(feed(ThreeRates).indexOf("      <Cube currency=\"GBP\""))), {}},
        {"internal entity", xml(prolog + "<!DOCTYPE e [<!ENTITY r \"150\">]>"
                                         "<e><Cube currency=\"JPY\" rate=\"&r;\"/></e>"), {}},
        {"external entity", xml(prolog + "<!DOCTYPE e [<!ENTITY r SYSTEM \"file:///etc/hostname\">]>"
                                         "<e><Cube currency=\"JPY\" rate=\"1\"/>&r;</e>"), {}},
        {"nested entities", xml(prolog + "<!DOCTYPE e [<!ENTITY a \"1\"><!ENTITY b \"&a;&a;&a;&a;\">"
                                         "<!ENTITY c \"&b;&b;&b;&b;\">]><e><Cube currency=\"JPY\" rate=\"&c;\"/></e>"),
         {}},
        {"no rate", xml(feed("")), {}},
    };
    for (const FailureCase &c : cases) {
        reset();
        download->setTimeoutInterval(0.5);
        if (!c.baseURL.isEmpty())
            preferences.setValue(ReferenceRateDownload::BaseURLKey, c.baseURL);
        server.route(FeedPath, c.response);
        const QMap<QString, double> before = allRates();
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);
        runDownload();
        EXPECT_EQ(allRates(), before) << c.name;
        EXPECT_FALSE(store->exchangeRateIsUpToDate()) << c.name;
        EXPECT_EQ(postedCount(ReferenceRateDownload::DoneNotification), 1) << c.name;
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), filesBefore) << c.name;
    }
}

TEST_F(ReferenceRateDownloadTest, AFailureAfterASuccessKeepsTheFlagUp)
{
    server.route(FeedPath, xml(feed(ThreeRates)));
    runDownload();
    ASSERT_TRUE(store->exchangeRateIsUpToDate());
    const QMap<QString, double> before = allRates();
    server.route(FeedPath, TestHttpServer::Response{500, "text/plain", "down"});
    runDownload();
    EXPECT_TRUE(store->exchangeRateIsUpToDate());
    EXPECT_EQ(allRates(), before);
}

TEST_F(ReferenceRateDownloadTest, EachStartAsksTheServiceForOneCycle)
{
    configureService();
    server.route(FeedPath, xml(feed(ThreeRates)));
    runDownload();
    runDownload();
    EXPECT_EQ(requestedPaths().count(QString::fromUtf8(FeedPath)), 2);
    EXPECT_EQ(requestedPaths().count(QStringLiteral("/xchange/xrate/eur")), 2);
}

} // namespace

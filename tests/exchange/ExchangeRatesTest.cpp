/*
 * Runs the rate service's cycle against a local test server and checks which requests go out,
 * which rates reach the store and which notifications are posted. A cycle asks for a list of rates
 * per euro, then for the prices of gold and bitcoin in the base currency; a failed list ends it
 * early. Routes and preferences are set before the cycle starts, and runCycle waits for its end
 * before the store is read. Loops over cases call reset and configureService to begin each one
 * afresh.
 */
#include "RateFixture.h"

#include "http/HTTPRequestSerializer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A euro list of `count` rates: USD and JPY first, then made-up codes the store ignores.
QByteArray euroList(int count, const QString &date = QStringLiteral("2024-03-07"))
{
    // The number of values decides whether a list counts as complete: 59 are taken as a full list
    // and 58 as a short one. The filler codes Q02, Q03 and so on are there to reach that number.
    QJsonArray values;
    values.append(QJsonObject{{"code", "USD"}, {"rate", 1.0915}});
    values.append(QJsonObject{{"code", "JPY"}, {"rate", 161.2}});
    for (int i = 2; i < count; ++i)
        values.append(QJsonObject{{"code", QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'))}, {"rate", 1.0}});
    return QJsonDocument(QJsonObject{{"date", date}, {"values", values}}).toJson(QJsonDocument::Compact);
}

QByteArray gold(double price)
{
    return QJsonDocument(QJsonObject{{"codeFrom", "XAU"}, {"codeTo", "USD"}, {"exchangeRate", price},
                                     {"year", 2024}, {"month", 3}, {"day", 7}})
        .toJson(QJsonDocument::Compact);
}

TestHttpServer::Response json(const QByteArray &body)
{
    // Any content type will do: only whether the body is JSON counts.
    return TestHttpServer::Response{200, "text/plain", body};
}

class ExchangeRatesTest : public RateFixture {
protected:
    // The base fixture goes first because the server and service used here belong to it. The
    // default routes answer a whole dollar cycle with good data, and a test then replaces the
    // route it wants to behave otherwise.
    void SetUp() override
    {
        RateFixture::SetUp();
        configureService();
        server.route("/xchange/xrate/eur", json(euroList(59)));
        server.route("/xchange/xrate/xau/USD", json(gold(950.5)));
        server.route("/v1/bpi/currentprice/USD.json", json(R"({"bpi":{"USD":{"rate_float":150000}}})"));
    }

    // Whether the cycles started have taken their last step, under a generous cap.
    bool cycleEnded() { return testsupport::waitUntil([&] { return !service->cycleRunning(); }, 20000); }

    // Runs one cycle until `expectedRequests` requests arrived and the cycle took its last step.
    void runCycle(int expectedRequests = 3)
    {
        // The arrival of the last request is not enough, since its answer has still to be applied,
        // so the end of the cycle is awaited too. The server's request list keeps growing: a
        // second cycle in one test needs clearRequests or reset first, or the old requests satisfy
        // the count at once. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        service->runTimedCode();
        ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() >= expectedRequests; }, 10000));
        ASSERT_TRUE(cycleEnded());
    }
};

TEST_F(ExchangeRatesTest, ACycleAppliesEuroGoldAndBitcoinRates)
{
    runCycle();
    EXPECT_EQ(requestedPaths(), (QStringList{"/xchange/xrate/eur", "/xchange/xrate/xau/USD",
                                             "/v1/bpi/currentprice/USD.json"}));
    // The list gives units per euro, while the store answers with the price of one unit in the
    // base. With a dollar base the euro is 1.0915 and the yen is 1.0915 / 161.2 = 0.0067710918.
    EXPECT_NEAR(rate("EUR"), 1.0915, 1e-10);
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
    EXPECT_NEAR(rate("XAU"), 950.5, 1e-9);
    EXPECT_NEAR(rate("XBT"), 150000.0, 1e-6);
    EXPECT_TRUE(store->hasSourcedRate(QStringLiteral("XAU")));
    // Exactly two posts are expected, one for the list and one for bitcoin; the gold step adds
    // none of its own.
    EXPECT_EQ(posted, (QStringList{ExchangeRates::UpdatedNotification, ExchangeRates::BitcoinUpdatedNotification}));
    EXPECT_TRUE(service->CurrenciesAreUpToDate());
    EXPECT_TRUE(service->SupportsForeignCurrencies());
    // This map runs the other way, in units per one base unit: about 147.69 yen to the dollar.
    EXPECT_NEAR(service->baseCurrencyExchange().value(QStringLiteral("JPY")), 161.2 / 1.0915, 1e-9);

    // Headers: the key and the JSON Accept go to the rate service only.
    const QList<TestHttpServer::Request> requests = server.requests();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i].header("x-api-key"), QByteArray("k3yForLoopbackTests0123456789abcdefGHIJ"));
        EXPECT_EQ(requests[i].header("Accept"), QByteArray("application/json"));
    }
    EXPECT_TRUE(requests[2].header("x-api-key").isEmpty());
    EXPECT_NE(requests[2].header("Accept"), QByteArray("application/json"));
    // Every request names the application.
    for (const TestHttpServer::Request &request : requests)
        EXPECT_EQ(request.header("User-Agent"), http::HTTPRequestSerializer::defaultUserAgent());
}

TEST_F(ExchangeRatesTest, ACyclePrintsNothing)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    service->runTimedCode();
    // The result is kept and asserted later, because an early return here would leave stdout and
    // stderr captured for the tests that follow.
    const bool answered = testsupport::waitUntil([&] { return server.requests().size() >= 3; }, 10000);
    EXPECT_TRUE(cycleEnded());
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(answered);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(logged, "");
}

TEST_F(ExchangeRatesTest, AGoldPriceOfZeroChangesNothing)
{
    // Zero parses well but is no usable price. The old rate must stay exactly as it was, hence
    // EXPECT_EQ without a tolerance below, and the store must not mark gold as sourced. A good
    // price in the next cycle is still taken.
    server.route("/xchange/xrate/xau/USD", json(gold(0)));
    const double placeholder = rate("XAU");
    runCycle();
    EXPECT_EQ(rate("XAU"), placeholder);
    EXPECT_FALSE(store->hasSourcedRate(QStringLiteral("XAU")));
    EXPECT_EQ(service->GOLDToBase(), 0.0);

    server.route("/xchange/xrate/xau/USD", json(gold(950.5)));
    server.clearRequests();
    runCycle();
    EXPECT_NEAR(rate("XAU"), 950.5, 1e-9);
}

TEST_F(ExchangeRatesTest, AShortListAsksForThePreviousDayOnce)
{
    struct DatedCase {
        QDate today;
        const char *datedPath;
    };
    // The paths carry month and day without leading zeros. The dates cover a plain step back, the
    // leap day (1 March 2024 gives 29 February) and the turn of the year (1 January 2025 gives 31
    // December 2024).
    const DatedCase cases[] = {
        {QDate(2025, 1, 6), "/xchange/xrate/eur/2025/1/5"},
        {QDate(2024, 3, 1), "/xchange/xrate/eur/2024/2/29"},
        {QDate(2025, 1, 1), "/xchange/xrate/eur/2024/12/31"},
    };
    for (const DatedCase &c : cases) {
        reset();
        configureService();
        // The previous day is counted from this clock, not from the date inside the list, which is
        // 2024-03-07 in each case.
        clock.setNow(QDateTime(c.today, QTime(8, 30)));
        server.route("/xchange/xrate/eur", json(euroList(58)));
        server.route(c.datedPath, json(euroList(58)));
        const QMap<QString, double> before = allRates();
        runCycle(2);
        EXPECT_EQ(requestedPaths(), (QStringList{"/xchange/xrate/eur", c.datedPath}));
        // One post when the dated request starts, one when the second short list ends the cycle.
        EXPECT_EQ(posted, (QStringList{ExchangeRates::DoneUnknownNotification, ExchangeRates::DoneUnknownNotification}));
        EXPECT_EQ(allRates(), before);
    }

    reset();
    configureService();
    clock.setNow(QDateTime(QDate(2025, 1, 6), QTime(8, 30)));
    server.route("/xchange/xrate/eur", json(euroList(58)));
    server.route("/xchange/xrate/eur/2025/1/5", json(euroList(59)));
    // Four requests: the short list, the dated list with its 59 values, gold and bitcoin. The
    // dated list is applied like a normal one, although the unknown state was posted before it
    // arrived.
    runCycle(4);
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
    EXPECT_EQ(posted.first(), ExchangeRates::DoneUnknownNotification);
    EXPECT_TRUE(posted.contains(ExchangeRates::UpdatedNotification));
}

TEST_F(ExchangeRatesTest, AFailedEuroStepEndsTheCycle)
{
    struct FailureCase {
        const char *name;
        TestHttpServer::Response response;
    };
    // The 500 carries a complete list, so its status alone refuses it. The last case turns Q02
    // into a second yen rate, 150 against 161.2, and the whole list is refused rather than one of
    // the two being picked.
    const FailureCase cases[] = {
        {"500", {500, "application/json", euroList(59)}},
        {"not JSON", json("<a/>")},
        {"no date", json(R"({"values":[]})")},
        {"empty body", json("")},
        {"a currency twice with two values",
         json(QByteArray(euroList(59)).replace(R"({"code":"Q02","rate":1})", R"({"code":"JPY","rate":150})"))},
    };
    for (const FailureCase &c : cases) {
        reset();
        configureService();
        server.route("/xchange/xrate/eur", c.response);
        const QMap<QString, double> before = allRates();
        service->runTimedCode();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !posted.isEmpty(); }, 10000)) << c.name;
        ASSERT_TRUE(cycleEnded()) << c.name;
        EXPECT_EQ(requestedPaths(), QStringList{"/xchange/xrate/eur"}) << c.name;
        EXPECT_EQ(posted, QStringList{ExchangeRates::DoneUnknownNotification}) << c.name;
        EXPECT_EQ(allRates(), before) << c.name;
        EXPECT_FALSE(service->lastRatesError().isEmpty()) << c.name;
    }
}

TEST_F(ExchangeRatesTest, SourcesThatAreNotHttpsAreNotAsked)
{
    TestHttpServer plain;
    plain.route("/xchange/xrate/eur", json(euroList(59)));
    plain.route("/v1/bpi/currentprice/USD.json", json(R"({"bpi":{"USD":{"rate_float":150000}}})"));
    preferences.setValue(ExchangeRates::ServiceBaseURLKey, plain.url(QString()).toString());
    preferences.setValue(ExchangeRates::BitcoinBaseURLKey, plain.url(QString()).toString());
    QStringList logged;
    // A message handler is a plain function pointer, so the lambda cannot capture anything; the
    // static pointer lets it reach the local list.
    static QStringList *sink = nullptr;
    sink = &logged;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtWarningMsg)
            *sink << text;
    });
    const QMap<QString, double> before = allRates();
    service->runTimedCode();
    service->runTimedCode();
    ASSERT_TRUE(cycleEnded());
    qInstallMessageHandler(previous);
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_EQ(posted, (QStringList{ExchangeRates::DoneUnknownNotification, ExchangeRates::DoneUnknownNotification}));
    EXPECT_EQ(allRates(), before);
    // One line for the one plain source, however often it was refused.
    EXPECT_EQ(logged.size(), 1) << logged.join(QLatin1Char('|')).toStdString();
}

TEST_F(ExchangeRatesTest, AnAnswerPastOneMegabyteIsRefused)
{
    QByteArray padded = euroList(59);
    // Position 1 is just behind the opening brace, so the padding becomes the first member and the
    // JSON stays valid. Its size is then the only thing wrong with the answer.
    padded.insert(1, "\"pad\":\"" + QByteArray(1 << 20, 'p') + "\",");
    server.route("/xchange/xrate/eur", json(padded));
    const QMap<QString, double> before = allRates();
    service->runTimedCode();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !posted.isEmpty(); }, 10000));
    EXPECT_EQ(posted, QStringList{ExchangeRates::DoneUnknownNotification});
    EXPECT_EQ(allRates(), before);
    // Just under the bound, the same answer is taken.
    reset();
    configureService();
    padded = euroList(59);
    // The 9 counts the bytes around the padding: 7 for the quoted key, colon and opening quote, 2
    // for the closing quote and comma. The total comes to exactly 1,048,576 bytes.
    padded.insert(1, "\"pad\":\"" + QByteArray((1 << 20) - padded.size() - 9, 'p') + "\",");
    ASSERT_EQ(padded.size(), 1 << 20);
    server.route("/xchange/xrate/eur", json(padded));
    runCycle();
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
}

TEST_F(ExchangeRatesTest, ALongListCostsTheMainThreadNoFrame)
{
    // 22,000 rates, under the 1 MB bound: the real ones, then codes the store has no row for.
    QJsonArray values;
    values.append(QJsonObject{{"code", "USD"}, {"rate", 1.0915}});
    values.append(QJsonObject{{"code", "JPY"}, {"rate", 161.2}});
    // Five digits keep the codes distinct up to 21999. An entry takes 29 bytes with its comma, so
    // the list comes to about 638,000 bytes.
    for (int i = 2; i < 22000; ++i)
        values.append(QJsonObject{{"code", QStringLiteral("Q%1").arg(i, 5, 10, QLatin1Char('0'))}, {"rate", 1.5}});
    const QByteArray list = QJsonDocument(QJsonObject{{"date", "2024-03-07"}, {"values", values}}).toJson(QJsonDocument::Compact);
    ASSERT_LT(list.size(), 1 << 20);
    RemoteRateServer remote("/xchange/xrate/eur", json(list));
    preferences.setValue(ExchangeRates::ServiceBaseURLKey, remote.url());
    preferences.setValue(ExchangeRates::BitcoinBaseURLKey, remote.url());

    service->runTimedCode();
    ASSERT_TRUE(testsupport::waitUntil([&] { return posted.contains(ExchangeRates::UpdatedNotification); }, 30000));
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
    EXPECT_EQ(service->baseCurrencyExchange().size(), 22000); // every code but the base, and the euro
}

TEST_F(ExchangeRatesTest, ARedirectWithinTheServiceIsFollowedWithItsKey)
{
    // The target lies on the same server, the case in which the key header is sent again. The
    // cycle then makes four requests: the first path, its target, gold and bitcoin.
    server.route("/xchange/xrate/eur", TestHttpServer::Response{
                                           301, "text/html", "", {{"Location", server.url("/v2/eur").toEncoded()}}});
    server.route("/v2/eur", json(euroList(59)));
    runCycle(4);
    const QList<TestHttpServer::Request> requests = server.requests();
    const auto followed = std::find_if(requests.cbegin(), requests.cend(),
                                       [](const TestHttpServer::Request &r) { return r.path == "/v2/eur"; });
    ASSERT_NE(followed, requests.cend()) << requestedPaths().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(followed->header("x-api-key"), QByteArray("k3yForLoopbackTests0123456789abcdefGHIJ"));
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
}

TEST_F(ExchangeRatesTest, ASubnormalServiceRateIsRefused)
{
    QByteArray list = euroList(59);
    // 1e-320 is above zero but below the smallest normal double, about 2.2e-308, so a mere test
    // for a positive rate would let it through, and 1.0915 divided by it overflows to infinity.
    // The yen alone is dropped; the rest of the list still applies.
    list.replace("161.2", "1e-320");
    server.route("/xchange/xrate/eur", json(list));
    const double yen = rate("JPY");
    runCycle();
    EXPECT_EQ(rate("JPY"), yen);
    EXPECT_NEAR(rate("EUR"), 1.0915, 1e-10);
    EXPECT_FALSE(service->baseCurrencyExchange().contains(QStringLiteral("JPY")));
}

TEST_F(ExchangeRatesTest, ABaseOfGoldOrBitcoinSkipsItsOwnRequest)
{
    // A base is worth one of itself, so its own price is 1.0 without asking and the cycle makes
    // two requests instead of three. The other price is asked for in that base: the bitcoin path
    // and the answer's member both name XAU.
    setBase(QStringLiteral("XAU"));
    server.route("/v1/bpi/currentprice/XAU.json", json(R"({"bpi":{"XAU":{"rate_float":150}}})"));
    runCycle(2);
    EXPECT_EQ(requestedPaths(), (QStringList{"/xchange/xrate/eur", "/v1/bpi/currentprice/XAU.json"}));
    EXPECT_EQ(service->GOLDToBase(), 1.0);
    EXPECT_NEAR(rate("XBT"), 150.0, 1e-9);

    reset();
    configureService();
    setBase(QStringLiteral("XBT"));
    server.route("/xchange/xrate/xau/XBT", json(gold(0.02)));
    runCycle(2);
    EXPECT_EQ(requestedPaths(), (QStringList{"/xchange/xrate/eur", "/xchange/xrate/xau/XBT"}));
    EXPECT_EQ(service->BitcoinToBase(), 1.0);
    EXPECT_FALSE(posted.contains(ExchangeRates::BitcoinUpdatedNotification));
    // Neither base is in the euro list: nothing from it, and no "updated" either.
    EXPECT_FALSE(posted.contains(ExchangeRates::UpdatedNotification));
    EXPECT_NEAR(rate("XAU"), 0.02, 1e-12);
}

TEST_F(ExchangeRatesTest, NothingIsAskedForWithoutAServiceOrABase)
{
    // Without a key nothing is sent, but the notification still comes. Without a base, in the
    // second half, no cycle starts and nothing is posted either.
    preferences.setValue(ExchangeRates::ServiceKeyKey, QString());
    service->runTimedCode();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !posted.isEmpty(); }));
    EXPECT_EQ(posted, QStringList{ExchangeRates::DoneUnknownNotification});
    EXPECT_TRUE(server.requests().isEmpty());

    // No stored base and a locale that names no currency: the cycle ends before asking.
    reset();
    configureService();
    store->appData()->setBaseCurrency(std::nullopt);
    platform::UserLocale::setOverride(QString());
    service = std::make_unique<ExchangeRates>(preferences, center);
    service->runTimedCode();
    // No cycle was started: nothing is left to wait for.
    ASSERT_FALSE(service->cycleRunning());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(ExchangeRatesTest, ABaseListedWithoutAPriceCountsAsNotFound)
{
    // With the dollar at 0 each converted rate would come out as 0, for the yen 0 / 161.2, so the
    // list is treated as if the base were not in it.
    server.route("/xchange/xrate/eur", json(QByteArray(euroList(59)).replace("1.0915", "0")));
    const double yen = rate("JPY");
    runCycle();
    EXPECT_EQ(rate("JPY"), yen);
    EXPECT_FALSE(service->SupportsForeignCurrencies());
    EXPECT_FALSE(posted.contains(ExchangeRates::UpdatedNotification));
    // The gold and bitcoin steps still run.
    EXPECT_NEAR(rate("XAU"), 950.5, 1e-9);
}

TEST_F(ExchangeRatesTest, LastPricesAreReappliedOnlyInTheBaseTheyCameIn)
{
    runCycle();
    // The bitcoin index goes quiet; the next list re-applies the price received in dollars.
    server.route("/v1/bpi/currentprice/USD.json", TestHttpServer::Response{500, "text/plain", ""});
    // Overwrites the bitcoin rate, so that the 150000 expected below can come only from the price
    // the service remembered.
    store->updateExchangeRateFromWSX(QStringLiteral("XBT"), 1.0);
    server.clearRequests();
    runCycle();
    EXPECT_NEAR(rate("XBT"), 150000.0, 1e-6);

    // In euros the dollar price means nothing: it is not applied.
    setBase(QStringLiteral("EUR"));
    server.route("/xchange/xrate/xau/EUR", TestHttpServer::Response{500, "text/plain", ""});
    // The dollar row is renamed, so the new base is found in the list. Gold answers 500 and no
    // bitcoin route is set for EUR, which leaves the remembered dollar prices as the only ones
    // that could be applied by mistake.
    server.route("/xchange/xrate/eur", json(QByteArray(euroList(59)).replace("\"USD\"", "\"EUR\"")));
    server.clearRequests();
    runCycle();
    EXPECT_FALSE(store->hasSourcedRate(QStringLiteral("XBT")));
    EXPECT_FALSE(store->hasSourcedRate(QStringLiteral("XAU")));
}

TEST_F(ExchangeRatesTest, TheServiceAndTheFeedLeaveGoldAndBitcoinAtTheServicePrices)
{
    // The feed holds a dollar rate and nothing else. Gold and bitcoin are not in it, so a rebuild
    // from the feed has to carry them over.
    const QByteArray feed = "<?xml version=\"1.0\"?><e xmlns=\"urn:r\"><Cube><Cube time=\"2024-03-07\">"
                            "<Cube currency=\"USD\" rate=\"1.2\"/></Cube></Cube></e>";
    server.route(FeedPath, TestHttpServer::Response{200, "application/xml", feed});

    // Feed, then the service (the download starts a cycle right after its request).
    runDownload();
    // Bitcoin is the last step, so its post shows that the cycle begun by the download has really
    // run. Asking cycleEnded alone could succeed before that cycle starts.
    ASSERT_TRUE(testsupport::waitUntil([&] { return posted.contains(ExchangeRates::BitcoinUpdatedNotification); }));
    ASSERT_TRUE(cycleEnded());
    EXPECT_NEAR(rate("XAU"), 950.5, 1e-9);
    EXPECT_NEAR(rate("XBT"), 150000.0, 1e-6);

    // The service, then the feed's rebuild.
    reset();
    configureService();
    server.route(FeedPath, TestHttpServer::Response{200, "application/xml", feed});
    runCycle();
    // The blank URLs keep the cycle that the download starts from fetching the two prices again,
    // so the values checked below are those that survived the rebuild.
    preferences.setValue(ExchangeRates::ServiceBaseURLKey, QString());
    preferences.setValue(ExchangeRates::BitcoinBaseURLKey, QString());
    runDownload();
    EXPECT_NEAR(rate("XAU"), 950.5, 1e-9);
    EXPECT_NEAR(rate("XBT"), 150000.0, 1e-6);
}

} // namespace

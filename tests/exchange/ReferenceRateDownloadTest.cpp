/*
 * Serves small reference-rate feeds from local test servers, runs the download against them and
 * checks the rates in the store, the up-to-date flag, the kept preferences, the posted
 * notifications and the log. The tests share one pattern: route a response, optionally change the
 * address or the timeout, run the download, then compare with what was recorded before. A download
 * either takes the usable rates of a whole, sound answer or leaves the stored rates alone.
 * `reset()` starts a new store within a test, as at the next start, while the rates kept in the
 * preferences live on. The last two tests work as a pair: one runs this same program as a child
 * process, the other is what the child executes.
 */
#include "RateFixture.h"

#include "model/DeliveredEuroRates.h"

#include "exchange/ReferenceRateFeed.h"
#include "model/RateTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <cstdio>
#include <QTimer>
#include <cmath>

namespace {

// A feed shaped like the real one: two namespaces, the rates two "Cube" levels down.
QByteArray feed(const QByteArray &cubes, const QByteArray &day = "2024-03-07")
{
    // `cubes` and `day` are pasted in without escaping, so a caller can pass any markup. An empty
    // `cubes` still gives a well-formed feed, only one without a rate.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "  <gesmes:subject>Reference rates</gesmes:subject>\n"
           "  <gesmes:Sender><gesmes:name>Test bank</gesmes:name></gesmes:Sender>\n"
           "  <Cube>\n    <Cube time=\"" + day + "\">\n"
           + cubes + "    </Cube>\n  </Cube>\n</gesmes:Envelope>\n";
}

const QByteArray ThreeRates = "      <Cube currency=\"USD\" rate=\"1.0915\"/>\n"
                              "      <Cube currency=\"JPY\" rate=\"161.2\"/>\n"
                              "      <Cube currency=\"GBP\" rate=\"0.85\"/>\n";

// One "Cube" element carrying `count` attributes.
QByteArray hostileElement(int count)
{
    // The names a0, a1, a2 and so on are all different, because XML forbids the same attribute
    // twice in one element and a reader could then refuse it for that instead of for its size.
    QByteArray element = "<Cube";
    for (int i = 0; i < count; ++i)
        element += " a" + QByteArray::number(i) + "=\"1\"";
    return element + "/>";
}

TestHttpServer::Response xml(const QByteArray &body)
{
    return TestHttpServer::Response{200, "text/xml", body};
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ReferenceRateDownloadTest : public RateFixture {};

TEST_F(ReferenceRateDownloadTest, AFeedSetsTheRatesInTheBaseCurrency)
{
    server.route(FeedPath, xml(feed(ThreeRates)));
    ASSERT_FALSE(store->exchangeRateIsUpToDate());
    runDownload();
    // A row holds what one unit is worth in the base currency, here the dollar, while the feed
    // gives units per euro. So a row is the base's feed rate divided by its own: yen 1.0915 /
    // 161.2 = 0.0067710918, pound 1.0915 / 0.85 = 1.2841176471, and the euro itself 1.0915 / 1.
    EXPECT_NEAR(rate("EUR"), 1.0915, 1e-10);
    EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10);
    EXPECT_NEAR(rate("GBP"), 1.2841176471, 1e-10);
    // Not in the feed: its euro rate stays the one it had.
    EXPECT_NEAR(rate("CHF"), 0.9083721704, 1e-10);
    EXPECT_TRUE(store->exchangeRateIsUpToDate());
    EXPECT_EQ(postedCount(ReferenceRateDownload::DoneNotification), 1);
    // The feed's rate is kept as the text it was written in, next to the converted number in the
    // table.
    EXPECT_EQ(download->xmlExchange().value(QStringLiteral("JPY")), QStringLiteral("161.2"));
    EXPECT_EQ(requestedPaths().first(), QString::fromUtf8(FeedPath));

    // With the euro as base the dividend becomes 1, so the dollar is 1 / 1.0915 = 0.9161704077 and
    // the yen 1 / 161.2 = 0.0062034739.
    setBase(QStringLiteral("EUR"));
    runDownload();
    EXPECT_NEAR(rate("USD"), 0.9161704077, 1e-10);
    EXPECT_NEAR(rate("JPY"), 0.0062034739, 1e-10);
    EXPECT_NEAR(rate("GBP"), 1.1764705882, 1e-10);
}

// The rates a download delivered and their day are kept for the next start, which counts
// with them before any download of its own; a failure keeps them as they were, and how
// the last download ended is kept for views made after it.
TEST_F(ReferenceRateDownloadTest, DeliveredRatesAreKeptForTheNextStart)
{
    server.route(FeedPath, xml(feed(ThreeRates)));
    runDownload();
    // The failure has three states: no value while no download has ended in this store, an empty
    // text after a success, and the reason after a failure. Comparing with `QString()` therefore
    // also requires that a value is there.
    EXPECT_EQ(store->rateTable().lastRefreshFailure(), QString());
    const DeliveredEuroRates kept = DeliveredEuroRates::read(preferences);
    EXPECT_EQ(kept.day, QDate(2024, 3, 7));
    EXPECT_EQ(kept.rates, (QMap<QString, double>{{"USD", 1.0915}, {"JPY", 161.2}, {"GBP", 0.85}}));

    // The scheme alone gets this address refused, as the reason checked below shows.
    preferences.setValue(ReferenceRateDownload::BaseURLKey, QStringLiteral("http://127.0.0.1:9"));
    runDownload();
    ASSERT_TRUE(store->rateTable().lastRefreshFailure().has_value());
    EXPECT_TRUE(store->rateTable().lastRefreshFailure()->contains(QLatin1String("not https")));
    EXPECT_EQ(DeliveredEuroRates::read(preferences).rates, kept.rates);

    // The next start, before its own download: yesterday's rates count, the day is named.
    reset();
    // Kept rates count as sourced but do not raise the flag; that takes a download in this store.
    // The two must stay separate, or a start would pass for a finished refresh.
    EXPECT_FALSE(store->exchangeRateIsUpToDate());
    EXPECT_FALSE(store->rateTable().lastRefreshFailure().has_value());
    EXPECT_EQ(store->rateTable().euroRatesDate(), QDate(2024, 3, 7));
    // The euro has no entry among the kept rates, yet its row is sourced: against a dollar base it
    // rests on the delivered dollar rate alone. The franc has a rate of its own in the table, but
    // none was delivered.
    for (const char *code : {"EUR", "JPY", "GBP"})
        EXPECT_TRUE(store->hasSourcedRate(QString::fromLatin1(code))) << code;
    EXPECT_FALSE(store->hasSourcedRate(QStringLiteral("CHF")));
    EXPECT_NEAR(rate("JPY"), 1.0915 / 161.2, 1e-12);
}

TEST_F(ReferenceRateDownloadTest, ElementsThatAreNotOneRateAreIgnored)
{
    struct IgnoredCase {
        const char *name;
        const char *element;
    };
    // An element counts as a rate when it is an unprefixed `Cube` with exactly two attributes, the
    // second being `rate`, and a value that is a finite number above zero. 1e999 is beyond what a
    // double can hold. A sound dollar rate goes along with each case, so the download as a whole
    // succeeds and only the bad element is passed over.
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
        // A new store lowers the flag again, so each case has to raise it with its own download.
        reset();
        server.route(FeedPath, xml(feed("<Cube currency=\"USD\" rate=\"1.0915\"/>" + QByteArray(c.element))));
        runDownload();
        // The table's own 143 yen per euro still stands, and counts nothing.
        EXPECT_NEAR(rate("JPY"), 1.0915 / 143.0, 1e-12) << c.name;
        EXPECT_FALSE(store->hasSourcedRate(QStringLiteral("JPY"))) << c.name;
        EXPECT_TRUE(store->hasSourcedRate(QStringLiteral("EUR"))) << c.name;
        EXPECT_TRUE(store->exchangeRateIsUpToDate()) << c.name;
    }
    reset();

    // A code no table supports is passed over; one rate written twice is one rate.
    server.route(FeedPath, xml(feed(R"(<Cube currency="USD" rate="1.0915"/><Cube currency="QQQ" rate="2"/>)"
                                    R"(<Cube currency="JPY" rate="160.0"/><Cube currency="JPY" rate="160"/>)")));
    runDownload();
    // The two yen rates are compared as numbers, not as texts, so "160.0" and "160" agree. Two
    // values that differ refuse the whole feed, as a later test shows.
    EXPECT_NEAR(rate("JPY"), 1.0915 / 160.0, 1e-12);
    EXPECT_FALSE(store->exchangeRates().contains(QStringLiteral("QQQ")));
    EXPECT_TRUE(store->exchangeRateIsUpToDate());
    EXPECT_EQ(store->rateTable().euroRatesDate(), QDate(2024, 3, 7));
}

TEST_F(ReferenceRateDownloadTest, AFailedDownloadChangesNothingAndEndsOnce)
{
    TestHttpServer::Response stall;
    stall.mode = TestHttpServer::Mode::Stall;
    // Listening without naming a port lets the system pick a free one. Closing the listener then
    // leaves an address where a connection is refused. The port must be read before `close()`,
    // since a closed server reports 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusedURL = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    const QByteArray prolog = "<?xml version=\"1.0\"?>\n";
    struct FailureCase {
        const char *name;
        TestHttpServer::Response response;
        QString baseURL; // empty: the server
    };
    // The status and type cases carry a sound feed, so only the status or the type can be the
    // cause. The cut feed holds complete dollar and yen rates before the break, which shows that
    // nothing is taken until the whole document has been read. The entity cases would give usable
    // numbers if expanded: `&c;` is four times four ones, a 16-digit rate. In the external one the
    // yen rate is plain and stands before the entity, and is still not taken.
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
        // Half a second keeps the stalled answer, which would otherwise run to the usual timeout,
        // from slowing the loop.
        download->setTimeoutInterval(0.5);
        if (!c.baseURL.isEmpty())
            preferences.setValue(ReferenceRateDownload::BaseURLKey, c.baseURL);
        server.route(FeedPath, c.response);
        const QMap<QString, double> before = allRates();
        // The address just set reaches the disk now, not in the middle of the download.
        preferences.flush();
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);
        runDownload();
        EXPECT_EQ(allRates(), before) << c.name;
        EXPECT_FALSE(store->exchangeRateIsUpToDate()) << c.name;
        // Whatever ends the download, the notification is posted once, so those waiting for it
        // neither hang nor act twice.
        EXPECT_EQ(postedCount(ReferenceRateDownload::DoneNotification), 1) << c.name;
        // Compares file names, so a failed download may not leave a new file beside the
        // preferences.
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
    // The flag says that a download has succeeded in this store, not that the latest one did; the
    // rates of that success still stand.
    EXPECT_TRUE(store->exchangeRateIsUpToDate());
    EXPECT_EQ(allRates(), before);
}

TEST_F(ReferenceRateDownloadTest, EachStartAsksTheServiceForOneCycle)
{
    configureService();
    server.route(FeedPath, xml(feed(ThreeRates)));
    runDownload();
    runDownload();
    // Two starts give two requests on each road: a feed that succeeds does not spare the service
    // its request, and neither road asks twice within one start.
    EXPECT_EQ(requestedPaths().count(QString::fromUtf8(FeedPath)), 2);
    EXPECT_EQ(requestedPaths().count(QStringLiteral("/xchange/xrate/eur")), 2);
}

// Warnings logged while it lives.
class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and the texts
        // go to a static list. Messages other than warnings are dropped while the capture lives.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                lines() << text;
        });
    }
    // Puts back the handler found at construction, so captures that overlap must end in the
    // reverse order of their start.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler m_previous;
};

// The largest resident size of this process since the last reset, in bytes.
qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line reads like "VmHWM: 51200 kB": what follows the six-character label is trimmed,
        // its first word taken and multiplied by 1024, giving 52428800 bytes. Without such a line
        // the result is -1.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void resetPeakResidentBytes()
{
    // Lowers the peak to the present resident size, so a later reading covers what the process
    // already holds plus the highest growth since. Where the file cannot be opened, the old peak
    // stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Every row of the table, with each supported currency as the base in turn.
void expectNoRowInfiniteOrSubnormal(RateFixture &fixture, NWData &store, const char *name)
{
    // The base must be set before the rows are recomputed from it. `isnormal` already rules out
    // zero, infinity, NaN and subnormal numbers, which leaves the sign to the second test. The
    // store is left with the last currency as its base, so a caller has to finish its other checks
    // first and reset afterwards.
    for (const QString &code : store.supportedCurrencies().keys()) {
        store.appData()->setBaseCurrency(code);
        store.exchangeRateUpdateOnBaseCurrencyChange();
        for (auto it = store.exchangeRates().cbegin(); it != store.exchangeRates().cend(); ++it) {
            const double rate = it.value()->exchangeRate();
            EXPECT_TRUE(std::isnormal(rate) && rate > 0) << name << ": " << code.toStdString() << " as base, "
                                                         << it.key().toStdString() << " is " << rate;
        }
    }
    (void)fixture;
}

TEST_F(ReferenceRateDownloadTest, SourcesThatMisbehaveLeaveTheStoredRatesAsTheyWere)
{
    TestHttpServer plain;
    plain.route(FeedPath, xml(feed(ThreeRates)));
    TestHttpServer selfSigned({httptest::certificate(QStringLiteral("selfsigned"))}, httptest::key(QStringLiteral("selfsigned")));
    selfSigned.route(FeedPath, xml(feed(ThreeRates)));
    TestHttpServer otherHost({httptest::certificate(QStringLiteral("other.test"))}, httptest::key(QStringLiteral("other.test")));
    otherHost.route(FeedPath, xml(feed(ThreeRates)));
    // Another host (named "localhost", where the configured one is 127.0.0.1) that answers
    // every request of both roads soundly, with rates of its own.
    TestHttpServer elsewhere({httptest::certificate(QStringLiteral("localhost"))}, httptest::key(QStringLiteral("localhost")));
    elsewhere.route(FeedPath, xml(feed("<Cube currency=\"USD\" rate=\"2\"/><Cube currency=\"JPY\" rate=\"1\"/>")));
    elsewhere.route("/xchange/xrate/eur", TestHttpServer::Response{200, "application/json",
                                                                   R"({"date":"2024-03-07","values":[{"code":"USD","rate":2}]})"});
    // `toEncoded()` writes the target as it travels in a header, with an international host name
    // in its "xn--" form. That is what the log checks below rely on: the logged line must have
    // turned the name back into readable letters and dropped the password.
    const auto redirectTo = [](const QUrl &target) {
        return TestHttpServer::Response{302, "text/html", "moved", {{"Location", target.toEncoded()}}};
    };

    // One byte a second is quicker than the two-second timeout set below, so a timer restarted by
    // each byte would never expire. The feed has several hundred bytes and would take minutes to
    // arrive whole.
    TestHttpServer::Response trickle = xml(feed(ThreeRates));
    trickle.mode = TestHttpServer::Mode::Paced;
    trickle.chunkSize = 1;
    trickle.intervalMs = 1000;
    TestHttpServer::Response huge = xml({});
    // 209715200 bytes, twice the memory limit checked below, so holding the whole body would show
    // in the peak. The chunked answer has no announced length; its 2097152 bytes have to be
    // counted as they arrive.
    huge.generatedLength = qint64(200) << 20;
    TestHttpServer::Response growing = xml({});
    growing.mode = TestHttpServer::Mode::Chunked;
    growing.generatedLength = 2 << 20;

    struct HostileCase {
        const char *name;
        TestHttpServer *source; // nullptr: the fixture's server
        TestHttpServer::Response response;
        const char *reason;           // in what the window shows
        TestHttpServer *untouched = nullptr; // a server no request may reach
        bool loggedOnce = false;      // the refusal is named in the log, once
        bool service = false;         // the rate service asks the same host, which redirects it too
        const char *logged = nullptr; // also in the log line
    };
    // A redirect is refused even to another path of the same server. A second yen rate of 1 after
    // 161.2 refuses the whole feed, and so does a later 0, although a lone 0 is merely passed
    // over. The feed dated 2024-02-28 is eight days older than the usual 2024-03-07, as that
    // February had 29 days.
    const QList<HostileCase> cases = {
        {"plain http", &plain, xml(feed(ThreeRates)), "the address is not https", &plain, true},
        {"self-signed", &selfSigned, xml(feed(ThreeRates)), "certificate", nullptr, true},
        {"wrong host name", &otherHost, xml(feed(ThreeRates)), "certificate is for another host name", nullptr, true},
        {"a byte a second", nullptr, trickle, "did not answer in time"},
        {"200 MB announced", nullptr, huge, "too large"},
        {"chunked past 1 MB", nullptr, growing, "too large"},
        {"feed redirected to another host", nullptr, redirectTo(elsewhere.url(QString::fromUtf8(FeedPath), "localhost")),
         "elsewhere", &elsewhere, true},
        {"feed redirected to http", nullptr, redirectTo(plain.url(QString::fromUtf8(FeedPath))), "elsewhere", &plain,
         true},
        {"feed redirected to an international host, with a password", nullptr,
         redirectTo(QUrl(QStringLiteral("https://ann:secret@b\u00fccher.example:%1%2").arg(server.port()).arg(QString::fromUtf8(FeedPath)))),
         "elsewhere", nullptr, true, false, "https://b\u00fccher.example:"},
        {"feed redirected to another path", nullptr, redirectTo(server.url(QStringLiteral("/other.xml"))),
         "elsewhere", nullptr, true},
        {"service redirected to another host", nullptr,
         redirectTo(elsewhere.url(QString::fromUtf8(FeedPath), "localhost")), "elsewhere", &elsewhere, true, true},
        {"a currency twice with two values", nullptr,
         xml(feed(ThreeRates + "      <Cube currency=\"JPY\" rate=\"1\"/>\n")), "two different rates"},
        {"a later unusable value", nullptr, xml(feed(ThreeRates + "      <Cube currency=\"JPY\" rate=\"0\"/>\n")),
         "two different rates"},
        {"dated 1970", nullptr, xml(feed(ThreeRates, "1970-01-01")), "1970"},
        {"dated 2099", nullptr, xml(feed(ThreeRates, "2099-12-31")), "2099"},
        {"dated eight days ago", nullptr, xml(feed(ThreeRates, "2024-02-28")), "2024"},
        {"undated", nullptr, xml(QByteArray(feed(ThreeRates)).replace(" time=\"2024-03-07\"", "")), "no day"},
    };
    for (const HostileCase &c : cases) {
        reset();
        download->setTimeoutInterval(2);
        TestHttpServer &source = c.source ? *c.source : server;
        // The servers outlive the cases, so their request lists are emptied here; otherwise an
        // earlier case's requests would fail the "untouched" checks.
        source.clearRequests();
        elsewhere.clearRequests();
        plain.clearRequests();
        source.route(FeedPath, c.response);
        preferences.setValue(ReferenceRateDownload::BaseURLKey, source.url(QString()).toString());
        if (c.service) {
            configureService();
            server.route("/xchange/xrate/eur", redirectTo(elsewhere.url(QStringLiteral("/xchange/xrate/eur"), "localhost")));
        }
        // Taken per case instead of assumed, because every case ends with a successful refresh
        // whose rates are kept and are there again after the next `reset()`.
        const QMap<QString, double> before = allRates();
        const QDate dayBefore = store->rateTable().euroRatesDate();
        const QString keptBefore = preferences.stringForKey(DeliveredEuroRates::Key);
        LogCapture log;
        resetPeakResidentBytes();
        // Ends within runDownload's cap, far below what the trickling feed would take to
        // arrive whole (a byte a second): the deadline covers the whole answer.
        runDownload();
        // The service road ends with a notification of its own, possibly after the feed's. Without
        // this wait its error and its log line might not be there yet.
        if (c.service)
            ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount(ExchangeRates::DoneUnknownNotification) > 0; }));
        EXPECT_LT(peakResidentBytes(), qint64(100) << 20) << c.name;
        EXPECT_EQ(allRates(), before) << c.name;
        EXPECT_FALSE(store->exchangeRateIsUpToDate()) << c.name;
        EXPECT_EQ(store->rateTable().euroRatesDate(), dayBefore) << c.name;
        EXPECT_EQ(preferences.stringForKey(DeliveredEuroRates::Key), keptBefore) << c.name;
        EXPECT_EQ(postedCount(ReferenceRateDownload::DoneNotification), 1) << c.name;
        EXPECT_TRUE(lastReason.contains(QLatin1String(c.reason))) << c.name << ": " << lastReason.toStdString();
        EXPECT_FALSE(lastReason.contains(QLatin1String("network?"))) << c.name;
        // For a redirect the watched server is the target, while the fixture's server did get the
        // request and is not checked. For plain http the source itself is the watched one: the
        // address is refused before anything is sent.
        if (c.untouched)
            EXPECT_TRUE(c.untouched->requests().isEmpty()) << c.name;
        else if (c.source)
            // Refused in the handshake: the request itself never arrived.
            EXPECT_TRUE(source.requests().isEmpty()) << c.name;
        if (c.service)
            EXPECT_EQ(service->lastRatesError(), lastReason);
        if (c.loggedOnce) {
            // Refused again at the next refresh, and the log says why once, however many
            // roads and refreshes met the same host.
            runDownload();
            if (c.untouched)
                EXPECT_TRUE(c.untouched->requests().isEmpty()) << c.name;
            EXPECT_EQ(LogCapture::lines().size(), 1) << c.name << ": " << LogCapture::lines().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(LogCapture::lines().value(0).contains(source.url(QString()).toString().chopped(1)))
                << LogCapture::lines().value(0).toStdString();
            if (c.logged)
                EXPECT_TRUE(LogCapture::lines().value(0).contains(QString::fromUtf8(c.logged))) << LogCapture::lines().value(0).toStdString();
            // No password, and no host name in the form only a machine reads.
            EXPECT_FALSE(LogCapture::lines().value(0).contains(u"secret")) << LogCapture::lines().value(0).toStdString();
            EXPECT_FALSE(LogCapture::lines().value(0).contains(u"xn--")) << LogCapture::lines().value(0).toStdString();
        }
        // The next refresh runs and, from a sound answer, takes the rates.
        server.route(FeedPath, xml(feed(ThreeRates)));
        // There is no `reset()` before this refresh: the same download object that just failed
        // must work again once its address is good, and must clear its last reason.
        preferences.setValue(ReferenceRateDownload::BaseURLKey, serverURL());
        preferences.setValue(ExchangeRates::ServiceBaseURLKey, QString());
        runDownload();
        EXPECT_NEAR(rate("JPY"), 0.0067710918, 1e-10) << c.name;
        EXPECT_TRUE(store->exchangeRateIsUpToDate()) << c.name;
        EXPECT_TRUE(lastReason.isEmpty()) << c.name;
    }
}

TEST_F(ReferenceRateDownloadTest, ASubnormalRateIsRefusedAndTheOthersAreTaken)
{
    // 1e-320, 4e-310 and 5e-324 are below the smallest normal double, about 2.2e-308, and their
    // reciprocals overflow to infinity. 1e308 is a normal number, but 1 / 1e308 is subnormal. A
    // usable rate must therefore survive division in both directions, since any currency can
    // become the base.
    for (const char *tiny : {"1e-320", "4e-310", "1e308", "5e-324"}) {
        reset();
        const double yenBefore = store->supportedCurrencies().value(QStringLiteral("JPY"))->exchangeRate();
        server.route(FeedPath, xml(feed("<Cube currency=\"USD\" rate=\"1.0915\"/>"
                                        "<Cube currency=\"JPY\" rate=\"" + QByteArray(tiny) + "\"/>"
                                        "<Cube currency=\"GBP\" rate=\"0.85\"/>")));
        runDownload();
        EXPECT_EQ(store->supportedCurrencies().value(QStringLiteral("JPY"))->exchangeRate(), yenBefore) << tiny;
        EXPECT_NEAR(rate("GBP"), 1.0915 / 0.85, 1e-10) << tiny;
        EXPECT_TRUE(store->exchangeRateIsUpToDate()) << tiny;
        // Comes last in the turn because it changes the base currency, on which the checks above
        // depend.
        expectNoRowInfiniteOrSubnormal(*this, *store, tiny);
    }
    EXPECT_FALSE(RateTable::isUsableRate(1e-320));
    EXPECT_FALSE(RateTable::isUsableRate(1e308));
    EXPECT_TRUE(RateTable::isUsableRate(161.2));
}

TEST_F(ReferenceRateDownloadTest, ALargeFeedIsParsedOffTheMainThread)
{
    // About 900 KB: the real rates, then the same currencies again and again.
    QByteArray cubes = ThreeRates;
    // Each turn adds 84 bytes, so the loop stops just past 921600 and the feed stays below 1 MB.
    // The thousands of repeats agree with each other and so are no conflict.
    while (cubes.size() < 900 * 1024)
        cubes += "      <Cube currency=\"CHF\" rate=\"0.9612\"/>\n      <Cube currency=\"SEK\" rate=\"11.2\"/>\n";
    RemoteRateServer remote(FeedPath, xml(feed(cubes)));
    preferences.setValue(ReferenceRateDownload::BaseURLKey, remote.url());

    download->start();
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return postedCount(ReferenceRateDownload::DoneNotification) > 0; }, 30000));
    EXPECT_NEAR(rate("SEK"), 1.0915 / 11.2, 1e-10);
}

TEST_F(ReferenceRateDownloadTest, AnElementWithTensOfThousandsOfAttributesIsRefusedInTime)
{
    // Under 1 MB: one element with 90,000 attributes, which Qt's reader would take
    // quadratic time over.
    server.route(FeedPath, xml(feed(hostileElement(90000))));
    // The element takes 978897 bytes, so with its envelope it stays under 1048576. The size limit
    // thus cannot be what refuses it, and the exact reason checked below rules out the timeout as
    // well.
    ASSERT_LT(feed(hostileElement(90000)).size(), 1 << 20);
    download->setTimeoutInterval(2);
    const QMap<QString, double> before = allRates();
    download->start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount(ReferenceRateDownload::DoneNotification) > 0; }, 30000));
    EXPECT_EQ(allRates(), before);
    EXPECT_FALSE(store->exchangeRateIsUpToDate());
    EXPECT_EQ(lastReason, QStringLiteral("the feed is not a rate feed"));

    // The real feed's elements are far from the limit; quoted text is not an attribute.
    EXPECT_EQ(ReferenceRateFeed::mostAttributesOfOneElement(feed(ThreeRates), 100), 2);
    // Only `b` counts: the other equals signs stand in its quoted value, in a comment and in a
    // CDATA section.
    EXPECT_EQ(ReferenceRateFeed::mostAttributesOfOneElement("<a b=\"x=y=z\"><!-- c=d e=f --><![CDATA[g=h]]></a>", 100), 1);
}

const char *const QuitChildVariable = "QUILL_RATES_QUIT_CHILD";

TEST(RateFeedQuitTest, QuittingWhileAHostileFeedIsReadEnds)
{
    QProcess child;
    // Setting an environment replaces the child's whole environment, so it starts from this
    // process's own and adds one variable.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(QuitChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RateFeedQuitChild.*")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray out;
    // The text is gathered because the marker may arrive in pieces, among the test framework's own
    // output. The loop also ends when the child stays silent for 30 seconds or exits, which the
    // next assertion tells apart. That assertion matters for another reason: a child that skipped
    // its test would exit with 0 too, but without the marker.
    while (!out.contains("quitting") && child.waitForReadyRead(30000))
        out += child.readAllStandardOutput();
    ASSERT_TRUE(out.contains("quitting")) << out.toStdString();
    // A generous cap on the quit, not a measure of its speed.
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

// A suite of its own, so that the parent's filter picks out this test alone.
class RateFeedQuitChild : public RateFixture {};

TEST_F(RateFeedQuitChild, QuitsAsTheHostileFeedArrives)
{
    if (qEnvironmentVariableIsEmpty(QuitChildVariable))
        GTEST_SKIP() << "run by RateFeedQuitTest in a child process";
    RemoteRateServer remote(FeedPath, xml(feed(hostileElement(90000))));
    preferences.setValue(ReferenceRateDownload::BaseURLKey, remote.url());
    download->start();
    // Once its last byte has been read, the answer is in the parsing pool's hands.
    ASSERT_TRUE(testsupport::waitUntil([&] { return download->answersTakenForReading() > 0; }, 30000));
    std::fputs("quitting\n", stdout);
    // Output to a pipe is buffered, so without the flush the parent would not see the marker while
    // the child is quitting.
    std::fflush(stdout);
    // `quit()` does nothing before the event loop runs, so it is queued for the loop's first turn.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
}

} // namespace

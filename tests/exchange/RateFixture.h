#pragma once

#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "TestSupport.h"
#include "ThreadedTestHttpServer.h"

#include "exchange/ExchangeRates.h"
#include "exchange/ReferenceRateDownload.h"
#include "model/NWData.h"
#include "model/QLX_Model.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/UserLocale.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The rate sources' HTTPS server on a thread of its own, as the remote host is: its
// encryption of a whole answer takes nothing from the main thread a test measures.
class RemoteRateServer : public ThreadedTestHttpServer {
public:
    RemoteRateServer(const QByteArray &path, const TestHttpServer::Response &response)
        : ThreadedTestHttpServer(
              [&] {
                  auto server = std::make_unique<TestHttpServer>(
                      QList<QSslCertificate>{httptest::certificate(QStringLiteral("localhost"))},
                      httptest::key(QStringLiteral("localhost")));
                  server->route(path, response);
                  return server;
              },
              QStringLiteral("rate server"))
    {
    }
    QString url() const { return ThreadedTestHttpServer::url().toString(); }
};

// A store of its own (installed as the shared one) in a temporary folder, preferences of
// its own, an HTTPS loopback server for the feed and the rate service (its certificate
// leads to the test root, which the program trusts), and the names posted on the centre
// the download and the service are given.
class RateFixture : public ::testing::Test {
protected:
    static inline const QByteArray FeedPath = "/stats/eurofxref/eurofxref-daily.xml";

    RateFixture()
    {
        center.addObserver(&owner, QString(), [this](const platform::Notification &n) {
            posted << n.name;
            if (n.name == ReferenceRateDownload::DoneNotification)
                lastReason = n.userInfo.value(ReferenceRateDownload::ReasonKey).toString();
        });
    }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        platform::UserLocale::setOverride(QStringLiteral("en_US"));
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        store = std::make_unique<NWData>(folder.path(), preferences, storeCenter);
        NWData::setShared(store.get());
        store->getApplicationData();
        ASSERT_TRUE(store->appData());
        platform::Clock::setCurrent(&clock);
        service = std::make_unique<ExchangeRates>(preferences, center);
        service->setTimeoutInterval(5);
        download = std::make_unique<ReferenceRateDownload>(preferences, center, *service);
        download->setTimeoutInterval(5);
        preferences.setValue(ReferenceRateDownload::BaseURLKey, serverURL());
        setBase(QStringLiteral("USD"));
    }

    void TearDown() override
    {
        download.reset();
        service.reset();
        platform::Clock::setCurrent(nullptr);
        NWData::setShared(nullptr);
        QLocale::setDefault(QLocale::c());
        platform::UserLocale::setOverride(std::nullopt);
    }

    // A fresh store, service and download for the next case of a table.
    void reset()
    {
        TearDown();
        posted.clear();
        lastReason.clear();
        server.clearRequests();
        SetUp();
    }

    QString serverURL() const { return server.url(QString()).toString(); }

    void configureService()
    {
        preferences.setValue(ExchangeRates::ServiceBaseURLKey, serverURL());
        preferences.setValue(ExchangeRates::ServiceKeyKey, QStringLiteral("k3yForLoopbackTests0123456789abcdefGHIJ"));
        preferences.setValue(ExchangeRates::BitcoinBaseURLKey, serverURL());
    }

    void setBase(const QString &code)
    {
        store->appData()->setBaseCurrency(code);
        store->exchangeRateUpdateOnBaseCurrencyChange();
    }

    double rate(const QString &code) const
    {
        const auto row = store->exchangeRates().value(code);
        return row ? row->exchangeRate() : -1.0;
    }

    QMap<QString, double> allRates() const
    {
        QMap<QString, double> rates;
        for (auto it = store->exchangeRates().cbegin(); it != store->exchangeRates().cend(); ++it)
            rates.insert(it.key(), it.value()->exchangeRate());
        return rates;
    }

    int postedCount(const QString &name) const { return int(posted.count(name)); }

    // Runs one download and waits until its end has been posted (and a little longer, so
    // that a second post would be seen).
    void runDownload()
    {
        const int before = postedCount(ReferenceRateDownload::DoneNotification);
        download->start();
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return postedCount(ReferenceRateDownload::DoneNotification) > before; }, 30000));
        // A short look for a second, wrong notice; time passing here bounds nothing.
        testsupport::waitUntil([] { return false; }, 150);
    }

    QStringList requestedPaths() const
    {
        QStringList paths;
        for (const TestHttpServer::Request &request : server.requests())
            paths << QString::fromUtf8(request.path);
        return paths;
    }

    QTemporaryDir folder;
    platform::Preferences preferences{folder.filePath(QStringLiteral("prefs.ini"))};
    platform::NotificationCenter storeCenter;
    platform::NotificationCenter center;
    platform::FixedClock clock{QDateTime(QDate(2024, 3, 7), QTime(12, 0))};
    std::unique_ptr<NWData> store;
    TestHttpServer server{{httptest::certificate(QStringLiteral("localhost"))}, httptest::key(QStringLiteral("localhost"))};
    std::unique_ptr<ExchangeRates> service;
    std::unique_ptr<ReferenceRateDownload> download;
    QObject owner;
    QStringList posted;
    // The reason the last download end carried; empty after a success.
    QString lastReason;
};

// Readable failure output for Qt strings.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

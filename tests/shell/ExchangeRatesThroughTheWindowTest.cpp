// The rate download and the rate list through the running main window, as a new user meets
// them: the feed on an HTTPS loopback server, a data file in dollars.
#include "ShellFixture.h"
#include "TestCertificates.h"
#include "TestHttpServer.h"

#include "exchange/ExchangeRates.h"
#include "exchange/ExchangerateVC.h"
#include "exchange/ReferenceRateDownload.h"
#include "exchange/XchLogCellView.h"
#include "model/QLX_Model.h"
#include "records/RecordEditorModel.h"
#include "records/RecordEditorText.h"
#include "records/TableBaseViewController.h"
#include "shell/NWSettingsViewController.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"
#include "widgets/SimpleAlertViewController.h"
#include "StoreWaits.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the real rate service and feed download against a loopback server, inside a launched main
// window, and checks what the records table warns of and what the rate list shows. The fixture
// passes the download to the delegate as a hook; launching runs it once, and later ticks are made
// by emitting the refresh timer's signal by hand. A finished download, good or bad, posts
// "ExchangeRateParserDone", and the tests wait for the running total of those posts before they
// look at the window. Server routes and preferences must therefore be in place before the launch
// or tick that uses them.
const QByteArray FeedPath = "/stats/eurofxref/eurofxref-daily.xml";

// Today's feed, unless another day is given.
QByteArray feed(const QByteArray &yenPerEuro, const QDate &day = QDate::currentDate())
{
    // Rates are units per euro, and USD and JPY are the only ones given. In a dollar file a euro
    // thus costs 1.0915, and with 131 yen per euro a yen costs 1.0915 / 131 = 0.00833. Other
    // currencies get no rate from this feed, which a later test relies on.
    return "<?xml version=\"1.0\"?><e xmlns=\"urn:rates\"><Cube><Cube time=\"" + day.toString(Qt::ISODate).toLatin1()
           + "\"><Cube currency=\"USD\" rate=\"1.0915\"/><Cube currency=\"JPY\" rate=\"" + yenPerEuro
           + "\"/></Cube></Cube></e>";
}

class ExchangeRatesThroughTheWindow : public ShellFixture {
protected:
    // The base SetUp comes first, since the preferences, the notification center and the store
    // used here belong to it. The service is made before the download, which takes a reference to
    // it.
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_preferences->setValue(ReferenceRateDownload::BaseURLKey, server.url(QString()).toString());
        service = std::make_unique<ExchangeRates>(*m_preferences, center());
        download = std::make_unique<ReferenceRateDownload>(*m_preferences, center(), *service);
        // Keeps a feed that does not finish from holding a test for long; the trickling test
        // shortens it further.
        download->setTimeoutInterval(5);
        // A data file in dollars, as the user left it.
        m_store->getApplicationData();
        m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
        // The save is waited for, so the data file on disk is in dollars before a test launches
        // the window.
        ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    }

    // The order follows who uses whom: the delegate's hook calls the download, the download refers
    // to the service, and both use the preferences that the base class holds.
    void TearDown() override
    {
        m_delegate.reset();
        download.reset();
        service.reset();
        ShellFixture::TearDown();
    }

    AppDelegate &launchWithDownload()
    {
        AppDelegate &delegate = makeDelegate();
        // Set before start(), because starting is what triggers the first download that the tests
        // wait for.
        delegate.setExchangeRateDownload([this] { download->start(); });
        delegate.start();
        waitForWindow(delegate);
        waitForLoad();
        // A fixed frame gives the layout checks, such as the rate list fitting into the window,
        // the same room in each run.
        delegate.window()->setFrame(QRect(0, 0, 1280, 820), false);
        delegate.window()->activateWindow();
        (void)QTest::qWaitForWindowActive(delegate.window()); // offscreen windows may never report active
        // The dashboard's panes are made a few turns after the archive is in (a locked
        // window makes none); a download that ends first is shown once the table is made
        // (a test of its own below).
        if (!delegate.pwdWinDisplayed())
            EXPECT_TRUE(testsupport::waitUntil([&] { return recordsTable(delegate) != nullptr; }));
        return delegate;
    }

    bool waitForDownloads(int count)
    {
        // Counts posts since the test began, not since the last call, so successive waits ask for
        // 1, 2 and 3. Failures count too; the caller checks the outcome.
        return testsupport::waitUntil([&] { return postedCount(QStringLiteral("ExchangeRateParserDone")) >= count; },
                                      10000);
    }
    // Whether the rate service's cycles have taken their last step, under a generous cap.
    bool ratesCycleEnded()
    {
        return testsupport::waitUntil([&] { return !service->cycleRunning(); }, 20000);
    }

    TableBaseViewController *recordsTable(AppDelegate &delegate)
    {
        // Null at any step, whether there is no dashboard yet or no table in it, gives null, so
        // the function can be polled while the window is still being built.
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
    }

    static ExchangerateVC *rateList(AppDelegate &delegate)
    {
        // Null also when the popover is closed or holds something else, so the tests use it to
        // tell whether the list is open.
        PopoverController *popover = delegate.exchangeRatePopover();
        return popover && popover->shown() ? qobject_cast<ExchangerateVC *>(popover->contentView()) : nullptr;
    }

    static QString rateShown(const ExchangerateVC &list, const QString &name)
    {
        // Finds the row by the name on screen. An unknown name gives an empty string, so a missing
        // row fails the comparison with a price.
        for (int row = 0; row < list.numberOfRows(); ++row) {
            if (list.cellForRow(row)->currencyName()->text() == name)
                return list.cellForRow(row)->exchangeRate()->text();
        }
        return QString();
    }

    // The warning's text, as the person reads it after pressing the warning button.
    static QString warningShown(TableBaseViewController *table)
    {
        // isVisibleTo asks whether the button would show if the table did, so the answer does not
        // depend on the window being on screen. No button means no warning, returned as an empty
        // string.
        if (!table->warningButton()->isVisibleTo(table))
            return QString();
        // Reading uses the warning up: the button hides once pressed, so a second call without a
        // new failure finds nothing.
        table->warningButton()->click();
        settle(table->SimpleAlert());
        auto *message = table->SimpleAlert() ? qobject_cast<SimpleAlertViewController *>(table->SimpleAlert()->contentView())
                                             : nullptr;
        // Copied before the popover closes, as its content may not outlive it.
        const QString text = message ? message->alertCtl()->text() : QString();
        if (table->SimpleAlert()) {
            table->SimpleAlert()->close();
            settle(table->SimpleAlert());
        }
        return text;
    }

    // Speaks TLS with a certificate for localhost, because the download turns down addresses that
    // are not https.
    TestHttpServer server{{httptest::certificate(QStringLiteral("localhost"))}, httptest::key(QStringLiteral("localhost"))};
    std::unique_ptr<ExchangeRates> service;
    std::unique_ptr<ReferenceRateDownload> download;
};

TEST_F(ExchangeRatesThroughTheWindow, AFailingFeedWarnsOnceAndTheNextTickAfterItRecoversClearsIt)
{
    // The route stands before the launch, since launching already fetches the feed.
    server.route(FeedPath, TestHttpServer::Response{500, "text/plain", "busy"});
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(waitForDownloads(1));
    // One more turn of the event loop after the post, for handlers that act later than the
    // notification itself.
    QCoreApplication::processEvents();

    TableBaseViewController *table = recordsTable(delegate);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->showWarning());
    EXPECT_TRUE(table->warningButton()->isVisibleTo(table));
    // Nothing opens by itself.
    EXPECT_FALSE(table->SimpleAlert() && table->SimpleAlert()->shown());

    table->warningButton()->click();
    settle(table->SimpleAlert());
    ASSERT_TRUE(table->SimpleAlert() && table->SimpleAlert()->shown());
    auto *message = qobject_cast<SimpleAlertViewController *>(table->SimpleAlert()->contentView());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->alertCtl()->text(),
              QStringLiteral("Unable to refresh foreign currency exchange rates! (the source answered with error 500)"));
    // Pressing the button counts as having read the warning, so it goes away although the rates
    // are still not refreshed.
    EXPECT_FALSE(table->warningButton()->isVisibleTo(table));
    table->SimpleAlert()->close();
    settle(table->SimpleAlert());

    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131")});
    // Emits the timer's signal by name, so the tick happens now instead of after the timer's
    // interval.
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    ASSERT_TRUE(waitForDownloads(2));
    QCoreApplication::processEvents();
    // A successful download clears the stored warning as well as the button.
    EXPECT_FALSE(table->showWarning());
    EXPECT_FALSE(table->warningButton()->isVisibleTo(table));

    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *list = rateList(delegate);
    ASSERT_NE(list, nullptr);
    // 1.0915 / 131 is 0.008332..., shown to five decimals. The euro needs four of them, and no
    // zeros are added to fill it up.
    EXPECT_EQ(rateShown(*list, QStringLiteral("Japanese yen")), QStringLiteral("$0.00833"));
    EXPECT_EQ(rateShown(*list, QStringLiteral("Euro")), QStringLiteral("$1.0915"));
    EXPECT_EQ(list->ratesDayLbl()->text(),
              QStringLiteral("Rates of %1").arg(QLocale().toString(QDate::currentDate(), QLocale::LongFormat)));
}

TEST_F(ExchangeRatesThroughTheWindow, ARefusedSourceIsNamedForWhatItIs)
{
    TestHttpServer plain;
    // This server would answer with a good feed if asked, so its empty request list shows that the
    // address was refused before anything was sent.
    plain.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131")});
    // Changed after SetUp made the download; the address is read when a download starts, which is
    // why it can be switched again later in the test.
    m_preferences->setValue(ReferenceRateDownload::BaseURLKey, plain.url(QString()).toString());
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(waitForDownloads(1));
    QCoreApplication::processEvents();
    TableBaseViewController *table = recordsTable(delegate);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(warningShown(table), QStringLiteral("Unable to refresh foreign currency exchange rates! (the address is not https)"));
    EXPECT_TRUE(plain.requests().isEmpty());

    // A feed that sends the request elsewhere.
    m_preferences->setValue(ReferenceRateDownload::BaseURLKey, server.url(QString()).toString());
    // The redirect points at the plain server, which does have the feed. The request list checked
    // at the end shows that it was not followed.
    server.route(FeedPath, TestHttpServer::Response{302, "text/html", "", {{"Location", plain.url(QString::fromUtf8(FeedPath)).toEncoded()}}});
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    ASSERT_TRUE(waitForDownloads(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(warningShown(table),
              QStringLiteral("Unable to refresh foreign currency exchange rates! (the address sent the request elsewhere)"));

    // A feed of 1970: its rates are not today's, and the list says the rates held are not refreshed.
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131", QDate(1970, 1, 1))});
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    ASSERT_TRUE(waitForDownloads(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(warningShown(table), QStringLiteral("Unable to refresh foreign currency exchange rates! (the feed's rates are of %1)")
                                       .arg(QLocale().toString(QDate(1970, 1, 1), QLocale::LongFormat)));
    EXPECT_TRUE(plain.requests().isEmpty());
    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *list = rateList(delegate);
    ASSERT_NE(list, nullptr);
    // Three downloads have ended and none brought rates that were accepted, so the list has no day
    // to name.
    EXPECT_EQ(list->ratesDayLbl()->text(), QStringLiteral("Rates not yet refreshed"));
}

TEST_F(ExchangeRatesThroughTheWindow, ARateTickPrintsNothing)
{
    // With an address and a key for the rate service set, a tick exercises the service's cycle as
    // well as the feed download.
    m_preferences->setValue(ExchangeRates::ServiceBaseURLKey, server.url(QString()).toString());
    m_preferences->setValue(ExchangeRates::ServiceKeyKey, QStringLiteral("loopbackKey"));
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131")});
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(waitForDownloads(1));
    // The cycle begun at launch must be over before the capture starts, or its last steps would be
    // captured along with the tick.
    ASSERT_TRUE(ratesCycleEnded());

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    // Kept in a variable rather than asserted here, because a failing ASSERT would leave the test
    // with stdout and stderr still captured.
    const bool ended = waitForDownloads(2) && ratesCycleEnded();
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(logged, "");
}

TEST_F(ExchangeRatesThroughTheWindow, AStartInFlightSendsNothing)
{
    m_preferences->setValue(ExchangeRates::ServiceBaseURLKey, server.url(QString()).toString());
    m_preferences->setValue(ExchangeRates::ServiceKeyKey, QStringLiteral("loopbackKey"));
    TestHttpServer::Response slow{200, "text/xml", feed("161.2")};
    // The feed does not complete, which keeps the first start in flight while the second tick and
    // the request to fetch again arrive.
    slow.mode = TestHttpServer::Mode::Stall;
    server.route(FeedPath, slow);
    AppDelegate &delegate = launchWithDownload();
    // Two requests are expected from one start: one for the feed and one for the rate service.
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requests().size() >= 2; }));
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    center().post(QStringLiteral("ExchangeRateFetchAgain"));
    // A look for requests that must not be sent; the time bounds nothing of the program's speed.
    testsupport::waitUntil([] { return false; }, 300);
    QStringList paths;
    for (const TestHttpServer::Request &request : server.requests())
        paths << QString::fromUtf8(request.path);
    // The two requests may arrive in either order; sorting makes the comparison independent of it.
    paths.sort();
    // The full list is compared, so a repeated request to either address would show as an extra
    // entry.
    EXPECT_EQ(paths, (QStringList{QString::fromUtf8(FeedPath), QStringLiteral("/xchange/xrate/eur")}));
    EXPECT_TRUE(delegate.gettingExchangeRate());
}

TEST_F(ExchangeRatesThroughTheWindow, ATricklingFeedEndsAtItsDeadlineAndTheNextTickRefreshes)
{
    // A byte a second never falls silent long enough for an inactivity timer.
    TestHttpServer::Response trickle{200, "text/xml", feed("131")};
    trickle.mode = TestHttpServer::Mode::Paced;
    // One byte every 1000 ms and a feed of more than 60 bytes mean over 60 seconds for the whole
    // answer. The wait below gives up after 50, so it succeeds only if the 2-second limit ends the
    // download.
    trickle.chunkSize = 1;
    trickle.intervalMs = 1000;
    server.route(FeedPath, trickle);
    download->setTimeoutInterval(2);
    // The whole feed would take longer to trickle than the wait for the download's end: it
    // ends at its deadline or not at all.
    ASSERT_GT(feed("131").size(), 60);
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount(QStringLiteral("ExchangeRateParserDone")) >= 1; }, 50000));
    // The flag has to fall after a failure too: a start in flight sends nothing, so the next tick
    // would otherwise be ignored.
    EXPECT_FALSE(delegate.gettingExchangeRate());

    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131")});
    QMetaObject::invokeMethod(delegate.exRateTimer(), "timeout");
    ASSERT_TRUE(waitForDownloads(2));
    // One request for each download: the one that timed out was not repeated by itself.
    EXPECT_EQ(server.requests().size(), 2);
    // The stored rate is the price of one yen in dollars, unrounded; the shorter figure in the
    // list is made for display.
    EXPECT_NEAR(m_store->exchangeRates().value(QStringLiteral("JPY"))->exchangeRate(), 1.0915 / 131.0, 1e-12);
}

TEST_F(ExchangeRatesThroughTheWindow, TheRateListTogglesAtTheSettingsButton)
{
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("161.2")});
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(waitForDownloads(1));

    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *list = rateList(delegate);
    ASSERT_NE(list, nullptr);
    // The list hangs from the settings button, although it is opened here by a direct call.
    EXPECT_EQ(delegate.exchangeRatePopover()->positionView(), delegate.titleBarButton(AppDelegate::TitleBarButton::Settings));
    EXPECT_EQ(list->hostCurrencyLbl()->text(), QStringLiteral("US dollar"));
    // The list's corner is mapped into the window's coordinates to check that no part of it
    // reaches past the window's edge.
    const QRect inWindow(list->mapTo(delegate.window(), QPoint(0, 0)), list->size());
    EXPECT_TRUE(delegate.window()->rect().contains(inWindow));

    // The second press closes it; the next one makes a new list.
    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    // Closing discards the popover, so the next press builds a list from scratch.
    EXPECT_EQ(delegate.exchangeRatePopover(), nullptr);
    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *again = rateList(delegate);
    ASSERT_NE(again, nullptr);

    // Its own close button closes it as well.
    again->closeButton()->click();
    settle(delegate.exchangeRatePopover());
    EXPECT_EQ(rateList(delegate), nullptr);
}

// The rate list stays open beside the settings while the person picks fewer decimals of
// rates: the list shows them at once, and the next opening keeps them.
TEST_F(ExchangeRatesThroughTheWindow, TheRateListFollowsTheDecimalsChosenInTheSettings)
{
    // Set before the launch, so the list opens with three decimals.
    m_preferences->setValue(QStringLiteral("MaxExchangeRateDecimals"), 3);
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("161.2")});
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(waitForDownloads(1));

    delegate.titleBarButton(AppDelegate::TitleBarButton::Settings)->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.settingsPopover() && delegate.settingsPopover()->shown(); }));
    auto *form = qobject_cast<NWSettingsViewController *>(delegate.settingsPopover()->contentView());
    ASSERT_NE(form, nullptr);
    // Opened from the main menu while the settings are showing; the assertion below checks that
    // this did not close them.
    delegate.mainMenuAction(QStringLiteral("Exchange Rates..."))->trigger();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *list = rateList(delegate);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(delegate.settingsPopover() && delegate.settingsPopover()->shown());
    // A euro is 1.0915 dollars, a yen 1.0915 / 161.2.
    EXPECT_EQ(rateShown(*list, QStringLiteral("Euro")), QStringLiteral("$1.091"));
    EXPECT_EQ(rateShown(*list, QStringLiteral("Japanese yen")), QStringLiteral("$0.007"));

    // "1" in the decimals list, chosen from the keyboard.
    QComboBox *decimals = form->numDecimalPlacesCtl();
    decimals->setFocus();
    // Home picks the first entry of the list and changes the value as a person would, so the
    // form's own handling runs.
    QTest::keyClick(decimals, Qt::Key_Home);
    ASSERT_EQ(decimals->currentText(), QStringLiteral("1"));
    EXPECT_EQ(m_preferences->integerValue(QStringLiteral("MaxExchangeRateDecimals")), 1);
    // The same list object is read again without being reopened, which shows that it updates in
    // place. 1.0915 to one decimal is 1.1.
    EXPECT_EQ(rateShown(*list, QStringLiteral("Euro")), QStringLiteral("$1.1"));
    // 1.0915 / 161.2 is 0.00677. One decimal would show 0.0, so the price keeps as many places as
    // it needs for its first digit other than zero.
    EXPECT_EQ(rateShown(*list, QStringLiteral("Japanese yen")), QStringLiteral("$0.007")) << "a price is never 0";

    QTest::keyClick(decimals, Qt::Key_Down);
    EXPECT_EQ(rateShown(*list, QStringLiteral("Euro")), QStringLiteral("$1.09"));
}

TEST_F(ExchangeRatesThroughTheWindow, TheRateListIsRefusedWhileLocked)
{
    // Stored before the launch, so the window comes up locked. The launch helper then skips its
    // wait for the records table, which a locked window does not make.
    storePassword(QStringLiteral("secret"));
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("161.2")});
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(delegate.pwdWinDisplayed());
    delegate.showExchangeRates();
    EXPECT_EQ(delegate.exchangeRatePopover(), nullptr);
}

// The first refresh can fail before the records table exists (at start the table is made a
// few turns later): the table shows that failure as soon as it is made.
TEST_F(ExchangeRatesThroughTheWindow, AFailureBeforeTheRecordsTableIsMadeIsShownOnceItIs)
{
    TestHttpServer plain;
    m_preferences->setValue(ReferenceRateDownload::BaseURLKey, plain.url(QString()).toString());
    // Started by the test itself, before a delegate exists, so no window is there to receive the
    // failure when it is posted.
    download->start();
    ASSERT_TRUE(waitForDownloads(1));
    QCoreApplication::processEvents();

    // The plain launch does not hook up the fixture's download, so the failure above remains its
    // latest result.
    AppDelegate &delegate = launch();
    TableBaseViewController *table = nullptr;
    // The assignment inside the condition keeps the table found by the last pass for use after the
    // wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (table = recordsTable(delegate)) != nullptr; }));
    EXPECT_TRUE(table->showWarning());
    EXPECT_EQ(warningShown(table), QStringLiteral("Unable to refresh foreign currency exchange rates! (the address is not https)"));

    // A success before the next table is made leaves it without a warning.
    m_preferences->setValue(ReferenceRateDownload::BaseURLKey, server.url(QString()).toString());
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131")});
    download->start();
    ASSERT_TRUE(waitForDownloads(2));
    // A table made directly, outside the window: it takes up the latest download's result when it
    // is constructed.
    TableBaseViewController later;
    EXPECT_FALSE(later.showWarning());
}

// With no rate ever delivered a dollar amount is not counted and the month is not saved;
// after one download and a restart with the network gone, the kept rates count it.
TEST_F(ExchangeRatesThroughTheWindow, ADeliveredRateOutlivesTheRunAndCountsOffline)
{
    m_store->appData()->setBaseCurrency(QStringLiteral("EUR"));
    // Follows the change of base currency, so that the store's rates are in terms of the euro
    // before the editor uses them.
    m_store->exchangeRateUpdateOnBaseCurrencyChange();
    const QLX_CategoryPtr brokerage = m_store->insertNewAssetCategory(QStringLiteral("Brokerage"), QString());
    brokerage->setIsForeignCurrency(true);
    brokerage->setCurrency(QStringLiteral("USD"));
    ASSERT_EQ(testsupport::saveAndWait(*m_store), QString());
    // Builds an editor that starts from no existing record and types 1234.56 dollars into the
    // brokerage row. It runs before the download and after the restart, so the two results differ
    // only by the rates held.
    const auto openEditor = [&] {
        auto editor = std::make_unique<RecordEditorModel>(*m_store);
        editor->setValuesForNWLog(nullptr);
        const int row = editor->rowForCategoryID(RecordEditorModel::Side::Assets, brokerage->ID().value_or(QString()));
        editor->applyValueEdit(RecordEditorModel::Side::Assets, row, QStringLiteral("1234.56"));
        return std::make_pair(std::move(editor), row);
    };

    auto [asking, row] = openEditor();
    ASSERT_GE(row, 0);
    EXPECT_TRUE(asking->cellContent(RecordEditorModel::Side::Assets, row).uncounted);
    // The amount is left out of the total rather than counted one to one as euros.
    EXPECT_EQ(asking->totalAssets(), 0.0);
    // saveRecord() returns the reason for a refusal, and an empty string once the record is saved,
    // as after the restart below.
    EXPECT_EQ(asking->saveRecord(), RecordEditorModel::noRateMessage(QStringLiteral("Brokerage")));

    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("131")});
    download->start();
    ASSERT_TRUE(waitForDownloads(1));
    ASSERT_TRUE(m_store->hasSourcedRate(QStringLiteral("USD")));

    // A restart: a new store over the same folder and preferences, the feed unreachable.
    asking.reset();
    // The shared pointer is cleared first, so nothing can reach the old store through it while it
    // is being replaced.
    NWData::setShared(nullptr);
    // The new store reads the same folder, so writes still queued by the old one must have reached
    // the disk.
    m_store->waitForPendingSaves();
    m_store = std::make_unique<NWData>(homeFolder(), *m_preferences, center());
    NWData::setShared(m_store.get());
    m_preferences->setValue(ReferenceRateDownload::BaseURLKey, QStringLiteral("https://127.0.0.1:1"));
    AppDelegate &delegate = launchWithDownload();
    // The posts of both runs are counted together: the first was the good download, the second is
    // the failure after the restart.
    ASSERT_TRUE(waitForDownloads(2));
    QCoreApplication::processEvents();
    // The kept rates are marked as not refreshed in this run, yet they still count the amount
    // below.
    EXPECT_FALSE(m_store->exchangeRateIsUpToDate());

    auto [counting, again] = openEditor();
    EXPECT_FALSE(counting->cellContent(RecordEditorModel::Side::Assets, again).uncounted);
    // 1234.56 dollars at 1.0915 dollars per euro are 1131.067..., which becomes 1131.07 euros.
    EXPECT_DOUBLE_EQ(counting->totalAssets(), RecordEditorText::roundUp(1234.56 / 1.0915, 2));
    EXPECT_EQ(counting->saveRecord(), QString());

    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *list = rateList(delegate);
    ASSERT_NE(list, nullptr);
    // The day belongs to the rates held, not to the last attempt, so the failed download does not
    // change it.
    EXPECT_EQ(list->ratesDayLbl()->text(),
              QStringLiteral("Rates of %1").arg(QLocale().toString(QDate::currentDate(), QLocale::LongFormat)));
    // Seen from the euro, a dollar is 1 / 1.0915 = 0.91617.
    EXPECT_EQ(rateShown(*list, QStringLiteral("US dollar")), QString::fromUtf8("€0.91617"));
    // What the feed never gave has no rate under its day.
    EXPECT_EQ(rateShown(*list, QStringLiteral("Croatian kuna")), ExchangerateVC::NoRateText);
    EXPECT_EQ(rateShown(*list, QStringLiteral("Pound sterling")), ExchangerateVC::NoRateText);
}

// After every record is deleted the list still names the currency its rates are in.
TEST_F(ExchangeRatesThroughTheWindow, TheRateListNamesItsCurrencyAfterEverythingIsDeleted)
{
    server.route(FeedPath, TestHttpServer::Response{200, "text/xml", feed("161.2")});
    AppDelegate &delegate = launchWithDownload();
    ASSERT_TRUE(waitForDownloads(1));
    // Posted without the confirmation. The message awaited next appears when the deletion has
    // finished, so the list is opened on the emptied store.
    center().post(QStringLiteral("DeleteAllQUILLData"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    QCoreApplication::processEvents();

    delegate.showExchangeRates();
    settle(delegate.exchangeRatePopover());
    ExchangerateVC *list = rateList(delegate);
    ASSERT_NE(list, nullptr);
    // Deleting the records leaves the base currency at dollars, and the rates downloaded earlier
    // are still shown in it.
    EXPECT_EQ(list->hostCurrencyLbl()->text(), QStringLiteral("US dollar"));
    EXPECT_EQ(rateShown(*list, QStringLiteral("Euro")), QStringLiteral("$1.0915"));
}

} // namespace

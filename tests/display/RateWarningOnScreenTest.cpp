// A refresh of the rates that fails at start (the feed given as an http address, refused
// before anything is sent) is shown on the real screen within a second of the window
// showing, whichever of the refresh and the records table ends first.
#include "PopoverOnScreen.h"

#include "exchange/ExchangeRates.h"
#include "exchange/ReferenceRateDownload.h"
#include "platform/NotificationCenter.h"
#include "records/TableBaseViewController.h"
#include "shell/AppDelegate.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

class RateWarningOnScreen : public PopoverOnScreen {};

TEST_F(RateWarningOnScreen, AFailedRefreshAtStartIsShownWithinASecondOfTheWindow)
{
    QFile source(testsupport::dataPath(QStringLiteral("fourteen-records.json")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    writeDataFile(source.readAll());
    m_preferences->setValue(ReferenceRateDownload::BaseURLKey, QStringLiteral("http://127.0.0.1:9"));
    ExchangeRates service(*m_preferences, center());
    ReferenceRateDownload download(*m_preferences, center(), service);

    AppDelegate &delegate = makeDelegate();
    delegate.setExchangeRateDownload([&download] { download.start(); });
    delegate.start();
    AdaptiveTitleBarWindow *shown = delegate.window();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, 10000));
    QElapsedTimer sinceShown;
    sinceShown.start();

    TableBaseViewController *table = nullptr;
    const bool warned = testsupport::waitUntil(
        [&] {
            table = recordsTable();
            return table && table->warningButton()->isVisible();
        },
        5000);
    const qint64 took = sinceShown.elapsed();
    ASSERT_TRUE(warned) << "no warning was shown";
    EXPECT_LE(took, 1000) << "the warning came " << took << " ms after the window showed";
    EXPECT_GE(postedCount(ReferenceRateDownload::DoneNotification), 1);
    waitForLoad();
    expectWidgetOnScreenAsRendered(table->warningButton(), "rate-warning-button");
    shown->grab().save(testsupport::outputPath("rate-warning-at-start.png"));
}

} // namespace

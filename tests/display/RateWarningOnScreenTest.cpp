// A refresh of the rates that fails at start (the feed given as an http address, refused
// before anything is sent) is shown on the real screen, whichever of the refresh and the
// records table ends first.
#include "PopoverOnScreen.h"
#include "ProgramHome.h"
#include "XConnection.h"

#include "exchange/ExchangeRates.h"
#include "exchange/ReferenceRateDownload.h"
#include "platform/NotificationCenter.h"
#include "records/TableBaseViewController.h"
#include "shell/AppDelegate.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ImageStateButton.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

class RateWarningOnScreen : public PopoverOnScreen {};

TEST_F(RateWarningOnScreen, AFailedRefreshAtStartIsShownOnceTheWindowShows)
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
    waitForWindow(delegate);
    AdaptiveTitleBarWindow *shown = delegate.window();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, 10000));

    TableBaseViewController *table = nullptr;
    const bool warned = testsupport::waitUntil(
        [&] {
            table = recordsTable();
            return table && table->warningButton()->isVisible();
        },
        20000);
    ASSERT_TRUE(warned) << "no warning was shown";
    EXPECT_GE(postedCount(ReferenceRateDownload::DoneNotification), 1);
    waitForLoad();
    // The table with its warning, as the screen shows it.
    expectWidgetOnScreenAsRendered(table, "rate-warning-table");
    shown->grab().save(testsupport::outputPath("rate-warning-at-start.png"));
}

// Whether the warning triangle (its fill, 245 180 0) shows in the bottom bar of the records
// table, at the window's lower left.
bool showsWarningTriangle(const QImage &window)
{
    const int barTop = window.height() - 40;
    for (int y = std::max(0, barTop); y < window.height(); ++y) {
        for (int x = 0; x < std::min(window.width(), 420); ++x) {
            const QColor c = window.pixelColor(x, y);
            if (std::abs(c.red() - 245) < 12 && std::abs(c.green() - 180) < 12 && c.blue() < 40)
                return true;
        }
    }
    return false;
}

// The built program itself, as a person starts it: its first refresh (an http address) fails
// at once, before its records table is made, and the warning comes onto the screen.
TEST(RateWarningOfTheProgram, ShowsOnTheScreen)
{
    XConnection x;
    ASSERT_TRUE(x.isValid());
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir root(home.path());
    root.mkpath(QStringLiteral("config/Quillmere"));
    root.mkpath(QStringLiteral("data/Quillmere"));
    QFile config(root.filePath(QStringLiteral("config/Quillmere/Quillmere.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[General]\nReferenceRateBaseURL=http://127.0.0.1:9\nShowStartForm=false\n");
    config.close();
    QFile source(testsupport::dataPath(QStringLiteral("fourteen-records.json")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile data(root.filePath(QStringLiteral("data/Quillmere/quill.json")));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(source.readAll());
    data.close();

    QProcess app;
    app.setProcessEnvironment(programEnvironment(home.path()));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(QUILL_APP_EXECUTABLE), {});
    ASSERT_TRUE(app.waitForStarted(10000));
    const QList<xcb_window_t> windows = x.waitForShownWindowsOf(app);
    ASSERT_FALSE(windows.isEmpty()) << "no window was shown: " << app.readAll().toStdString();

    QImage picture;
    const bool warned = testsupport::waitUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(windows.first()).toImage();
            return showsWarningTriangle(picture);
        },
        20000);
    picture.save(testsupport::outputPath("rate-warning-program.png"));
    EXPECT_TRUE(warned) << "no warning on the screen";

    app.terminate();
    if (!app.waitForFinished(30000)) {
        app.kill();
        app.waitForFinished(5000);
    }
}

} // namespace

/*
 * Tests the course of a save: overlay up, save run, overlay gone, notifications posted, caller
 * told. The fixture stands in for the slow part by keeping the completion function, so a test
 * decides when the save ends and whether it failed. What happens is appended to one log, and
 * comparing the whole log checks order and absence together. With a screen the steps after the
 * save come in later turns of the event loop and have to be waited for; without one they run
 * inside complete().
 */
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "widgets/PopoverController.h"
#include "widgets/ProgressHUD.h"
#include "widgets/SaveProgress.h"
#include "TestSupport.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Calls `painted` at each paint of the widget it watches.
struct PaintWatch : QObject {
    std::function<void()> painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        // A filter sees the event before the widget does, and returning false lets the widget
        // paint as usual. `painted` must be set before the filter is installed, since calling an
        // empty std::function throws.
        if (event->type() == QEvent::Paint)
            painted();
        return false;
    }
};

// A screen to cover, a save the test finishes by hand, and a log of what happened in
// which order.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = new QWidget;
        screen->resize(500, 400);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
        for (const char *name : {"dataReFetched", "nwRecordSave"})
            platform::NotificationCenter::defaultCenter().addObserver(
                &owner, QString::fromLatin1(name), [this](const platform::Notification &n) {
                    QString entry = n.name;
                    // An overlay that is still up changes the text of the entry, so a notification
                    // that comes too early fails the plain comparison of the log.
                    if (hud && !hud->isHidden())
                        entry += QStringLiteral(" (overlay shown)");
                    if (!ProgressHUD::allHUDsForView(screen).isEmpty())
                        entry += QStringLiteral(" (overlay still on the screen)");
                    log << entry;
                });
    }
    // Deleting null does nothing, so a test may delete the screen itself if it then clears the
    // pointer.
    void TearDown() override { delete screen; }

    SaveProgress::SaveFunction manualSave()
    {
        // Only stores the completion; the save counts as running until the test calls `complete`,
        // with an error text or with an empty string for success.
        return [this](std::function<void(const QString &)> completion) {
            log << QStringLiteral("save started");
            complete = std::move(completion);
        };
    }
    SaveProgress::Done recordDone()
    {
        return [this](const QString &error) { log << QStringLiteral("done:") + error; };
    }

    QWidget *screen = nullptr;
    QObject owner;
    QPointer<ProgressHUD> hud;
    QStringList log;
    std::function<void(const QString &)> complete;
};

// The overlay shows, the save runs, the overlay goes and the window paints what it covered;
// only then, in a turn of their own, come the notifications (reloads of every view, the close
// of an editor) and the caller's completion.
TEST_F(SaveFixture, OverlayThenSaveThenRemovalThenNotificationsInOrder)
{
    PaintWatch watch;
    watch.painted = [this] {
        // Skips paints from before the save started, those made while the overlay is visible, and
        // repeats, so the log gets one entry, for the first paint after the overlay has gone.
        if (!complete || (hud && !hud->isHidden()) || log.contains(QStringLiteral("covered screen painted")))
            return;
        log << QStringLiteral("covered screen painted");
    };
    screen->installEventFilter(&watch);
    hud = SaveProgress::saveWithProgress(screen, QStringLiteral("nwRecordSave"), manualSave(), recordDone());
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), QStringLiteral("Saving ..."));
    EXPECT_EQ(hud->parentWidget(), screen);
    EXPECT_EQ(log, QStringList{"save started"});
    // A pass of the window under the overlay, and what was posted before it: still nothing.
    ASSERT_TRUE(testsupport::repaintedThrough(screen));
    QCoreApplication::processEvents();
    EXPECT_EQ(log, QStringList{"save started"}) << "nothing happens before the write is done";

    complete(QString());
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.size() == 5; }));
    EXPECT_EQ(log, (QStringList{"save started", "covered screen painted", "dataReFetched", "nwRecordSave", "done:"}))
        << "the overlay is hidden and off the screen, and what it covered painted, before the notifications";
    // Deferred deletes wait for the event loop, so they are sent here; the QPointer then shows
    // that the overlay was deleted and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hud.isNull());
    EXPECT_TRUE(ProgressHUD::allHUDsForView(screen).isEmpty());
}

// The file holds what it held: no view is told to reload, and the caller hears why.
TEST_F(SaveFixture, FailedSaveReportsTheErrorAndAnnouncesNothing)
{
    SaveProgress::saveWithProgress(screen, QStringLiteral("nwRecordSave"), manualSave(), recordDone());
    complete(QStringLiteral("disk full"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return log.size() == 2; }));
    // Gives a late notification one more turn to arrive before the log is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (QStringList{"save started", "done:disk full"}));
}

TEST_F(SaveFixture, FailureWithNoOneToTellShowsAWarning)
{
    SaveProgress::saveWithProgress(screen, QString(), manualSave(), {});
    complete(QStringLiteral("disk full"));
    PopoverController *warning = nullptr;
    // The single = is meant: the lambda stores the popover it finds and is true once there is one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (warning = screen->findChild<PopoverController *>()); }));
    EXPECT_FALSE(log.contains("dataReFetched"));
    EXPECT_TRUE(warning->shown());
    EXPECT_TRUE(warning->closesWhenPopoverResignsKey());
    auto *label = qobject_cast<QLabel *>(warning->contentView());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains("disk full"));
}

TEST_F(SaveFixture, ScreenClosedMidSaveStillGetsItsNotifications)
{
    SaveProgress::saveWithProgress(screen, QStringLiteral("nwRecordSave"), manualSave(), recordDone());
    delete screen;
    // Cleared so that neither TearDown nor the observers use the deleted screen. The overlay, a
    // child of the screen, went with it, so nothing is left to remove and the log is complete as
    // soon as complete() returns.
    screen = nullptr;
    complete(QString());
    EXPECT_EQ(log, (QStringList{"save started", "dataReFetched", "nwRecordSave", "done:"}));
}

TEST_F(SaveFixture, WithoutAScreenTheSaveStillRunsAndReports)
{
    EXPECT_EQ(SaveProgress::saveWithProgress(nullptr, QStringLiteral("nwRecordSave"), manualSave(), recordDone()),
              nullptr);
    complete(QString());
    EXPECT_EQ(log, (QStringList{"save started", "dataReFetched", "nwRecordSave", "done:"}));
}

TEST_F(SaveFixture, SavesTheSharedStoreToItsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    platform::Preferences preferences(folder.filePath("prefs.ini"));
    // The store gets a centre of its own, while the fixture listens to the default one. These
    // objects are declared before the store and so outlive it.
    platform::NotificationCenter storeCenter;
    NWData store(folder.path(), preferences, storeCenter);
    store.getApplicationData();
    NWData::setShared(&store);
    // A success reports an empty string, so a different start value is needed to tell it from a
    // callback that has not run yet.
    QString result = QStringLiteral("pending");
    SaveProgress::saveWithProgress(screen, QStringLiteral("nwRecordSave"),
                                   [&](const QString &error) { result = error; });
    const bool finished = testsupport::waitUntil([&] { return result != QStringLiteral("pending"); });
    // Comes before the ASSERT, which returns on failure: the store is a local, and the shared
    // pointer would otherwise be left pointing at a destroyed object.
    NWData::setShared(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, QString());
    EXPECT_TRUE(QFile::exists(store.dataFilePath()));
    EXPECT_TRUE(log.contains("nwRecordSave"));
}

} // namespace

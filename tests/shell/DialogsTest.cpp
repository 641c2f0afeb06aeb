// The small dialogs and the message popover: the delete-all and restore confirmation with
// the commands it starts, the manual question, the 70-character message rule and the
// password field's centring.
#include "StoreWaits.h"
#include "ShellFixture.h"
#include "ScopedFileSizeLimit.h"

#include "shell/AskCloudViewController.h"
#include "shell/AskDeleteAllData.h"
#include "shell/AskManualDownload.h"
#include "shell/FirstStartViewController.h"
#include "shell/SyncPreferencesController.h"
#include "shell/NWTrackedHyperlinkView.h"
#include "shell/NW_VerticallyCenteredTextFieldCell.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/WindowAppearance.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

namespace {

// Puts the small dialogs into a popover, or opens them through a launched application, then clicks
// their real buttons and checks what follows: the wording, the notifications recorded in m_posted
// and the text of the message popover. Commands, saves and closing can finish after the click that
// started them, so the tests poll with waitUntil before they judge a result, and clear m_posted
// where earlier posts would spoil a count. Tests that replace process-wide state, such as the URL
// handler or the application palette, put it back before they end. The last two tests need no
// application and check a hyperlink field and the text centring directly.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name, "open", so renaming it or dropping Q_OBJECT
    // would break the link to setUrlHandler without a compile error.
    void open(const QUrl &url) { opened << url; }
};

// A dialog in a warning popover over its own window.
struct PopoverHost {
    QWidget window;
    QWidget *anchor;
    // Becomes null if the popover is destroyed on its own, so the delete in the destructor and the
    // checks in closed() never touch a dead object.
    QPointer<PopoverController> popover;

    // The window is on screen before the popover is made, because show() places the popover
    // relative to the anchor inside it.
    explicit PopoverHost(QWidget *content)
    {
        window.resize(600, 400);
        anchor = new QWidget(&window);
        anchor->setGeometry(280, 10, 23, 23);
        window.show();
        popover = PopoverController::createItemWarning(content);
    }
    // Runs before the members are destroyed, so the popover goes while the window and the anchor
    // it points at still exist.
    ~PopoverHost() { delete popover; }
    void show()
    {
        popover->showRelativeToRect(anchor->rect(), anchor, 1);
        // Ends the opening animation at once, so a test can click or measure straight after
        // show().
        popover->popoverWindow()->finishAnimations();
    }
    // Polls until the popover is hidden or destroyed; both count as closed. A closing animation
    // may begin in any pass, so each pass finishes whatever is running. The result is false when
    // the wait runs out.
    bool closed()
    {
        return testsupport::waitUntil([this] {
            if (popover && popover->popoverWindow())
                popover->popoverWindow()->finishAnimations();
            return !popover || !popover->shown();
        });
    }
};

} // namespace

using Dialogs = ShellFixture;

TEST_F(Dialogs, RestoreThenDeleteConfirmationsShowTheirOwnWording)
{
    AskDeleteAllData restore;
    // The texts are read before the type changes: they are the delete wording a fresh dialog
    // starts with, and the second dialog below is compared with them.
    const QString deleteTitle = restore.titleCtl()->text();
    const QString deleteMessage = restore.messageCtl()->text();
    EXPECT_FALSE(restore.showRestoreWarning());
    restore.changeWarningType(true);
    EXPECT_TRUE(restore.showRestoreWarning());
    EXPECT_EQ(restore.titleCtl()->text(), "Confirm restoring of all application data");
    EXPECT_EQ(restore.messageCtl()->text(), "This action will delete all of your current records and replace them "
                                            "with records saved in a previously saved backup file.");

    AskDeleteAllData deletion;
    // Asking for the type the dialog already has must leave its wording as it was.
    deletion.changeWarningType(false);
    EXPECT_FALSE(deletion.showRestoreWarning());
    EXPECT_EQ(deletion.titleCtl()->text(), deleteTitle);
    EXPECT_EQ(deletion.messageCtl()->text(), deleteMessage);
}

TEST_F(Dialogs, OkPostsItsCommandOnceAndClosesThePopover)
{
    struct Case {
        bool restore;
        const char *posted;
        const char *notPosted;
    };
    for (const Case &c : {Case{true, "RestoreAllQUILLData", "DeleteAllQUILLData"},
                          Case{false, "DeleteAllQUILLData", "RestoreAllQUILLData"}}) {
        // The command one round forbids is the one the round before it posted, so without this the
        // second round would count the first round's "RestoreAllQUILLData".
        m_posted.clear();
        // Made on the heap and handed to the popover; the test itself does not delete it.
        auto *dialog = new AskDeleteAllData;
        dialog->changeWarningType(c.restore);
        PopoverHost host(dialog);
        host.show();
        ASSERT_TRUE(host.popover->shown());
        dialog->okButton()->click();
        EXPECT_TRUE(host.closed()) << "closed before the command runs";
        // click() returns only after its handlers have run, so a dialog that posted from inside
        // the handler would already show a count of 1 here.
        EXPECT_EQ(postedCount(c.posted), 0) << "the command waits until the click has returned";
        ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount(c.posted) == 1; }));
        EXPECT_EQ(postedCount(c.notPosted), 0);
    }
}

TEST_F(Dialogs, CancelOnlyCloses)
{
    auto *dialog = new AskDeleteAllData;
    PopoverHost host(dialog);
    host.show();
    dialog->cancelButton()->click();
    EXPECT_TRUE(host.closed());
    EXPECT_EQ(postedCount("DeleteAllQUILLData"), 0);
    EXPECT_EQ(postedCount("RestoreAllQUILLData"), 0);
}

TEST_F(Dialogs, ManualQuestionOpensTheManualOnYes)
{
    UrlCatcher catcher;
    // The handler holds for the whole process: https addresses go to the catcher instead of
    // starting a browser.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    {
        auto *question = new AskManualDownload;
        PopoverHost host(question);
        host.show();
        question->yesButton()->click();
        EXPECT_TRUE(host.closed());
    }
    {
        auto *question = new AskManualDownload;
        PopoverHost host(question);
        host.show();
        question->cancelButton()->click();
        EXPECT_TRUE(host.closed());
    }
    // Taken away before the assertions, since a failing ASSERT leaves the test at once and would
    // keep the handler pointing at a destroyed catcher.
    QDesktopServices::unsetUrlHandler("https");
    // One address from two dialogs: Yes opened it once and Cancel added nothing.
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), AskManualDownload::manualUrl());
}

TEST_F(Dialogs, DeleteAllFromTheMenuAsksThenEmptiesTheStore)
{
    AppDelegate &delegate = launch();
    QLX_CategoryPtr category = m_store->insertNewAssetCategory("House", "");
    // Shows there is something to delete, so that the empty list at the end proves the command
    // worked.
    ASSERT_EQ(m_store->appData()->assetscat().size(), 1);

    // The menu entry is found by the start of its text, so rewording "Delete all" in the menu
    // makes the assertion below fail.
    QAction *deleteAll = nullptr;
    for (QAction *action : delegate.backupMenu()->actions())
        if (action->text().startsWith("Delete all"))
            deleteAll = action;
    ASSERT_NE(deleteAll, nullptr);
    deleteAll->trigger();
    AskDeleteAllData *dialog = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // Looked up again in each pass, because the dialog may not exist yet, or may exist without
        // being visible.
        dialog = delegate.window()->findChild<AskDeleteAllData *>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_FALSE(dialog->showRestoreWarning());

    // Drops what launching and inserting posted, so the single "dataReFetched" expected at the end
    // belongs to the deletion.
    m_posted.clear();
    dialog->okButton()->click();
    ASSERT_TRUE(testsupport::waitUntil([&] { return postedCount("DeleteAllQUILLData") == 1; }));
    // The copy aside and the save run in the background; the message says when they are done.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    EXPECT_EQ(shownMessage(delegate), "All net worth data successfully deleted.");
    EXPECT_TRUE(m_store->appData()->assetscat().isEmpty());
    EXPECT_EQ(postedCount("dataReFetched"), 1);
}

TEST_F(Dialogs, DeleteAllReportsAFailedSave)
{
    AppDelegate &delegate = launch();
    m_store->insertNewAssetCategory("House", "");
    // An empty string means the save succeeded. The file must be on disk first, as its bytes are
    // what the failed deletion is measured against.
    ASSERT_TRUE(testsupport::saveAndWait(*m_store).isEmpty());
    QFile file(m_store->dataFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // The same QFile is opened again at the end, which works only once it has been closed.
    file.close();
    {
        // Ten bytes are far too few for the data file, so the save fails as on a full disk. The
        // wait for the message stays inside the block: the save runs in the background, and
        // lifting the limit early could let it succeed.
        ScopedFileSizeLimit full{rlim_t(10)};
        ASSERT_TRUE(full.isActive());
        // Posted directly, without the confirmation, since the failing save is the subject here.
        center().post("DeleteAllQUILLData");
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shownMessage(delegate).isEmpty(); }));
    }
    // The beginning alone is compared; the reason after it is left open and printed if the check
    // fails.
    EXPECT_TRUE(shownMessage(delegate).startsWith("Delete failed: ")) << shownMessage(delegate).toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(Dialogs, RestoreAndDeleteShareOneConfirmation)
{
    AppDelegate &delegate = launch();
    delegate.restoreClick(nullptr);
    AskDeleteAllData *dialog = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        dialog = delegate.window()->findChild<AskDeleteAllData *>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_TRUE(dialog->showRestoreWarning());
    // Delete-all while the restore confirmation shows only closes it.
    delegate.deleteAllDataClick(nullptr);
    EXPECT_TRUE(testsupport::waitUntil([&] {
        // The list is fetched anew in each pass because closing may destroy the dialog. An empty
        // list also satisfies none_of, so hidden and destroyed both count as closed.
        const QList<AskDeleteAllData *> shown = delegate.window()->findChildren<AskDeleteAllData *>();
        return std::none_of(shown.begin(), shown.end(), [](QWidget *w) { return w->isVisible(); });
    }));
}

TEST_F(Dialogs, RestoreReportsItsOutcome)
{
    AppDelegate &delegate = launch();
    // A backup of a store with one tag.
    m_store->insertNewTag("Savings", "", "GREEN");
    const QString backup = m_folder.filePath("backup.json");
    ASSERT_TRUE(testsupport::backupAndWait(*m_store, backup).isEmpty());
    // With the store emptied, the tag found after the restore can have come only from the backup.
    testsupport::deleteAllRecordsAndWait(*m_store);
    ASSERT_TRUE(m_store->appData()->tags().isEmpty());

    QString chosen = backup;
    QString askedTitle;
    // Stands in for the file dialog. It captures chosen by reference, so changing that variable
    // steers the next restore without setting a new chooser.
    delegate.setOpenFileChooser([&](QWidget *, const QString &title) {
        askedTitle = title;
        return chosen;
    });
    // Waiting for restoring() to fall covers success, failure and Cancel alike. An ASSERT that
    // fails in the lambda leaves the lambda alone, so the expectations after the call still run.
    const auto restore = [&] {
        center().post("RestoreAllQUILLData");
        ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.restoring(); }));
    };
    restore();
    EXPECT_EQ(askedTitle, "Restore all records from a file");
    EXPECT_EQ(m_store->appData()->tags().size(), 1);
    // The message has two parts: section 0 is its first line, and section 1 to the end is the
    // rest, which is compared with the full path below.
    EXPECT_EQ(shownMessage(delegate).section('\n', 0, 0), "Net worth data successfully loaded from selected file.");
    // The data file before the restore was kept, and the message names the copy whole.
    const QString copy = m_store->lastCopyAsidePath();
    EXPECT_TRUE(copy.contains("quill.json.before-restore-"));
    EXPECT_EQ(shownMessage(delegate).section('\n', 1), "Previous data kept in " + copy);

    // The old message must be gone before the next restore, or shownMessage() could return the
    // earlier text.
    delegate.SimpleAlert()->forceClosePopover();
    settle(delegate.SimpleAlert());
    chosen = m_folder.filePath("missing.json");
    restore();
    EXPECT_EQ(shownMessage(delegate), "Restore failed: Unable to open selected file!");
    // The one tag is the "Savings" tag from the successful restore.
    EXPECT_EQ(m_store->appData()->tags().size(), 1) << "a failed restore leaves the data";

    // A backup with an entry that cannot be read loads the rest and says how much it left out.
    delegate.SimpleAlert()->forceClosePopover();
    settle(delegate.SimpleAlert());
    chosen = m_folder.filePath("partly-readable.json");
    {
        // The inner block destroys the QFile and so flushes and closes it before the restore reads
        // the path.
        QFile partly(chosen);
        ASSERT_TRUE(partly.open(QIODevice::WriteOnly));
        // Two entries are unreadable: the null in "tags" and the category whose "is_hidden" is
        // null. The tag "Kept" is the one that loads, which gives the 2 in the message and the
        // size of 1 below.
        partly.write(R"({"version": "2.12", "tags": [{"ID": "t1", "name": "Kept"}, null],
                        "a_cat": [{"ID": "c1", "name": "Broken", "is_hidden": null}]})");
    }
    restore();
    EXPECT_EQ(shownMessage(delegate).section('\n', 0, 0), "Data loaded; 2 entries could not be read and were left out.");
    EXPECT_EQ(m_store->appData()->tags().size(), 1);

    delegate.SimpleAlert()->forceClosePopover();
    settle(delegate.SimpleAlert());
    // An empty path is what the chooser returns for Cancel.
    chosen.clear();
    restore();
    EXPECT_TRUE(shownMessage(delegate).isEmpty()) << "Cancel ends the command silently";
}

TEST_F(Dialogs, OtherRequestsOfTheShell)
{
    AppDelegate &delegate = launch();
    m_posted.clear();
    // The count is read straight after the post, so a refetch made by the handler itself would
    // show.
    center().post("CSVImporterImport");
    EXPECT_EQ(postedCount("dataReFetched"), 0) << "the import's save announced the new data already";
    center().post("CSVImporterClose");
    center().post("SettingsClosed");
    center().post("nwPrintClose");
    // 6 and -1 lie just beyond the two ends of the allowed range.
    center().post("PrintNotification", 6);
    center().post("PrintNotification", -1);
    // Printing is put off to the event loop, so the events have to run before a missing file
    // proves that nothing was printed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFile::exists(printedPdfPath())) << "kinds outside 0 to 5 print nothing";
    // Without an object the statement is printed. The file is checked twice, before and after the
    // events run, to show that the post itself does not print.
    center().post("PrintNotification");
    EXPECT_FALSE(QFile::exists(printedPdfPath())) << "printing waits for the main queue";
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(printedPdfPath())) << "no object prints the statement";
    EXPECT_TRUE(delegate.window()->isVisible());
}

TEST_F(Dialogs, CloudSwitchOkSaysWhetherToMoveTheDataAndCancelSaysNothing)
{
    struct Case {
        bool migrate;
        int posted;
    };
    for (const Case &c : {Case{true, 1}, Case{false, 0}}) {
        QVariantList objects;
        // The owner and the list last for one round, so a size of 1 after OK means one post in
        // that round.
        QObject owner;
        center().addObserver(&owner, "StoreSwitchConfirmed",
                             [&](const platform::Notification &n) { objects << n.object; });
        auto *dialog = new AskCloudViewController;
        // Both defaults matter: the round without migration presses OK and leaves the box as it
        // found it.
        EXPECT_FALSE(dialog->actionConfirmed());
        EXPECT_FALSE(dialog->migrateDataCheckBox()->isChecked());
        PopoverHost host(dialog);
        host.show();
        if (c.migrate)
            dialog->migrateDataCheckBox()->click();
        // OK also closes the popover, which may destroy the dialog, so it is read afterwards only
        // if it still exists.
        QPointer<AskCloudViewController> alive(dialog);
        dialog->okButton()->click();
        // There is no wait here: this dialog posts from within the click, unlike the delete-all
        // dialog, which posts later.
        ASSERT_EQ(objects.size(), 1) << c.migrate;
        EXPECT_EQ(objects.first().toInt(), c.posted);
        // toInt() gives 0 for a value that cannot be converted, the same as the answer "do not
        // move", so the type is checked separately.
        EXPECT_TRUE(objects.first().canConvert<int>());
        if (alive)
            EXPECT_TRUE(alive->actionConfirmed());
        EXPECT_TRUE(host.closed());
    }

    m_posted.clear();
    auto *dialog = new AskCloudViewController;
    PopoverHost host(dialog);
    host.show();
    // The box is ticked before Cancel to show that a choice made and then abandoned is not sent.
    dialog->migrateDataCheckBox()->click();
    dialog->cancelButton()->click();
    EXPECT_FALSE(dialog->actionConfirmed());
    EXPECT_TRUE(host.closed());
    EXPECT_EQ(postedCount("StoreSwitchConfirmed"), 0);
}

TEST_F(Dialogs, SyncCheckBoxTogglesWithoutPostingAnything)
{
    SyncPreferencesController form;
    ASSERT_NE(form.CloudPopover(), nullptr);
    EXPECT_FALSE(form.CloudPopover()->shown());
    form.show();
    m_posted.clear();
    form.iCloudSyncCheck()->click();
    EXPECT_TRUE(form.iCloudSyncCheck()->isChecked());
    // The mouse click ticked the box and the space key unticks it, so both ways of operating it
    // are covered.
    QTest::keyClick(form.iCloudSyncCheck(), Qt::Key_Space);
    EXPECT_FALSE(form.iCloudSyncCheck()->isChecked());
    EXPECT_TRUE(m_posted.isEmpty());
}

// The popover is filled with the base colour, so a check box in it takes the button colour
// of the current look for its box, also after the look changes while it is open.
TEST_F(Dialogs, CheckBoxesInTheFormsShowOnThePopoverInBothLooks)
{
    // The palette belongs to the whole application and is put back at the end. The checks in
    // between are EXPECTs, so a failure does not skip that.
    const QPalette before = QApplication::palette();
    QApplication::setPalette(WindowAppearance::lightPalette());
    SyncPreferencesController sync;
    AskCloudViewController cloud;
    sync.show();
    cloud.show();
    for (QCheckBox *box : {sync.iCloudSyncCheck(), cloud.migrateDataCheckBox()})
        EXPECT_EQ(box->palette().color(QPalette::Base), WindowAppearance::lightPalette().color(QPalette::Button));
    QApplication::setPalette(WindowAppearance::darkPalette());
    // Gives the forms a chance to handle the palette change while they are open, which is what the
    // second half tests.
    QCoreApplication::processEvents();
    for (QCheckBox *box : {sync.iCloudSyncCheck(), cloud.migrateDataCheckBox()}) {
        EXPECT_EQ(box->palette().color(QPalette::Base), WindowAppearance::darkPalette().color(QPalette::Button));
        // The popover is filled with Base, so a box of that colour would vanish into it.
        EXPECT_NE(box->palette().color(QPalette::Base), WindowAppearance::darkPalette().color(QPalette::Base));
        EXPECT_EQ(box->palette().color(QPalette::WindowText), WindowAppearance::darkPalette().color(QPalette::WindowText))
            << "the rest of the box's colours follow the look";
    }
    QApplication::setPalette(before);
}

// The forms that no command opens, as they look in a popover in the light and the dark
// look; left in the test output for a reader. No text may be cut off at the form's edge.
TEST_F(Dialogs, UnopenedFormsRenderInBothLooks)
{
    const QPalette before = QApplication::palette();
    struct Look {
        const char *name;
        QPalette palette;
    };
    for (const Look &look : {Look{"light", WindowAppearance::lightPalette()}, Look{"dark", WindowAppearance::darkPalette()}}) {
        QApplication::setPalette(look.palette);
        // Factories rather than finished widgets, so each form is built after the palette of its
        // look is set.
        const std::pair<const char *, std::function<QWidget *()>> forms[] = {
            {"ask-cloud", [] { return new AskCloudViewController; }},
            {"first-start", [] { return new FirstStartViewController; }},
            {"sync-preferences", [] { return new SyncPreferencesController; }},
        };
        for (const auto &[name, make] : forms) {
            QWidget *form = make();
            PopoverHost host(form);
            host.show();
            for (QLabel *label : form->findChildren<QLabel *>()) {
                // The label may sit inside nested widgets, so its corner is mapped to the form's
                // coordinates before the comparison.
                EXPECT_TRUE(form->rect().contains(QRect(label->mapTo(form, QPoint(0, 0)), label->size()))) << name;
                // A label on one line is cut off when it is too narrow, a wrapping one when it is
                // too low for the lines its width produces, hence two different measures.
                if (!label->wordWrap())
                    EXPECT_LE(label->sizeHint().width(), label->width()) << name << " " << label->text().toStdString();
                else
                    EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name << " " << label->text().toStdString();
            }
            // QAbstractButton takes in check boxes as well as push buttons.
            for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
                EXPECT_LE(button->sizeHint().width(), button->width()) << name << " " << button->text().toStdString();
            // The picture takes in the popover's own window around the form. Three forms in two
            // looks give six files, with names such as ask-cloud-light.png.
            const QImage picture = host.popover->popoverWindow()->grab().toImage();
            EXPECT_TRUE(picture.save(testsupport::outputPath(QStringLiteral("%1-%2.png").arg(name, look.name))));
        }
    }
    QApplication::setPalette(before);
}

TEST(TrackedHyperlink, PointerTurnsIntoAHandOverTheField)
{
    NWTrackedHyperlinkView link;
    link.setText("<a href=\"https://example.org\">example.org</a>");
    link.resize(200, 20);
    link.show();
    // Qt reports moves without a pressed button only to widgets with mouse tracking. The event
    // below is sent directly and would arrive anyway, so tracking is checked on its own.
    EXPECT_TRUE(link.hasMouseTracking());
    // The point lies well to the right in the 200-pixel field, away from where the link text
    // begins, because the hand belongs to the whole field.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 10), link.mapToGlobal(QPointF(150, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&link, &move);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link.openExternalLinks());
}

TEST(VerticallyCenteredCell, CentresShortTextAndLeavesTallTextAlone)
{
    const QRectF field(0, 0, 200, 40);
    // The spare height is 40 - 20 = 20, and half of it, 10, becomes the top edge.
    EXPECT_EQ(NW_VerticallyCenteredTextFieldCell::drawingRectForBounds(field, 20, false), QRectF(0, 10, 200, 20));
    EXPECT_EQ(NW_VerticallyCenteredTextFieldCell::drawingRectForBounds(field, 40, false), field);
    // Centring a 55-high text in 40 would put its top at -7.5, above the field, so the rectangle
    // stays as it is.
    EXPECT_EQ(NW_VerticallyCenteredTextFieldCell::drawingRectForBounds(field, 55, false), field);
    EXPECT_EQ(NW_VerticallyCenteredTextFieldCell::drawingRectForBounds(field, 20, true), field)
        << "editing and selecting use the plain rectangle";
}

#include "DialogsTest.moc"

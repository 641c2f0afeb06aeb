#pragma once

#include "QtPrinters.h"
#include "TestSupport.h"
#include "model/NWData.h"
#include "platform/KeychainInMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "reports/PrintOperation.h"
#include "shell/AppDelegate.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FileChooser.h"
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"
#include "widgets/ProgressHUD.h"

class NWEntryViewController;
class NWTableTextField;
class TableBaseViewController;

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The shell over its own preferences, an in-memory keychain and a store in a temporary
// folder, with a record of every notification posted on the default centre.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The application's home folder exists before the store writes into it.
        QDir().mkpath(homeFolder());
        m_preferences = std::make_unique<platform::Preferences>(m_folder.filePath(QStringLiteral("prefs.ini")));
        // The dashboard's welcome popover would stand over every test's window; the tests
        // of the welcome itself remove this.
        m_preferences->setValue(QStringLiteral("ShowStartForm"), false);
        platform::Keychain::setShared(&m_keychain);
        m_store = std::make_unique<NWData>(homeFolder(), *m_preferences, center());
        NWData::setShared(m_store.get());
        center().addObserver(&m_owner, QString(), [this](const platform::Notification &n) { m_posted << n.name; });
        // Print jobs write a PDF in the test's folder in place of the modal print dialog.
        PrintOperation::setPanel(PrintOperation::pdfFilePanel(printedPdfPath()));
    }

    QString printedPdfPath() const { return m_folder.filePath(QStringLiteral("printed.pdf")); }

    void TearDown() override
    {
        m_delegate.reset();
        PrintOperation::setPanel(nullptr);
        FileChooser::setOpen(nullptr);
        FileChooser::setOpenIn(nullptr);
        FileChooser::setSave(nullptr);
        FileChooser::setSaveIn(nullptr);
        center().removeObserver(&m_owner);
        NWData::setShared(nullptr);
        m_store.reset();
        platform::Keychain::setShared(nullptr);
    }

    static platform::NotificationCenter &center() { return platform::NotificationCenter::defaultCenter(); }
    QString homeFolder() const { return m_folder.filePath(QStringLiteral("home")); }
    QString dataFilePath() const { return m_store->dataFilePath(); }

    void writeDataFile(const QByteArray &bytes)
    {
        QFile file(dataFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void storePassword(const QString &password)
    {
        m_keychain.setItem(platform::Keychain::applicationService(), QStringLiteral("UserAccount"), password);
    }
    void storeHint(const QString &hint)
    {
        m_keychain.setItem(platform::Keychain::applicationService(), QStringLiteral("PasswordHint"), hint);
    }
    std::optional<QString> storedItem(const char *account) const
    {
        return m_keychain.item(platform::Keychain::applicationService(), QString::fromLatin1(account));
    }

    // The keychain answers the lock's read on a later turn of the event loop: waits for it.
    static void waitForKeychain(AppDelegate &delegate)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.readingThePassword(); }));
    }

    AppDelegate &makeDelegate()
    {
        m_delegate = std::make_unique<AppDelegate>(*m_preferences, center());
        return *m_delegate;
    }

    AppDelegate &launch()
    {
        AppDelegate &delegate = makeDelegate();
        delegate.start();
        waitForWindow(delegate);
        waitForLoad();
        waitForDashboard(delegate);
        return delegate;
    }

    // The dashboard's panes follow the window's first frame, a turn each; the overlay that
    // covered a load still running when the window opened fades out, holding the mouse
    // from the window until it has gone, as it does from the user.
    static void waitForDashboard(AppDelegate &delegate)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return !delegate.dashboardPending(); }));
        ASSERT_TRUE(testsupport::waitUntil([&] {
            return !delegate.window() || !ProgressHUD::HUDForView(delegate.window()->contentView());
        }));
    }

    // The window shows a few turns after the start (at once where the lock view shows).
    static void waitForWindow(AppDelegate &delegate)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return delegate.window() && delegate.window()->isVisible(); }));
    }

    // The store reads its file in the background at start: waits until it is in.
    void waitForLoad()
    {
        ASSERT_TRUE(testsupport::waitUntil([this] { return !m_store->isLoading(); }, 20000));
    }

    int postedCount(const QString &name) const { return int(m_posted.count(name)); }

    // Thirty monthly records from April 2023 over one asset ("House", from 250000 up by 1500
    // a month) and one liability ("Mortgage", from 180000 down by 900), saved as the data
    // file the application finds.
    void writeThirtyRecords();

    // The text of the message popover, or "" when it is not shown.
    static QString shownMessage(AppDelegate &delegate);
    // Runs the popover's animations to their end.
    static void settle(PopoverController *popover)
    {
        if (popover && popover->popoverWindow())
            popover->popoverWindow()->finishAnimations();
        QCoreApplication::processEvents();
    }

    // The record editor that the records table's Add or Edit opened, once it shows, its
    // animations run to their end; nullptr when none shows.
    static NWEntryViewController *waitForEditor(TableBaseViewController *table);
    // Types `text` over the field's text and leaves it with Tab, as a user does.
    static void typeInto(NWTableTextField *field, const QString &text);

    QTemporaryDir m_folder;
    std::unique_ptr<platform::Preferences> m_preferences;
    platform::KeychainInMemory m_keychain;
    std::unique_ptr<NWData> m_store;
    std::unique_ptr<AppDelegate> m_delegate;
    QObject m_owner;
    QStringList m_posted;
};

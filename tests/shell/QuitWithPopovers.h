#pragma once

// Quitting with a popover open ends cleanly and keeps every write the user started: the
// record editor with values typed, the category editor or a message is open when the user
// quits through the menu's Quit, the window's close button, or the session sends SIGTERM,
// while the last edit's save, a backup and a CSV export still wait on the store's writer.
// Objects that give things back at their end (the record editor its tables to their pool)
// must not outlive what they give them to. The program runs as the application runs, to its
// end, in a child of the test, so that a build with AddressSanitizer reports any access to
// memory already freed; the test then reads what the child left on the disk.
//
// Shared by the offscreen shell program and the display one: `Child<Fixture>` is the
// child's part over a fixture that has launched the window, `expectEveryWayEndsCleanly`
// the parent's.
#include "ChildProgram.h"
#include "ShellFixture.h"

#include "categories/CategoryDetailPane.h"
#include "categories/CategoryListModel.h"
#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "model/NWData.h"
#include "platform/TerminationSignals.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/TableBaseViewController.h"
#include "shell/DashboardController.h"
#include "shell/WindowFrame.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FileChooser.h"
#include "widgets/ImageStateButton.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

namespace quitwithpopovers {

inline const char *const PopoverVariable = "QUILL_QUIT_CHILD_POPOVER";
inline const char *const WayVariable = "QUILL_QUIT_CHILD_WAY";
// The note of the edit saved just before quitting.
inline const char *const LastEdit = "Edited just before quitting 🏦 — Sparkonto";

template <class Fixture>
class Child : public Fixture {
protected:
    static bool asked() { return qEnvironmentVariableIsSet(PopoverVariable) && qEnvironmentVariableIsSet(WayVariable); }

    // With the window launched over an archive of records: opens the popover the parent
    // asked for, starts a backup and a CSV export and saves an edit, then quits the way
    // the parent asked and ends as the application's main does. Tells the parent where
    // the files are and what the window's frame was.
    void openPopoverThenQuit()
    {
        const QString popover = qEnvironmentVariable(PopoverVariable);
        const QString way = qEnvironmentVariable(WayVariable);
        // The parent reads the files once this program has ended, then removes them.
        this->m_folder.setAutoRemove(false);
        const QString files = this->m_folder.path();
        std::printf("files %s\n", qPrintable(files));
        std::fflush(stdout);
        AppDelegate &delegate = *this->m_delegate;
        AdaptiveTitleBarWindow *window = delegate.window();
        QCoreApplication::processEvents();

        PopoverController *shown = nullptr;
        if (popover == QLatin1String("record editor")) {
            auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
            ASSERT_NE(dashboard, nullptr);
            auto *table = qobject_cast<TableBaseViewController *>(dashboard->tableBaseView());
            ASSERT_NE(table, nullptr);
            QTest::mouseClick(table->addButton(), Qt::LeftButton);
            NWEntryViewController *editor = Fixture::waitForEditor(table);
            ASSERT_NE(editor, nullptr);
            Fixture::typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("251234"));
            shown = table->EditNWRecordPopover();
        } else if (popover == QLatin1String("record editor of a category's month")) {
            delegate.sidebarButton(SidebarItem::AssetCategories)->click();
            QCoreApplication::processEvents();
            auto *assets =
                qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
            ASSERT_NE(assets, nullptr);
            assets->tableViewA()->selectionModel()->select(assets->listModel()->index(0),
                                                          QItemSelectionModel::ClearAndSelect);
            QListView *months = assets->detailPane()->tableViewLog();
            const QPoint at = months->visualRect(months->model()->index(0, 0)).center();
            QTest::mouseClick(months->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(months->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(months->viewport(), Qt::LeftButton, {}, at);
            NWEntryViewController *editor = nullptr;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                PopoverController *open = assets->detailPane()->EditNWRecordPopover();
                editor = open ? qobject_cast<NWEntryViewController *>(open->contentView()) : nullptr;
                return editor && editor->isVisible();
            }));
            Fixture::settle(assets->detailPane()->EditNWRecordPopover());
            Fixture::typeInto(editor->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel(), QStringLiteral("251234"));
            shown = assets->detailPane()->EditNWRecordPopover();
        } else if (popover == QLatin1String("category editor")) {
            delegate.sidebarButton(SidebarItem::AssetCategories)->click();
            QCoreApplication::processEvents();
            auto *assets =
                qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
            ASSERT_NE(assets, nullptr);
            QTest::mouseClick(assets->addButtonA(), Qt::LeftButton);
            EditCategoryViewController *editor = nullptr;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                PopoverController *open = assets->EditCategoryPopover();
                editor = open ? qobject_cast<EditCategoryViewController *>(open->contentView()) : nullptr;
                return editor && editor->isVisible();
            }));
            Fixture::settle(assets->EditCategoryPopover());
            QTest::keyClicks(editor->categoryNameCtl(), QStringLiteral("Compte joint CHF"));
            shown = assets->EditCategoryPopover();
        } else {
            // The lock button with no password set says how to set one.
            QTest::mouseClick(delegate.titleBarButton(AppDelegate::TitleBarButton::Lock), Qt::LeftButton);
            ASSERT_TRUE(testsupport::waitUntil([&] { return !Fixture::shownMessage(delegate).isEmpty(); }));
            shown = delegate.SimpleAlert();
        }
        ASSERT_NE(shown, nullptr);

        // Writes still on the store's writer when the user quits: a backup and a CSV export
        // through their menu commands, then the last edit's save.
        FileChooser::setSave([files](QWidget *, const QString &, const QString &name) {
            return QDir(files).filePath(name);
        });
        const QList<QAction *> dataCommands = delegate.backupMenu()->actions();
        for (QAction *command : dataCommands) {
            if (command->text().startsWith(QStringLiteral("Backup all data"))
                || command->text().startsWith(QStringLiteral("Export all data to a CSV")))
                command->trigger();
        }
        NWData &store = *this->m_store;
        store.appData()->nwLogArray().first()->setNote(QString::fromUtf8(LastEdit));
        store.saveData({});
        ASSERT_TRUE(shown->shown()) << "the popover is still open when the user quits";

        std::printf("frame %s\n", qPrintable(WindowFrame::toString(window->frame())));
        std::fflush(stdout);

        platform::TerminationSignals termination([] { QCoreApplication::quit(); });
        QTimer::singleShot(0, [&] {
            if (way == QLatin1String("Quit"))
                delegate.mainMenuAction(QStringLiteral("Quit"))->trigger();
            else if (way == QLatin1String("close button"))
                window->standardWindowButton(0)->click();
            else
                ::raise(SIGTERM);
        });
        termination.deliverOnceRunning();
        QCoreApplication::exec();
        // What the application's main does once its event loop has ended.
        this->m_delegate.reset();
        FileChooser::setSave(nullptr);
        std::printf("ended cleanly\n");
        std::fflush(stdout);
    }
};

namespace detail {

inline QJsonObject readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

inline QString lineAfter(const QByteArray &output, const QByteArray &label)
{
    const int start = output.indexOf("\n" + label + ' ');
    if (start < 0)
        return QString();
    const int from = start + int(label.size()) + 2;
    return QString::fromUtf8(output.mid(from, output.indexOf('\n', from) - from));
}

inline int recordsWithTheLastEdit(const QJsonObject &archive)
{
    int found = 0;
    for (const QJsonValue &record : archive.value(QStringLiteral("nw_logs")).toArray())
        found += record.toObject().value(QStringLiteral("note")).toString() == QString::fromUtf8(LastEdit);
    return found;
}

} // namespace detail

// Runs `childTest` once for each popover and each way of quitting; each must end with
// status 0 and leave the data file with the last edit, the backup whole, the export
// written and the window's frame in the preferences.
inline void expectEveryWayEndsCleanly(const QString &childTest)
{
    for (const char *popover : {"record editor", "record editor of a category's month", "category editor", "message"}) {
        for (const char *way : {"Quit", "close button", "SIGTERM"}) {
            SCOPED_TRACE(std::string(popover) + ", " + way);
            QProcess child;
            ASSERT_TRUE(testsupport::startChild(child, childTest,
                                                {{QString::fromLatin1(PopoverVariable), QString::fromLatin1(popover)},
                                                 {QString::fromLatin1(WayVariable), QString::fromLatin1(way)}}));
            QByteArray output = "\n" + testsupport::readChildUntil(child, "ended cleanly\n", 60000);
            ASSERT_TRUE(child.waitForFinished(60000));
            output += child.readAllStandardOutput();
            const QString files = detail::lineAfter(output, "files");
            ASSERT_FALSE(files.isEmpty()) << output.toStdString();
            const std::unique_ptr<const QString, void (*)(const QString *)> removed(
                &files, [](const QString *path) { QDir(*path).removeRecursively(); });
            EXPECT_TRUE(output.contains("ended cleanly\n")) << output.toStdString();
            EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0);

            const QDir folder(files);
            const QJsonObject saved = detail::readJson(folder.filePath(QStringLiteral("home/quill.json")));
            const int records = int(saved.value(QStringLiteral("nw_logs")).toArray().size());
            EXPECT_GT(records, 0) << "the data file is whole";
            EXPECT_EQ(detail::recordsWithTheLastEdit(saved), 1) << "the edit saved before quitting is in the file";
            const QStringList backups = folder.entryList({QStringLiteral("quillBackup_*.json")}, QDir::Files);
            ASSERT_EQ(backups.size(), 1) << "the backup started before quitting was written";
            const QJsonObject backup = detail::readJson(folder.filePath(backups.first()));
            EXPECT_EQ(backup.value(QStringLiteral("nw_logs")).toArray().size(), records) << "the backup is whole";
            QFile csv(folder.filePath(QStringLiteral("quillExport.csv")));
            EXPECT_TRUE(csv.open(QIODevice::ReadOnly) && csv.readAll().count('\n') > records)
                << "the export started before quitting was written";
            const QSettings preferences(folder.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
            EXPECT_EQ(preferences.value(QStringLiteral("mcmain")).toString(), detail::lineAfter(output, "frame"))
                << "the window's frame was written to the preferences at quit";
        }
    }
}

} // namespace quitwithpopovers

// One data file has one writer. The built program is started twice on one data folder, as
// a launcher clicked twice does: the second start brings the first one's window back over
// a window that lay on it and ends without a window of its own, and the data file is as the
// first left it. A lock left by a killed program does not keep the next start out; a lock
// whose owner does not answer, or one from another computer, makes a start say whose the
// folder is, and Open Anyway takes it over.
#include "TestSupport.h"
#include "ProgramHome.h"
#include "XConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class SecondStartOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isValid());
        ASSERT_TRUE(m_home.isValid());
        m_environment = programEnvironment(m_home.path());
        QDir(m_home.path()).mkpath(QStringLiteral("data/Quillmere"));
        QFile data(dataFile());
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(R"({"version":"2.12","assetscat":[],"liabilitycat":[],"nw_logs":[],"tags":[],"types":[],)"
                   R"("net_worth_goal":300000})");
    }

    QString dataFolder() const { return m_home.filePath(QStringLiteral("data/Quillmere")); }
    QString dataFile() const { return QDir(dataFolder()).filePath(QStringLiteral("quill.json")); }
    QByteArray dataBytes() const
    {
        QFile file(dataFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList dataFolderEntries() const
    {
        return QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    void start(QProcess &app)
    {
        app.setProcessEnvironment(m_environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(QUILL_APP_EXECUTABLE), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    // The main window of a started program, once shown.
    xcb_window_t shownWindow(QProcess &app)
    {
        const QList<xcb_window_t> windows = x.waitForShownWindowsOf(app);
        EXPECT_FALSE(windows.isEmpty()) << "no window was shown: " << app.readAll().toStdString();
        return windows.isEmpty() ? XCB_WINDOW_NONE : windows.first();
    }

    // What the program printed until it printed `text` or ended.
    static QByteArray outputUntil(QProcess &app, const QByteArray &text)
    {
        QByteArray output;
        testsupport::waitUntil(
            [&] {
                output += app.readAll();
                return output.contains(text) || app.state() == QProcess::NotRunning;
            },
            20000);
        return output;
    }

    bool isAbove(xcb_window_t upper, xcb_window_t lower) const
    {
        const QList<xcb_window_t> order = x.stackingOrder();
        return order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
    }

    static void end(QProcess &app)
    {
        if (app.state() == QProcess::NotRunning)
            return;
        app.terminate();
        if (!app.waitForFinished(30000)) {
            app.kill();
            app.waitForFinished(5000);
        }
    }

    XConnection x;
    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
};

} // namespace

TEST_F(SecondStartOnScreen, TheSecondStartBringsTheFirstForwardAndAKilledOnesLockDoesNotBlock)
{
    QProcess first;
    start(first);
    const xcb_window_t window = shownWindow(first);
    ASSERT_NE(window, XCB_WINDOW_NONE);
    // The first one holds the folder's lock (taken before its window shows); it writes
    // nothing at start, so what the folder holds now is what the second start must leave.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("quill.lock"))); }, 20000));
    const QByteArray before = dataBytes();
    const QStringList filesBefore = dataFolderEntries();

    const xcb_window_t cover = x.mapCover(1600, 1000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return isAbove(cover, window); }));

    QProcess second;
    start(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    EXPECT_TRUE(testsupport::waitUntil([&] { return isAbove(window, cover); }, 10000))
        << "the running window came to the front";
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(x.shownWindowsOf(first.processId()).size(), 1);
    EXPECT_EQ(dataBytes(), before);
    EXPECT_EQ(dataFolderEntries(), filesBefore) << "the second start wrote nothing beside the file";

    // Killed, the first leaves its lock behind; the next start takes it over.
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_TRUE(QFile::exists(QDir(dataFolder()).filePath(QStringLiteral("quill.lock"))));
    QProcess third;
    start(third);
    EXPECT_NE(shownWindow(third), XCB_WINDOW_NONE) << "a killed program's lock kept the user out";
    end(third);
    EXPECT_EQ(third.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(third.exitCode(), 0);
}

// A live lock whose owner does not answer (this test holds it, with no socket): after asking
// for a while, the start says which process on this computer holds the folder, in a dialog
// of its own, and opens nothing; an ending signal ends it.
TEST_F(SecondStartOnScreen, AnOwnerThatDoesNotAnswerMakesTheStartSaySoAndOpenNothing)
{
    QLockFile lock(QDir(dataFolder()).filePath(QStringLiteral("quill.lock")));
    lock.setStaleLockTime(0);
    ASSERT_TRUE(lock.tryLock(0));
    const QByteArray before = dataBytes();

    QProcess app;
    start(app);
    const QByteArray output = outputUntil(app, "which did not answer");
    EXPECT_TRUE(output.contains("which did not answer")) << output.toStdString();
    EXPECT_TRUE(output.contains(QFile::encodeName(dataFolder()))) << output.toStdString();
    EXPECT_TRUE(output.contains("(process " + QByteArray::number(QCoreApplication::applicationPid())
                                + ", on this computer)"))
        << output.toStdString();
    EXPECT_FALSE(output.contains("did not answer. Close")) << output.toStdString();
    // It says so in a message of its own, a dialog, and shows no main window.
    QList<xcb_window_t> windows;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return !(windows = x.shownWindowsOf(app.processId())).isEmpty(); }, 20000));
    const xcb_atom_t dialogType = x.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    for (xcb_window_t shown : windows) {
        const std::optional<QByteArray> type = x.property(shown, x.atom("_NET_WM_WINDOW_TYPE"));
        ASSERT_TRUE(type && type->size() >= 4);
        EXPECT_EQ(*reinterpret_cast<const quint32 *>(type->constData()), dialogType) << "only the message is shown";
    }
    // The session ending ends the dialog, as Quit does.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000)) << "SIGTERM did not end the dialog";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_EQ(dataBytes(), before);
}

// A lock left by Quillmere on another computer (the folder restored from a backup taken
// while it ran): the start names the computer at once, and Open Anyway opens the window,
// which holds the lock from then on.
TEST_F(SecondStartOnScreen, ALockFromAnotherComputerIsNamedAndOpenAnywayOpensTheWindow)
{
    QFile lock(QDir(dataFolder()).filePath(QStringLiteral("quill.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Its machine's identity, as every lock names it.
    lock.write("4242\nquillmere\nkitchen-laptop\n0123456789abcdef0123456789abcdef\n");
    lock.close();

    QProcess app;
    start(app);
    const QByteArray output = outputUntil(app, "kitchen-laptop");
    EXPECT_TRUE(output.contains("It was opened by Quillmere on the computer kitchen-laptop (process 4242)"))
        << output.toStdString();
    QList<xcb_window_t> windows;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return !(windows = x.shownWindowsOf(app.processId())).isEmpty(); }, 20000));
    const QString box = QString::number(windows.first());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+o")});
    // The main window replaces the box, and the lock is the program's own now.
    const xcb_atom_t dialogType = x.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            for (xcb_window_t shown : x.shownWindowsOf(app.processId())) {
                const std::optional<QByteArray> type = x.property(shown, x.atom("_NET_WM_WINDOW_TYPE"));
                if (type && type->size() >= 4 && *reinterpret_cast<const quint32 *>(type->constData()) != dialogType)
                    return true;
            }
            return false;
        },
        30000))
        << "Open Anyway did not open the window";
    qint64 pid = 0;
    QString host, application;
    QLockFile reader(QDir(dataFolder()).filePath(QStringLiteral("quill.lock")));
    ASSERT_TRUE(reader.getLockInfo(&pid, &host, &application));
    EXPECT_EQ(pid, app.processId());
    EXPECT_EQ(host, QSysInfo::machineHostName());
    end(app);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

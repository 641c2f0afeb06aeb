// Every ending signal that can be caught waits for the saves already queued: a program that
// has just queued the save of a large archive is sent SIGTERM, SIGINT, SIGHUP, or SIGTERM
// and SIGHUP at once (as a stopping desktop session does), and the data file holds the edit
// every time. The program is this test program itself, started again as a child that runs
// the application's store and signal handling as the application does.
#include "ChildProgram.h"
#include "StoreRecords.h"
#include "StoreWaits.h"
#include "TestSupport.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const char *const ChildFolderVariable = "QUILL_ENDING_SIGNAL_CHILD_HOME";
const char *const ChildMarkerVariable = "QUILL_ENDING_SIGNAL_CHILD_MARKER";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// About 8 MB: forty years of monthly records over a household's 150 accounts.
QByteArray largeArchive(const QString &scratch)
{
    platform::Preferences preferences(QDir(scratch).filePath(QStringLiteral("prefs.ini")));
    platform::NotificationCenter center;
    NWData store(scratch, preferences, center);
    store.getApplicationData();
    store.appData()->setBaseCurrency(QStringLiteral("CHF"));
    QList<QLX_CategoryPtr> accounts;
    for (int i = 0; i < 150; ++i)
        accounts << store.insertNewAssetCategory(QStringLiteral("Compte épargne n° %1 🏦").arg(i), QString());
    for (int month = 0; month < 480; ++month) {
        QList<QLX_CategoryLogPtr> logs;
        for (int i = 0; i < accounts.size(); ++i) {
            auto log = std::make_shared<QLX_CategoryLog>();
            log->setCategoryID(accounts[i]->ID());
            log->setValue((i % 7 == 0 ? -1.0 : 1.0) * (1000.25 * i + month * 13.5));
            logs << log;
        }
        testsupport::addMonthlyRecord(store, 1986 + month / 12, month % 12 + 1, logs, {});
    }
    EXPECT_EQ(testsupport::waitForCompletion([&](NWData::SaveCompletion done) { store.saveData(done); }), QString());
    return readAll(store.dataFilePath());
}

} // namespace

// The child: the application's own store over the folder it is given, the application's
// signal handling, one edit saved, then the event loop until a signal ends it.
TEST(EndingSignalsChild, SavesAnEditThenRunsUntilEnded)
{
    const QByteArray home = qgetenv(ChildFolderVariable);
    if (home.isEmpty())
        GTEST_SKIP() << "run by EndingSignals as a program of its own";
    qputenv("XDG_DATA_HOME", home);
    platform::TerminationSignals termination([] { QCoreApplication::quit(); });
    ASSERT_TRUE(termination.isInstalled());
    NWData &store = NWData::shared();
    ASSERT_EQ(testsupport::waitForCompletion([&](NWData::SaveCompletion done) {
                  store.loadApplicationData(std::move(done));
              }),
              QString());
    ASSERT_FALSE(store.appData()->nwLogArray().isEmpty());
    store.appData()->nwLogArray().first()->setNote(QString::fromUtf8(qgetenv(ChildMarkerVariable)));
    store.saveData({});
    termination.deliverOnceRunning();
    std::printf("save queued\n");
    std::fflush(stdout);
    QCoreApplication::exec();
}

TEST(EndingSignals, EveryEndingSignalRightAfterASaveKeepsTheEdit)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray archive = largeArchive(scratch.path());
    ASSERT_GT(archive.size(), 7 * 1024 * 1024);

    struct Case {
        const char *name;
        QList<int> signalsSent;
    };
    const QList<Case> cases{{"SIGTERM", {SIGTERM}},
                            {"SIGINT", {SIGINT}},
                            {"SIGHUP", {SIGHUP}},
                            {"SIGTERM then SIGHUP", {SIGTERM, SIGHUP}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString folder = QDir(home.path()).filePath(QStringLiteral("Quillmere"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString dataFile = QDir(folder).filePath(QStringLiteral("quill.json"));
        QFile seed(dataFile);
        ASSERT_TRUE(seed.open(QIODevice::WriteOnly));
        seed.write(archive);
        seed.close();
        const QString marker = QStringLiteral("edited before %1").arg(QString::fromLatin1(c.name));

        QProcess child;
        ASSERT_TRUE(testsupport::startChild(child, QStringLiteral("EndingSignalsChild.SavesAnEditThenRunsUntilEnded"),
                                            {{QString::fromLatin1(ChildFolderVariable), home.path()},
                                             {QString::fromLatin1(ChildMarkerVariable), marker}}));
        const QByteArray output = testsupport::readChildUntil(child, "save queued\n");
        ASSERT_TRUE(output.contains("save queued\n")) << output.toStdString();
        for (int signal : c.signalsSent)
            ::kill(pid_t(child.processId()), signal);
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << "the signal ended the program before its save";
        EXPECT_EQ(child.exitCode(), 0);

        const QJsonDocument saved = QJsonDocument::fromJson(readAll(dataFile));
        ASSERT_TRUE(saved.isObject()) << "the data file is whole";
        const QJsonArray records = saved.object().value(QStringLiteral("nw_logs")).toArray();
        ASSERT_EQ(records.size(), 480);
        bool found = false;
        for (const QJsonValue &record : records)
            found = found || record.toObject().value(QStringLiteral("note")).toString() == marker;
        EXPECT_TRUE(found) << "the edit saved just before the signal is in the file";
    }
}

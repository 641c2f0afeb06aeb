// What the person waits for runs at the application's own priority: while the data file is
// read at start, and while a restore reads its backup, no thread of the program runs below
// the priority of the thread that started it. On a machine doing other work a thread made to
// yield is the last to run, and the window shows no figures until it has.
#include "NWDataFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cerrno>
#include <optional>
#include <utility>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The largest niceness among this process's threads now (the lowest priority of any).
int lowestPriorityOfAnyThread()
{
    int niceness = -20;
    for (const QString &thread : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
        // A thread that ended meanwhile has nothing to say.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The fields after the command's name (in parentheses, which may hold spaces) start
        // with the state; the niceness is the 17th of them.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            niceness = std::max(niceness, fields.at(16).toInt());
    }
    return niceness;
}

int thisThreadsNiceness()
{
    errno = 0;
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

// The archive of `months` records over forty asset categories, as data-file bytes.
QByteArray archiveOf(int months)
{
    QByteArray assets;
    for (int c = 0; c < 40; ++c)
        assets += (c ? "," : "") + QStringLiteral(R"({"ID":"A%1","name":"Konto %1"})").arg(c).toUtf8();
    QByteArray records;
    for (int m = 0; m < months; ++m) {
        QByteArray logs;
        for (int c = 0; c < 40; ++c)
            logs += (c ? "," : "")
                + QStringLiteral(R"({"cat":"A%1","year":%2,"month":%3,"value":%4})")
                      .arg(c)
                      .arg(1900 + m / 12)
                      .arg(m % 12 + 1)
                      .arg(1000.25 + m + c)
                      .toUtf8();
        records += (m ? "," : "")
            + QStringLiteral(R"({"year":%1,"month":%2,"a_logs":[)").arg(1900 + m / 12).arg(m % 12 + 1).toUtf8() + logs
            + "]}";
    }
    return R"({"version":"2.12","base_currency":"EUR","a_cat":[)" + assets + R"(],"l_cat":[],"tags":[],"nw_logs":[)"
        + records + "]}";
}

// Runs `start` with a completion, then the event loop until the completion has answered,
// looking at the program's threads all along: the largest niceness seen, and the answer.
template <class Start>
std::pair<int, std::optional<QString>> lowestPriorityUntilAnswered(Start start)
{
    auto answer = std::make_shared<std::optional<QString>>();
    start([answer](const QString &error) { *answer = error; });
    int lowest = -20;
    QElapsedTimer cap;
    cap.start();
    while (!answer->has_value() && cap.elapsed() < 60000) {
        lowest = std::max(lowest, lowestPriorityOfAnyThread());
        QCoreApplication::processEvents();
    }
    return {lowest, *answer};
}

class ReadPriority : public NWDataFixture {};

} // namespace

// An archive of some megabytes takes its reader a while: the program's threads are looked at
// all along, until the read has answered.
TEST_F(ReadPriority, TheDataFileIsReadAtTheApplicationsPriority)
{
    const int own = thisThreadsNiceness();
    writeFile(dataFilePath(), archiveOf(2400));
    const auto [lowest, answer] = lowestPriorityUntilAnswered(
        [this](NWData::SaveCompletion done) { store().loadApplicationData(std::move(done)); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "");
    ASSERT_NE(store().appData(), nullptr);
    EXPECT_EQ(store().appData()->nwLogArray().size(), 2400);
    EXPECT_LE(lowest, own) << "a thread ran below the application's priority while the data file was read";
}

// The same for a restore's backup.
TEST_F(ReadPriority, ARestoresBackupIsReadAtTheApplicationsPriority)
{
    const int own = thisThreadsNiceness();
    ASSERT_EQ(loadFile(archiveOf(2)), "");
    const QString backup = pathInFolder(QStringLiteral("backup.json"));
    writeFile(backup, archiveOf(2400));
    const auto [lowest, answer] = lowestPriorityUntilAnswered(
        [&](NWData::SaveCompletion done) { store().restoreFromFilePath(backup, std::move(done)); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "");
    EXPECT_EQ(store().appData()->nwLogArray().size(), 2400);
    EXPECT_LE(lowest, own) << "a thread ran below the application's priority while the backup was read";
}

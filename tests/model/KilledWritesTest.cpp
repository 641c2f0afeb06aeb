// Backups and CSV exports killed at random points of their write (the one writer they share), as a crash or a power cut
// would stop them: the folder the user chose holds the target whole or not at all, and
// nothing else once the next write has begun.
#include "QueryTestArchive.h"
#include "model/CSVExporter.h"
#include "model/DataFileWriter.h"
#include "platform/SafeFileWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Two households of different sizes, so that a file that is neither of them is a torn one.
QLX_ModelPtr household(int months)
{
    QLX_ModelPtr model = querytest::emptyArchive();
    for (int c = 0; c < 40; ++c)
        model->assetscat().append(querytest::category(QStringLiteral("a%1").arg(c), QStringLiteral("Épargne %1 💶").arg(c)));
    for (int m = 0; m < months; ++m) {
        QLX_NWLogPtr record = querytest::record(2000 + m / 12, 1 + m % 12);
        for (int c = 0; c < 40; ++c)
            record->assetLogs().append(querytest::log(QStringLiteral("a%1").arg(c), -1234.5 + c * m, 2000 + m / 12, 1 + m % 12));
        model->nwLogArray().append(record);
    }
    return model;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Outcome {
    int whole = 0;
    int absent = 0;
    int ownLeftovers = 0;
};

// Checks one folder after its writer was killed: the target whole or absent, and nothing
// else but a temporary of the killed writer with a name (see below).
void checkFolder(const QString &target, const QList<pid_t> &writers, const QList<QByteArray> &versions, Outcome &outcome)
{
    const QString targetName = QFileInfo(target).fileName();
    for (const QString &name : QFileInfo(target).dir().entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == targetName)
            continue;
        // The one instant a temporary has a name is between linking it in and renaming it
        // over the target; the next write removes such a temporary of a dead process.
        // A killed writer's temporary stays until a later write of the folder gets as far as
        // its start, so it may belong to any writer killed in this folder so far.
        const bool killedWritersOwn = std::any_of(writers.begin(), writers.end(), [&](pid_t writer) {
            return name.startsWith(targetName + platform::SafeFileWriter::temporaryInfix() + QString::number(writer) + u'-');
        });
        EXPECT_TRUE(killedWritersOwn) << name.toStdString();
        ++outcome.ownLeftovers;
    }
    if (QFile::exists(target)) {
        EXPECT_TRUE(versions.contains(contents(target))) << "a torn target";
        ++outcome.whole;
    } else {
        ++outcome.absent;
    }
}

// Writes `versions` in turn to a target named `name` in a child process killed after a
// random wait, `runs` times over; ten writers at once, each in a folder of its own.
Outcome killWrites(const QString &folder, const QString &name, const QList<QByteArray> &versions, int runs)
{
    constexpr int Writers = 10;
    QList<QString> targets;
    for (int w = 0; w < Writers; ++w) {
        QDir(folder).mkpath(QString::number(w));
        targets << QDir(folder).filePath(QStringLiteral("%1/%2").arg(w).arg(name));
    }
    // Kills spread over two and a half writes of each writer, however fast this machine writes: some land
    // before the first file, most in the middle of one.
    QElapsedTimer timer;
    timer.start();
    platform::SafeFileWriter::write(targets.first(), versions.first());
    // Ten writers share the cores, so one write of each takes about ten times as long.
    const quint32 window = quint32(std::max<qint64>(timer.nsecsElapsed() / 1000, 200) * Writers * 5 / 2);
    QFile::remove(targets.first());

    Outcome outcome;
    QList<QList<pid_t>> killedIn(Writers);
    QRandomGenerator random(20240309);
    for (int batch = 0; batch < runs / Writers; ++batch) {
        QList<pid_t> writers;
        QList<QPair<quint32, int>> kills; // when, which writer
        for (const QString &target : std::as_const(targets)) {
            const pid_t child = ::fork();
            if (child == 0) {
                // Only writes: a child of a threaded process must not wait on a lock another
                // thread held when it was forked, so the bytes were made before.
                for (int i = 0;; ++i)
                    platform::SafeFileWriter::write(target, versions.at(i % versions.size()));
            }
            EXPECT_GT(child, 0);
            if (child <= 0)
                return outcome;
            kills.append({random.bounded(window), int(writers.size())});
            writers.append(child);
        }
        std::sort(kills.begin(), kills.end());
        QElapsedTimer since;
        since.start();
        for (const auto &[at, which] : std::as_const(kills)) {
            const qint64 wait = qint64(at) - since.nsecsElapsed() / 1000;
            if (wait > 0)
                ::usleep(useconds_t(wait));
            ::kill(writers.at(which), SIGKILL);
        }
        for (int w = 0; w < Writers; ++w) {
            int status = 0;
            ::waitpid(writers.at(w), &status, 0);
            killedIn[w].append(writers.at(w));
            checkFolder(targets.at(w), killedIn.at(w), versions, outcome);
        }
    }
    // The next write starts by removing what killed ones left.
    for (const QString &target : std::as_const(targets)) {
        platform::SafeFileWriter::write(target, versions.first());
        EXPECT_EQ(QFileInfo(target).dir().entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(target).fileName()});
    }
    return outcome;
}

} // namespace

TEST(KilledWrites, BackupsAndExportsLeaveTheTargetWholeOrAbsentAndNothingElse)
{
    const QLX_ModelPtr models[] = {household(120), household(60)};
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv ? "CSV export" : "backup");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QList<QByteArray> versions;
        for (const QLX_ModelPtr &model : models)
            versions << (csv ? CSVExporter(model).csvText().toUtf8() : *DataFileWriter::serialize(*model));
        ASSERT_GT(versions.first().size(), 30 * 1024);
        const Outcome outcome = killWrites(dir.path(), csv ? "quillExport.csv" : "quillBackup_9_3_2024.json", versions, 100);
        // Both ends were met: kills before the first file and after it.
        EXPECT_EQ(outcome.whole + outcome.absent, 100);
        EXPECT_GT(outcome.whole, 0);
        RecordProperty(csv ? "export_leftovers" : "backup_leftovers", outcome.ownLeftovers);
    }
}

// Where the folder offers no unnamed files (vfat sticks, network and FUSE mounts: the usual
// backup targets), a killed backup leaves its named temporary. Each day's backup has a name
// of its own, so none is ever written to that name again: the next backup into the folder,
// whatever its name, removes what the killed ones left.
TEST(KilledWrites, KilledBackupsToDatedNamesLeaveNothingAfterTheNextBackup)
{
    platform::SafeFileWriter::setUnnamedTemporariesAllowed(false);
    const QByteArray backup = *DataFileWriter::serialize(*household(600));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto dated = [&dir](int day) { return dir.filePath(QStringLiteral("quillBackup_%1_3_2024.json").arg(day)); };

    // Last month's backup, whole.
    ASSERT_EQ(platform::SafeFileWriter::write(dir.filePath("quillBackup_28_2_2024.json"), backup), QString());
    int leftBehind = 0;
    for (int day = 1; day <= 12; ++day) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Only writes, and is killed in the middle of one: the bytes were made before.
            for (;;)
                platform::SafeFileWriter::write(dated(day), backup);
        }
        ASSERT_GT(child, 0);
        // Killed while a temporary is there, whatever this machine's speed.
        while (QDir(dir.path()).entryList({QStringLiteral("*.quill-tmp-%1-*").arg(child)}, QDir::Files | QDir::Hidden).isEmpty())
            ::usleep(200);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        leftBehind += int(QDir(dir.path()).entryList({QStringLiteral("*.quill-tmp-%1-*").arg(child)}, QDir::Files | QDir::Hidden).size());
    }
    // What this checks was there to check.
    EXPECT_GT(leftBehind, 0);

    ASSERT_EQ(platform::SafeFileWriter::write(dated(13), backup), QString());
    platform::SafeFileWriter::setUnnamedTemporariesAllowed(true);
    for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        EXPECT_TRUE(name.startsWith("quillBackup_") && name.endsWith("_2024.json")) << name.toStdString();
        EXPECT_EQ(contents(dir.filePath(name)), backup) << name.toStdString();
    }
}

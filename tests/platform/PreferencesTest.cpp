#include "platform/Preferences.h"

#include "TestSupport.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::Preferences;

TEST(Preferences, AbsentIsNotTheSameAsAStoredDefault)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("prefs.ini");
    {
        Preferences prefs(path);
        EXPECT_FALSE(prefs.boolValue("nwShowGoal").has_value());
        EXPECT_FALSE(prefs.integerValue("n").has_value());
        EXPECT_FALSE(prefs.stringValue("s").has_value());
        prefs.setValue("nwShowGoal", false);
        prefs.setValue("n", 0);
        prefs.setValue("d", 2.5);
        prefs.setValue("s", QString());
    }
    // A second instance reads what the first wrote out when it went.
    Preferences reread(path);
    ASSERT_TRUE(reread.boolValue("nwShowGoal").has_value());
    EXPECT_FALSE(*reread.boolValue("nwShowGoal"));
    EXPECT_EQ(reread.integerValue("n"), 0);
    EXPECT_DOUBLE_EQ(reread.doubleForKey("d"), 2.5);
    EXPECT_EQ(reread.stringValue("s"), QString());

    reread.remove("n");
    reread.flush();
    EXPECT_FALSE(Preferences(path).contains("n"));
}

// A change is read back at once from memory; the file follows after the turn of the event
// loop, from the preferences' own thread, with every change of that turn; a flush writes at
// once what is pending, and clear() and remove() reach the file as well.
TEST(Preferences, ChangesAreReadAtOnceAndWrittenAfterTheTurn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("turn.ini");
    const auto onDisk = [&path](const QString &key) { return QSettings(path, QSettings::IniFormat).value(key); };
    Preferences prefs(path);
    for (int i = 0; i < 40; ++i)
        prefs.setValue(QStringLiteral("key%1").arg(i), i);
    prefs.setValue("name", QStringLiteral("Zoë 🏡"));
    prefs.setValue("dropped", true);
    prefs.remove("dropped");
    EXPECT_EQ(prefs.integerValue("key39"), 39);
    EXPECT_EQ(prefs.stringValue("name"), QStringLiteral("Zoë 🏡"));
    EXPECT_FALSE(prefs.contains("dropped"));
    // Nothing was written while the main thread made the changes.
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(testsupport::waitUntil([&] { return onDisk("key39").isValid(); }));
    EXPECT_EQ(onDisk("key0").toInt(), 0);
    EXPECT_EQ(onDisk("name").toString(), QStringLiteral("Zoë 🏡"));
    EXPECT_FALSE(onDisk("dropped").isValid());

    prefs.clear();
    prefs.setValue("after", 2.5);
    EXPECT_FALSE(prefs.contains("key0"));
    prefs.flush();
    EXPECT_FALSE(onDisk("key0").isValid());
    EXPECT_DOUBLE_EQ(onDisk("after").toDouble(), 2.5);
}

TEST(Preferences, NumbersReadTheSameUnderAnyLocale)
{
    QTemporaryDir dir;
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Preferences prefs(dir.filePath("p.ini"));
    prefs.setValue("goal", 1234.5);
    prefs.flush();
    EXPECT_DOUBLE_EQ(Preferences(dir.filePath("p.ini")).doubleForKey("goal"), 1234.5);
    QLocale::setDefault(saved);
}

TEST(Preferences, StandardPreferencesLiveUnderTheTestHome)
{
    EXPECT_TRUE(Preferences::standard().fileName().startsWith(testsupport::testHome()))
        << Preferences::standard().fileName().toStdString();
}

TEST(Preferences, TextValuesReadAsTheirKind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    {
        QSettings raw(path, QSettings::IniFormat);
        raw.setValue("yes", "true");
        raw.setValue("no", "false");
        raw.setValue("zero", "0");
        raw.setValue("big", "9007199254740993");
        raw.setValue("frac", "2.75");
        raw.setValue("junk", "abc");
    }
    Preferences prefs(path);
    EXPECT_EQ(prefs.boolValue("yes"), true);
    EXPECT_EQ(prefs.boolValue("no"), false);
    EXPECT_EQ(prefs.boolValue("zero"), false);
    EXPECT_EQ(prefs.boolValue("frac"), true);
    EXPECT_EQ(prefs.integerValue("yes"), 1);
    EXPECT_EQ(prefs.integerValue("big"), 9007199254740993LL);
    EXPECT_EQ(prefs.integerValue("frac"), 2);
    EXPECT_EQ(prefs.integerValue("junk"), 0);
    EXPECT_DOUBLE_EQ(prefs.doubleValue("frac").value(), 2.75);
    EXPECT_DOUBLE_EQ(prefs.doubleValue("junk").value(), 0.0);
}

// The preferences hold the person's goal, income and age: a first write under the usual
// umask makes their folder and file readable by their owner only, as the data's are, and
// every later write keeps that; a file that was there keeps the mode it had.
TEST(Preferences, ANewPreferencesFileIsPrivateToItsOwner)
{
    const mode_t savedMask = ::umask(022);
    QTemporaryDir dir;
    const QString folder = dir.filePath("config/Quillmere");
    const QString path = folder + "/Quillmere.conf";
    {
        Preferences prefs(path);
        prefs.setValue("nwGoalAmount", 2500000.0);
        prefs.flush();
        prefs.setValue("nwAge", 41);
        prefs.flush();
    }
    const auto modeOf = [](const QString &file) {
        struct stat info;
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_mode & 07777 : mode_t(-1);
    };
    EXPECT_EQ(modeOf(folder), mode_t(0700));
    EXPECT_EQ(modeOf(path), mode_t(0600));
    EXPECT_EQ(Preferences(path).integerValue("nwAge"), 41);

    // The person's own choice stays.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    {
        Preferences prefs(path);
        prefs.setValue("nwAge", 42);
        prefs.flush();
    }
    EXPECT_EQ(modeOf(path), mode_t(0640));
    ::umask(savedMask);
}

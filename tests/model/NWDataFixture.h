#pragma once

#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/UserLocale.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A store over its own temporary folder, preferences and notification centre, with the
// clock pinned and the user's locale pinned to one without a supported currency, and a
// record of every notification it posts.
class NWDataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QLocale::setDefault(QLocale::c());
        // The C locale means dollars; the neutral locale has no currency at all.
        platform::UserLocale::setOverride(QString());
        platform::Clock::setCurrent(&m_clock);
        m_preferences = std::make_unique<platform::Preferences>(m_folder.filePath("prefs.ini"));
        m_center.addObserver(&m_owner, QString(),
                             [this](const platform::Notification &n) { m_posted.append(n.name); });
        makeStore();
    }

    void TearDown() override
    {
        m_store.reset();
        platform::Clock::setCurrent(nullptr);
        QLocale::setDefault(m_savedLocale);
        platform::UserLocale::setOverride(std::nullopt);
    }

    void makeStore()
    {
        m_store.reset();
        m_store = std::make_unique<NWData>(homeFolder(), *m_preferences, m_center);
    }

    QString homeFolder() const { return m_folder.path(); }
    QString dataFilePath() const { return m_folder.filePath("quill.json"); }
    QString pathInFolder(const QString &name) const { return m_folder.filePath(name); }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The folder once the preferences are on disk: they are written in the background.
    QStringList filesInFolder() const
    {
        m_preferences->flush();
        return QDir(homeFolder()).entryList(QDir::Files, QDir::Name);
    }

    int postedCount(const QString &name) const { return int(m_posted.count(name)); }

    // Loads a data file with the given content.
    QString loadFile(const QByteArray &json)
    {
        writeFile(dataFilePath(), json);
        return m_store->getApplicationData();
    }

    NWData &store() { return *m_store; }

    QTemporaryDir m_folder;
    platform::FixedClock m_clock{QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))};
    std::unique_ptr<platform::Preferences> m_preferences;
    platform::NotificationCenter m_center;
    QObject m_owner;
    QStringList m_posted;
    std::unique_ptr<NWData> m_store;
    QLocale m_savedLocale;
};

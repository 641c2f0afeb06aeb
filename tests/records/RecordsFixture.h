#pragma once

#include "exchange/UserLocale.h"
#include "model/NWData.h"
#include "model/QLX_CategoryLog.h"
#include "StoreRecords.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A store over its own temporary folder, installed as the shared store, in US dollars with
// the user's locale pinned to en_US and the clock standing on 15 March 2026. Every
// notification of the default centre is recorded in order.
class RecordsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UserLocale::setOverride(QStringLiteral("en_US"));
        platform::Clock::setCurrent(&m_clock);
        m_preferences = std::make_unique<platform::Preferences>(m_folder.filePath("prefs.ini"));
        platform::NotificationCenter::defaultCenter().addObserver(
            &m_owner, QString(), [this](const platform::Notification &n) { m_posted.append(n.name); });
        openStore();
        setBaseCurrency(QStringLiteral("USD"));
        m_posted.clear();
    }

    void TearDown() override
    {
        NWData::setShared(nullptr);
        m_store.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&m_owner);
        platform::Clock::setCurrent(nullptr);
        UserLocale::setOverride(std::nullopt);
        QLocale::setDefault(m_savedLocale);
    }

    // A new store over the same folder, as a restart of the application makes.
    void openStore()
    {
        NWData::setShared(nullptr);
        if (m_store)
            m_store->waitForPendingSaves();
        m_store.reset();
        m_store = std::make_unique<NWData>(m_folder.path(), *m_preferences,
                                           platform::NotificationCenter::defaultCenter());
        NWData::setShared(m_store.get());
        m_store->getApplicationData();
    }

    void setBaseCurrency(const QString &code)
    {
        m_store->appData()->setBaseCurrency(code);
        m_store->exchangeRateUpdateOnBaseCurrencyChange();
    }

    // Pins the store's rate of `code` (base-currency units per unit), as the rate service
    // delivers it: only a delivered rate counts.
    void setRate(const QString &code, double rate)
    {
        const auto row = m_store->exchangeRates().value(code);
        ASSERT_TRUE(row) << code.toStdString();
        m_store->updateExchangeRateFromWSX(code, 1.0 / rate);
        ASSERT_TRUE(m_store->hasSourcedRate(code)) << code.toStdString();
        row->setExchangeRate(rate);
    }

    QLX_CategoryPtr addAsset(const QString &name) { return m_store->insertNewAssetCategory(name, QString()); }
    QLX_CategoryPtr addLiability(const QString &name)
    {
        return m_store->insertNewLiabilityCategory(name, QString());
    }

    static QLX_CategoryLogPtr makeLog(const QLX_CategoryPtr &category, double value,
                                      std::optional<double> foreign = std::nullopt,
                                      std::optional<double> rate = std::nullopt)
    {
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setCategoryID(category->ID());
        log->setValue(value);
        log->setForeignValue(foreign);
        log->setExchangeRate(rate);
        return log;
    }

    // A record of that month with the given logs; the store's lists are put in order.
    QLX_NWLogPtr addRecord(int year, int month, QList<QLX_CategoryLogPtr> assetLogs,
                           QList<QLX_CategoryLogPtr> liabilityLogs = {}, const QString &note = QString())
    {
        return testsupport::addMonthlyRecord(*m_store, year, month, assetLogs, liabilityLogs, note);
    }

    static QLX_CategoryLogPtr logOf(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category)
    {
        for (const auto &log : logs) {
            if (log->categoryID() == category->ID())
                return log;
        }
        return nullptr;
    }

    NWData &store() { return *m_store; }
    platform::Preferences &preferences() { return *m_preferences; }
    QString dataFilePath() const { return m_folder.filePath(QStringLiteral("quill.json")); }

    QTemporaryDir m_folder;
    platform::FixedClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
    std::unique_ptr<platform::Preferences> m_preferences;
    std::unique_ptr<NWData> m_store;
    QObject m_owner;
    QStringList m_posted;
    QLocale m_savedLocale;
};

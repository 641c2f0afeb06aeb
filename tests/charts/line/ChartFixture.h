#pragma once

#include "exchange/UserLocale.h"
#include "model/NWData.h"
#include "model/QLX_CategoryLog.h"
#include "StoreRecords.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "plot/PlotAnimation.h"

#include "QtPrinters.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A store over its own temporary folder, installed as the shared store, in US dollars with
// the locale pinned to en_US, the clock on 15 March 2026 and animations off. Notifications
// of the default centre are recorded.
class ChartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        PlotAnimation::setEnabled(false);
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UserLocale::setOverride(QStringLiteral("en_US"));
        platform::Clock::setCurrent(&m_clock);
        m_preferences = std::make_unique<platform::Preferences>(m_folder.filePath("prefs.ini"));
        platform::NotificationCenter::defaultCenter().addObserver(
            &m_owner, QString(), [this](const platform::Notification &n) { m_posted.append(n.name); });
        m_store = std::make_unique<NWData>(m_folder.path(), *m_preferences, platform::NotificationCenter::defaultCenter());
        NWData::setShared(m_store.get());
        m_store->getApplicationData();
        m_store->appData()->setBaseCurrency(QStringLiteral("USD"));
        m_store->exchangeRateUpdateOnBaseCurrencyChange();
        m_posted.clear();
    }

    void TearDown() override
    {
        NWData::setShared(nullptr);
        m_store->waitForPendingSaves();
        m_store.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(&m_owner);
        platform::Clock::setCurrent(nullptr);
        UserLocale::setOverride(std::nullopt);
        QLocale::setDefault(m_savedLocale);
    }

    QLX_CategoryPtr addAsset(const QString &name) { return m_store->insertNewAssetCategory(name, QString()); }
    QLX_CategoryPtr addLiability(const QString &name) { return m_store->insertNewLiabilityCategory(name, QString()); }

    static QLX_CategoryLogPtr makeLog(const QLX_CategoryPtr &category, double value)
    {
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setCategoryID(category->ID());
        log->setValue(value);
        return log;
    }

    // A record of that month with one log per category given; the store's lists are sorted.
    QLX_NWLogPtr addRecord(int year, int month, QList<QLX_CategoryLogPtr> assetLogs,
                           QList<QLX_CategoryLogPtr> liabilityLogs = {})
    {
        return testsupport::addMonthlyRecord(*m_store, year, month, assetLogs, liabilityLogs);
    }

    // Fixture F: 17 records from June 2023 to October 2024, assets 150000 + 2500i + 50i²
    // and liabilities 50000 − 500i, so net worth 100000 + 3000i + 50i² lies on a parabola.
    void addFixtureF()
    {
        m_house = addAsset(QStringLiteral("House"));
        m_loan = addLiability(QStringLiteral("Loan"));
        for (int i = 0; i < 17; ++i) {
            const int month0 = 5 + i; // June 2023 is month index 5 of 2023
            addRecord(2023 + month0 / 12, month0 % 12 + 1, {makeLog(m_house, 150000 + 2500 * i + 50 * i * i)},
                      {makeLog(m_loan, 50000 - 500 * i)});
        }
    }

    // `count` monthly records, the i-th (from `firstIndex`) in month i after December 1999,
    // with net worth 1000 + i.
    void addRecords(int count, int firstIndex = 0)
    {
        const QLX_CategoryPtr cash = addAsset(QStringLiteral("Cash"));
        for (int i = firstIndex; i < firstIndex + count; ++i)
            addRecord(2000 + i / 12, i % 12 + 1, {makeLog(cash, 1000 + i)});
    }

    platform::Preferences &prefs() { return *m_preferences; }
    int postedCount(const QString &name) const { return int(m_posted.count(name)); }

    QTemporaryDir m_folder;
    platform::FixedClock m_clock{QDateTime(QDate(2026, 3, 15), QTime(10, 30))};
    std::unique_ptr<platform::Preferences> m_preferences;
    std::unique_ptr<NWData> m_store;
    QObject m_owner;
    QStringList m_posted;
    QLocale m_savedLocale;
    QLX_CategoryPtr m_house;
    QLX_CategoryPtr m_loan;
};

/*
 * Gives tests of printed reports a store of their own, a pinned clock and fixed settings, and
 * reads the resulting PDF back as text. SetUp replaces process-wide state (default locale, clock,
 * shared store, print settings, panel and notice handler), and TearDown restores or clears it so
 * that the next test starts clean. In between, a test installs a model, prints to pdfPath() and
 * inspects that file through the pdftotext and pdfinfo command-line tools. FixedTextMeasure is
 * independent of the fixture and makes row heights predictable.
 */
#pragma once

#include "../model/QueryTestArchive.h"
#include "TestSupport.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/UserLocale.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"
#include "reports/TextMeasure.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace, where QString lives.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// Heights by font size, widths from the real fonts: page breaks then fall on known rows.
class FixedTextMeasure : public TextMeasure {
public:
    FixedTextMeasure(std::map<int, double> heights, double otherHeight)
        : m_heights(std::move(heights))
        , m_other(otherHeight)
    {
    }
    QSizeF size(const QString &text, const QFont &font) const override
    {
        // The key is the pixel size. A font sized in points reports -1 here and so normally gets
        // the fallback height.
        const auto found = m_heights.find(font.pixelSize());
        return QSizeF(TextMeasure::device().size(text, font).width(), found == m_heights.end() ? m_other : found->second);
    }

private:
    std::map<int, double> m_heights;
    double m_other;
};

// A store in a temporary folder, shared for the run of a test, en_US and US dollars, Letter
// paper, the clock pinned, and printing into PDF files of the folder.
class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // A default-constructed QLocale copies the current default, so this has to run before
        // setDefault.
        m_savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        platform::UserLocale::setOverride(QStringLiteral("en_US"));
        platform::Clock::setCurrent(&m_clock);
        m_preferences = std::make_unique<platform::Preferences>(m_folder.filePath(QStringLiteral("prefs.ini")));
        m_store = std::make_unique<NWData>(m_folder.path(), *m_preferences, m_center);
        NWData::setShared(m_store.get());
        // Taken as a copy before the page size changes, since print jobs may also alter the shared
        // object.
        m_savedSettings = PrintSettings::shared();
        PrintSettings::shared().setPageSize(QPageSize(QPageSize::Letter));
        PrintOperation::setPanel(PrintOperation::pdfFilePanel(pdfPath()));
        PrintOperation::setNotice([this](const QString &message) { m_notices << message; });
    }

    void TearDown() override
    {
        // The notice handler captures this fixture, so it must not outlive the test.
        PrintOperation::setPanel(nullptr);
        PrintOperation::setNotice(nullptr);
        PrintSettings::shared() = m_savedSettings;
        // Cleared before the store is destroyed, so the shared pointer never refers to a deleted
        // store.
        NWData::setShared(nullptr);
        m_store.reset();
        platform::Clock::setCurrent(nullptr);
        platform::UserLocale::setOverride(std::nullopt);
        QLocale::setDefault(m_savedLocale);
    }

    // Installs `model` (records newest first) with the base currency "USD".
    void install(QLX_ModelPtr model)
    {
        model->setBaseCurrency(QStringLiteral("USD"));
        m_store->setAppData(model);
        m_store->sortNWArray(model->nwLogArray());
        m_store->setExchangeRates();
    }

    // Records of `firstYear`/`firstMonth` on, `count` months, newest first; asset "C" (Cash)
    // holds `value(i)` in the i-th month.
    template <typename Value>
    static QList<QLX_NWLogPtr> months(int firstYear, int firstMonth, int count, Value value)
    {
        QList<QLX_NWLogPtr> records;
        for (int i = 0; i < count; ++i) {
            // Counts months from year 0 so that years roll over by themselves: from November 2015,
            // i = 2 gives 2015 * 12 + 10 + 2 = 24192, which is year 2016, month 0 + 1, January.
            const int index = firstYear * 12 + firstMonth - 1 + i;
            // Prepending puts the newest first, while i = 0 remains the oldest month.
            records.prepend(querytest::record(index / 12, index % 12 + 1, {{QStringLiteral("C"), value(i)}}));
        }
        return records;
    }

    QString pdfPath() const { return m_folder.filePath(QStringLiteral("report.pdf")); }

    // The PDF's text, blanks folded to single spaces.
    static QString pdfText(const QString &path)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // Also false when the tool can't be started, so an empty result may mean a missing
        // pdftotext as well as a page without text.
        if (!process.waitForFinished(60000))
            return QString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
    // Folds spaces and tabs only; line breaks stay, so text can still be checked row by row.
    static QString normalised(QString text)
    {
        return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    }
    static QString pdfInfo(const QString &path, const QString &field)
    {
        QProcess process;
        process.start(QStringLiteral("pdfinfo"), {path});
        if (!process.waitForFinished(60000))
            return QString();
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        // The field goes into the pattern unescaped, and multiline mode lets ^ and $ match at each
        // line: for "Pages", a line "Pages: 3" yields "3".
        const QRegularExpression line(QStringLiteral("^") + field + QStringLiteral(":\\s*(.*)$"),
                                      QRegularExpression::MultilineOption);
        const auto match = line.match(out);
        return match.hasMatch() ? match.captured(1).trimmed() : QString();
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the preferences
    // and store that use paths in it.
    QTemporaryDir m_folder;
    platform::FixedClock m_clock{QDateTime(QDate(2016, 6, 15), QTime(10, 30))};
    platform::NotificationCenter m_center;
    std::unique_ptr<platform::Preferences> m_preferences;
    std::unique_ptr<NWData> m_store;
    PrintSettings m_savedSettings;
    QLocale m_savedLocale;
    // What the print operations told the user.
    QStringList m_notices;
};

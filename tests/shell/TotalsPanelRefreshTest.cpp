// The totals panel makes its category colours and its charts' data once for each change
// that needs them, as the application starts and later: the window shows, the panel shows,
// the archive loads, the appearance is set; a panel that is not on screen catches up as it
// shows. Whether the colours were made again shows in the colour dictionaries: a copy taken
// before still shares the panel's when they were not made anew.
#include "ShellFixture.h"

#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"
#include "shell/TotalsViewController.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QHash>
#include <QTest>
#include <QVBoxLayout>

namespace {

class TotalsPanelRefresh : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        PlotAnimation::setEnabled(false);
        m_lightPalette = QApplication::palette();
        // The data file, then a store that has not read it yet, as at a start.
        writeThirtyRecords();
        NWData::setShared(nullptr);
        m_store = std::make_unique<NWData>(homeFolder(), *m_preferences, center());
        NWData::setShared(m_store.get());
    }
    void TearDown() override
    {
        delete m_window;
        QApplication::setPalette(m_lightPalette);
        ShellFixture::TearDown();
    }

    // True when the panel's colours are the ones `held` was copied from (not made since).
    bool keeps(const QHash<QString, QColor> &held) const
    {
        return m_panel->colorTables().colorDictionaryA().isSharedWith(held);
    }

    QPalette m_lightPalette;
    QWidget *m_window = nullptr;
    TotalsViewController *m_panel = nullptr;
};

} // namespace

TEST_F(TotalsPanelRefresh, ColoursAreMadeOnceForTheLoadAndNotForTheAppearance)
{
    // The window shows before the archive is read, the panel in it.
    m_window = new QWidget;
    m_window->resize(900, 400);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    m_panel = new TotalsViewController(*m_store, m_window);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_panel);
    m_panel->show();
    EXPECT_TRUE(m_panel->colorTables().colorDictionaryA().isEmpty());

    ASSERT_EQ(m_store->getApplicationData(), QString());
    ASSERT_EQ(m_panel->colorTables().colorDictionaryA().size(), 1);
    EXPECT_EQ(m_panel->pieChart()->recordCount(), 3);
    const QHash<QString, QColor> loaded = m_panel->colorTables().colorDictionaryA();

    // The dark appearance set at start: the slices' colours stay as they were made.
    QApplication::setPalette(WindowAppearance::darkPalette());
    QCoreApplication::processEvents();
    EXPECT_TRUE(keeps(loaded));
    EXPECT_EQ(m_panel->pieChart()->recordCount(), 3);

    // A load that the store announces makes them again.
    ASSERT_EQ(m_store->getApplicationData(), QString());
    EXPECT_FALSE(keeps(loaded));
}

TEST_F(TotalsPanelRefresh, AHiddenPanelCatchesUpOnceAsItShows)
{
    // Made before the window shows, the archive read meanwhile.
    m_window = new QWidget;
    m_window->resize(900, 400);
    m_panel = new TotalsViewController(*m_store, m_window);
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_panel);
    ASSERT_EQ(m_store->getApplicationData(), QString());
    EXPECT_TRUE(m_panel->colorTables().colorDictionaryA().isEmpty());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    ASSERT_EQ(m_panel->colorTables().colorDictionaryA().size(), 1);
    EXPECT_EQ(m_panel->pieChart()->recordCount(), 3);

    // Off screen, a load waits for the next showing.
    const QHash<QString, QColor> shown = m_panel->colorTables().colorDictionaryA();
    m_panel->hide();
    ASSERT_EQ(m_store->getApplicationData(), QString());
    EXPECT_TRUE(keeps(shown));
    m_panel->show();
    EXPECT_FALSE(keeps(shown));
    EXPECT_EQ(m_panel->pieChart()->recordCount(), 3);
    const QHash<QString, QColor> again = m_panel->colorTables().colorDictionaryA();
    m_panel->hide();
    m_panel->show();
    EXPECT_TRUE(keeps(again)) << "nothing changed while it was hidden";
}

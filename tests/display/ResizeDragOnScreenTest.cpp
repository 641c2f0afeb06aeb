// A window edge dragged over every page that has graphs, on the real screen, in the light
// and the dark look: while the drag goes on the graphs show their last drawing scaled, and
// once it ends the screen shows every page exactly as the page renders itself afresh, at the
// window's default size and at a small one.
#include "PopoverOnScreen.h"

#include "platform/WindowLiveResize.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationAppearance.h"

#include <QBackingStore>

namespace {

class ResizeDragOnScreen : public ChartOnScreen {
protected:
    void TearDown() override
    {
        ChartOnScreen::TearDown();
        ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
    }

    // Steps of 20 x 12 pixels from the window's size to `to`, as a pointer on its corner
    // goes, each step drawn before the next. Whether the window took a step as part of a
    // drag is read the moment it has taken it.
    void drag(QSize to)
    {
        const QSize from = window()->size();
        const int steps = std::max(std::abs(to.width() - from.width()) / 20, std::abs(to.height() - from.height()) / 12);
        for (int i = 1; i <= steps + 1; ++i) {
            const QSize size = i > steps ? to : from + (to - from) * i / steps;
            window()->resize(size);
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    if (window()->size() != size || window()->backingStore()->size() != size)
                        return false;
                    m_sawDrag = m_sawDrag || platform::WindowLiveResize::of(window())->isResizing();
                    return true;
                },
                10000));
        }
    }

    bool m_sawDrag = false;
};

TEST_F(ResizeDragOnScreen, EveryPageShowsExactlyOnceTheDragEnds)
{
    ASSERT_NE(startWith(QStringLiteral("seven-years.json")), nullptr);
    const std::pair<SidebarItem, const char *> pages[] = {
        {SidebarItem::Dashboard, "dashboard"}, {SidebarItem::AssetCategories, "assets"},
        {SidebarItem::LineChart, "line"},      {SidebarItem::PieChart, "pie"},
        {SidebarItem::AnnualChart, "annual"},  {SidebarItem::Compare, "compare"}};
    const std::pair<ApplicationAppearance::Choice, const char *> looks[] = {
        {ApplicationAppearance::Light, "light"}, {ApplicationAppearance::Dark, "dark"}};
    const QSize small(980, 620);
    for (const auto &[look, lookName] : looks) {
        ApplicationAppearance::shared().setChoice(look);
        for (const auto &[item, pageName] : pages) {
            const QByteArray name = QByteArray("resize-") + lookName + "-" + pageName;
            SCOPED_TRACE(name.constData());
            QWidget *page = showScreen(item);
            // The page drawn whole before the drag.
            expectWidgetOnScreenAsRendered(page, (name + "-before").constData());
            m_sawDrag = false;
            drag(DefaultWindowSize + QSize(200, 120));
            drag(small);
            EXPECT_TRUE(m_sawDrag);
            expectWidgetOnScreenAsRendered(page, (name + "-small").constData());
            drag(DefaultWindowSize);
            expectWidgetOnScreenAsRendered(page, (name + "-default").constData());
        }
    }
}

} // namespace

// On the real screen, where a menu is a window of its own that Qt keeps inside the screen
// only: every menu and popover, opened through its control, lies inside the window's frame
// at the default size and at the smallest, Light and Dark.
#include "PopoverOnScreen.h"

#include "MenuAndPopoverCases.h"

#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>

namespace {

struct WindowLook {
    QSize size;
    bool dark;
};

void PrintTo(const WindowLook &look, std::ostream *out)
{
    *out << look.size.width() << " x " << look.size.height() << (look.dark ? " dark" : " light");
}

class MenusAndPopoversOnScreen : public PopoverOnScreen, public ::testing::WithParamInterface<WindowLook> {
protected:
    void TearDown() override
    {
        QApplication::setPalette(m_light);
        PopoverOnScreen::TearDown();
    }
    QPalette m_light = QApplication::palette();
};

TEST_P(MenusAndPopoversOnScreen, EveryOneLiesInsideTheWindowsFrame)
{
    ASSERT_NE(startWith(QStringLiteral("fourteen-records-tagged.json"), GetParam().size), nullptr);
    if (GetParam().dark)
        QApplication::setPalette(WindowAppearance::darkPalette());
    overlaycases::expectEveryOneInsideTheWindow(*m_delegate);
}

INSTANTIATE_TEST_SUITE_P(SizesAndLooks, MenusAndPopoversOnScreen,
                         ::testing::Values(WindowLook{QSize(1280, 860), false}, WindowLook{QSize(980, 620), false},
                                           WindowLook{QSize(980, 620), true}),
                         [](const ::testing::TestParamInfo<WindowLook> &info) {
                             return std::to_string(info.param.size.width()) + "x"
                                  + std::to_string(info.param.size.height()) + (info.param.dark ? "Dark" : "Light");
                         });

} // namespace

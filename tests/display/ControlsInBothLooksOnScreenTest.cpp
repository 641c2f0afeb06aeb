// Forms and controls on the real screen in the light and the dark look, each started in it,
// in the default and the smallest window:
// the welcome form is a panel of the look with readable text and a tick that shows; the
// category editor's empty fields and unticked boxes can be found on the popover; the title
// bar's images and the program's name stand out from the bar.
#include "ContrastProbe.h"
#include "PopoverOnScreen.h"

#include "categories/CategoryViewController.h"
#include "categories/EditCategoryViewController.h"
#include "widgets/ImageStateButton.h"
#include "shell/TotalsViewController.h"
#include "shell/TotalsWelcomeView.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/ApplicationAppearance.h"
#include "widgets/FreePopover.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// One set of conditions for the whole suite: the look, the window's size, and a name that ends up
// in both the test's name and the saved pictures' names.
struct Look {
    bool dark;
    QSize window;
    const char *name;
};

// GoogleTest finds this by argument lookup and prints the name in its messages; otherwise it would
// show the struct's raw bytes.
void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.name;
}

class ControlsInBothLooksOnScreen : public PopoverOnScreen, public ::testing::WithParamInterface<Look> {
protected:
    void TearDown() override
    {
        PopoverOnScreen::TearDown();
        // The appearance object is shared by the whole process, so a choice left behind would
        // carry over into the next test.
        ApplicationAppearance::shared().setChoice(ApplicationAppearance::System);
    }

    // The preference is written before startWith, so that the program comes up in the look and
    // does not switch to it later. The palette check proves that the look took hold; without it a
    // dark run could pass while showing light windows. The result may be null, so callers assert
    // on it.
    AdaptiveTitleBarWindow *startInTheLook(const QString &fixture)
    {
        m_preferences->setValue(QStringLiteral("SelectedAppearance"),
                                GetParam().dark ? ApplicationAppearance::Dark : ApplicationAppearance::Light);
        AdaptiveTitleBarWindow *shown = startWith(fixture, GetParam().window);
        EXPECT_EQ(WindowAppearance::isDark(QApplication::palette()), GetParam().dark);
        return shown;
    }

    // Gives for example "dark_smallest-welcome", which keeps the pictures of the four runs apart.
    // The bytes are a temporary: constData() on it holds only until the end of the full
    // expression, long enough for a call's argument.
    QByteArray name(const char *what) const { return QByteArray(GetParam().name) + '-' + what; }
};

TEST_P(ControlsInBothLooksOnScreen, TheWelcomeFormIsAPanelOfTheLookAndItsTickShows)
{
    m_preferences->remove(QStringLiteral("ShowStartForm")); // a new user's start
    ASSERT_NE(startInTheLook(QString()), nullptr);
    TotalsViewController *totals = totalsPanel();
    ASSERT_NE(totals, nullptr);
    // The popover and its view are waited for together, as both are used straight after. Ending
    // the animation then puts the form in its final place before anything is measured.
    ASSERT_TRUE(testsupport::waitUntil([&] { return totals->firstStartSFBPopover() && totals->startupView(); }));
    totals->firstStartSFBPopover()->finishAnimations();
    TotalsWelcomeView *welcome = totals->startupView();
    ASSERT_TRUE(testsupport::waitUntil([&] { return welcome->isVisible(); }));
    ASSERT_TRUE(welcome->showOnStartCtl()->isChecked());

    // The area is the whole form within the window's picture, so the commonest lightness is that
    // of the panel's fill. Only the background of this reading is used.
    const QImage picture = ContrastProbe::settledPicture(window());
    const ContrastProbe::Reading panel = ContrastProbe::read(
        picture, {QRect(welcome->mapTo(window(), QPoint(0, 0)), welcome->size()), QStringLiteral("welcome panel")});
    // The limits leave a gap on purpose wide enough that a mid grey panel, say L* 50, fails in
    // either look.
    if (GetParam().dark)
        EXPECT_LT(panel.background, 35) << "the welcome form is a light panel in the dark look";
    else
        EXPECT_GT(panel.background, 80);
    ContrastProbe::expectReadable(welcome, name("welcome").constData());
    ContrastProbe::expectMarksVisible(welcome, name("welcome-tick").constData());

    // The box was probed ticked just above, where the tick itself may give the contrast. Once
    // unticked, only the outline is left to be found.
    QTest::mouseClick(welcome->showOnStartCtl(), Qt::LeftButton);
    ASSERT_FALSE(welcome->showOnStartCtl()->isChecked());
    ContrastProbe::expectMarksVisible(welcome, name("welcome-no-tick").constData());
}

TEST_P(ControlsInBothLooksOnScreen, TheCategoryEditorsEmptyFieldsAndUntickedBoxesCanBeFound)
{
    ASSERT_NE(startInTheLook(QStringLiteral("fourteen-records-tagged.json")), nullptr);
    auto *list = qobject_cast<CategoryViewController *>(showScreen(SidebarItem::AssetCategories));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->addButtonA(), Qt::LeftButton);
    PopoverWindow *popover = shownPopover();
    ASSERT_NE(popover, nullptr);
    auto *editor = qobject_cast<EditCategoryViewController *>(list->EditCategoryPopover()->contentView());
    ASSERT_NE(editor, nullptr);
    // These three set the starting point: with text in the field or a tick in a box, the probe
    // would no longer show that empty controls can be found.
    ASSERT_TRUE(editor->categoryDescCtl()->text().isEmpty());
    ASSERT_FALSE(editor->depreciableCtl()->isChecked());
    ASSERT_FALSE(editor->hiddenCategory()->isChecked());
    // Typed into one field: the other, empty one, is still found by its outline.
    QTest::keyClicks(editor->categoryNameCtl(), QStringLiteral("Credit union savings"));
    // The first probe covers the texts, the typed name among them; the second covers the outlines,
    // whatever the fields hold.
    ContrastProbe::expectReadable(popover, name("category-editor").constData());
    ContrastProbe::expectMarksVisible(popover, name("category-editor-marks").constData());
    // expectMarksVisible is content with any marks it finds, so the areas are collected again to
    // make sure that these three controls were among them.
    const QList<ContrastProbe::TextArea> marks = ContrastProbe::markAreas(popover);
    for (QWidget *control : std::initializer_list<QWidget *>{editor->categoryDescCtl(), editor->depreciableCtl(),
                                                             editor->hiddenCategory()})
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                                [&](const ContrastProbe::TextArea &mark) {
                                    // Mapped to the popover's window like the marks themselves.
                                    // Overlap is enough, because a field's band reaches 2 pixels
                                    // beyond its left edge and a box's mark covers only part of
                                    // the check box.
                                    return QRect(control->mapTo(popover->window(), QPoint(0, 0)), control->size())
                                        .intersects(mark.rect);
                                }))
            << control->metaObject()->className() << " was not probed";
}

TEST_P(ControlsInBothLooksOnScreen, TitleBarImagesStandOutFromTheBar)
{
    ASSERT_NE(startInTheLook(QStringLiteral("fourteen-records.json")), nullptr);
    // A single picture is used for the name and all the buttons, so each is measured against the
    // same bar.
    const QImage picture = ContrastProbe::settledPicture(window());
    picture.save(testsupport::outputPath(QString::fromLatin1(name("title-bar") + ".png")));
    QWidget *wordmark = m_delegate->titleImageView();
    ASSERT_NE(wordmark, nullptr);
    // Reading works on images as on text: the bar should be the commonest lightness in the
    // rectangle, and the image's ink the farthest from it.
    const ContrastProbe::Reading title = ContrastProbe::read(
        picture, {QRect(wordmark->mapTo(window(), QPoint(0, 0)), wordmark->size()), QStringLiteral("the name")});
    EXPECT_GE(title.difference(), ContrastProbe::MinimumDifference)
        << "the name's L* " << title.text << " on the bar's L* " << title.background;
    for (const AppDelegate::TitleBarButton which :
         {AppDelegate::TitleBarButton::Lock, AppDelegate::TitleBarButton::Settings, AppDelegate::TitleBarButton::InfoAbout,
          AppDelegate::TitleBarButton::Share, AppDelegate::TitleBarButton::Export, AppDelegate::TitleBarButton::Print,
          AppDelegate::TitleBarButton::Help}) {
        QWidget *button = m_delegate->titleBarButton(which);
        ASSERT_NE(button, nullptr);
        // A disabled button is meant to stand back and a hidden one has no pixels of its own, so
        // neither has to reach the minimum.
        if (!button->isVisible() || !button->isEnabled())
            continue;
        const ContrastProbe::Reading image = ContrastProbe::read(
            picture, {QRect(button->mapTo(window(), QPoint(0, 0)), button->size()), button->objectName()});
        EXPECT_GE(image.difference(), ContrastProbe::MinimumDifference)
            << button->objectName().toStdString() << ": image L* " << image.text << " on the bar's L* "
            << image.background;
    }
}

// Three tests over four looks make twelve runs. The last argument turns each look's name into the
// test's suffix, so the names must differ and hold only letters, digits and underscores; hence
// "dark_smallest" with no hyphen.
INSTANTIATE_TEST_SUITE_P(Looks, ControlsInBothLooksOnScreen,
                         ::testing::Values(Look{false, QSize(1280, 860), "light"},
                                           Look{true, QSize(1280, 860), "dark"},
                                           Look{false, QSize(980, 620), "light_smallest"},
                                           Look{true, QSize(980, 620), "dark_smallest"}),
                         [](const ::testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });

} // namespace

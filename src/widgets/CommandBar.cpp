/*
 * Keeps buttons in place on a gradient strip. Both ways of adding a button record a Placement and
 * lay out the whole list again, as does a resize, so positions always derive from the recorded
 * offsets. Colours and grain are set at construction and again when the palette changes.
 */
#include "widgets/CommandBar.h"

#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"

#include <QEvent>

CommandBar::CommandBar(QWidget *parent)
    : NoiseLinearGradientView(parent)
{
    setFixedHeight(Height);
    updateCommandBarLook();
}

ImageStateButton *CommandBar::addButton(const QString &base, const QString &tooltip, int offsetFromRight,
                                        const QString &inactiveName)
{
    auto *button = new ImageStateButton(this);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setToolTip(tooltip);
    // Reached with Tab (and pressed with Space); a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCommandBarImages(base, inactiveName);
    m_placements.append({button, offsetFromRight, true});
    layoutButtons();
    return button;
}

void CommandBar::placeFromLeft(QWidget *button, int x)
{
    // Qt hides a widget when its parent changes, so a button brought from elsewhere has to be
    // shown again by the caller.
    button->setParent(this);
    m_placements.append({button, x, false});
    layoutButtons();
}

void CommandBar::layoutButtons()
{
    for (const Placement &placement : std::as_const(m_placements)) {
        // In a strip 300 wide, an offset of 30 from the right puts the left edge at x = 270; a
        // button 23 high in the 41-high strip gets y = 41 - 9 - 23 = 9.
        const int x = placement.fromRight ? width() - placement.offset : placement.offset;
        placement.button->move(x, height() - BottomGap - placement.button->height());
    }
}

void CommandBar::resizeEvent(QResizeEvent *event)
{
    NoiseLinearGradientView::resizeEvent(event);
    layoutButtons();
}

void CommandBar::changeEvent(QEvent *event)
{
    if (NamedColors::isPaletteChange(event))
        updateCommandBarLook();
    NoiseLinearGradientView::changeEvent(event);
}

void CommandBar::updateCommandBarLook()
{
    const bool dark = NamedColors::isDark(this);
    setBackgroundColor(NamedColors::color(QStringLiteral("CommandBarBG1"), dark));
    setAlternateBackgroundColor(NamedColors::color(QStringLiteral("CommandBarBG2"), dark));
    setNoiseBlendMode(1);
    setNoiseOpacity(dark ? 0.3 : 0.03);
}

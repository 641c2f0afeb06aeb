#pragma once

#include "widgets/NoiseLinearGradientView.h"

#include <QList>

class ImageStateButton;

// The strip under a list that carries its command buttons: a grey gradient under a faint
// grain (stronger in the dark look), and 23 x 23 image buttons placed by their distance
// from the strip's right edge (or its left edge), each 9 points above the strip's bottom.
// The buttons keep their places as the strip is resized.
class CommandBar : public NoiseLinearGradientView {
    Q_OBJECT
public:
    static constexpr int Height = 41;
    static constexpr int ButtonSize = 23;
    static constexpr int BottomGap = 9;

    explicit CommandBar(QWidget *parent = nullptr);

    // A command button with the image set `base` ("DeleteN", "DeleteR", ...); its left edge
    // stands `offsetFromRight` points left of the strip's right edge. `inactiveName` as for
    // ImageStateButton::setCommandBarImages.
    ImageStateButton *addButton(const QString &base, const QString &tooltip, int offsetFromRight,
                                const QString &inactiveName = QString());
    // Any button, its left edge `x` points from the strip's left edge.
    void placeFromLeft(QWidget *button, int x);

    // The gradient's colours and the grain for the current look.
    void updateCommandBarLook();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Placement {
        QWidget *button;
        int offset;
        bool fromRight;
    };
    void layoutButtons();

    QList<Placement> m_placements;
};

#pragma once

#include "plot/Plot.h"
#include "plot/PieLabelLayout.h"
#include "plot/PieLabelText.h"
#include "plot/PlotStyles.h"

#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QString>

// A pie (or donut, with a hole) of the records' values, field 0 of the data source. Angles
// are radians in the y-up plane, 0 along +x; slices follow one another from the start
// angle, anticlockwise or clockwise.
class PieChart : public Plot {
public:
    enum class Direction { Clockwise, CounterClockwise };
    using FillSource = std::function<std::optional<Fill>(int index)>;
    using LabelSource = std::function<PieLabelText(int index)>;
    using SliceCallback = std::function<void(int index)>;

    struct Slice {
        int index = 0;
        double startAngle = 0.0; // radians
        double endAngle = 0.0;   // startAngle ± the slice's share of 2π
    };

    using Plot::Plot;

    double pieRadius() const { return m_radius; }
    void setPieRadius(double radius);
    double pieInnerRadius() const { return m_hole; }
    void setPieInnerRadius(double radius);
    // The centre as a fraction of the plot area (0.5, 0.5 is the middle).
    QPointF centerAnchor() const { return m_anchor; }
    void setCenterAnchor(const QPointF &anchor);
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double radians);
    Direction sliceDirection() const { return m_direction; }
    void setSliceDirection(Direction direction);

    void setFillSource(FillSource source) { m_fillSource = std::move(source); }
    // Drawn over every slice (a shine), laid over the pie's whole circle; none for nothing.
    void setOverlayFill(const Fill &fill);
    const Fill &overlayFill() const { return m_overlay; }
    const LineStyle &borderLineStyle() const { return m_border; }
    void setBorderLineStyle(const LineStyle &style);
    // Labels at their slice's middle angle, `labelOffset` points beyond the radius with
    // the whole text outside the rim (a negative offset centres them inside the slice).
    // Where room is short only a label's name is shortened (see PieLabelText).
    void setLabelSource(LabelSource source)
    {
        m_labelSource = std::move(source);
        m_layoutCache.reset();
    }
    // The label a slice is given, before any shortening.
    PieLabelText labelText(int index) const { return m_labelSource ? m_labelSource(index) : PieLabelText(); }
    // Whether the labels of the largest slices (a tenth of the pie or more) that carry
    // figures are drawn with them, whole or in a shorter form, on `context`'s area.
    bool largestLabelsCarryFigures(const PlotDrawContext &context) const;
    void setLabelOffset(double offset);
    double labelOffset() const { return m_labelOffset; }
    void setLabelTextStyle(const TextStyle &style);
    // Drawn under every label.
    void setLabelShadow(const Shadow &shadow);
    const Shadow &labelShadow() const { return m_labelShadow; }
    // Labels turned to run along their slice's radius, read outward on the right half and
    // inward on the left, so that none stands upside down.
    void setLabelRotationRelativeToRadius(bool on);
    bool labelRotationRelativeToRadius() const { return m_rotateLabels; }
    // Every label inside the plot area: the pie is drawn smaller than its radius when its
    // labels need the room (down to a floor, below which labels are elided), and a label
    // that would overlap another or a rectangle of the context's keep-clear list is left
    // out; its value stays in the legend and the slice's popover. The hole shrinks with it.
    void setKeepsLabelsInside(bool on);
    bool keepsLabelsInside() const { return m_keepLabelsInside; }
    // With labels kept inside: a label crowded by another moves aside, with a line back to
    // its slice, rather than being left out (for a few thin slices side by side).
    void setMovesCrowdedLabels(bool on);
    bool movesCrowdedLabels() const { return m_moveCrowdedLabels; }
    // The radius and hole drawn in a plot area, and the labels as drawn there.
    double drawnRadius(const PlotDrawContext &context) const;
    double drawnInnerRadius(const PlotDrawContext &context) const;
    QList<PieLabelLayout::Placement> labelPlacements(const PlotDrawContext &context) const;
    // The font the labels are drawn in: the label style's, or smaller where the largest
    // slices' labels need it.
    QFont labelFont(const PlotDrawContext &context) const;

    void setSliceTouchDown(SliceCallback callback) { m_touchDown = std::move(callback); }
    void setSliceWasSelected(SliceCallback callback) { m_selected = std::move(callback); }
    void sliceTouchDown(int index) const
    {
        if (m_touchDown)
            m_touchDown(index);
    }
    void sliceWasSelected(int index) const
    {
        if (m_selected)
            m_selected(index);
    }

    void reloadData() override;
    std::optional<double> valueAt(int index) const { return yAt(index); }
    // The slices of the positive values, in order.
    QList<Slice> slices() const;
    QPointF centre(const PlotDrawContext &context) const;
    // The middle of a slice (its middle angle, halfway between hole and rim), y-up; none
    // for a slice not drawn. Where a click surely lands on that slice.
    std::optional<QPointF> sliceMiddle(int index, const PlotDrawContext &context) const;

    std::optional<std::pair<double, double>> xExtent() const override { return std::nullopt; }
    std::optional<std::pair<double, double>> yExtent() const override { return std::nullopt; }
    void draw(QPainter &painter, const PlotDrawContext &context) const override;
    std::optional<int> hitTest(const QPointF &plotAreaPoint, const PlotDrawContext &context) const override;

private:
    static bool largestCarryFigures(const QList<PieLabelLayout::Label> &labels,
                                    const QList<PieLabelLayout::Placement> &placed);
    // The label laid out (shaped, measured) once for its text and the label font, and reused
    // by every draw until the data or the style change: shaping text costs far more than
    // drawing its glyphs.
    const QStaticText &laidOutLabel(const QString &text, const QFont &font) const;
    const QImage &labelPicture(const QString &text, const QFont &font, qreal scale) const;
    struct FittedLabels : PieLabelLayout::Result {
        QFont font; // the size the labels are drawn at
    };
    const FittedLabels &labelLayout(const PlotDrawContext &context) const;

    // The last label layout and what it was made for: a pie redrawn unchanged (a hover, a
    // popover over it) lays nothing out again.
    struct LayoutCache {
        QSizeF area;
        double radius = 0.0;
        double offset = 0.0;
        double startAngle = 0.0;
        Direction direction = Direction::Clockwise;
        QPointF anchor;
        QList<QRectF> keepClear;
        FittedLabels result;
    };
    mutable std::optional<LayoutCache> m_layoutCache;
    bool m_keepLabelsInside = false;
    bool m_moveCrowdedLabels = false;

    double m_radius = 50.0;
    double m_hole = 0.0;
    QPointF m_anchor{0.5, 0.5};
    double m_startAngle = M_PI / 2.0;
    Direction m_direction = Direction::Clockwise;
    FillSource m_fillSource;
    Fill m_overlay;
    LineStyle m_border{0.0, Qt::transparent, {}};
    LabelSource m_labelSource;
    double m_labelOffset = 10.0;
    TextStyle m_labelStyle;
    Shadow m_labelShadow;
    mutable QHash<QString, QStaticText> m_laidOutLabels;
    // Turned labels drawn upright with their shadow, per text and device scale.
    mutable QHash<QString, QImage> m_labelPictures;
    bool m_rotateLabels = false;
    SliceCallback m_touchDown;
    SliceCallback m_selected;
};

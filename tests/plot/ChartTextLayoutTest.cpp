#include "SceneTextChecks.h"

#include "plot/BarPlot.h"
#include "plot/GraphHostView.h"
#include "plot/PieChart.h"
#include "plot/PlotAnimation.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Slices of a household's assets: a few large ones and many small ones with long names,
// the kind that crowd a pie's rim.
struct PieCase {
    const char *name;
    QSize view;
    QList<double> values;
    int nameLength;
    bool turned;
};

QList<double> manySmall(int count)
{
    QList<double> values{420000, 180000, 64000};
    for (int i = 0; i < count; ++i)
        values << 900.0 + 37.0 * i;
    return values;
}

class PieLabelsInsideTest : public ::testing::TestWithParam<PieCase> {};

TEST_P(PieLabelsInsideTest, EveryLabelDrawnLiesInsideTheViewAndNoneOverlaps)
{
    PlotAnimation::setEnabled(false);
    const PieCase &c = GetParam();
    GraphHostView host;
    host.resize(c.view);
    Graph &graph = host.graph();
    graph.xAxis().hidden = graph.yAxis().hidden = true;
    Legend legend;
    legend.entries = {{QStringLiteral("Investments and retirement"), Qt::red}, {QStringLiteral("House"), Qt::blue}};
    legend.corner = Qt::AlignTop | Qt::AlignRight;
    legend.margin = 10;
    graph.legend = legend;
    auto *pie = graph.addPlot(std::make_unique<PieChart>(QStringLiteral("pie")));
    const QList<double> values = c.values;
    pie->setDataSource([values] { return int(values.size()); },
                       [values](int, int index) { return std::optional<double>(values.value(index)); });
    const int nameLength = c.nameLength;
    pie->setLabelSource([values, nameLength](int index) {
        const QString name = QStringLiteral("Category %1 ").arg(index).leftJustified(nameLength, QLatin1Char('x'));
        // The amount is kept whole; the name may be shortened.
        return PieLabelText::named(QStringLiteral("$%1-").arg(values.value(index), 0, 'f', 0), name, QString());
    });
    TextStyle style;
    style.fontSize = 14;
    pie->setLabelTextStyle(style);
    pie->setLabelOffset(5);
    pie->setLabelRotationRelativeToRadius(c.turned);
    pie->setKeepsLabelsInside(true);
    pie->setPieRadius(c.view.height() * 0.375);
    pie->setPieInnerRadius(c.view.height() * 0.375 / 3);
    graph.reloadData();

    const GraphScene scene = host.scene();
    const QStringList labels = scene.textsOf(QStringLiteral("pie"));
    EXPECT_FALSE(labels.isEmpty()) << "the largest slices keep their labels";
    EXPECT_EQ(scenechecks::outside(scene.texts, host.rect()), QStringList());
    EXPECT_EQ(scenechecks::overlaps(scene.texts), QStringList());
    for (const QString &label : labels)
        EXPECT_FALSE(label.endsWith(QStringLiteral("..."))) << "elided with one ellipsis character";
    const PlotDrawContext context = graph.drawContext(host.rect());
    EXPECT_LE(pie->drawnRadius(context), pie->pieRadius());
    EXPECT_GE(pie->drawnRadius(context), std::min(pie->pieRadius(), std::max(24.0, 0.45 * pie->pieRadius())) - 1e-9);
    EXPECT_NEAR(pie->drawnInnerRadius(context) / pie->drawnRadius(context), 1.0 / 3.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Households, PieLabelsInsideTest,
    ::testing::Values(PieCase{"threeSlices", QSize(560, 420), {420000, 180000, 64000}, 12, true},
                      PieCase{"elevenOnASmallPanel", QSize(300, 170), manySmall(8), 24, true},
                      PieCase{"sixtyCharacterNames", QSize(980, 520), manySmall(5), 60, true},
                      PieCase{"aHundredAndFifty", QSize(1200, 700), manySmall(147), 20, true},
                      PieCase{"upright", QSize(500, 360), manySmall(9), 16, false}),
    [](const ::testing::TestParamInfo<PieCase> &info) { return std::string(info.param.name); });

TEST(PieLabelLayoutTest, ThePieShrinksOnlyAsFarAsItsLabelsNeed)
{
    // One label to the right of a pie in a wide view: it fits at the full radius.
    PieLabelLayout::Parameters wide;
    wide.area = QRectF(0, 0, 600, 300);
    wide.centre = QPointF(300, 150);
    wide.radius = 100;
    wide.floor = 45;
    wide.offset = 5;
    wide.turned = true;
    const auto measure = [](const QString &text) { return QSizeF(text.size() * 10.0, 16.0); };
    const auto elide = [](const QString &text, double width) {
        const int keep = int(width / 10.0) - 1;
        return keep <= 0 ? QString() : text.left(keep) + QChar(0x2026);
    };
    const QList<PieLabelLayout::Label> one{{0, QStringLiteral("Seventeen letters"), 0.0}};
    EXPECT_DOUBLE_EQ(PieLabelLayout::fit(one, wide, measure, elide).radius, 100.0);

    // In a narrower view the radius shrinks until the label's end touches the edge.
    PieLabelLayout::Parameters narrow = wide;
    narrow.area = QRectF(0, 0, 450, 300);
    narrow.centre = QPointF(225, 150);
    const PieLabelLayout::Result fitted = PieLabelLayout::fit(one, narrow, measure, elide);
    EXPECT_NEAR(fitted.radius + 5 + 170, 225.0, 0.5);
    ASSERT_EQ(fitted.labels.size(), 1);
    EXPECT_EQ(fitted.labels[0].text, QStringLiteral("Seventeen letters"));

    // Too narrow even at the floor: the label is elided to what fits, with "…".
    PieLabelLayout::Parameters tight = wide;
    tight.area = QRectF(0, 0, 300, 300);
    tight.centre = QPointF(150, 150);
    const PieLabelLayout::Result elided = PieLabelLayout::fit(one, tight, measure, elide);
    EXPECT_DOUBLE_EQ(elided.radius, 45.0);
    ASSERT_EQ(elided.labels.size(), 1);
    EXPECT_TRUE(elided.labels[0].text.endsWith(QChar(0x2026)));
    EXPECT_TRUE(PieLabelLayout::inside(elided.labels[0].shape, tight.area));

    // Two labels at nearly the same angle: the second is left out rather than drawn over,
    const QList<PieLabelLayout::Label> twins{{0, QStringLiteral("First"), 0.0}, {1, QStringLiteral("Second"), 0.01}};
    ASSERT_EQ(PieLabelLayout::fit(twins, wide, measure, elide).labels.size(), 1);
    // or where asked, slides along the rim to the nearest free place, upright, with a line
    // back to its slice.
    wide.moveCrowded = true;
    const PieLabelLayout::Result crowded = PieLabelLayout::fit(twins, wide, measure, elide);
    ASSERT_EQ(crowded.labels.size(), 2);
    EXPECT_EQ(crowded.labels[0].index, 0);
    EXPECT_TRUE(crowded.labels[0].leader.isEmpty());
    EXPECT_EQ(crowded.labels[1].text, QStringLiteral("Second"));
    EXPECT_FALSE(PieLabelLayout::overlap(crowded.labels[0].shape, crowded.labels[1].shape));
    EXPECT_TRUE(PieLabelLayout::inside(crowded.labels[1].shape, wide.area));
    ASSERT_FALSE(crowded.labels[1].leader.isEmpty());
    // The line starts on the slice's rim, at its middle, and never comes back inside the ring.
    const QPointF start = crowded.labels[1].leader.first() - wide.centre;
    EXPECT_NEAR(std::hypot(start.x(), start.y()), crowded.radius, 0.5);
    EXPECT_NEAR(std::atan2(-start.y(), start.x()), 0.01, 1e-6);
    const QPolygonF &leader = crowded.labels[1].leader;
    for (int k = 1; k < leader.size(); ++k)
        for (double t = 0.0; t <= 1.0; t += 0.05) {
            const QPointF p = leader[k - 1] + t * (leader[k] - leader[k - 1]) - wide.centre;
            EXPECT_GE(std::hypot(p.x(), p.y()), crowded.radius - 0.01);
        }

    // Where no place along the rim is free, the label is left out rather than drawn over.
    PieLabelLayout::Parameters walled = wide;
    walled.keepClear = {wide.area};
    EXPECT_TRUE(PieLabelLayout::fit(twins, walled, measure, elide).labels.isEmpty());
}

// Bars with negative and positive values, amounts of every width: the axis labels stand
// beside the plot area, never over the bars, and never over each other.
TEST(AxisLabelsOutsideTest, LabelsStandBesideThePlotAreaWhichIsInsetForThem)
{
    PlotAnimation::setEnabled(false);
    for (const QSize size : {QSize(420, 240), QSize(260, 150)}) {
        GraphHostView host;
        host.resize(size);
        Graph &graph = host.graph();
        graph.labelsOutsidePlotArea = true;
        graph.plotSpace().setXRange({-0.6, 4.0});
        graph.plotSpace().setYRange({-150000.0, 300000.0});
        Axis &x = graph.xAxis();
        Axis &y = graph.yAxis();
        x.majorTickLength = 4;
        for (int i = 0; i < 4; ++i)
            x.axisLabels << Axis::Label{QString::number(2021 + i), double(i), 4.0, Qt::AlignHCenter};
        for (double v = -120000; v <= 120000; v += 20000)
            if (v != 0)
                y.axisLabels << Axis::Label{QStringLiteral("($%1)").arg(std::fabs(v), 0, 'f', 0), v, -21.0, Qt::AlignBottom};
        auto *bars = graph.addPlot(std::make_unique<BarPlot>(QStringLiteral("bars")));
        bars->setDataSource([] { return 4; }, [](int field, int index) -> std::optional<double> {
            const double values[] = {-129271, 2500, 125944, -40000};
            return field == Plot::FieldX ? std::optional<double>(index) : field == Plot::FieldY ? std::optional<double>(values[index]) : std::nullopt;
        });
        bars->setBarWidth(0.7);
        graph.reloadData();

        const GraphScene scene = host.scene();
        EXPECT_EQ(scenechecks::overlaps(scene.texts), QStringList()) << size.width();
        EXPECT_EQ(scenechecks::outside(scene.texts, host.rect()), QStringList()) << size.width();
        for (const GraphScene::Text &t : scene.texts) {
            EXPECT_FALSE(t.rect.intersects(scene.plotArea)) << scenechecks::describe(t).toStdString();
            for (const QRectF &bar : scene.barRects.value(QStringLiteral("bars")))
                EXPECT_FALSE(t.rect.intersects(bar)) << scenechecks::describe(t).toStdString();
        }
        EXPECT_FALSE(scene.textsOf(QStringLiteral("y")).isEmpty());
        // Where four years do not fit side by side, some are left out rather than overlap.
        EXPECT_GE(scene.textsOf(QStringLiteral("x")).size(), size.width() > 400 ? 4 : 2);
    }
}

} // namespace

// A label of a name and figures: where room runs short the name is shortened, never the
// amount or the share; a label without room for its figures shows its name alone, and is
// left out only where not a letter of that fits; a label turned along a radius with no
// room there stands upright instead.
TEST(PieLabelLayoutTest, OnlyTheNameIsShortenedAndALabelWithoutRoomForItsFiguresKeepsItsName)
{
    const auto measure = [](const QString &text) { return QSizeF(text.size() * 10.0, 16.0); };
    const auto elide = [](const QString &text, double width) {
        const int keep = int(width / 10.0) - 1;
        return keep <= 0 ? QString() : text.left(keep) + QChar(0x2026);
    };
    const QString figures = QStringLiteral(" - $313,557 (45.2%)");
    const QString text = QStringLiteral("Retirement") + figures;
    const PieLabelLayout::Label label{0, text, 0.0, 0, 10};

    PieLabelLayout::Parameters room;
    room.radius = 100;
    room.floor = 45;
    room.offset = 5;
    room.turned = true;
    // Whole at the floor: 45 + 5 + 290 from the centre.
    room.area = QRectF(0, 0, 700, 300);
    room.centre = QPointF(350, 150);
    const PieLabelLayout::Result whole = PieLabelLayout::fit({label}, room, measure, elide);
    ASSERT_EQ(whole.labels.size(), 1);
    EXPECT_EQ(whole.labels[0].text, text);

    // 60 points short at the floor: the name gives way, the figures stay whole.
    room.area = QRectF(0, 0, 580, 300);
    room.centre = QPointF(290, 150);
    const PieLabelLayout::Result shortened = PieLabelLayout::fit({label}, room, measure, elide);
    ASSERT_EQ(shortened.labels.size(), 1);
    EXPECT_TRUE(shortened.labels[0].text.endsWith(QChar(0x2026) + figures)) << shortened.labels[0].text.toStdString();
    EXPECT_TRUE(shortened.labels[0].text.startsWith(QStringLiteral("Ret")));
    EXPECT_TRUE(PieLabelLayout::inside(shortened.labels[0].shape, room.area));

    // Not a letter of the name fits beside the figures: the name alone, never a bare amount
    // that names no slice.
    room.area = QRectF(0, 0, 480, 300);
    room.centre = QPointF(240, 150);
    const PieLabelLayout::Result nameAlone = PieLabelLayout::fit({label}, room, measure, elide);
    ASSERT_EQ(nameAlone.labels.size(), 1);
    EXPECT_EQ(nameAlone.labels[0].text, QStringLiteral("Retirement"));
    // Less room: the name alone, shortened.
    room.area = QRectF(0, 0, 200, 300);
    room.centre = QPointF(100, 150);
    const PieLabelLayout::Result shortName = PieLabelLayout::fit({label}, room, measure, elide);
    ASSERT_EQ(shortName.labels.size(), 1);
    EXPECT_TRUE(shortName.labels[0].text.endsWith(QChar(0x2026))) << shortName.labels[0].text.toStdString();
    EXPECT_TRUE(QStringLiteral("Retirement").startsWith(shortName.labels[0].text.chopped(1)));
    // Not a letter of it: the label is left out.
    room.area = QRectF(0, 0, 130, 300);
    room.centre = QPointF(65, 150);
    EXPECT_TRUE(PieLabelLayout::fit({label}, room, measure, elide).labels.isEmpty());
    room.area = QRectF(0, 0, 400, 300);
    room.centre = QPointF(200, 150);
    // A label of figures alone is never shortened.
    room.area = QRectF(0, 0, 400, 300);
    const PieLabelLayout::Label amount{0, QStringLiteral("$2,825,123,000,000,000"), 0.0, 0, 0};
    EXPECT_TRUE(PieLabelLayout::fit({amount}, room, measure, elide).labels.isEmpty());

    // A turned label straight up a wide, low view: no room along the radius, so it stands
    // upright above the pie, whole, and the pie keeps its radius.
    PieLabelLayout::Parameters low = room;
    low.area = QRectF(0, 0, 900, 300);
    low.centre = QPointF(450, 170);
    const PieLabelLayout::Label top{0, text, M_PI / 2.0, 0, 10};
    const PieLabelLayout::Result upright = PieLabelLayout::fit({top}, low, measure, elide);
    ASSERT_EQ(upright.labels.size(), 1);
    EXPECT_EQ(upright.labels[0].text, text);
    EXPECT_DOUBLE_EQ(upright.labels[0].rotation, 0.0);
    EXPECT_DOUBLE_EQ(upright.radius, 100.0);
}

// Two labels that crowd each other: the larger slice's label stays, whatever the slices'
// order, and the result keeps the slices' order.
TEST(PieLabelLayoutTest, TheLargestSlicesAreLabelledFirst)
{
    const auto measure = [](const QString &text) { return QSizeF(text.size() * 10.0, 16.0); };
    const auto elide = [](const QString &text, double width) {
        const int keep = int(width / 10.0) - 1;
        return keep <= 0 ? QString() : text.left(keep) + QChar(0x2026);
    };
    PieLabelLayout::Parameters room;
    room.radius = 100;
    room.floor = 100;
    room.offset = 5;
    room.area = QRectF(0, 0, 700, 400);
    room.centre = QPointF(350, 200);
    for (const bool smallFirst : {true, false}) {
        SCOPED_TRACE(smallFirst);
        const PieLabelLayout::Label small{0, QStringLiteral("Small - $10"), 0.02, 0, 5, 0.05};
        const PieLabelLayout::Label large{1, QStringLiteral("Large - $900"), 0.0, 0, 5, 2.5};
        const QList<PieLabelLayout::Label> labels = smallFirst ? QList{small, large} : QList{large, small};
        const PieLabelLayout::Result result = PieLabelLayout::fit(labels, room, measure, elide);
        ASSERT_EQ(result.labels.size(), 1);
        EXPECT_EQ(result.labels[0].text, QStringLiteral("Large - $900"));
    }
    // Both placed where they do not crowd: in the slices' order.
    const PieLabelLayout::Label a{0, QStringLiteral("A - $1"), 0.0, 0, 1, 0.1};
    const PieLabelLayout::Label b{1, QStringLiteral("B - $9"), M_PI, 0, 1, 3.0};
    const PieLabelLayout::Result both = PieLabelLayout::fit({a, b}, room, measure, elide);
    ASSERT_EQ(both.labels.size(), 2);
    EXPECT_EQ(both.labels[0].index, 0);
    EXPECT_EQ(both.labels[1].index, 1);
}

namespace {

// Whether any stretch of `line` passes inside `shape` by more than a pixel: sampled every
// quarter pixel against the shape drawn a pixel in from each side.
bool runsThrough(const QPolygonF &line, const QPolygonF &shape)
{
    const QPointF centre = shape.boundingRect().center();
    QPolygonF inner;
    for (const QPointF &corner : shape) {
        const QPointF towards = centre - corner;
        const double length = std::hypot(towards.x(), towards.y());
        inner << (length > 1.5 ? corner + towards * (1.5 / length) : centre);
    }
    for (qsizetype k = 1; k < line.size(); ++k) {
        const QPointF a = line[k - 1], b = line[k];
        const int steps = std::max(1, int(std::hypot(b.x() - a.x(), b.y() - a.y()) * 4));
        for (int t = 0; t <= steps; ++t)
            if (inner.containsPoint(a + (b - a) * (double(t) / steps), Qt::OddEvenFill))
                return true;
    }
    return false;
}

} // namespace

// A donut of 110 slices, a few large and a long tail, as the dashboard draws it: crowded
// labels slide aside with a line back to their slice, and no line runs through a label.
TEST(PieLabelLayoutTest, NoLeaderLineRunsThroughALabel)
{
    PlotAnimation::setEnabled(false);
    for (const QSize view : {QSize(560, 300), QSize(420, 260), QSize(760, 420)}) {
        SCOPED_TRACE(std::to_string(view.width()) + " x " + std::to_string(view.height()));
        GraphHostView host;
        host.resize(view);
        Graph &graph = host.graph();
        graph.xAxis().hidden = graph.yAxis().hidden = true;
        auto *pie = graph.addPlot(std::make_unique<PieChart>(QStringLiteral("pie")));
        QList<double> values = manySmall(107);
        for (int i = 3; i < values.size(); ++i)
            values[i] = 250000.0 / (i * i) + 40.0;
        pie->setDataSource([values] { return int(values.size()); },
                           [values](int, int index) { return std::optional<double>(values.value(index)); });
        pie->setLabelSource([values](int index) {
            return PieLabelText::named(QStringLiteral(" $%1").arg(values.value(index), 0, 'f', 0),
                                       QStringLiteral("Wallet %1").arg(index), QString());
        });
        TextStyle style;
        style.fontSize = 11;
        pie->setLabelTextStyle(style);
        pie->setLabelOffset(5);
        pie->setStartAngle(M_PI / 4.0);
        pie->setSliceDirection(PieChart::Direction::Clockwise);
        pie->setLabelRotationRelativeToRadius(true);
        pie->setKeepsLabelsInside(true);
        pie->setMovesCrowdedLabels(true);
        pie->setPieRadius(view.height() * 0.3);
        pie->setPieInnerRadius(view.height() * 0.3 * 0.55);
        graph.reloadData();

        const PlotDrawContext context = graph.drawContext(host.rect());
        const QList<PieLabelLayout::Placement> labels = pie->labelPlacements(context);
        int led = 0;
        for (const PieLabelLayout::Placement &label : labels) {
            if (label.leader.isEmpty())
                continue;
            ++led;
            for (const PieLabelLayout::Placement &other : labels)
                if (other.index != label.index)
                    EXPECT_FALSE(runsThrough(label.leader, other.shape))
                        << "the line of \"" << label.text.toStdString() << "\" runs through \""
                        << other.text.toStdString() << "\"";
        }
        EXPECT_GT(led, 0) << "no label slid aside: the case shows nothing";
        EXPECT_EQ(scenechecks::overlaps(host.scene().texts), QStringList());
    }
}

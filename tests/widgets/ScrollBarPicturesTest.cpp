// Scroll bars laid from kept pictures must be the bars the style draws, to within a shade, in
// every state a bar goes through and wherever the window places them; a kept picture must
// never outlive the state it shows; and pictures are made in idle turns only of bars that
// will be laid again.
#include "platform/IdleTurns.h"
#include "widgets/FieldOutlineStyle.h"
#include "widgets/ScrollBarPictures.h"
#include "widgets/WindowAppearance.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

// The desktop's style as the application's proxy draws on it, counting its bar drawings.
class CountingStyle : public QProxyStyle {
public:
    CountingStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override
    {
        if (control == CC_ScrollBar)
            ++drawn;
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    mutable int drawn = 0;
};

QImage blank(QSize logical, qreal ratio)
{
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(250, 240, 200)); // something under the bar, as a window has
    return image;
}

// `draw` onto a canvas of `logical` size at `ratio`, translated by `offset` and clipped to
// `clip` (logical) where it is not empty.
QImage paint(QSize logical, qreal ratio, QPointF offset, const QRegion &clip, const std::function<void(QPainter &)> &draw)
{
    QImage image = blank(logical, ratio);
    QPainter painter(&image);
    if (!clip.isEmpty())
        painter.setClipRegion(clip);
    painter.translate(offset);
    draw(painter);
    return image;
}

// The largest difference of a channel between two pictures of the same size (-1 for sizes
// that differ), and how many pixels differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};

Difference difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return {-1, -1};
    Difference found;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p == q)
                continue;
            ++found.pixels;
            found.largest = std::max({found.largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                      std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return found;
}

QImage render(QWidget &widget, qreal ratio, const QRegion &region = {})
{
    QImage image = blank(widget.size(), ratio);
    widget.render(&image, QPoint(), region);
    return image;
}

QStyleOptionSlider barOption(Qt::Orientation orientation, QSize size, int position)
{
    QStyleOptionSlider option;
    option.palette = WindowAppearance::lightPalette();
    option.rect = QRect(QPoint(0, 0), size);
    option.orientation = orientation;
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (orientation == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    option.minimum = 0;
    option.maximum = 400;
    option.pageStep = 120;
    option.singleStep = 20;
    option.sliderPosition = option.sliderValue = position;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    return option;
}

TEST(ScrollBarPictures, EveryStateInTurnIsLaidAsTheStyleDrawsIt)
{
    // One keeper through a bar's life, state after state, beside the style's own drawing of
    // each: a picture kept of an earlier state would show here.
    CountingStyle style;
    ScrollBarPictures kept;
    const auto vertical = barOption(Qt::Vertical, QSize(16, 300), 0);
    struct Step {
        const char *name;
        std::function<void(QStyleOptionSlider &)> change;
    };
    const std::vector<Step> steps = {
        {"at the top", [](QStyleOptionSlider &) {}},
        {"scrolled", [](QStyleOptionSlider &o) { o.sliderPosition = o.sliderValue = 200; }},
        {"at the end", [](QStyleOptionSlider &o) { o.sliderPosition = o.sliderValue = 400; }},
        {"handle hovered", [](QStyleOptionSlider &o) {
             o.activeSubControls = QStyle::SC_ScrollBarSlider;
             o.state |= QStyle::State_MouseOver;
         }},
        {"handle pressed", [](QStyleOptionSlider &o) { o.state |= QStyle::State_Sunken; }},
        {"released", [](QStyleOptionSlider &o) {
             o.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
             o.activeSubControls = QStyle::SC_None;
         }},
        {"longer content", [](QStyleOptionSlider &o) { o.maximum = 4000; }},
        {"window inactive", [](QStyleOptionSlider &o) { o.state &= ~QStyle::State_Active; }},
        {"disabled", [](QStyleOptionSlider &o) { o.state &= ~QStyle::State_Enabled; }},
        {"enabled again", [](QStyleOptionSlider &o) { o.state |= QStyle::State_Enabled | QStyle::State_Active; }},
        {"dark look", [](QStyleOptionSlider &o) { o.palette = WindowAppearance::darkPalette(); }},
        {"right to left", [](QStyleOptionSlider &o) { o.direction = Qt::RightToLeft; }},
        {"taller", [](QStyleOptionSlider &o) { o.rect.setHeight(460); }},
        {"upside down", [](QStyleOptionSlider &o) { o.upsideDown = true; }},
    };
    for (const qreal ratio : {1.0, 2.0}) {
        QStyleOptionSlider option = vertical;
        for (const Step &step : steps) {
            step.change(option);
            const QSize canvas = option.rect.size() + QSize(10, 10);
            const QPointF at(5, 5);
            // Clipped to the bar, as its widget paints it.
            const QRegion bar(QRect(at.toPoint(), option.rect.size()));
            const auto lay = [&] { return paint(canvas, ratio, at, bar, [&](QPainter &p) { kept.draw(style, option, p, nullptr); }); };
            const QImage seen = lay(); // drawn, its picture wanted
            platform::IdleTurns::finishAll();
            const int drawn = style.drawn;
            const QImage laid = lay();
            EXPECT_EQ(style.drawn, drawn) << step.name << ": laid from its picture";
            const QImage straight = paint(canvas, ratio, at, bar, [&](QPainter &p) {
                style.drawComplexControl(QStyle::CC_ScrollBar, &option, &p, nullptr);
            });
            EXPECT_EQ(difference(seen, straight).pixels, 0) << step.name << " at a ratio of " << ratio;
            // The style's gradients are worked out from device pixels, so a picture made at the
            // origin and laid elsewhere may come out a shade apart; a stale one is far apart.
            EXPECT_LE(difference(laid, straight).largest, 1) << step.name << " at a ratio of " << ratio;
        }
    }
}

TEST(ScrollBarPictures, AnUnchangedBarIsLaidFromItsPictureAndAChangedOneDrawnAgain)
{
    CountingStyle style;
    ScrollBarPictures kept;
    QStyleOptionSlider option = barOption(Qt::Horizontal, QSize(280, 16), 40);
    const auto lay = [&](const QStyleOptionSlider &o, QPointF at, qreal ratio = 2.0) {
        paint(QSize(400, 40), ratio, at, QRect(at.toPoint(), o.rect.size()),
              [&](QPainter &p) { kept.draw(style, o, p, nullptr); });
    };
    lay(option, QPointF(3, 7));
    EXPECT_EQ(style.drawn, 1) << "a bar seen for the first time is drawn";
    platform::IdleTurns::finishAll();
    EXPECT_EQ(style.drawn, 2) << "and its picture made in an idle turn";
    lay(option, QPointF(3, 7));
    lay(option, QPointF(60, 11)); // the same bar elsewhere in the window
    EXPECT_EQ(style.drawn, 2) << "an unchanged bar is laid from its picture";

    const auto changed = [&](const char *what, const std::function<void(QStyleOptionSlider &)> &change,
                             qreal ratio = 2.0) {
        change(option);
        const int before = style.drawn;
        lay(option, QPointF(3, 7), ratio);
        platform::IdleTurns::finishAll();
        lay(option, QPointF(3, 7), ratio);
        EXPECT_EQ(style.drawn, before + 2) << what << ": drawn again, and its picture made";
    };
    changed("scrolled by a step", [](QStyleOptionSlider &o) { o.sliderPosition = o.sliderValue = 41; });
    changed("in new colours", [](QStyleOptionSlider &o) { o.palette.setColor(QPalette::Button, Qt::red); });
    changed("at another ratio", [](QStyleOptionSlider &) {}, 1.0);

    // Each time drawn as the style draws it, and no picture wanted:
    const auto straight = [&](const char *what, const std::function<void(QPainter &)> &draw) {
        const int before = style.drawn;
        for (int time = 0; time < 2; ++time) {
            paint(QSize(400, 400), 1.5, {}, {}, draw);
            platform::IdleTurns::finishAll();
        }
        EXPECT_EQ(style.drawn, before + 2) << what;
    };
    // at 1.5, where the bar's place falls between device pixels (a picture would be resampled);
    straight("between device pixels", [&](QPainter &p) {
        p.translate(3, 7);
        p.setClipRect(option.rect);
        kept.draw(style, option, p, nullptr);
    });
    // unclipped, where the style's lines past the bar's edges show;
    straight("unclipped", [&](QPainter &p) {
        p.translate(4, 8);
        kept.draw(style, option, p, nullptr);
    });
    // at half opacity, where the style's parts laid over each other show through one another;
    straight("half opaque", [&](QPainter &p) {
        p.translate(4, 8);
        p.setClipRect(option.rect);
        p.setOpacity(0.5);
        kept.draw(style, option, p, nullptr);
    });
    // turned.
    straight("turned", [&](QPainter &p) {
        p.translate(200, 200);
        p.rotate(90);
        p.setClipRect(option.rect);
        kept.draw(style, option, p, nullptr);
    });
    // On whole device pixels at 1.5 the picture serves.
    const int before = style.drawn;
    for (int time = 0; time < 3; ++time) {
        paint(QSize(400, 40), 1.5, QPointF(4, 8), QRect(4, 8, 280, 16), [&](QPainter &p) { kept.draw(style, option, p, nullptr); });
        platform::IdleTurns::finishAll();
    }
    EXPECT_EQ(style.drawn, before + 2);
}

TEST(ScrollBarPictures, KeptMemoryStaysBoundedWhileScrollingThroughAFile)
{
    CountingStyle style;
    ScrollBarPictures kept;
    QStyleOptionSlider option = barOption(Qt::Vertical, QSize(16, 900), 0);
    option.maximum = 100000;
    for (int position = 0; position <= 100000; position += 2500) {
        option.sliderPosition = option.sliderValue = position;
        paint(QSize(20, 910), 2.0, {}, option.rect, [&](QPainter &p) { kept.draw(style, option, p, nullptr); });
        platform::IdleTurns::finishAll();
        ASSERT_LE(kept.keptBytes(), ScrollBarPictures::KeptBytes) << "at " << position;
    }
    EXPECT_GT(kept.keptBytes(), 0);
    // The latest is kept: laying it again draws nothing.
    const int drawn = style.drawn;
    paint(QSize(20, 910), 2.0, {}, option.rect, [&](QPainter &p) { kept.draw(style, option, p, nullptr); });
    EXPECT_EQ(style.drawn, drawn);
}

TEST(ScrollBarPictures, ABarRepaintedInPartsShowsOnlyThoseParts)
{
    FieldOutlineStyle application;
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(Qt::Vertical);
    bar.setPalette(WindowAppearance::lightPalette());
    bar.setRange(0, 400);
    bar.setPageStep(120);
    bar.setValue(120);
    bar.resize(16, 300);
    // Three rectangles of the bar, as a window repaints a few parts of itself.
    QRegion parts(QRect(0, 0, 16, 50));
    parts += QRect(6, 100, 10, 30);
    parts += QRect(0, 250, 8, 50);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        bar.setStyle(&application);
        const QImage whole = render(bar, ratio);
        platform::IdleTurns::finishAll();
        const QImage laid = render(bar, ratio, parts);
        bar.setStyle(desktop.get());
        const QImage drawn = render(bar, ratio, parts);
        EXPECT_LE(difference(laid, drawn).largest, 1) << "at a ratio of " << ratio;
        // Outside the parts the canvas is as it was.
        const QImage untouched = blank(bar.size(), ratio);
        const QPoint outside = (QPointF(12, 200) * ratio).toPoint();
        EXPECT_EQ(laid.pixel(outside), untouched.pixel(outside)) << "at a ratio of " << ratio;
        EXPECT_NE(whole.pixel(outside), untouched.pixel(outside)) << "at a ratio of " << ratio;
    }
}

TEST(ScrollBarPictures, PicturesTakeTheirTurnsBehindOtherWorkMadeAhead)
{
    platform::IdleTurns::finishAll();
    CountingStyle style;
    ScrollBarPictures kept;
    for (const int length : {300, 320, 340}) {
        const QStyleOptionSlider option = barOption(Qt::Vertical, QSize(16, length), 0);
        paint(QSize(20, 350), 2.0, {}, option.rect, [&](QPainter &p) { kept.draw(style, option, p, nullptr); });
    }
    const int drawn = style.drawn;
    // Work another part of the window asked for after the bars were painted.
    QObject owner;
    int picturesBeforeIt = -1;
    platform::IdleTurns::run(&owner, [&] {
        picturesBeforeIt = style.drawn - drawn;
        return false;
    });
    platform::IdleTurns::finishAll();
    EXPECT_EQ(picturesBeforeIt, 1) << "one picture a turn, then the line moves on";
    EXPECT_EQ(style.drawn - drawn, 3) << "and every bar gets its picture in the end";
}

TEST(ScrollBarPictures, OnlyABarsLatestStateGetsAPictureAndOnlyWhileItsWidgetKeepsItsSize)
{
    auto *counting = new CountingStyle;
    FieldOutlineStyle application;
    application.setBaseStyle(counting);
    auto bar = std::make_unique<QScrollBar>(Qt::Vertical);
    bar->setStyle(&application);
    bar->setRange(0, 100000);
    bar->setPageStep(300);
    bar->resize(16, 600);
    const auto show = [&] { render(*bar, 2.0); };

    // Scrolled through a file, painted at every step: one picture, of where it came to rest.
    for (int value = 0; value <= 100000; value += 5000) {
        bar->setValue(value);
        show();
    }
    int drawn = counting->drawn;
    platform::IdleTurns::finishAll();
    EXPECT_EQ(counting->drawn, drawn + 1);
    drawn = counting->drawn;
    show();
    EXPECT_EQ(counting->drawn, drawn) << "where it came to rest is laid from the picture";

    // Dragged through sizes: a size the bar no longer has gets no picture.
    for (int height = 600; height > 400; height -= 20) {
        bar->resize(16, height);
        show();
    }
    bar->resize(16, 380);
    drawn = counting->drawn;
    platform::IdleTurns::finishAll();
    EXPECT_EQ(counting->drawn, drawn);

    // A bar gone before its idle turn is left alone.
    show();
    bar.reset();
    drawn = counting->drawn;
    platform::IdleTurns::finishAll();
    EXPECT_EQ(counting->drawn, drawn);
}

// The real bars of a table, rendered as the window renders them on the application's style
// and on the desktop's own: scrolled with the keyboard, hovered, and repainted in part.
class TableBars : public ::testing::TestWithParam<qreal> {
protected:
    void SetUp() override
    {
        m_application.setBaseStyle(m_counting);
        m_table.setPalette(WindowAppearance::lightPalette());
        auto *model = new QStandardItemModel(300, 12, &m_table);
        for (int row = 0; row < 300; ++row)
            for (int column = 0; column < 12; ++column)
                model->setItem(row, column, new QStandardItem(QStringLiteral("%1·%2 💶").arg(row).arg(column)));
        m_table.setModel(model);
        m_table.resize(517, 331);
        m_table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_table));
    }

    // The table at the test's ratio with its bars drawn by `style`.
    QImage renderWith(QStyle *style, const QRegion &region = {})
    {
        for (QScrollBar *bar : {m_table.verticalScrollBar(), m_table.horizontalScrollBar()})
            bar->setStyle(style);
        return render(m_table, GetParam(), region);
    }

    void compare(const char *what, const QRegion &region = {})
    {
        const QImage ours = renderWith(&m_application, region);
        platform::IdleTurns::finishAll();
        const int drawn = m_counting->drawn;
        const QImage again = renderWith(&m_application, region);
        // The table's bars lie on whole device pixels but at 1.5, where its frame puts them
        // half a pixel off.
        if (GetParam() != 1.5)
            EXPECT_EQ(m_counting->drawn, drawn) << what << ": laid again from the pictures";
        const QImage theirs = renderWith(m_desktop.get(), region);
        EXPECT_LE(difference(ours, theirs).largest, 1) << what << " at " << GetParam();
        EXPECT_LE(difference(again, theirs).largest, 1) << what << ", laid again, at " << GetParam();
    }

    CountingStyle *m_counting = new CountingStyle; // the application's style takes it
    FieldOutlineStyle m_application;
    std::unique_ptr<QStyle> m_desktop{QStyleFactory::create(QStringLiteral("Fusion"))};
    QTableView m_table;
};

TEST_P(TableBars, ScrolledHoveredAndRepaintedInPartTheyMatchTheDesktopStyle)
{
    compare("as shown");
    m_table.setFocus();
    QTest::keyClick(&m_table, Qt::Key_PageDown);
    QTest::keyClick(&m_table, Qt::Key_PageDown);
    ASSERT_GT(m_table.verticalScrollBar()->value(), 0);
    compare("two pages down");
    QTest::keyClick(&m_table, Qt::Key_End, Qt::ControlModifier);
    compare("at the end");
    QScrollBar *bar = m_table.verticalScrollBar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QPoint handle =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    QTest::mouseMove(bar, QPoint(bar->width() / 2, 5));
    QTest::mouseMove(bar, handle);
    compare("handle hovered");
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    compare("handle pressed");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handle);
    QRegion parts(QRect(0, 0, 600, 40));
    parts += QRect(480, 150, 60, 20);
    parts += QRect(300, 300, 300, 40);
    compare("repainted in three parts", parts);
    m_table.setEnabled(false);
    compare("disabled");
}

INSTANTIATE_TEST_SUITE_P(Ratios, TableBars, ::testing::Values(1.0, 1.5, 2.0));

} // namespace

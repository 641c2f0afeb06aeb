// The tests' wait for the windows to be at rest waits for the change itself, not for a
// pause on the screen: a window that shows nothing new for a while, but whose animation,
// idle work or graph turn is still to change it, is not taken as it is.
#include "ContrastProbe.h"
#include "TestSupport.h"
#include "WindowsAtRest.h"

#include "platform/IdleTurns.h"
#include "plot/GraphDrawTurns.h"

#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A window dark until it is told to turn light; it paints only when its colour changes.
class Swatch : public QWidget {
public:
    void setLight()
    {
        m_light = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), m_light ? Qt::white : Qt::black);
    }

private:
    bool m_light = false;
};

struct Road {
    const char *name;
    // Has `swatch` turned light at the end of a stretch in which nothing is painted.
    std::function<void(Swatch *)> start;
};

void PrintTo(const Road &road, std::ostream *os) { *os << road.name; }

const Road roads[] = {
    {"an animation whose frames change nothing until its last",
     [](Swatch *swatch) {
         auto *animation = new QVariantAnimation(swatch);
         animation->setStartValue(0.0);
         animation->setEndValue(1.0);
         animation->setDuration(400);
         QObject::connect(animation, &QVariantAnimation::valueChanged, swatch, [swatch](const QVariant &value) {
             if (value.toDouble() >= 1.0)
                 swatch->setLight();
         });
         animation->start(QAbstractAnimation::DeleteWhenStopped);
     }},
    {"work in idle turns that ends by changing the window",
     [](Swatch *swatch) {
         auto steps = std::make_shared<int>(30);
         platform::IdleTurns::run(swatch, [swatch, steps] {
             if (--*steps > 0)
                 return true;
             swatch->setLight();
             return false;
         });
     }},
    {"a graph's turn behind one that never paints",
     [](Swatch *swatch) {
         // The first turn asks its view to paint and waits for it in vain, as for a graph
         // covered meanwhile; the second comes only then.
         auto *silent = new QWidget(swatch);
         GraphDrawTurns::queue(silent, [] { return true; });
         GraphDrawTurns::queue(swatch, [swatch] {
             swatch->setLight();
             return false;
         });
     }},
};

class WindowsAtRestOnScreen : public ::testing::TestWithParam<Road> {};

TEST_P(WindowsAtRestOnScreen, WaitsForTheChangeStillToCome)
{
    auto swatch = std::make_unique<Swatch>();
    swatch->resize(120, 80);
    swatch->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(swatch.get(), 10000));
    ASSERT_TRUE(WindowsAtRest::wait());
    ASSERT_EQ(QColor(ContrastProbe::grabScreen(swatch.get()).pixel(60, 40)), QColor(Qt::black));

    GetParam().start(swatch.get());
    EXPECT_TRUE(WindowsAtRest::wait());
    EXPECT_EQ(QColor(ContrastProbe::grabScreen(swatch.get()).pixel(60, 40)), QColor(Qt::white));
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowsAtRestOnScreen, ::testing::ValuesIn(roads));

} // namespace

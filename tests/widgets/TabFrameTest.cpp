// A tab widget's frame drawn through the application's style shows as the desktop's style
// draws it, on any screen and wherever the tab widget sits in its window.
#include "widgets/FieldOutlineStyle.h"
#include "widgets/WindowAppearance.h"

#include "TestImages.h"

#include <QStyleFactory>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Draws a fresh window holding a two-tab QTabWidget at the given position, so two styles can be
// compared under equal conditions. QWidget::setStyle does not take ownership; the caller keeps the
// style alive throughout.
QImage rendered(QStyle *style, const QPalette &look, const QSize &size, const QPoint &at, qreal ratio)
{
    QWidget window;
    window.setPalette(look);
    // Leaves 9 pixels of window to the right and below: 300x60 at (7, 13) needs a 316x82 window.
    window.resize(size + QSize(at.x() + 9, at.y() + 9));
    QTabWidget tabs(&window);
    tabs.setStyle(style);
    tabs.addTab(new QWidget, QStringLiteral("Assets"));
    tabs.addTab(new QWidget, QStringLiteral("Liabilities"));
    tabs.setGeometry(QRect(at, size));
    // The image is sized in device pixels, and its ratio must be set before rendering so that
    // painting uses logical coordinates. A new QImage holds undefined pixels, hence the fill
    // before two images are compared.
    QImage image(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    window.render(&image);
    return image;
}

TEST(TabFrame, DrawsAsTheDesktopStyleDrawsIt)
{
    std::unique_ptr<QStyle> desktop(QStyleFactory::create(QStringLiteral("fusion")));
    ASSERT_TRUE(desktop);
    FieldOutlineStyle application;
    application.setBaseStyle(QStyleFactory::create(QStringLiteral("fusion")));
    // Fractional ratios put edges between device pixels: x = 7 at 1.25 lands on 8.75.
    for (const QPalette &look : {WindowAppearance::lightPalette(), WindowAppearance::darkPalette()})
        for (qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0})
            for (const QSize &size : {QSize(640, 520), QSize(300, 60)})
                for (const QPoint &at : {QPoint(0, 0), QPoint(7, 13)}) {
                    SCOPED_TRACE(testing::Message() << "ratio " << ratio << " size " << size.width() << "x"
                                                    << size.height() << " at " << at.x() << "," << at.y()
                                                    << " dark " << WindowAppearance::isDark(look));
                    EXPECT_EQ(imageDifference(rendered(&application, look, size, at, ratio),
                                              rendered(desktop.get(), look, size, at, ratio)),
                              "");
                }
}

} // namespace

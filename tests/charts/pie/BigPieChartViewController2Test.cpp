#include "../line/ChartFixture.h"

#include "charts/pie/BigPieChartViewController2.h"
#include "plot/PieChart.h"
#include "widgets/NSPLotPointAnnotationController.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "TestSupport.h"
#include "widgets/ZududerGraphHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTextBoundaryFinder>
#include <array>
#include <cmath>
#include <optional>

namespace {

constexpr double Pi = 3.141592653589793;

class PiePage : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        const auto house = addAsset("House"), cash = addAsset("Cash"), car = addAsset("Car");
        const auto loan = addLiability("Loan"), card = addLiability("Card");
        addRecord(2026, 2, {makeLog(house, 600), makeLog(cash, 300), makeLog(car, 100)},
                  {makeLog(loan, 150), makeLog(card, 50)});
    }
    BigPieChartViewController2 &page()
    {
        if (!m_page) {
            m_window = std::make_unique<QWidget>();
            m_window->resize(900, 600);
            m_page = new BigPieChartViewController2(*m_store, m_window.get());
            m_page->resize(900, 600);
            m_window->show();
            QApplication::processEvents();
        }
        return *m_page;
    }
    void rotate(QWidget *view, double degrees)
    {
        QNativeGestureEvent event(Qt::RotateNativeGesture, QPointingDevice::primaryPointingDevice(), 2, QPointF(),
                                  QPointF(), QPointF(), degrees, QPointF());
        QApplication::sendEvent(view, &event);
    }
    // A point of the pie's slice `index`, in its host's coordinates.
    QPoint pointOnSlice(BigPieChartViewController2::Pie pie, int index)
    {
        ZududerGraphHost *host = page().host(pie);
        const std::optional<QPointF> middle =
            page().pie(pie)->sliceMiddle(index, host->graph().drawContext(host->rect()));
        if (middle)
            return host->plotAreaPointToView(*middle, host).toPoint();
        ADD_FAILURE() << "no slice " << index;
        return {};
    }
    std::unique_ptr<QWidget> m_window;
    BigPieChartViewController2 *m_page = nullptr;
};

TEST_F(PiePage, EveryDonutHasARimShadeAndFaintLabelShadows)
{
    auto &p = page();
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
        SCOPED_TRACE(pie);
        const Fill &overlay = p.pie(PieChartModel::Pie(pie))->overlayFill();
        EXPECT_EQ(overlay.kind, Fill::Kind::RadialGradient);
        EXPECT_EQ(overlay.gradientBegin, QColor::fromRgbF(0, 0, 0, 0));
        EXPECT_DOUBLE_EQ(overlay.gradientBeginPosition, 0.97);
        EXPECT_EQ(overlay.gradientEnd, QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.3f));
        EXPECT_DOUBLE_EQ(overlay.gradientEndPosition, 1.0);
        const Shadow &shadow = p.pie(PieChartModel::Pie(pie))->labelShadow();
        EXPECT_EQ(shadow.offset, QPointF(1, -1)); // y-up: right and down
        EXPECT_EQ(shadow.color, QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.25f));
    }
    // Re-made donuts after a refresh and an appearance change keep both.
    p.nwDataReFetchedHandler();
    p.colorSchemeChanged();
    EXPECT_EQ(p.pie(PieChartModel::AssetPie)->overlayFill().kind, Fill::Kind::RadialGradient);
    EXPECT_TRUE(p.pie(PieChartModel::AssetPie)->labelShadow().isVisible());
}

TEST_F(PiePage, DonutsFitTheirHostsAndStartAtAQuarterOfPi)
{
    auto &p = page();
    p.mainChartTabView()->setCurrentIndex(PieChartModel::AssetPie);
    ZududerGraphHost *host = p.host(PieChartModel::AssetPie);
    host->setMinimumHeight(400);
    host->setMaximumHeight(400);
    QApplication::processEvents();
    p.viewHasResized();
    ASSERT_EQ(host->height(), 400);
    // Asked to fill the height (the host is wider); its labels take what they need of it.
    ASSERT_GT(host->width(), 400);
    EXPECT_DOUBLE_EQ(p.pie(PieChartModel::AssetPie)->pieRadius(), 200.0);
    EXPECT_DOUBLE_EQ(p.pie(PieChartModel::AssetPie)->pieInnerRadius(), 80.0);
    EXPECT_DOUBLE_EQ(p.pie(PieChartModel::NetWorthPie)->startAngle(), Pi / 4);
    EXPECT_EQ(p.pie(PieChartModel::AssetPie)->slices().size(), 3);
    EXPECT_EQ(p.pie(PieChartModel::LiabilityPie)->slices().size(), 2);
}

TEST_F(PiePage, TrackpadRotationTurnsItsOwnDonutUntilTheNextRefresh)
{
    auto &p = page();
    PieChart *assets = p.pie(PieChartModel::AssetPie);
    rotate(p.rotationView(PieChartModel::AssetPie), 90.0);
    EXPECT_NEAR(assets->startAngle(), Pi / 4 + Pi / 2, 1e-12);
    EXPECT_DOUBLE_EQ(p.pie(PieChartModel::NetWorthPie)->startAngle(), Pi / 4);
    // The same name from a view that is not the page's turns nothing.
    QWidget stranger;
    platform::NotificationCenter::defaultCenter().post(
        "PieRotation_A", 30.0, QVariantMap{{"view", platform::notificationObject(&stranger)}});
    platform::NotificationCenter::defaultCenter().post("PieRotation_A"); // no number
    EXPECT_NEAR(assets->startAngle(), Pi / 4 + Pi / 2, 1e-12);
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    EXPECT_DOUBLE_EQ(assets->startAngle(), Pi / 4);

    // A gesture over the donut itself reaches the rotation view of its tab.
    rotate(p.host(PieChartModel::LiabilityPie), -45.0);
    EXPECT_NEAR(p.pie(PieChartModel::LiabilityPie)->startAngle(), Pi / 4 - Pi / 4, 1e-12);
    // Over the single-tag, tag and type tabs no donut turns.
    for (auto pie : {PieChartModel::SingleTagPie, PieChartModel::TagPie, PieChartModel::TypePie})
        rotate(p.host(pie), 30.0);
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie)
        if (pie != PieChartModel::LiabilityPie)
            EXPECT_DOUBLE_EQ(p.pie(PieChartModel::Pie(pie))->startAngle(), pie == PieChartModel::SingleTagPie ? 0.0 : Pi / 4)
                << pie;
}

TEST_F(PiePage, DraggingASliceTurnsThatDonutAndADragFromOutsideTurnsNothing)
{
    auto &p = page();
    p.mainChartTabView()->setCurrentIndex(PieChartModel::AssetPie);
    QApplication::processEvents();
    ZududerGraphHost *host = p.host(PieChartModel::AssetPie);
    PieChart *assets = p.pie(PieChartModel::AssetPie);
    const QPointF centre = host->plotAreaPointToView(assets->centre(host->graph().drawContext(host->rect())), host);
    const double r = (assets->pieRadius() + assets->pieInnerRadius()) / 2;
    auto drag = [&](double fromAngle, double toAngle) {
        auto at = [&](double a) { return (centre + QPointF(std::cos(a) * r, -std::sin(a) * r)).toPoint(); };
        QTest::mousePress(host, Qt::LeftButton, {}, at(fromAngle));
        for (int step = 1; step <= 6; ++step) {
            const QPoint pt = at(fromAngle + (toAngle - fromAngle) * step / 6);
            QMouseEvent move(QEvent::MouseMove, pt, host->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(host, &move);
        }
        QTest::mouseRelease(host, Qt::LeftButton, {}, at(toAngle));
    };
    const double before = assets->startAngle();
    drag(0.3, 0.3 + Pi / 2);
    // Pixel-rounded positions: the quarter turn to within a degree.
    EXPECT_NEAR(assets->startAngle() - before, Pi / 2, 0.02);
    EXPECT_DOUBLE_EQ(p.pie(PieChartModel::NetWorthPie)->startAngle(), Pi / 4);
    EXPECT_EQ(p.currentPlot(), -1);
    p.closeChartInfoView();

    // From the middle of the hole: no slice pressed, nothing turns.
    const double after = assets->startAngle();
    QTest::mousePress(host, Qt::LeftButton, {}, centre.toPoint());
    QMouseEvent move(QEvent::MouseMove, centre + QPointF(40, 40), host->mapToGlobal(centre + QPointF(40, 40)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(host, &move);
    QTest::mouseRelease(host, Qt::LeftButton, {}, (centre + QPointF(40, 40)).toPoint());
    EXPECT_DOUBLE_EQ(assets->startAngle(), after);
}

TEST_F(PiePage, MouseHitsOfAnotherHostAreNotThePagesBusiness)
{
    auto &p = page();
    ZududerGraphHost elsewhere;
    p.sliceTouchDown(PieChartModel::NetWorthPie, 0);
    const double before = p.pie(PieChartModel::NetWorthPie)->startAngle();
    auto post = [&](const char *type, double x, double y) {
        platform::NotificationCenter::defaultCenter().post(
            "ZududerMouseHit", platform::notificationObject(&elsewhere),
            QVariantMap{{"type", type}, {"x", x}, {"y", y}, {"button", 0}});
    };
    post("mouseDown", 10, 10);
    post("mouseDragged", 300, 10);
    post("mouseUp", 300, 10);
    EXPECT_DOUBLE_EQ(p.pie(PieChartModel::NetWorthPie)->startAngle(), before);
    EXPECT_EQ(p.currentPlot(), int(PieChartModel::NetWorthPie)) << "the other host's release is not ours";
}

TEST_F(PiePage, ClickingASliceShowsItsPopoverAtTheClickedDonutAndASecondClickReplacesIt)
{
    auto &p = page();
    p.mainChartTabView()->setCurrentIndex(PieChartModel::LiabilityPie);
    QApplication::processEvents();
    ZududerGraphHost *host = p.host(PieChartModel::LiabilityPie);
    const QPoint click = pointOnSlice(PieChartModel::LiabilityPie, 0);
    QTest::mouseClick(host, Qt::LeftButton, {}, click);
    QPointer<PopoverController> first = p.pointAnnotationPopover();
    ASSERT_TRUE(first);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first->shown(); }));
    auto *content = qobject_cast<NSPLotPointAnnotationController *>(first->contentView());
    ASSERT_NE(content, nullptr);
    QStringList texts;
    for (QLabel *label : content->findChildren<QLabel *>())
        texts.append(label->text().trimmed());
    EXPECT_TRUE(texts.contains("Loan")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("$150 (75%)")) << texts.join('|').toStdString();
    // The arrow points at the click on the liability host, not at another tab's host.
    const QRect popoverRect = first->popoverWindow()->geometry();
    const QPoint clickInWindow = host->mapTo(m_window.get(), click);
    EXPECT_LT(std::abs(popoverRect.center().x() - clickInWindow.x()), popoverRect.width());

    QTest::mouseClick(host, Qt::LeftButton, {}, pointOnSlice(PieChartModel::LiabilityPie, 1));
    ASSERT_TRUE(p.pointAnnotationPopover());
    EXPECT_NE(p.pointAnnotationPopover(), first.data());
    EXPECT_TRUE(!first || !first->shown());
    p.closeChartInfoView();
}

TEST_F(PiePage, LegendsAreOffAtFirstAndTheSwitchIsStored)
{
    auto &p = page();
    EXPECT_FALSE(p.legendCheckBox()->isChecked());
    EXPECT_FALSE(p.host(PieChartModel::NetWorthPie)->graph().legend.has_value());
    p.legendCheckBox()->click();
    EXPECT_EQ(prefs().boolValue("pieChartsShowLegend"), true);
    ASSERT_TRUE(p.host(PieChartModel::AssetPie)->graph().legend.has_value());
    EXPECT_EQ(p.host(PieChartModel::AssetPie)->graph().legend->entries.size(), 3);
    EXPECT_EQ(p.host(PieChartModel::NetWorthPie)->graph().legend->entries[1].title, "Assets");
}

// A legend is made from the data and the colours, never from the size: dragging the window
// edge lays the donuts out again and leaves the legends as they were made.
TEST_F(PiePage, LegendsAreMadeOnlyWhenDataOrColoursChangeNotOnAResize)
{
    auto &p = page();
    p.legendCheckBox()->click();
    // How many legends were made again since the last look: a legend made again has entries
    // of its own, while one left alone keeps sharing the ones seen before.
    std::array<QList<Legend::Entry>, PieChartModel::PieCount> seen;
    auto remade = [&] {
        int count = 0;
        for (int pie = 0; pie < PieChartModel::PieCount; ++pie) {
            const std::optional<Legend> &legend = p.host(PieChartModel::Pie(pie))->graph().legend;
            if (!legend || legend->entries.isEmpty())
                continue;
            count += legend->entries.constData() != seen[pie].constData() ? 1 : 0;
            seen[pie] = legend->entries;
        }
        return count;
    };
    // The tag donuts have no tags to show.
    const int legends = remade();
    EXPECT_EQ(legends, 4);

    const double radiusBefore = p.pie(PieChartModel::NetWorthPie)->pieRadius();
    for (int step = 1; step <= 6; ++step) {
        p.resize(QSize(900, 600) + QSize(step * 9, step * 5));
        QApplication::processEvents();
    }
    EXPECT_GT(p.pie(PieChartModel::NetWorthPie)->pieRadius(), radiusBefore) << "the donuts follow the size";
    p.mainChartTabView()->setCurrentIndex(PieChartModel::LiabilityPie);
    QApplication::processEvents();
    EXPECT_EQ(remade(), 0) << "resizing and changing tabs make no legend";

    // What the donut in front shows is what it draws afresh, before and after the change.
    ZududerGraphHost *shown = p.host(PieChartModel::LiabilityPie);
    auto showsItsDrawing = [&] {
        // The grab stands on the page's background.
        QImage afresh(shown->size(), QImage::Format_ARGB32_Premultiplied);
        afresh.fill(shown->palette().color(shown->backgroundRole()));
        QPainter painter(&afresh);
        painter.drawImage(0, 0, shown->imageOfLayer());
        painter.end();
        return shown->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) == afresh;
    };
    EXPECT_TRUE(showsItsDrawing());
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(testsupport::darkPalette(saved));
    QApplication::processEvents();
    const QColor darkText = p.host(PieChartModel::AssetPie)->graph().legend->textStyle.color;
    EXPECT_EQ(remade(), legends) << "a new appearance recolours each legend once";
    EXPECT_TRUE(showsItsDrawing());
    QApplication::setPalette(saved);
    QApplication::processEvents();
    EXPECT_NE(p.host(PieChartModel::AssetPie)->graph().legend->textStyle.color, darkText);
    EXPECT_EQ(remade(), legends);

    // A newer record: a boat 🛥️ bought abroad on a loan of its own.
    const auto boat = addAsset(QStringLiteral("Boat 🛥️ moored in Lisboa"));
    const auto boatLoan = addLiability(QStringLiteral("Crédito náutico"));
    addRecord(2026, 3, {makeLog(boat, 250)}, {makeLog(boatLoan, 400)});
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    EXPECT_EQ(remade(), legends) << "new data makes each legend once";
    EXPECT_EQ(p.host(PieChartModel::AssetPie)->graph().legend->entries.size(), 1);
}

TEST_F(PiePage, TagMenusFollowTagChangesAndAPickIsStoredAndDrawn)
{
    auto &p = page();
    EXPECT_EQ(p.tagCompareTypeCtl()->count(), 3);
    EXPECT_EQ(p.tagSelectionCtl()->count(), 0);
    const auto tag = m_store->insertNewTag("Home", QString(), "BLUE");
    m_store->insertNewTag("Fun", QString(), "RED");
    m_store->getAsset(*m_store->getAssetCategoryIdFromCategoryName("House"))->setTags({*tag->ID()});
    platform::NotificationCenter::defaultCenter().post("TagRecordSave");
    EXPECT_EQ(p.tagSelectionCtl()->count(), 2);
    EXPECT_EQ(p.tagSelectionCtl()->currentIndex(), 0);
    EXPECT_FALSE(prefs().contains("pieChartSelectedtagID"));
    p.tagSelectionCtl()->setCurrentIndex(0);
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    EXPECT_EQ(p.pie(PieChartModel::SingleTagPie)->valueAt(0), 600.0);
    p.tagCompareTypeCtl()->setCurrentIndex(PieChartModel::CompareAssets);
    EXPECT_EQ(p.pie(PieChartModel::SingleTagPie)->valueAt(1), 400.0);
    p.tagSelectionCtl()->setCurrentIndex(1);
    EXPECT_EQ(prefs().stringValue("pieChartSelectedtagID"), m_store->appData()->tags()[1]->ID());
}

TEST_F(PiePage, OnANewestRecordWorthNothingTheSingleTagLabelsAndPopoversSayTheSameShare)
{
    auto &p = page();
    const auto tag = m_store->insertNewTag("Home", QString(), "BLUE");
    m_store->getAsset(*m_store->getAssetCategoryIdFromCategoryName("House"))->setTags({*tag->ID()});
    platform::NotificationCenter::defaultCenter().post("TagRecordSave");
    addRecord(2026, 3, {makeLog(m_store->getAsset(*m_store->getAssetCategoryIdFromCategoryName("House")), 0)}, {});
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    p.mainChartTabView()->setCurrentIndex(PieChartModel::SingleTagPie);
    QApplication::processEvents();
    const PieChart *pie = p.pie(PieChartModel::SingleTagPie);
    for (int slice : {0, 1}) {
        const QString label = pie->labelText(slice).text;
        const QString popover = p.model().sliceInfo(PieChartModel::SingleTagPie, slice).amount;
        EXPECT_TRUE(label.endsWith("(0.0%)")) << label.toStdString();
        EXPECT_TRUE(popover.endsWith("(0.0%)")) << popover.toStdString();
    }
}

TEST_F(PiePage, WithTheLastRecordGoneEveryDonutIsEmpty)
{
    auto &p = page();
    m_store->appData()->nwLogArray().clear();
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    for (int pie = 0; pie < PieChartModel::PieCount; ++pie)
        EXPECT_TRUE(p.pie(PieChartModel::Pie(pie))->slices().isEmpty()) << pie;
}

TEST_F(PiePage, PrintAndCopyHandTheChartsHostToTheShell)
{
    auto &p = page();
    QList<GraphHostView *> printed;
    p.setPrintHandler([&](GraphHostView *host, int top, int bottom, int left, int right, bool landscape) {
        printed.append(host);
        EXPECT_EQ(QList<int>({top, bottom, left, right}), QList<int>({40, 200, 10, 10}));
        EXPECT_FALSE(landscape);
    });
    p.printChart(PieChartModel::TagPie);
    EXPECT_EQ(printed, QList<GraphHostView *>{p.host(PieChartModel::TagPie)});
}

} // namespace

namespace {
// Quitting with a slice popover open: the popover goes with the page and must not write
// into the page's members once they are gone.
TEST_F(PiePage, ThePageCanGoWhileASlicePopoverIsOpen)
{
    auto &p = page();
    p.mainChartTabView()->setCurrentIndex(PieChartModel::AssetPie);
    QApplication::processEvents();
    QTest::mouseClick(p.host(PieChartModel::AssetPie), Qt::LeftButton, {}, pointOnSlice(PieChartModel::AssetPie, 0));
    QPointer<PopoverController> popover = p.pointAnnotationPopover();
    ASSERT_TRUE(popover);
    m_window.reset();
    EXPECT_FALSE(popover);
}
} // namespace

namespace {
// Labels stand wholly beyond the rim: no grey label pixel lies on the donut.
TEST_F(PiePage, LabelsStayOffTheDonut)
{
    auto &p = page();
    for (auto which : {PieChartModel::AssetPie, PieChartModel::LiabilityPie, PieChartModel::NetWorthPie}) {
        p.mainChartTabView()->setCurrentIndex(which);
        QApplication::processEvents();
        ZududerGraphHost *host = p.host(which);
        const QImage image = host->imageOfLayer();
        const QPointF centre = host->plotAreaPointToView(p.pie(which)->centre(host->graph().drawContext(host->rect())), host);
        // The radius drawn, which leaves the labels room inside the view.
        const double radius = p.pie(which)->drawnRadius(host->graph().drawContext(host->rect()));
        EXPECT_LE(radius, p.pie(which)->pieRadius());
        int greyOnDonut = 0, greyElsewhere = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const bool grey = c.alpha() > 200 && std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12
                               && c.red() < 170;
                if (!grey)
                    continue;
                (std::hypot(x - centre.x(), y - centre.y()) < radius - 1 ? greyOnDonut : greyElsewhere)++;
            }
        EXPECT_EQ(greyOnDonut, 0) << which;
        EXPECT_GT(greyElsewhere, 0) << which;
    }
}
} // namespace

namespace {
// Every donut printed on small paper: the printable areas of A5 at 35 and 40 mm margins, A5
// turned at 40 mm and a 100 x 150 mm card at 25 mm. The slices of a tenth of the pie or more
// are labelled, inside the page, at a readable size, and keep their amounts (in a shorter form
// with a unit, or without their share, where the whole figures leave no room), unless the
// page is too narrow even so, which printing then says; a label is whole, or its name alone
// or beside its figures, the name shortened only at a whole character and ending in "…".
TEST_F(PiePage, OnSmallPaperEveryDonutLabelsItsLargestSlices)
{
    auto &p = page();
    // A name with a combining accent and a family of joined emoji, long enough to be cut.
    const QString tagName = QStringLiteral("Cafe\u0301 \U0001F468\u200D\U0001F469\u200D\U0001F467 home and garden furniture");
    const auto home = m_store->insertNewTag(tagName, QString(), "BLUE");
    const auto type = m_store->insertNewType(QStringLiteral("Real estate and other long-lived holdings"), QString());
    auto house = m_store->getAsset(*m_store->getAssetCategoryIdFromCategoryName("House"));
    house->setTags({*home->ID()});
    house->setTypeID(*type->ID());
    platform::NotificationCenter::defaultCenter().post("TagRecordSave");
    platform::NotificationCenter::defaultCenter().post("dataReFetched");
    QApplication::processEvents();
    const double mm = 72.0 / 25.4;
    const struct {
        const char *name;
        QSizeF printable;
    } papers[] = {{"a5-35mm", QSizeF(148 - 70, 210 - 70) * mm},
                  {"a5-40mm", QSizeF(148 - 80, 210 - 80) * mm},
                  {"a5-landscape-40mm", QSizeF(210 - 80, 148 - 80) * mm},
                  {"card-100x150-25mm", QSizeF(100 - 50, 150 - 50) * mm}};
    const QString ellipsis = QStringLiteral("\u2026");
    for (const auto &paper : papers) {
        for (int which = 0; which < PieChartModel::PieCount; ++which) {
            const auto pie = PieChartModel::Pie(which);
            SCOPED_TRACE(std::string(paper.name) + " pie " + std::to_string(which));
            p.mainChartTabView()->setCurrentIndex(which);
            QApplication::processEvents();
            ZududerGraphHost *host = p.host(pie);
            const PieChart *chart = p.pie(pie);
            host->setPrintRect(QRectF(QPointF(), paper.printable));
            const PlotDrawContext context = host->graph().drawContext(QRectF(QPointF(), paper.printable));
            const QList<PieLabelLayout::Placement> placed = chart->labelPlacements(context);
            const QFont font = chart->labelFont(context);
            EXPECT_GE(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75, 7.99);
            const QList<PieChart::Slice> slices = chart->slices();
            ASSERT_FALSE(slices.isEmpty());
            // Where even so a largest slice's figures find no room, printing tells the person
            // the width that works: only the card is that narrow for these labels.
            const bool told = !host->graph().showsEveryFigure(QRectF(QPointF(), paper.printable));
            if (told)
                EXPECT_EQ(std::string(paper.name), "card-100x150-25mm");
            for (const PieChart::Slice &slice : slices) {
                const PieLabelText label = chart->labelText(slice.index);
                const auto found = std::find_if(placed.begin(), placed.end(), [&](const auto &pl) { return pl.index == slice.index; });
                if (std::fabs(slice.endAngle - slice.startAngle) >= 0.1 * 2 * Pi - 1e-9)
                    ASSERT_NE(found, placed.end()) << label.text.toStdString();
                if (found == placed.end())
                    continue;
                const QString text = found->text;
                EXPECT_TRUE(QRectF(QPointF(), paper.printable).adjusted(-1, -1, 1, 1).contains(found->shape.boundingRect()))
                    << text.toStdString();
                const QString name = label.nameLength < 0 ? label.text : label.text.mid(label.nameStart, label.nameLength);
                // The figures as given or in a shorter form, around the name.
                QList<std::pair<QString, QString>> figures{
                    {label.text.left(label.nameStart), label.text.mid(label.nameStart + name.size())}};
                figures << label.shorterFigures;
                const bool largest = std::fabs(slice.endAngle - slice.startAngle) >= 0.1 * 2 * Pi - 1e-9;
                const bool hasFigures = !(figures.constFirst().first + figures.constFirst().second).isEmpty();
                // The figures part the label keeps, if any.
                std::optional<std::pair<QString, QString>> kept;
                for (const auto &form : figures)
                    if (!kept && text.startsWith(form.first) && text.endsWith(form.second)
                        && text.size() >= form.first.size() + form.second.size() + (name.isEmpty() ? 0 : 1))
                        kept = form;
                // The largest slices keep their figures, whole in meaning, beside a shortened name.
                if (largest && hasFigures && !told)
                    EXPECT_TRUE(kept.has_value()) << "figures lost: " << text.toStdString() << " of " << label.text.toStdString();
                if (text == name || (kept && text == kept->first + name + kept->second))
                    continue;
                // A shortened name: alone, or in the place of the whole one beside the figures.
                QString shortened = text;
                if (kept && !(kept->first + kept->second).isEmpty())
                    shortened = text.mid(kept->first.size(), text.size() - kept->first.size() - kept->second.size());
                ASSERT_TRUE(shortened.endsWith(ellipsis)) << text.toStdString();
                const QString cut = shortened.chopped(1);
                ASSERT_FALSE(cut.isEmpty()) << text.toStdString();
                EXPECT_TRUE(name.startsWith(cut)) << text.toStdString();
                QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
                finder.setPosition(cut.size());
                EXPECT_TRUE(finder.isAtBoundary()) << "cut inside a character: " << text.toStdString();
            }
            // Left for a reader of the test output.
            host->imageOfLayer().save(testsupport::outputPath(QStringLiteral("printed-pie-%1-%2.png").arg(which).arg(QLatin1String(paper.name))));
            host->setPrintRect(std::nullopt);
        }
    }
}
} // namespace

#include "reports/NWPrintViewController.h"

#include "plot/Graph.h"
#include "plot/GraphHostView.h"
#include "reports/PdfTextLayer.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"
#include "reports/Printable.h"

#include <QClipboard>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <algorithm>
#include <cmath>

namespace {
// While it lives, the graph is laid out for paper: crowded labels turn rather than drop.
class LaidOutForPaper {
public:
    explicit LaidOutForPaper(Graph &graph)
        : m_graph(graph)
        , m_was(graph.turnsCrowdedXLabels)
    {
        m_graph.turnsCrowdedXLabels = true;
    }
    ~LaidOutForPaper() { m_graph.turnsCrowdedXLabels = m_was; }
    LaidOutForPaper(const LaidOutForPaper &) = delete;
    LaidOutForPaper &operator=(const LaidOutForPaper &) = delete;

private:
    Graph &m_graph;
    bool m_was;
};

// One page: the chart laid out at its print rectangle, scaled to fit the printable area.
class ChartPrintable : public Printable {
public:
    explicit ChartPrintable(GraphHostView &view)
        : m_view(view)
    {
    }
    // The print rectangle follows the page the print dialog returned: the paper less the
    // margins, times the page set-up's scale, as it was worked out before the dialog.
    void layOut(const PrintSettings &settings) override
    {
        m_printable = settings.printableSize();
        const double scale = settings.scalingFactor();
        m_view.setPrintRect(QRectF(QPointF(0, 0), m_printable * scale));
        const LaidOutForPaper paper(m_view.graph());
        m_narrowest = scale > 0 ? narrowestPrintWidth(m_printable * scale) / scale : 0.0;
    }
    int pageCount() const override { return 1; }
    double narrowestWidth() const override { return m_narrowest; }
    void drawPage(QPainter &painter, int) override
    {
        const QSizeF size = m_view.printRect() ? m_view.printRect()->size() : QSizeF(m_view.size());
        if (size.isEmpty() || m_printable.isEmpty())
            return;
        const double scale = std::min(1.0, std::min(m_printable.width() / size.width(), m_printable.height() / size.height()));
        // The graph sizes its texts in points as the screen measures them; painted straight
        // onto a printer's painter they would be sized again for the printer's resolution
        // and come out several times too large. It is recorded as a picture, which keeps
        // the texts at the size they had where they were drawn, and played onto the page:
        // lines, shapes and texts stay vector, and the texts stay text that can be found
        // and copied.
        QPicture picture;
        bool colourGlyphs = false;
        {
            const LaidOutForPaper paper(m_view.graph());
            QPainter graphPainter(&picture);
            m_view.renderTo(graphPainter, QRectF(QPointF(0, 0), size));
            // A PDF leaves the glyphs of colour emoji without ink: where the chart has them,
            // its picture of pixels lies beneath, under the same texts drawn as text.
            const GraphScene scene = m_view.graph().layout(QRectF(QPointF(0, 0), size));
            colourGlyphs = std::any_of(scene.texts.begin(), scene.texts.end(), [](const GraphScene::Text &text) {
                return PdfTextLayer::drawsBitmapGlyphs(text.text, QFont());
            });
        }
        painter.save();
        painter.setClipRect(QRectF(QPointF(0, 0), size * scale));
        if (colourGlyphs)
            drawPixels(painter, size, scale);
        painter.scale(scale, scale);
        // A picture played onto a device scales itself from its own resolution to the
        // device's; this painter's unit is already the point.
        if (const QPaintDevice *device = painter.device(); device && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
            painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                          double(picture.logicalDpiY()) / device->logicalDpiY());
        painter.drawPicture(QPointF(0, 0), picture);
        painter.restore();
    }

private:
    // The chart drawn at `size` into a picture of several pixels to the point, shown at
    // `scale` on the page.
    void drawPixels(QPainter &painter, const QSizeF &size, double scale) const
    {
        constexpr int PixelsPerPoint = 4;
        QImage pixels((size * PixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (pixels.isNull())
            return;
        pixels.setDevicePixelRatio(PixelsPerPoint);
        pixels.fill(Qt::white);
        {
            const LaidOutForPaper paper(m_view.graph());
            QPainter pixelPainter(&pixels);
            m_view.renderTo(pixelPainter, QRectF(QPointF(0, 0), size));
        }
        painter.drawImage(QRectF(QPointF(0, 0), size * scale), pixels);
    }

    // 0 where the chart shows every figure it must at `size`; else the narrowest width, as
    // tall, at which it does (an axis whose labels all show, the largest slices' amounts),
    // found to a point.
    double narrowestPrintWidth(const QSizeF &size) const
    {
        const Graph &graph = m_view.graph();
        const auto shows = [&](double width) { return graph.showsEveryFigure(QRectF(0, 0, width, size.height())); };
        if (size.isEmpty() || shows(size.width()))
            return 0.0;
        constexpr double Widest = 14400.0; // 5 m: no page is wider
        double low = size.width(), high = low;
        while (!shows(high)) {
            low = high;
            high *= 2.0;
            if (high > Widest)
                return 0.0; // no width helps: printed as it is
        }
        while (high - low > 1.0) {
            const double middle = (low + high) / 2.0;
            (shows(middle) ? high : low) = middle;
        }
        return std::ceil(high);
    }

    GraphHostView &m_view;
    QSizeF m_printable;
    double m_narrowest = 0.0;
};
// Prints `hostView` laid out at `printRect` through the print panel, on the settings given.
void printChart(GraphHostView &hostView, const QRectF &printRect, PrintSettings &settings)
{
    // Stays on the view until its next print, a cancelled one included.
    hostView.setPrintRect(printRect);
    ChartPrintable printable(hostView);
    PrintOperation operation(printable, settings);
    operation.setJobTitle(hostView.window() ? hostView.window()->windowTitle() : QString());
    operation.run();
}
} // namespace

QRectF NWPrintViewController::applyChartSettings(PrintSettings &settings, int topMargin, int bottomMargin,
                                                 int leftMargin, int rightMargin, std::optional<bool> inLandscape)
{
    settings.setTopMargin(topMargin);
    settings.setLeftMargin(leftMargin);
    settings.setRightMargin(rightMargin);
    settings.setBottomMargin(bottomMargin);
    settings.setVerticallyCentered(false);
    settings.setHorizontallyCentered(false);
    settings.setHorizontalPagination(PrintSettings::Pagination::Fit);
    settings.setVerticalPagination(PrintSettings::Pagination::Fit);
    if (inLandscape)
        settings.setOrientation(*inLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Read only now: the paper's sides follow the orientation just set.
    const QSizeF paper = settings.paperSize();
    const double scale = settings.scalingFactor();
    return QRectF(0, 0, (paper.width() - settings.leftMargin() - settings.rightMargin()) * scale,
                  (paper.height() - settings.topMargin() - settings.bottomMargin()) * scale);
}

void NWPrintViewController::GenericPrint(GraphHostView *hostView, int topMargin, int bottomMargin, int leftMargin,
                                         int rightMargin, bool inLandscape)
{
    if (!hostView)
        return;
    PrintSettings &settings = PrintSettings::shared();
    printChart(*hostView, applyChartSettings(settings, topMargin, bottomMargin, leftMargin, rightMargin, inLandscape),
               settings);
}

void NWPrintViewController::printBtnHandler()
{
    // The summary's own margins; the orientation stays as the last job left it.
    PrintSettings &settings = PrintSettings::shared();
    printChart(*m_hostView, applyChartSettings(settings, 50, 30, 0, 20, std::nullopt), settings);
}

bool NWPrintViewController::GenericChartToClipboard(GraphHostView *hostView)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QImage picture = hostView ? hostView->imageOfLayer() : QImage();
    clipboard->clear();
    if (picture.isNull())
        return false;
    clipboard->setImage(picture);
    return !clipboard->image().isNull();
}

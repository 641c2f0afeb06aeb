#include "reports/NWPrintViewController.h"

#include "plot/GraphHostView.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"
#include "reports/Printable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {
// One page: the chart laid out at its print rectangle, scaled to fit the printable area.
class ChartPrintable : public Printable {
public:
    static constexpr int PixelsPerPoint = 4;

    explicit ChartPrintable(GraphHostView &view)
        : m_view(view)
    {
    }
    // The print rectangle follows the page the print dialog returned: the paper less the
    // margins, times the page set-up's scale, as it was worked out before the dialog.
    void layOut(const PrintSettings &settings) override
    {
        m_printable = settings.printableSize();
        m_view.setPrintRect(QRectF(QPointF(0, 0), m_printable * settings.scalingFactor()));
    }
    int pageCount() const override { return 1; }
    void drawPage(QPainter &painter, int) override
    {
        const QSizeF size = m_view.printRect() ? m_view.printRect()->size() : QSizeF(m_view.size());
        if (size.isEmpty() || m_printable.isEmpty())
            return;
        const double scale = std::min(1.0, std::min(m_printable.width() / size.width(), m_printable.height() / size.height()));
        // The graph sizes its texts in points as the screen measures them; painted straight
        // onto a printer's painter they would come out several times too large and cut to
        // the room measured for them. It is drawn at the print size into a picture of
        // several pixels to the point, which the page then shows.
        QImage picture((size * PixelsPerPoint).toSize(), QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        picture.setDevicePixelRatio(PixelsPerPoint);
        picture.fill(Qt::white);
        QPainter graphPainter(&picture);
        m_view.renderTo(graphPainter, QRectF(QPointF(0, 0), size));
        graphPainter.end();
        painter.drawImage(QRectF(QPointF(0, 0), size * scale), picture);
    }

private:
    GraphHostView &m_view;
    QSizeF m_printable;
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

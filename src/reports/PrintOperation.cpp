#include "reports/PrintOperation.h"

#include "reports/Printable.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace {
PrintOperation::Panel &installedPanel()
{
    static PrintOperation::Panel panel = &PrintOperation::showPrintDialog;
    return panel;
}
} // namespace

PrintOperation::PrintOperation(Printable &printable, PrintSettings &settings)
    : m_printable(printable)
    , m_settings(settings)
{
}

bool PrintOperation::run()
{
    const Panel &showPanel = panel();
    if (!showPanel)
        return false;
    const Device device = showPanel(m_jobTitle, m_settings);
    if (!device.paintDevice)
        return false;
    // Laid out only now: a page laid out before the dialog would keep the paper and
    // orientation the dialog started from, and lose its last rows off a page the user turned.
    m_settings.setPageLayout(device.paintDevice->pageLayout());
    m_printable.layOut(m_settings);
    if (!render(*device.paintDevice, m_printable))
        return false;
    if (!device.pdfPath.isEmpty()) {
        // The pages are printed whatever this says; only the file's text layer lacks a part.
        const QString error = m_printable.amendPdf(device.pdfPath);
        if (!error.isEmpty())
            qWarning("PrintOperation: %s", qPrintable(error));
    }
    return true;
}

QList<int> PrintOperation::chosenPages(const QPageRanges &ranges, int pageCount)
{
    QList<int> pages;
    for (int page = 0; page < std::max(1, pageCount); ++page)
        if (ranges.isEmpty() || ranges.contains(page + 1))
            pages << page;
    return pages;
}

bool PrintOperation::render(QPagedPaintDevice &device, Printable &printable)
{
    // Only the pages the dialog's range chose; each keeps its own number, so the footers
    // still count the whole report.
    QPageRanges ranges = device.pageRanges();
    if (const auto *printer = dynamic_cast<const QPrinter *>(&device); printer && printer->printRange() != QPrinter::PageRange)
        ranges = {}; // "All" in the dialog, whatever range it last held
    const QList<int> pages = chosenPages(ranges, printable.pageCount());
    if (pages.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Fonts are sized in pixels on this scaled painter, so one unit is one point on every
    // device, the printer's resolution whatever it is.
    const double scale = device.logicalDpiX() / 72.0;
    for (int page : pages) {
        if (page != pages.first())
            device.newPage();
        painter.save();
        painter.scale(scale, scale);
        printable.drawPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

void PrintOperation::setPanel(Panel panel)
{
    installedPanel() = panel ? std::move(panel) : Panel(&PrintOperation::showPrintDialog);
}

const PrintOperation::Panel &PrintOperation::panel()
{
    return installedPanel();
}

PrintOperation::Device PrintOperation::showPrintDialog(const QString &jobTitle, const PrintSettings &settings)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobTitle);
    printer->setCreator(QApplication::applicationName());
    printer->setPageLayout(settings.pageLayout());
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(jobTitle);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Printing to a PDF file: the file is there once the pages are.
    const QString pdfPath = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
    return Device{std::move(printer), pdfPath};
}

PrintOperation::Panel PrintOperation::pdfFilePanel(const QString &path, PageChoice choice, const QPageRanges &pages)
{
    return [path, choice, pages](const QString &jobTitle, const PrintSettings &settings) -> Device {
        auto writer = std::make_unique<QPdfWriter>(path);
        writer->setTitle(jobTitle);
        writer->setCreator(QApplication::applicationName());
        writer->setResolution(300);
        QPageLayout layout = settings.pageLayout();
        if (choice)
            choice(layout);
        writer->setPageLayout(layout);
        writer->setPageRanges(pages);
        return Device{std::move(writer), path};
    };
}

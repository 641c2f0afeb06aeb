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

PrintOperation::PrintOperation(Printable &printable, const PrintSettings &settings)
    : m_printable(printable)
    , m_settings(settings)
{
}

bool PrintOperation::run()
{
    const Panel &showPanel = panel();
    if (!showPanel)
        return false;
    std::unique_ptr<QPagedPaintDevice> device = showPanel(m_jobTitle, m_settings);
    if (!device)
        return false;
    return render(*device, m_printable);
}

bool PrintOperation::render(QPagedPaintDevice &device, Printable &printable)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Fonts are sized in pixels on this scaled painter, so one unit is one point on every
    // device, the printer's resolution whatever it is.
    const double scale = device.logicalDpiX() / 72.0;
    const int pages = std::max(1, printable.pageCount());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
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

std::unique_ptr<QPagedPaintDevice> PrintOperation::showPrintDialog(const QString &jobTitle,
                                                                   const PrintSettings &settings)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobTitle);
    printer->setCreator(QApplication::applicationName());
    printer->setPageLayout(settings.pageLayout());
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(jobTitle);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return printer;
}

PrintOperation::Panel PrintOperation::pdfFilePanel(const QString &path)
{
    return [path](const QString &jobTitle, const PrintSettings &settings) -> std::unique_ptr<QPagedPaintDevice> {
        auto writer = std::make_unique<QPdfWriter>(path);
        writer->setTitle(jobTitle);
        writer->setCreator(QApplication::applicationName());
        writer->setResolution(300);
        writer->setPageLayout(settings.pageLayout());
        return writer;
    };
}

#include "reports/PrintOperation.h"

#include "reports/Printable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {
PrintOperation::Panel &installedPanel()
{
    static PrintOperation::Panel panel = &PrintOperation::showPrintDialog;
    return panel;
}

void showNoticeBox(const QString &message)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), message);
}

PrintOperation::Notice &installedNotice()
{
    static PrintOperation::Notice notice = &showNoticeBox;
    return notice;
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
    // Counted on the page the dialog starts from, so it offers the report's pages.
    m_printable.layOut(m_settings);
    const Device device = showPanel(m_jobTitle, m_settings, m_printable.pageCount());
    if (!device.paintDevice)
        return false;
    // Laid out again now: a page laid out before the dialog would keep the paper and
    // orientation the dialog started from, and lose its last rows off a page the user turned.
    m_settings.setPageLayout(device.paintDevice->pageLayout());
    m_printable.layOut(m_settings);
    // A page too narrow for the report's figures even at their smallest prints nothing: the
    // person is told the width that works, before any page is made.
    if (const double needed = m_printable.narrowestWidth(); needed > m_settings.printableSize().width() + 0.5) {
        installedNotice()(tooNarrowMessage(needed));
        return false;
    }
    if (const double needed = m_printable.shortestHeight(); needed > m_settings.printableSize().height() + 0.5) {
        installedNotice()(tooShortMessage(needed));
        return false;
    }
    if (!render(*device.paintDevice, m_printable)) {
        // Nothing was painted, so no file was begun: one already at the path is left as it is.
        if (chosenPages(chosenRanges(*device.paintDevice), m_printable.pageCount()).isEmpty())
            installedNotice()(noPagesMessage(m_printable.pageCount()));
        return false;
    }
    if (!device.pdfPath.isEmpty()) {
        // The pages are printed whatever this says; only the file's text layer lacks a part.
        const QString error = m_printable.amendPdf(device.pdfPath);
        if (!error.isEmpty())
            qWarning("PrintOperation: %s", qPrintable(error));
    }
    return true;
}

QPageRanges PrintOperation::chosenRanges(const QPagedPaintDevice &device)
{
    if (const auto *printer = dynamic_cast<const QPrinter *>(&device); printer && printer->printRange() != QPrinter::PageRange)
        return {}; // "All" in the dialog, whatever range it last held
    return device.pageRanges();
}

QList<int> PrintOperation::chosenPages(const QPageRanges &ranges, int pageCount)
{
    QList<int> pages;
    for (int page = 0; page < std::max(1, pageCount); ++page)
        if (ranges.isEmpty() || ranges.contains(page + 1))
            pages << page;
    return pages;
}

QList<int> PrintOperation::printOrder(const QList<int> &pages, int copies, bool collate)
{
    QList<int> order;
    copies = std::max(1, copies);
    if (collate) {
        for (int copy = 0; copy < copies; ++copy)
            order << pages;
    } else {
        for (int page : pages)
            for (int copy = 0; copy < copies; ++copy)
                order << page;
    }
    return order;
}

void PrintOperation::setNotice(Notice notice)
{
    installedNotice() = notice ? std::move(notice) : Notice(&showNoticeBox);
}

QString PrintOperation::noPagesMessage(int pageCount)
{
    return pageCount == 1 ? QStringLiteral("Nothing was printed: the report has only 1 page, and the pages chosen lie past it.")
                          : QStringLiteral("Nothing was printed: the report has %1 pages, and the pages chosen lie past them.")
                                .arg(pageCount);
}

namespace {
// "Nothing was printed: the page is too narrow ..." with the size that works in millimetres.
QString pageTooSmallMessage(const QString &which, const QString &measure, const QString &remedy, double needed)
{
    const int millimetres = int(std::ceil(needed * 25.4 / 72.0));
    return QStringLiteral("Nothing was printed: the page is too %1 for this report. It needs a printable %2 of at "
                          "least %3 mm (the paper's %2 less its margins): choose %4 or smaller margins.")
        .arg(which, measure)
        .arg(millimetres)
        .arg(remedy);
}
} // namespace

QString PrintOperation::tooNarrowMessage(double needed)
{
    return pageTooSmallMessage(QStringLiteral("narrow"), QStringLiteral("width"), QStringLiteral("wider paper, landscape"),
                               needed);
}

QString PrintOperation::tooShortMessage(double needed)
{
    return pageTooSmallMessage(QStringLiteral("short"), QStringLiteral("height"), QStringLiteral("taller paper, portrait"),
                               needed);
}

bool PrintOperation::render(QPagedPaintDevice &device, Printable &printable)
{
    // Only the pages the dialog's range chose; each keeps its own number, so the footers
    // still count the whole report.
    const QList<int> chosen = chosenPages(chosenRanges(device), printable.pageCount());
    if (chosen.isEmpty())
        return false;
    // A printer that makes no copies itself (printing to a PDF file) gets each copy as
    // pages of its own.
    QList<int> pages = chosen;
    const auto *printer = dynamic_cast<const QPrinter *>(&device);
    // "Reverse" in the dialog: a print queue turns the pages itself, a PDF file gets them
    // written last first here.
    if (printer && printer->pageOrder() == QPrinter::LastPageFirst && printer->outputFormat() == QPrinter::PdfFormat)
        std::reverse(pages.begin(), pages.end());
    if (printer && !printer->supportsMultipleCopies())
        pages = printOrder(pages, printer->copyCount(), printer->collateCopies());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Fonts are sized in pixels on this scaled painter, so one unit is one point on every
    // device, the printer's resolution whatever it is.
    const double scale = device.logicalDpiX() / 72.0;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        if (i > 0)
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

PrintOperation::Device PrintOperation::showPrintDialog(const QString &jobTitle, const PrintSettings &settings,
                                                       int pageCount)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobTitle);
    printer->setCreator(QApplication::applicationName());
    printer->setPageLayout(settings.pageLayout());
    QPrintDialog dialog(printer.get(), QApplication::activeWindow());
    dialog.setWindowTitle(jobTitle);
    // Only the pages there are; the range past them that a paper turned in the dialog may
    // still leave is said after.
    dialog.setOptions(dialog.options() | QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, std::max(1, pageCount));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Printing to a PDF file: the file is there once the pages are.
    const QString pdfPath = printer->outputFormat() == QPrinter::PdfFormat ? printer->outputFileName() : QString();
    return Device{std::move(printer), pdfPath};
}

PrintOperation::Panel PrintOperation::pdfFilePanel(const QString &path, PageChoice choice, const QPageRanges &pages)
{
    return [path, choice, pages](const QString &jobTitle, const PrintSettings &settings, int) -> Device {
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

#pragma once

#include "reports/PrintSettings.h"

#include <QString>
#include <functional>
#include <memory>

class Printable;
class QPagedPaintDevice;
class QWidget;

// One print job: a printable, the shared print settings and a job title. The print panel
// is a seam: the application shows the platform's print dialog (whose print-to-file makes
// a PDF); tests put a PDF writer in its place.
class PrintOperation {
public:
    // Shows the panel for a job. Answers the device to print on, already set up with the
    // job's title and page layout, or null when the user cancelled.
    using Panel = std::function<std::unique_ptr<QPagedPaintDevice>(const QString &jobTitle,
                                                                   const PrintSettings &settings)>;

    PrintOperation(Printable &printable, const PrintSettings &settings);

    void setJobTitle(const QString &title) { m_jobTitle = title; }
    const QString &jobTitle() const { return m_jobTitle; }

    // Runs the job modally: panel, then every page. False when the panel was cancelled or
    // the device could not be painted on.
    bool run();

    // Paints every page of `printable` on `device`, one point to the unit.
    static bool render(QPagedPaintDevice &device, Printable &printable);

    // The panel every operation shows (the print dialog unless a test installed another).
    static void setPanel(Panel panel);
    static const Panel &panel();
    // The platform's print dialog over a high-resolution printer.
    static std::unique_ptr<QPagedPaintDevice> showPrintDialog(const QString &jobTitle, const PrintSettings &settings);
    // A PDF file at `path` in place of the panel, for tests and exports.
    static Panel pdfFilePanel(const QString &path);

private:
    Printable &m_printable;
    const PrintSettings &m_settings;
    QString m_jobTitle;
};

#pragma once

#include "reports/PrintSettings.h"

#include <QList>
#include <QPageRanges>
#include <QString>
#include <functional>
#include <memory>

class Printable;
#include <QPagedPaintDevice>
class QWidget;

// One print job: a printable, the shared print settings and a job title. The print panel
// is a seam: the application shows the platform's print dialog (whose print-to-file makes
// a PDF); tests put a PDF writer in its place. The page layout the panel returns (paper,
// orientation, margins the user chose) goes back into the settings, so the job is laid
// out on it and the next job starts from it.
class PrintOperation {
public:
    // What the panel answers: the device to print on, set up with the job's title and the
    // page layout the user chose (null when the user cancelled), and the PDF file it
    // writes, when it writes one.
    struct Device {
        std::unique_ptr<QPagedPaintDevice> paintDevice;
        QString pdfPath;
    };
    // Shows the panel for a job, starting from the settings' page layout.
    // `pageCount` is the report's on the settings' page: the dialog offers those pages.
    using Panel = std::function<Device(const QString &jobTitle, const PrintSettings &settings, int pageCount)>;
    // What the user changes in the panel's page set-up, for a panel that shows none.
    using PageChoice = std::function<void(QPageLayout &layout)>;

    PrintOperation(Printable &printable, PrintSettings &settings);

    void setJobTitle(const QString &title) { m_jobTitle = title; }
    const QString &jobTitle() const { return m_jobTitle; }

    // Runs the job modally: panel, then the layout on the page it returned, then every
    // page. False when the panel was cancelled or the device could not be painted on.
    bool run();

    // Paints the pages of `printable` the device's page ranges choose (every page when
    // they are empty) on `device`, one point to the unit; as many copies as the printer was
    // asked for where it makes none itself (a PDF file), collated or not as chosen. False
    // when the ranges choose no page of the report.
    static bool render(QPagedPaintDevice &device, Printable &printable);
    // The order pages are painted in: `pages` `copies` times, whole sets one after the
    // other when `collate`, else each page its copies at once.
    static QList<int> printOrder(const QList<int> &pages, int copies, bool collate);
    // The range the device was given: none ("all") unless the dialog chose one.
    static QPageRanges chosenRanges(const QPagedPaintDevice &device);
    // The pages (from 0) of a report of `pageCount` pages that `ranges` (from 1) choose.
    static QList<int> chosenPages(const QPageRanges &ranges, int pageCount);

    // What the user is told when the range chosen in the dialog holds no page of the
    // report ("" puts the platform's message box back).
    using Notice = std::function<void(const QString &message)>;
    static void setNotice(Notice notice);
    static QString noPagesMessage(int pageCount);
    // What the person is told when the page chosen is narrower than the report needs:
    // `needed` points of printable width.
    static QString tooNarrowMessage(double needed);
    static QString tooShortMessage(double needed);

    // The panel every operation shows (the print dialog unless a test installed another).
    static void setPanel(Panel panel);
    static const Panel &panel();
    // The platform's print dialog over a high-resolution printer.
    static Device showPrintDialog(const QString &jobTitle, const PrintSettings &settings, int pageCount);
    // A PDF file at `path` in place of the panel, for tests and exports; `choice` stands
    // for what a user changes in the dialog's page set-up, `pages` for the range chosen
    // there (empty: all).
    static Panel pdfFilePanel(const QString &path, PageChoice choice = {}, const QPageRanges &pages = {});

private:
    Printable &m_printable;
    PrintSettings &m_settings;
    QString m_jobTitle;
};

#pragma once

#include "model/QLX_NWLog.h"
#include "reports/PdfTextLayer.h"
#include "reports/Printable.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class PrintSettings;
class TextMeasure;
class QPainter;

namespace platform {
class Preferences;
}

// The page model the printed reports share. A report is one tall strip of pages, each the
// printable area of the paper (paper less margins); y grows downwards from the top of the
// first page. Each report has one placement routine: run without a painter it only counts
// the pages (done when the view is laid out: when it is made, and again on the page the
// print dialog returned), run with one it draws the page asked for. Every page carries a
// footer with the date and time and "Page k of N".
class NWPrintView : public Printable {
public:
    ~NWPrintView() override;

    // Sizes the page from the settings' printable area and counts the pages again.
    void layOut(const PrintSettings &settings) override;
    int pageCount() const override { return int(m_totalPages); }
    void drawPage(QPainter &painter, int page) override;
    QString amendPdf(const QString &path) override;

    double pageWidth() const { return m_pageWidth; }
    unsigned pageHeight() const { return m_pageHeight; }
    unsigned totalPages() const { return m_totalPages; }
    double narrowestWidth() const override { return m_narrowestWidth; }
    double shortestHeight() const override { return m_shortestHeight; }

    // The record `distance` places after `record` (the very object) in `records`; null
    // when it is not there or the index passes the end.
    static QLX_NWLogPtr getPreviousLog(const QList<QLX_NWLogPtr> &records, const QLX_NWLogPtr &record, int distance);

    // The longest beginning of `text` whose measured width fits `width`, cut between
    // characters as the reader sees them (never inside an emoji or an accented letter);
    // the whole text when it fits.
    static QString fitText(const TextMeasure &measure, const QString &text, const QFont &font, double width);
    // `text` in lines no wider than `width`, broken where a line may break (between words);
    // a word wider than a whole line is cut between characters. At most `maxLines` lines
    // (0: no limit): the last then ends in "..." and, when the text closes with a bracket,
    // the bracket.
    static QStringList wrapText(const TextMeasure &measure, const QString &text, const QFont &font, double width,
                                int maxLines = 0);
    // Whole amounts through the money formatter, negatives in parentheses.
    static QString moneyText(double amount);

protected:
    // Sizes the page from the settings (which the report set-up has turned to portrait);
    // each report lays itself out (layOut()) once its own texts are measured.
    NWPrintView(const PrintSettings &settings, const TextMeasure &measure);
    // What a report measures against the page width, before its pages are counted.
    virtual void pageSizeChanged() {}

    // Where a placement draws: no painter for the dry run; otherwise only `page` is drawn.
    struct Canvas {
        QPainter *painter = nullptr;
        int page = -1;
        bool draws(int p) const { return painter && p == page; }
    };

    // The report's placement routine; returns how many pages it used.
    virtual unsigned place(Canvas &canvas) = 0;
    // Runs the placement dry and keeps its page count (at least 1).
    void countPages();

    QSizeF measure(const QString &text, const QFont &font) const;
    void drawText(Canvas &canvas, int page, const QRectF &rect, const QString &text, const QFont &font,
                  const QColor &color, Qt::Alignment alignment = Qt::AlignLeft) const;
    void drawRule(Canvas &canvas, int page, double y, const QColor &color, double width) const;
    // The footer of page `page`: date and time on the left, "Page k of N" on the right.
    void drawFooter(Canvas &canvas, int page) const;
    QString fitText(const QString &text, const QFont &font, double width) const
    {
        return fitText(m_measure, text, font, width);
    }
    QStringList wrapText(const QString &text, const QFont &font, double width, int maxLines = 0) const
    {
        return wrapText(m_measure, text, font, width, maxLines);
    }
    // Draws `lines` one under the other from `top`, `lineHeight` apart.
    void drawLines(Canvas &canvas, int page, double left, double top, double width, const QStringList &lines,
                   double lineHeight, const QFont &font, const QColor &color,
                   Qt::Alignment alignment = Qt::AlignLeft) const;

    // The record the statement and all-tags reports print: the one of the stored month and
    // year when a record has them, else the one given; with its comparison records.
    struct ChosenRecords {
        QLX_NWLogPtr current;
        QLX_NWLogPtr pastMonth;
        QLX_NWLogPtr pastYear;
    };
    static ChosenRecords chooseRecords(const platform::Preferences &preferences, const QString &monthKey,
                                       const QString &yearKey, ChosenRecords given);
    // "MARCH 2016" for the record's month, "" without a record.
    static QString upperMonthYear(const QLX_NWLog *record);

    static QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

    double m_pageWidth = 0;
    // Set by a report whose figures do not fit the page even at their smallest: the
    // printable width they need; 0 while they fit.
    double m_narrowestWidth = 0;
    // Likewise the printable height a later page needs for its headings and one line.
    double m_shortestHeight = 0;
    unsigned m_pageHeight = 0;
    unsigned m_totalPages = 1;
    QString m_footerDate;

private:
    void setPageSize(const PrintSettings &settings);

    const TextMeasure &m_measure;
    // Each drawing notes its glyphs here; layOut() starts a job afresh.
    mutable PdfTextLayer m_textLayer;
};

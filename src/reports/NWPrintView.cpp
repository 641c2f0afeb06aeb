/*
 * Turns a report's one placement routine into both a page count and drawn pages, and supplies the
 * text fitting, footer and record lookup that reports share. layOut() sizes the page, lets the
 * report measure against it, then runs place() without a painter to get the page count. drawPage()
 * runs place() again from the start with a painter and a page number, and the drawing helpers drop
 * what belongs to other pages. Both runs must therefore place things alike, and layOut() has to
 * come before drawing, since the footer prints the stored count.
 */
#include "reports/NWPrintView.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/ModelValues.h"
#include "model/NWData.h"
#include "plot/FontCoverage.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/UserLocale.h"
#include "reports/MediumDateTimeFormat.h"
#include "reports/PrintFonts.h"
#include "reports/PrintSettings.h"
#include "reports/TextMeasure.h"

#include <QLocale>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>

// Counts no pages here: place() is still pure virtual while the base is being built. The measure
// is held by reference, so it must outlive the view.
NWPrintView::NWPrintView(const PrintSettings &settings, const TextMeasure &measure)
    : m_measure(measure)
{
    setPageSize(settings);
    // Taken once and left alone by layOut(), so the pages of a job agree on the time even if
    // printing runs past a minute.
    m_footerDate = MediumDateTimeFormat::text(platform::Clock::current().now(), platform::UserLocale::identifier());
}

void NWPrintView::setPageSize(const PrintSettings &settings)
{
    const QSizeF printable = settings.printableSize();
    m_pageWidth = printable.width();
    // Cut to whole units, so 700.8 gives 700 and page tops fall on exact multiples of it. A height
    // below zero becomes 0, because converting a negative double to unsigned is undefined.
    m_pageHeight = printable.height() > 0 ? unsigned(printable.height()) : 0u;
}

// The order matters: the report's hook wraps and sizes against the new page, and the count depends
// on those results.
void NWPrintView::layOut(const PrintSettings &settings)
{
    m_textLayer.clear();
    setPageSize(settings);
    pageSizeChanged();
    countPages();
}

NWPrintView::~NWPrintView() = default;

// place() runs here while m_totalPages still holds the earlier count, so a placement must not base
// its layout on that number.
void NWPrintView::countPages()
{
    Canvas dry;
    m_totalPages = std::max(1u, place(dry));
}

void NWPrintView::drawPage(QPainter &painter, int page)
{
    painter.save();
    const double top = double(m_pageHeight) * page;
    // The clip is set before the shift, so it stays on the sheet itself. With pages 700 high, page
    // 2 has top 1400, and strip positions 1400 to 2100 land on 0 to 700.
    painter.setClipRect(QRectF(0, 0, m_pageWidth, m_pageHeight));
    painter.translate(0, -top);
    Canvas canvas{&painter, page};
    place(canvas);
    painter.restore();
}

QSizeF NWPrintView::measure(const QString &text, const QFont &font) const
{
    return m_measure.size(text, font);
}

void NWPrintView::drawText(Canvas &canvas, int page, const QRectF &rect, const QString &text, const QFont &font,
                           const QColor &color, Qt::Alignment alignment) const
{
    if (!canvas.draws(page) || text.isEmpty())
        return;
    QPainter &painter = *canvas.painter;
    painter.setPen(color);
    // One line, never wrapped; names are cut to their columns before they get here.
    m_textLayer.drawText(painter, rect, alignment, text, FontCoverage::covering(font, text));
}

// Works from the glyphs noted since the last layOut(), so it belongs after the drawing and before
// another layOut() clears them.
QString NWPrintView::amendPdf(const QString &path)
{
    return m_textLayer.amend(path);
}

void NWPrintView::drawRule(Canvas &canvas, int page, double y, const QColor &color, double width) const
{
    if (!canvas.draws(page))
        return;
    QPainter &painter = *canvas.painter;
    painter.setPen(QPen(color, width));
    painter.drawLine(QPointF(0, y), QPointF(m_pageWidth, y));
}

void NWPrintView::drawFooter(Canvas &canvas, int page) const
{
    if (!canvas.draws(page))
        return;
    // Starts 19 units above the page's foot: on page 1 of height 700, at 1381 on the strip. Report
    // bodies have to end above that to stay clear of it.
    const QRectF rect(0, double(m_pageHeight) * page + m_pageHeight - 19, m_pageWidth, 20);
    const QFont font = PrintFonts::font(QStringLiteral("Helvetica Neue Thin"), 8);
    drawText(canvas, page, rect, m_footerDate, font, Qt::black, Qt::AlignLeft);
    drawText(canvas, page, rect, QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_totalPages), font, Qt::black,
             Qt::AlignRight);
}

// Gives an empty string when not even the first character fits, as with a negative width; callers
// have to allow for that.
QString NWPrintView::fitText(const TextMeasure &measure, const QString &text, const QFont &font, double width)
{
    if (measure.size(text, font).width() <= width)
        return text;
    // Where a cut may fall: between graphemes, so no glyph is cut through and no emoji or
    // combining mark is split from its base.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        ends.append(end);
    // The widths of the beginnings grow with their length: the longest that fits is found
    // by halving.
    qsizetype low = 0; // ends[low - 1] fits (nothing, for 0)
    qsizetype high = ends.size();
    while (low < high) {
        // Rounded up so that the search ends: with low 3 and high 4, rounding down would try 3
        // again for ever. If three of five characters fit, it tries 3 (fits), 4 (does not), and
        // stops at 3.
        const qsizetype middle = (low + high + 1) / 2;
        if (measure.size(text.left(ends[middle - 1]), font).width() <= width)
            low = middle;
        else
            high = middle - 1;
    }
    return low == 0 ? QString() : text.left(ends[low - 1]);
}

QStringList NWPrintView::wrapText(const TextMeasure &measure, const QString &text, const QFont &font, double width,
                                  int maxLines)
{
    QStringList lines;
    const auto fits = [&](const QString &line) { return measure.size(line, font).width() <= width; };
    // The pieces between break opportunities, each with the blank that ends it.
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        pieces << text.mid(start, end - start);
        start = end;
    }
    QString line;
    for (QString piece : std::as_const(pieces)) {
        // Measured without the piece's closing blank, so a word that just fits is not pushed down
        // by it; the blank is still kept in the line to part it from the next word.
        if (fits(line + piece.trimmed())) {
            line += piece;
            continue;
        }
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
        line.clear();
        // A word no line holds: cut between characters, as many lines as it takes (on a
        // page of no width, a character a line, and never a line for nothing).
        while (!piece.trimmed().isEmpty() && !fits(piece.trimmed())) {
            QString head = fitText(measure, piece, font, width);
            if (head.isEmpty())
                head = piece.left(1);
            lines << head;
            piece = piece.mid(head.size());
        }
        // What is left of a cut word opens the next line, where following words may join it.
        line = piece;
    }
    // Even an empty text gives one empty line, so the result has a last line to work on.
    if (!line.trimmed().isEmpty() || lines.isEmpty())
        lines << line.trimmed();
    if (maxLines > 0 && lines.size() > maxLines) {
        lines.resize(maxLines);
        const QString closing = text.trimmed().endsWith(QLatin1Char(')')) ? QStringLiteral("...)") : QStringLiteral("...");
        QString &last = lines.last();
        // Room for the closing is taken off first: at width 100 with a closing of 12, the line
        // keeps what fits in 88. The dots come even if the line was short, since later lines were
        // dropped.
        last = fitText(measure, last, font, width - measure.size(closing, font).width()).trimmed() + closing;
    }
    return lines;
}

// The lines all go to the one page given; nothing moves to the next, so the caller must have made
// room for the whole block.
void NWPrintView::drawLines(Canvas &canvas, int page, double left, double top, double width, const QStringList &lines,
                            double lineHeight, const QFont &font, const QColor &color, Qt::Alignment alignment) const
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        drawText(canvas, page, QRectF(left, top + i * lineHeight, width, lineHeight), lines[i], font, color, alignment);
}

QString NWPrintView::moneyText(double amount)
{
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    return formatter.stringFromNumber(amount);
}

QLX_NWLogPtr NWPrintView::getPreviousLog(const QList<QLX_NWLogPtr> &records, const QLX_NWLogPtr &record,
                                          int distance)
{
    if (!record)
        return nullptr;
    for (qsizetype i = 0; i < records.size(); ++i) {
        // Compares the objects themselves, so a copy with the same month and year is not found.
        if (records[i].get() == record.get()) {
            const qsizetype target = i + distance;
            return target >= 0 && target < records.size() ? records[target] : nullptr;
        }
    }
    return nullptr;
}

NWPrintView::ChosenRecords NWPrintView::chooseRecords(const platform::Preferences &preferences,
                                                      const QString &monthKey, const QString &yearKey,
                                                      ChosenRecords given)
{
    const auto month = preferences.integerValue(monthKey);
    const auto year = preferences.integerValue(yearKey);
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!month || !year || !model)
        return given;
    const QList<QLX_NWLogPtr> &records = model->nwLogArray();
    for (const QLX_NWLogPtr &record : records) {
        if (record && ModelValues::int32Value(record->month()) == *month
            && ModelValues::int32Value(record->year()) == *year) {
            // The first match wins. Comparison goes by position, so 1 and 12 places on mean the
            // month and year before only in a list running newest first with one record a month.
            // Either may be null, and the given ones are not used to fill in.
            return ChosenRecords{record, getPreviousLog(records, record, 1), getPreviousLog(records, record, 12)};
        }
    }
    return given;
}

QString NWPrintView::upperMonthYear(const QLX_NWLog *record)
{
    if (!record)
        return QString();
    const int month = ModelValues::int32Value(record->month());
    const int year = ModelValues::int32Value(record->year());
    // A month outside 1 to 12 has no name to look up; the text then holds just the blank and the
    // year.
    const QString name = month >= 1 && month <= 12
        ? QLocale().monthName(month, QLocale::LongFormat).toUpper()
        : QString();
    return QStringLiteral("%1 %2").arg(name).arg(year);
}

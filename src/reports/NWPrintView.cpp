#include "reports/NWPrintView.h"

#include "exchange/NWCurrencyFormatter.h"
#include "model/ModelValues.h"
#include "model/NWData.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "reports/PrintFonts.h"
#include "reports/PrintSettings.h"
#include "reports/TextMeasure.h"

#include <QLocale>
#include <QPainter>
#include <cmath>

NWPrintView::NWPrintView(PrintSettings &settings, const TextMeasure &measure)
    : m_measure(measure)
{
    settings.setOrientation(QPageLayout::Portrait);
    const QSizeF printable = settings.printableSize();
    m_pageWidth = printable.width();
    m_pageHeight = printable.height() > 0 ? unsigned(printable.height()) : 0u;
    const QDateTime now = platform::Clock::current().now();
    const QLocale locale;
    // The medium date style: abbreviated month, day and year, then the time.
    m_footerDate = locale.toString(now.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(", ")
        + locale.toString(now.time(), QLocale::ShortFormat);
}

NWPrintView::~NWPrintView() = default;

void NWPrintView::countPages()
{
    Canvas dry;
    m_totalPages = std::max(1u, place(dry));
}

void NWPrintView::drawPage(QPainter &painter, int page)
{
    painter.save();
    const double top = double(m_pageHeight) * page;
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
    painter.setFont(font);
    painter.setPen(color);
    // Rows are never taller than their rectangle: a text that does not fit is not wrapped.
    painter.drawText(rect, int(alignment | Qt::AlignTop | Qt::TextSingleLine), text);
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
    const QRectF rect(0, double(m_pageHeight) * page + m_pageHeight - 19, m_pageWidth, 20);
    const QFont font = PrintFonts::font(QStringLiteral("Helvetica Neue Thin"), 8);
    drawText(canvas, page, rect, m_footerDate, font, Qt::black, Qt::AlignLeft);
    drawText(canvas, page, rect, QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_totalPages), font, Qt::black,
             Qt::AlignRight);
}

QString NWPrintView::cutText(const QString &text, qsizetype count)
{
    if (count >= text.size())
        return text;
    if (count <= 0)
        return QString();
    // Cutting between the two halves of a surrogate pair would leave half a character.
    if (text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

QString NWPrintView::fitText(const QString &text, const QFont &font, double width) const
{
    const double measured = measure(text, font).width();
    if (measured <= width || measured <= 0)
        return text;
    return cutText(text, qsizetype(double(text.size()) * width / measured));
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
    const QString name = month >= 1 && month <= 12
        ? QLocale().monthName(month, QLocale::LongFormat).toUpper()
        : QString();
    return QStringLiteral("%1 %2").arg(name).arg(year);
}

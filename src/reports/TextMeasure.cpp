#include "reports/TextMeasure.h"

#include "plot/FontCoverage.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPdfWriter>

namespace {
class DeviceTextMeasure : public TextMeasure {
public:
    DeviceTextMeasure()
        : m_writer(&m_buffer)
    {
        m_writer.setResolution(72);
    }
    QSizeF size(const QString &text, const QFont &font) const override
    {
        // In the face the text is drawn in: a light face without its script gives way.
        const QFontMetricsF metrics(FontCoverage::covering(font, text), &m_writer);
        return QSizeF(metrics.horizontalAdvance(text), metrics.height());
    }

private:
    QBuffer m_buffer;
    // Never painted on: it only lends its resolution to the measurements.
    mutable QPdfWriter m_writer;
};
} // namespace

const TextMeasure &TextMeasure::device()
{
    static const DeviceTextMeasure measure;
    return measure;
}

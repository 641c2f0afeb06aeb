#include "widgets/ColorHex.h"

#include <algorithm>

namespace {
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}
} // namespace

QColor ColorHex::colorFromHex(const QString &text)
{
    qsizetype i = text.startsWith(u'#') ? 1 : 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')
        && i + 2 < text.size() && hexDigit(text.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text.at(i));
        if (d < 0)
            break;
        // Too many digits saturate rather than wrap.
        value = std::min<quint64>(value * 16 + quint64(d), 0xFFFFFFFFull);
        ++digits;
    }
    quint32 v = quint32(value);
    // Six digits are a colour without alpha: opaque, not a transparent 00RRGGBB.
    if (digits == 6)
        v = (v << 8) | 0xFFu;
    QColor color;
    color.setRgbF(float((v >> 24) / 255.0), float(((v >> 16) & 0xFF) / 255.0),
                  float(((v >> 8) & 0xFF) / 255.0), float((v & 0xFF) / 255.0));
    return color;
}

QString ColorHex::hexadecimalValue(const QColor &color)
{
    if (!color.isValid())
        return QString();
    const QColor rgb = color.toRgb();
    // QColor rounds a component c to the step round(c * 65535); the smallest c of a step is
    // (step - 0.5) / 65535. Its redF() (step / 65535) would turn 0.5 into 128.002 / 256 and
    // so "80" where the component as given makes "7f".
    const auto given = [](quint16 step) { return step == 0 ? 0.0 : (double(step) - 0.5) / 65535.0; };
    const QRgba64 steps = rgb.rgba64();
    return hexadecimalValue(given(steps.red()), given(steps.green()), given(steps.blue()));
}

QString ColorHex::hexadecimalValue(double red, double green, double blue)
{
    const auto component = [](double value) {
        // Compared in double so that an out-of-range or NaN component cannot overflow the cast.
        const double scaled = value * 255.99998474121094;
        const int byte = scaled >= 0.0 ? int(std::min(scaled, 255.0)) : 0;
        return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
    };
    return u'#' + component(red) + component(green) + component(blue);
}

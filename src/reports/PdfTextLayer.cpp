#include "reports/PdfTextLayer.h"

#include <QFile>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// The run drawn as a picture of several pixels to the point, where its glyphs stand. The
// glyphs are drawn at the picture's own size, untransformed: a colour font's bitmaps do
// not come out through a scaled painter.
void drawAsPicture(QPainter &painter, const QPointF &topLeft, const QGlyphRun &run)
{
    constexpr int PixelsPerPoint = 8;
    const QRawFont font = run.rawFont();
    const QList<QPointF> positions = run.positions();
    const QList<quint32> glyphs = run.glyphIndexes();
    if (positions.isEmpty() || positions.size() != glyphs.size())
        return;
    // A bitmap glyph that is not loaded yet reports a placeholder advance: each glyph gets
    // at least a square of the line's height, which an emoji fills, and the picture is
    // transparent where nothing is drawn.
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    const qreal square = font.ascent() + font.descent();
    qreal left = positions.first().x(), right = left;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        left = std::min(left, positions[i].x());
        const qreal width = std::max({square, font.boundingRect(glyphs[i]).right(),
                                      i < advances.size() ? advances[i].x() : 0.0});
        right = std::max(right, positions[i].x() + width);
    }
    const qreal baseline = positions.first().y();
    const QRectF bounds(left, baseline - font.ascent(), right - left, font.ascent() + font.descent());
    if (bounds.isEmpty())
        return;
    QRawFont large = font;
    large.setPixelSize(font.pixelSize() * PixelsPerPoint);
    QGlyphRun enlarged = run;
    enlarged.setRawFont(large);
    QList<QPointF> placed;
    for (const QPointF &position : positions)
        placed.append((position - bounds.topLeft()) * PixelsPerPoint);
    enlarged.setPositions(placed);
    QImage picture((bounds.size() * PixelsPerPoint).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(Qt::transparent);
    QPainter picturePainter(&picture);
    picturePainter.drawGlyphRun(QPointF(0, 0), enlarged);
    picturePainter.end();
    painter.drawImage(QRectF(topLeft + bounds.topLeft(), QSizeF(picture.size()) / PixelsPerPoint), picture);
}

QString utf16Hex(const QString &text)
{
    QString hex;
    for (QChar unit : text)
        hex += QStringLiteral("%1").arg(unit.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// One object of the file: where its text starts and its body up to "endobj".
struct PdfObject {
    qsizetype offset = -1;
    QByteArray body;
};

QHash<int, PdfObject> objectsOf(const QByteArray &pdf)
{
    QHash<int, PdfObject> objects;
    static const QRegularExpression start(QStringLiteral("(?:^|\\n)(\\d+) 0 obj\\b"));
    // The writer's objects are text up to their streams; the match runs over a Latin-1 view.
    const QString text = QString::fromLatin1(pdf);
    auto it = start.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype offset = match.capturedStart(1);
        const qsizetype end = pdf.indexOf("endobj", match.capturedEnd());
        if (end < 0)
            break;
        objects.insert(match.captured(1).toInt(), PdfObject{offset, pdf.mid(match.capturedEnd(), end - match.capturedEnd())});
    }
    return objects;
}

int reference(const QByteArray &body, const char *key)
{
    const QRegularExpression pattern(QLatin1String(key) + QStringLiteral("\\s*\\[?\\s*(\\d+) 0 R"));
    const auto match = pattern.match(QString::fromLatin1(body));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// How many glyphs the file's font has: the bits set in its descriptor's set of glyphs,
// else the widths of its "/W [0 [w0 w1 ...]]" (which the writer leaves out when every
// glyph has the default width).
int glyphCount(const QHash<int, PdfObject> &objects, const QByteArray &cidFont)
{
    const int descriptor = reference(cidFont, "/FontDescriptor");
    const int set = descriptor < 0 ? -1 : reference(objects.value(descriptor).body, "/CIDSet");
    if (set >= 0 && objects.contains(set)) {
        const QByteArray &body = objects.value(set).body;
        static const QRegularExpression lengthPattern(QStringLiteral("/Length\\s+(\\d+)\\s*>>"));
        const auto length = lengthPattern.match(QString::fromLatin1(body));
        const qsizetype start = body.indexOf("stream");
        if (length.hasMatch() && start >= 0 && !body.contains("/Filter")) {
            qsizetype at = start + 6;
            if (at < body.size() && body.at(at) == '\r')
                ++at;
            if (at < body.size() && body.at(at) == '\n')
                ++at;
            int bits = 0;
            for (char byte : body.mid(at, length.captured(1).toInt()))
                bits += std::popcount(static_cast<unsigned char>(byte));
            return bits;
        }
    }
    static const QRegularExpression widths(QStringLiteral("/W\\s*\\[\\s*0\\s*\\[([^\\]]*)\\]"));
    const auto match = widths.match(QString::fromLatin1(cidFont));
    if (!match.hasMatch())
        return -1;
    return int(match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// The stream of object `number`, inflated when the writer compressed it; empty when it
// cannot be read.
QByteArray streamOf(const QByteArray &pdf, const QHash<int, PdfObject> &objects, int number)
{
    const PdfObject &object = objects.value(number);
    const qsizetype streamAt = object.body.indexOf("stream");
    if (streamAt < 0)
        return QByteArray();
    const QByteArray dictionary = object.body.left(streamAt);
    static const QRegularExpression lengthPattern(QStringLiteral("/Length\\s+(\\d+)(\\s+0 R)?"));
    const auto length = lengthPattern.match(QString::fromLatin1(dictionary));
    if (!length.hasMatch())
        return QByteArray();
    qsizetype size = length.captured(1).toLongLong();
    if (!length.captured(2).isEmpty()) {
        bool ok = false;
        size = objects.value(length.captured(1).toInt()).body.trimmed().toLongLong(&ok);
        if (!ok)
            return QByteArray();
    }
    // The body was cut at the first "endobj", which compressed bytes may hold: the
    // stream is read from the file itself.
    qsizetype at = pdf.indexOf("stream", object.offset) + 6;
    if (at < 6)
        return QByteArray();
    if (at < pdf.size() && pdf.at(at) == '\r')
        ++at;
    if (at < pdf.size() && pdf.at(at) == '\n')
        ++at;
    if (size < 0 || at + size > pdf.size())
        return QByteArray();
    const QByteArray data = pdf.mid(at, size);
    if (!dictionary.contains("/Filter"))
        return data;
    if (!dictionary.contains("/FlateDecode") || dictionary.contains("/DecodeParms"))
        return QByteArray();
    // qUncompress takes the size expected ahead of the stream, and grows past it as needed.
    QByteArray sized(4, '\0');
    qToBigEndian<quint32>(quint32(std::min<qsizetype>(size * 8, 1 << 24)), sized.data());
    return qUncompress(sized + data);
}

// A new version of the page content object `number` in which every span's glyphs carry
// its text ("ActualText"); empty when none was found.
QByteArray withActualText(const QByteArray &pdf, const QHash<int, PdfObject> &objects, int number,
                          const QHash<int, QString> &fontNames, const QList<PdfTextLayer::Span> &spans)
{
    const QByteArray content = streamOf(pdf, objects, number);
    if (content.isEmpty())
        return QByteArray();
    // A run as the content draws it: the font's name and its glyph numbers.
    const auto key = [](const QString &font, const QList<int> &codes) {
        QString text = font + QLatin1Char(':');
        for (int code : codes)
            text += QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper();
        return text;
    };
    // The spans by their runs; runs drawn alike for two texts are left as they are.
    QHash<QStringList, QString> texts;
    QSet<QStringList> ambiguous;
    for (const PdfTextLayer::Span &span : spans) {
        QStringList runs;
        for (const auto &run : span.runs)
            runs << key(run.first, run.second);
        const auto known = texts.constFind(runs);
        if (known != texts.constEnd() && *known != span.text)
            ambiguous.insert(runs);
        texts.insert(runs, span.text);
    }
    for (const QStringList &runs : ambiguous)
        texts.remove(runs);
    qsizetype longest = 0;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        longest = std::max(longest, it.key().size());

    // The content's text objects, each one glyph run: where it stands and what it draws.
    struct TextObject {
        qsizetype start, end;
        QString run;
    };
    QList<TextObject> drawn;
    static const QRegularExpression textObject(QStringLiteral("(?:^|\\n)BT\\n(.*?)\\nET(?=\\n|$)"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fontPattern(QStringLiteral("/F(\\d+) [-\\d.]+ Tf"));
    static const QRegularExpression glyphsPattern(QStringLiteral("<([0-9A-Fa-f]*)> Tj"));
    const QString text = QString::fromLatin1(content);
    for (auto it = textObject.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString inside = match.captured(1);
        const auto font = fontPattern.match(inside);
        QList<int> codes;
        for (auto glyph = glyphsPattern.globalMatch(inside); glyph.hasNext();) {
            const QString hex = glyph.next().captured(1);
            for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
                codes << hex.mid(i, 4).toInt(nullptr, 16);
        }
        const QString fontName = font.hasMatch() ? fontNames.value(font.captured(1).toInt()) : QString();
        const qsizetype start = match.capturedStart() + (text.at(match.capturedStart()) == QLatin1Char('\n') ? 1 : 0);
        drawn.append({start, match.capturedEnd(), fontName.isEmpty() ? QString() : key(fontName, codes)});
    }

    // The longest span that matches at each text object wins.
    QByteArray out;
    qsizetype copied = 0;
    bool found = false;
    for (qsizetype i = 0; i < drawn.size();) {
        qsizetype matched = 0;
        QString actual;
        QStringList runs;
        for (qsizetype n = 1; n <= longest && i + n <= drawn.size(); ++n) {
            if (drawn[i + n - 1].run.isEmpty())
                break;
            runs << drawn[i + n - 1].run;
            const auto known = texts.constFind(runs);
            if (known != texts.constEnd()) {
                matched = n;
                actual = *known;
            }
        }
        if (matched == 0) {
            ++i;
            continue;
        }
        out += content.mid(copied, drawn[i].start - copied);
        out += "/Span << /ActualText <FEFF" + utf16Hex(actual).toLatin1() + "> >> BDC\n";
        out += content.mid(drawn[i].start, drawn[i + matched - 1].end - drawn[i].start);
        out += "\nEMC";
        copied = drawn[i + matched - 1].end;
        found = true;
        i += matched;
    }
    if (!found)
        return QByteArray();
    out += content.mid(copied);
    const QByteArray compressed = qCompress(out).mid(4); // a zlib stream, without Qt's size ahead of it
    return QByteArray::number(number) + " 0 obj\n<< /Length " + QByteArray::number(compressed.size())
        + " /Filter /FlateDecode >>\nstream\n" + compressed + "\nendstream\nendobj\n";
}

} // namespace

void PdfTextLayer::clear()
{
    m_faces.clear();
    m_spans.clear();
}

bool PdfTextLayer::hasBitmapGlyphs(const QRawFont &font)
{
    return !font.fontTable("CBDT").isEmpty() || !font.fontTable("sbix").isEmpty();
}

bool PdfTextLayer::drawsBitmapGlyphs(const QString &text, const QFont &font)
{
    // Format characters (marks of direction, joiners) have no ink of their own, whatever
    // font a fallback finds for them; text of the first blocks is never drawn from a colour
    // emoji font.
    QString inked = text;
    inked.removeIf([](QChar c) { return c.category() == QChar::Other_Format; });
    if (std::all_of(inked.begin(), inked.end(), [](QChar c) { return c.unicode() < 0x2000; }))
        return false;
    QTextLayout layout(inked, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return std::any_of(runs.begin(), runs.end(), [](const QGlyphRun &run) { return hasBitmapGlyphs(run.rawFont()); });
}

QString PdfTextLayer::postScriptName(const QGlyphRun &run)
{
    // The font's "name" table, name 6: Windows names in UTF-16, Macintosh ones in Latin-1.
    const QRawFont font = run.rawFont();
    const QByteArray table = font.fontTable("name");
    if (table.size() < 6) {
        // A Type 1 font has no tables; its PostScript name is, as a rule, its family
        // without blanks and its style ("NimbusSans-Bold"). A wrong guess matches no font
        // of the file, whose glyph counts are checked as well.
        if (!font.isValid() || font.familyName().isEmpty())
            return QString();
        QString family = font.familyName(), style = font.styleName();
        return family.remove(QLatin1Char(' ')) + QLatin1Char('-') + style.remove(QLatin1Char(' '));
    }
    const auto u16 = [&](qsizetype at) -> int {
        return at + 2 <= table.size() ? qFromBigEndian<quint16>(table.constData() + at) : -1;
    };
    const int count = u16(2);
    const int strings = u16(4);
    QString macName;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 6 + qsizetype(i) * 12;
        const int platform = u16(record), nameID = u16(record + 6), length = u16(record + 8), offset = u16(record + 10);
        if (nameID != 6 || length < 0 || offset < 0 || strings + offset + length > table.size())
            continue;
        const QByteArray bytes = table.mid(strings + offset, length);
        if (platform == 3 || platform == 0) {
            QString name;
            for (qsizetype k = 0; k + 1 < bytes.size(); k += 2)
                name += QChar(qFromBigEndian<quint16>(bytes.constData() + k));
            return name;
        }
        if (platform == 1)
            macName = QString::fromLatin1(bytes);
    }
    return macName;
}

void PdfTextLayer::note(const QGlyphRun &run, const QHash<quint32, QString> &astralGlyphs)
{
    Face &face = m_faces[postScriptName(run).replace(QLatin1Char(' '), QLatin1Char('_'))];
    for (quint32 glyph : run.glyphIndexes()) {
        // Glyph 0 is the writer's first glyph of every font; the others follow in the order met.
        if (glyph != 0 && !face.glyphs.contains(glyph))
            face.glyphs.append(glyph);
        const auto astral = astralGlyphs.constFind(glyph);
        if (astral != astralGlyphs.constEnd())
            face.astral.insert(glyph, *astral);
    }
}

void PdfTextLayer::drawText(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                            const QFont &font)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font, painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    QPointF topLeft = rect.topLeft();
    if (alignment & Qt::AlignRight)
        topLeft.rx() = rect.right() - line.naturalTextWidth();
    else if (alignment & Qt::AlignHCenter)
        topLeft.rx() = rect.center().x() - line.naturalTextWidth() / 2;

    // The glyphs of the characters beyond the plane, per font: a character (or a sequence
    // a font joins into one glyph) that became one glyph gives that glyph its text.
    QHash<QString, QHash<quint32, QString>> astral;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; start = end, end = graphemes.toNextBoundary()) {
        const QString cluster = text.mid(start, end - start);
        if (!std::any_of(cluster.begin(), cluster.end(), [](QChar c) { return c.isHighSurrogate(); }))
            continue;
        const QList<QGlyphRun> runs = layout.glyphRuns(int(start), int(end - start));
        qsizetype glyphs = 0;
        for (const QGlyphRun &run : runs)
            glyphs += run.glyphIndexes().size();
        if (glyphs == 1) {
            astral[postScriptName(runs.first())].insert(runs.first().glyphIndexes().first(), cluster);
            continue;
        }
        for (qsizetype i = start; i + 1 < end; ++i) {
            if (!text.at(i).isHighSurrogate())
                continue;
            for (const QGlyphRun &run : layout.glyphRuns(int(i), 2))
                for (quint32 glyph : run.glyphIndexes())
                    astral[postScriptName(run)].insert(glyph, text.mid(i, 2));
        }
    }

    // Glyphs the font's character map does not reach (a Thai mark moved over a tall letter,
    // a form a font substitutes): the writer can give them no text, so each carries the
    // characters of its cluster that no glyph of the run stands for.
    graphemes.toStart();
    start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > 0; start = end, end = graphemes.toNextBoundary()) {
        const QString cluster = text.mid(start, end - start);
        if (std::all_of(cluster.begin(), cluster.end(), [](QChar c) { return c.unicode() < 0x0300; }))
            continue;
        for (const QGlyphRun &run : layout.glyphRuns(int(start), int(end - start))) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            QList<quint32> reached;
            QString unreached;
            for (const uint code : cluster.toUcs4()) {
                const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                const QList<quint32> own = font.glyphIndexesForString(character);
                if (!own.isEmpty() && own.first() != 0 && glyphs.contains(own.first()))
                    reached << own.first();
                else
                    unreached += character;
            }
            QHash<quint32, QString> &texts = astral[postScriptName(run)];
            for (quint32 glyph : glyphs) {
                if (unreached.isEmpty())
                    break;
                if (glyph == 0 || reached.contains(glyph) || texts.contains(glyph))
                    continue;
                // One character to each such glyph, in order.
                const QString given = unreached.front().isHighSurrogate() ? unreached.left(2) : unreached.left(1);
                texts.insert(glyph, given);
                unreached.remove(0, given.size());
            }
        }
    }

    // What a reader gets from the glyphs one by one, left to right: each glyph's character
    // (the one of the text the font maps to it) or the text given to it above. Where that
    // is not the text (a font that reorders, splits or joins characters), or where marks
    // sit on their letters (which readers take for words of their own), the glyphs are
    // spanned with it. Right-to-left texts read back by their glyphs, which readers put in
    // logical order; a reader would reverse the text of a span once more.
    const bool rightToLeft = std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
    });
    const QList<uint> characters = text.toUcs4();
    QMultiMap<qreal, QString> readBack; // by the glyph's place
    Span span{{}, text};
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QString name = postScriptName(run).replace(QLatin1Char(' '), QLatin1Char('_'));
        const QHash<quint32, QString> &given = astral.value(postScriptName(run));
        note(run, given);
        const QRawFont font = run.rawFont();
        const QList<quint32> &numbered = m_faces.value(name).glyphs;
        QList<int> codes;
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const quint32 glyph = glyphs[i];
            codes << (glyph == 0 ? 0 : int(numbered.indexOf(glyph)) + 1);
            const qreal x = i < positions.size() ? positions[i].x() : 0;
            if (given.contains(glyph)) {
                readBack.insert(x, given.value(glyph));
                continue;
            }
            for (const uint code : characters) {
                const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                if (font.glyphIndexesForString(character) == QList<quint32>{glyph}) {
                    readBack.insert(x, character);
                    break;
                }
            }
        }
        span.runs.append({name, codes});
        if (PdfTextLayer::hasBitmapGlyphs(font))
            drawAsPicture(painter, topLeft, run);
        // Drawn in every case: where it leaves no ink it still puts the glyphs, and with
        // them the text, into the file.
        painter.drawGlyphRun(topLeft, run);
    }
    QString read;
    for (const QString &part : std::as_const(readBack))
        read += part;
    const bool marked = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isMark(); });
    if (!rightToLeft && (marked || read != text) && !span.runs.isEmpty())
        m_spans.append(span);
}

bool PdfTextLayer::needsAmending() const
{
    return !m_spans.isEmpty()
        || std::any_of(m_faces.begin(), m_faces.end(), [](const Face &face) { return !face.astral.isEmpty(); });
}

QString PdfTextLayer::amend(const QString &path) const
{
    if (!needsAmending())
        return QString();
    QHash<QString, QHash<int, QString>> glyphText;
    QHash<QString, int> glyphCounts;
    for (auto face = m_faces.constBegin(); face != m_faces.constEnd(); ++face) {
        glyphCounts.insert(face.key(), int(face->glyphs.size()) + 1);
        if (face->astral.isEmpty())
            continue;
        for (auto glyph = face->astral.constBegin(); glyph != face->astral.constEnd(); ++glyph)
            glyphText[face.key()].insert(int(face->glyphs.indexOf(glyph.key())) + 1, glyph.value());
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QByteArray pdf = in.readAll();
    in.close();
    QString error;
    const QByteArray out = amended(pdf, glyphText, glyphCounts, &error, m_spans);
    if (!error.isEmpty() || out.size() == pdf.size())
        return error;
    // Written whole and linked in at the end: a failed write leaves the file as printed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return file.errorString();
    return QString();
}

QByteArray PdfTextLayer::amended(const QByteArray &pdf, const QHash<QString, QHash<int, QString>> &glyphText,
                                 const QHash<QString, int> &glyphCounts, QString *error, const QList<Span> &spans)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return pdf;
    };
    static const QRegularExpression trailerPattern(
        QStringLiteral("trailer\\s*<<(.*?)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString tail = QString::fromLatin1(pdf.right(1024));
    const QRegularExpressionMatch trailer = trailerPattern.match(tail);
    if (!trailer.hasMatch())
        return fail(QStringLiteral("The PDF file has no trailer."));
    const QString trailerBody = trailer.captured(1);
    static const QRegularExpression sizePattern(QStringLiteral("/Size\\s+(\\d+)"));
    static const QRegularExpression rootPattern(QStringLiteral("/Root\\s+(\\d+ \\d+ R)"));
    static const QRegularExpression infoPattern(QStringLiteral("/Info\\s+(\\d+ \\d+ R)"));
    const auto size = sizePattern.match(trailerBody);
    const auto root = rootPattern.match(trailerBody);
    if (!size.hasMatch() || !root.hasMatch())
        return fail(QStringLiteral("The PDF file's trailer names no catalogue."));
    const auto info = infoPattern.match(trailerBody);

    // New versions of the character maps that need the characters, by object number.
    QMap<int, QByteArray> replaced;
    const QHash<int, PdfObject> objects = objectsOf(pdf);
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont\\s*/(?:[A-Z]{6}\\+)?([^\\s/\\[\\]<>()]+)"));
    for (auto object = objects.constBegin(); object != objects.constEnd(); ++object) {
        const QByteArray &body = object->body;
        if (!body.contains("/Subtype /Type0") && !body.contains("/Subtype/Type0"))
            continue;
        const auto name = baseFont.match(QString::fromLatin1(body));
        if (!name.hasMatch() || !glyphText.contains(name.captured(1)))
            continue;
        const QString font = name.captured(1);
        const int descendant = reference(body, "/DescendantFonts");
        const int toUnicode = reference(body, "/ToUnicode");
        // Another drawing into the same font numbered its glyphs otherwise: its texts
        // cannot be told, and a wrong text is worse than none.
        if (descendant < 0 || toUnicode < 0 || !objects.contains(toUnicode)
            || glyphCount(objects, objects.value(descendant).body) != glyphCounts.value(font))
            continue;
        const QByteArray &map = objects.value(toUnicode).body;
        const qsizetype streamStart = map.indexOf("stream");
        const qsizetype cmapEnd = map.lastIndexOf("endcmap");
        if (map.contains("/Filter") || streamStart < 0 || cmapEnd < streamStart)
            continue;
        qsizetype dataStart = streamStart + 6;
        if (map.at(dataStart) == '\r')
            ++dataStart;
        if (map.at(dataStart) == '\n')
            ++dataStart;
        const qsizetype dataEnd = map.lastIndexOf("endstream");
        QByteArray cmap = map.mid(dataStart, dataEnd - dataStart);
        while (cmap.endsWith('\n') || cmap.endsWith('\r'))
            cmap.chop(1);
        // Mapped after what the writer mapped, so that these win over its empty entries.
        QByteArray added;
        const QHash<int, QString> &texts = glyphText.value(font);
        QList<int> glyphs = texts.keys();
        std::sort(glyphs.begin(), glyphs.end());
        for (qsizetype i = 0; i < glyphs.size(); i += 100) {
            const qsizetype n = std::min<qsizetype>(100, glyphs.size() - i);
            added += QByteArray::number(n) + " beginbfchar\n";
            for (qsizetype k = i; k < i + n; ++k)
                added += QStringLiteral("<%1> <%2>\n")
                             .arg(glyphs[k], 4, 16, QLatin1Char('0'))
                             .arg(utf16Hex(texts.value(glyphs[k])))
                             .toUpper()
                             .toLatin1();
            added += "endbfchar\n";
        }
        const qsizetype at = cmap.lastIndexOf("endcmap");
        cmap.insert(at, added);
        replaced.insert(toUnicode, QByteArray::number(toUnicode) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size())
                                       + " >>\nstream\n" + cmap + "\nendstream\nendobj\n");
    }
    if (!spans.isEmpty()) {
        QHash<int, QString> fontNames; // by the font's object number, which names it in the content
        for (auto object = objects.constBegin(); object != objects.constEnd(); ++object) {
            if (!object->body.contains("/Subtype /Type0") && !object->body.contains("/Subtype/Type0"))
                continue;
            const auto name = baseFont.match(QString::fromLatin1(object->body));
            const int descendant = reference(object->body, "/DescendantFonts");
            // Glyph numbers tell a run only in a font numbered as the drawing noted it.
            if (name.hasMatch() && descendant >= 0
                && glyphCount(objects, objects.value(descendant).body) == glyphCounts.value(name.captured(1), -2))
                fontNames.insert(object.key(), name.captured(1));
        }
        static const QRegularExpression contentsPattern(QStringLiteral("/Contents\\s+(\\d+) 0 R"));
        for (const PdfObject &object : objects) {
            const auto contents = contentsPattern.match(QString::fromLatin1(object.body));
            if (!contents.hasMatch())
                continue;
            const int number = contents.captured(1).toInt();
            if (replaced.contains(number) || !objects.contains(number))
                continue;
            const QByteArray page = withActualText(pdf, objects, number, fontNames, spans);
            if (!page.isEmpty())
                replaced.insert(number, page);
        }
    }
    if (replaced.isEmpty())
        return pdf;

    // The incremental update: the new objects, their cross-reference section and a
    // trailer that points back to the file's own.
    QByteArray out = pdf;
    if (!out.endsWith('\n'))
        out += '\n';
    QByteArray xref = "xref\n";
    for (auto object = replaced.constBegin(); object != replaced.constEnd(); ++object) {
        xref += QByteArray::number(object.key()) + " 1\n"
            + QStringLiteral("%1 00000 n \n").arg(out.size(), 10, 10, QLatin1Char('0')).toLatin1();
        out += object.value();
    }
    const qsizetype xrefOffset = out.size();
    out += xref;
    out += "trailer\n<< /Size " + size.captured(1).toLatin1() + " /Root " + root.captured(1).toLatin1();
    if (info.hasMatch())
        out += " /Info " + info.captured(1).toLatin1();
    out += " /Prev " + trailer.captured(2).toLatin1() + " >>\nstartxref\n" + QByteArray::number(xrefOffset) + "\n%%EOF\n";
    return out;
}

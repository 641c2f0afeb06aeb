#pragma once

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFont;
class QGlyphRun;
class QPainter;
class QRawFont;

// Draws the printed reports' texts so that every character of a name prints and can be
// found in the PDF, emoji included.
//
// Qt's PDF writer has two gaps with emoji. A glyph of the colour emoji font is a bitmap,
// which it leaves out (no ink); such a glyph is drawn here as a picture as well. And it
// gives the text layer only characters of the Basic Multilingual Plane: the glyph of a
// character beyond it (most emoji) is drawn but carries no text, so it can be neither
// searched nor copied. The same befalls a glyph the font's character map does not reach,
// which shaping put in (a Thai tone mark moved over a tall letter). This class keeps, for
// every font face, the glyphs in the order the writer meets them (the order it numbers
// them in) and which of them stand for such characters; amend() then adds those characters to the written file's text layer, as an
// incremental update: the file's bytes stay as written, new versions of the fonts'
// character maps are appended after them.
//
// Glyphs read one by one do not give back a text whose font reorders, splits or joins
// its characters (a Thai vowel split in two around a tone mark, a Devanagari vowel sign
// drawn before its consonant, a letter with a combining accent): such a text's glyphs are
// wrapped, in the pages' content, in a span that carries the text itself.
class PdfTextLayer {
public:
    // Forgets the glyphs noted: a new print job starts.
    void clear();

    // Draws `text` in one line at the top of `rect`, placed across it as `alignment` says
    // (left, right or centred), and notes its glyphs. The text is not cut to the rectangle.
    void drawText(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text,
                  const QFont &font);

    // True when glyphs of characters beyond the Basic Multilingual Plane, glyphs the
    // character map does not reach, or texts whose glyphs do not read back as them were drawn.
    bool needsAmending() const;
    // Adds the noted characters to the text layer of the PDF at `path`, which the drawing
    // went into. A font whose glyphs in the file do not match the ones noted is left as it
    // is. Returns an empty string, or why the file could not be amended.
    QString amend(const QString &path) const;

    // The PostScript name of the font a glyph run uses ("" when it has none): the name the
    // PDF writer gives the font.
    static QString postScriptName(const QGlyphRun &run);
    // Colour emoji fonts hold bitmaps (CBDT, sbix), which the PDF writer can neither draw nor
    // outline.
    static bool hasBitmapGlyphs(const QRawFont &font);
    // Whether `text` in `font` draws glyphs of such a font.
    static bool drawsBitmapGlyphs(const QString &text, const QFont &font);
    // A text whose glyphs do not read back as it, with what it is drawn as: per glyph run,
    // the font's name and the glyph numbers the writer gives its glyphs.
    struct Span {
        QList<QPair<QString, QList<int>>> runs;
        QString text;
    };
    // The PDF with the characters of `glyphText` (per font name, per glyph number of that
    // font in the file) added to its fonts' character maps; `pdf` itself when no font
    // needed it. A font is amended only when it has exactly `glyphCounts` glyphs.
    // Besides, `spans` found whole in the pages' content carry their text there; glyphs
    // drawn alike for two different texts carry neither.
    static QByteArray amended(const QByteArray &pdf, const QHash<QString, QHash<int, QString>> &glyphText,
                              const QHash<QString, int> &glyphCounts, QString *error = nullptr,
                              const QList<Span> &spans = {});

private:
    struct Face {
        QList<quint32> glyphs;           // in the order the writer numbers them, after glyph 0
        QHash<quint32, QString> astral;  // glyph -> the characters it draws, which the writer cannot tell
    };
    void note(const QGlyphRun &run, const QHash<quint32, QString> &astralGlyphs);

    QHash<QString, Face> m_faces; // by PostScript name
    QList<Span> m_spans;
};

/*
 * Measures on a screen grab whether text and control outlines stand out from what lies under them.
 * The area finders walk the shown, enabled widgets under a root and return rectangles in window
 * coordinates. A grab of that same window is then read rectangle by rectangle: the commonest
 * lightness is taken as the background and a far-off lightness as the text. The two expect
 * functions join these steps, save the picture and compare each difference with MinimumDifference.
 * Rectangles and picture must belong to the same top-level window, or the wrong pixels are read.
 */
#include "ContrastProbe.h"

#include "TestSupport.h"
#include "WindowsAtRest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace ContrastProbe {

namespace {

// Undoes the sRGB transfer curve, because luminance may only be summed from linear light. Values
// up to 10 of 255 take the straight part near black, the rest the power curve.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Weighs the linear channels into luminance (0 to 1), then turns that into L*. The two branches
// meet at L* 8, and the straight one keeps near-black pixels from going negative. A mid grey of
// 128 has luminance 0.216 and comes out near L* 54.
double lightness(QRgb pixel)
{
    const double y = 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : y * 24389.0 / 27.0;
}

bool shownAndEnabled(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled() && widget->width() > 2 && widget->height() > 2;
}

// Wholly in sight: not clipped by a scroll area or a parent's edge.
bool inSight(const QWidget *widget, const QRect &rect)
{
    return widget->visibleRegion().boundingRect().contains(rect);
}

QRect inWindow(const QWidget *widget, const QRect &rect)
{
    // Only the corner is mapped, the size stays as it is. The result indexes straight into a
    // picture of the window, whose pixel (0, 0) is the window's own corner.
    return QRect(widget->mapTo(widget->window(), rect.topLeft()), rect.size());
}

QString describe(const QWidget *widget, const QString &text)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                        : widget->objectName();
    // The two-argument arg() fills both places in one pass, so a "%1" inside a widget's text is
    // left as it stands.
    return QStringLiteral("%1 \"%2\"").arg(name, text.left(40));
}

// `root` and its descendants that are shown and enabled.
QList<QWidget *> shownWidgets(QWidget *root)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() returns descendants only, so the root is put in by hand; a probe may be given
    // a single control as its root.
    widgets.prepend(root);
    widgets.removeIf([](const QWidget *widget) { return !shownAndEnabled(widget); });
    return widgets;
}

} // namespace

QList<TextArea> textAreas(QWidget *root)
{
    QList<TextArea> areas;
    for (QWidget *widget : shownWidgets(root)) {
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            const QString text = label->text();
            // The font metrics below measure the plain string, so a label set to rich text, whose
            // text() holds markup, is left out.
            if (text.trimmed().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            // The same alignment and wrapping as the label's own, so that the measured rectangle
            // falls where the text is painted.
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect bounds =
                label->fontMetrics().boundingRect(label->contentsRect(), flags, text).intersected(label->rect());
            // One pixel more on each side brings in some background around the glyphs, cut at the
            // label's edge so that no neighbour gets in.
            if (bounds.height() > 3 && inSight(label, bounds))
                areas.append({inWindow(label, bounds.adjusted(-1, -1, 1, 1).intersected(label->rect())),
                              describe(label, text)});
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            // Check boxes come through here too, being abstract buttons, and are probed over their
            // whole rectangle.
            if (!button->text().trimmed().isEmpty() && inSight(button, button->rect()))
                areas.append({inWindow(button, button->rect()), describe(button, button->text())});
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // Other echo modes do not show the typed characters, so only Normal fields are probed.
            // An empty field is passed over here; markAreas looks for its outline.
            if (!edit->text().trimmed().isEmpty() && edit->echoMode() == QLineEdit::Normal && inSight(edit, edit->rect()))
                areas.append({inWindow(edit, edit->rect()), describe(edit, edit->text())});
        } else if (auto *text = qobject_cast<QTextEdit *>(widget)) {
            QWidget *viewport = text->viewport();
            const QRect shown = QRect(QPoint(0, 0), text->document()->size().toSize()).intersected(viewport->rect());
            if (!text->toPlainText().trimmed().isEmpty() && shown.height() > 3 && inSight(viewport, shown))
                areas.append({inWindow(viewport, shown), describe(text, text->toPlainText())});
        } else if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            QAbstractItemModel *model = view->model();
            QWidget *viewport = view->viewport();
            if (!model)
                continue;
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, view->rootIndex());
                // Column 0 serves only to find the row's top and height. Only rows directly under
                // the view's root index are visited, not their children.
                QRect rect = view->visualRect(index);
                // The whole row across the viewport: cells paint their texts along it.
                rect = QRect(0, rect.top(), viewport->width(), rect.height()).intersected(viewport->rect());
                // A row partly scrolled off is judged by what is left: one of 24 pixels starting
                // at -20 keeps 4 and is dropped. Rows without a rectangle fall out here too.
                if (rect.height() < 8 || !inSight(viewport, rect))
                    continue;
                areas.append({inWindow(viewport, rect), describe(view, QStringLiteral("row %1").arg(row))});
            }
        }
    }
    return areas;
}

QImage grabScreen(QWidget *widget)
{
    QScreen *screen = widget->screen();
    // grabWindow() with window 0 counts from the screen's corner, while mapToGlobal() counts from
    // the whole desktop's. On a screen starting at x 1920, a widget at 2000 is grabbed from 80.
    const QPoint at = widget->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    return screen->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

QImage settledPicture(QWidget *window)
{
    // A failed wait is recorded but does not stop the test, so a picture is still returned and can
    // be saved to look at.
    EXPECT_TRUE(WindowsAtRest::wait()) << "the windows were still changing";
    return grabScreen(window);
}

Reading read(const QImage &picture, const TextArea &area)
{
    Reading reading;
    reading.area = area;
    const QRect rect = area.rect.intersected(picture.rect());
    // An area outside the picture keeps the default reading, whose difference of 0 fails the
    // callers' checks.
    if (rect.isEmpty())
        return reading;
    // The background: the commonest lightness, in steps of one.
    std::array<int, 101> counts{};
    std::vector<double> values;
    values.reserve(size_t(rect.width()) * size_t(rect.height()));
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // The cast needs 32 bits a pixel, which grabScreen's conversion to ARGB32 provides; a
        // picture from elsewhere must have the same layout.
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double l = lightness(line[x]);
            values.push_back(l);
            // One bin for each whole L* from 0 to 100. The clamp keeps a rounding error at either
            // end inside the array.
            ++counts[size_t(std::clamp(int(std::lround(l)), 0, 100))];
        }
    }
    // On a tie the first, darker bin wins. The background is thus a whole number, while the values
    // keep their fractions.
    reading.background = double(std::max_element(counts.begin(), counts.end()) - counts.begin());
    // The text: the pixels farthest from the background, less a few stray ones (an edge
    // of a neighbour, a cursor) so that one pixel cannot pass a rectangle.
    std::vector<double> distances;
    distances.reserve(values.size());
    for (double l : values)
        distances.push_back(std::fabs(l - reading.background));
    // At least 2 pixels are passed over, or one in 400. A 100 x 20 area has 2000 distances, so 5
    // are skipped and the one at index 1994 in rising order is taken. With 2 pixels or fewer the
    // index is 0, the smallest distance.
    const size_t skip = std::max<size_t>(2, distances.size() / 400);
    const size_t at = distances.size() > skip ? distances.size() - 1 - skip : 0;
    std::nth_element(distances.begin(), distances.begin() + long(at), distances.end());
    const double distance = distances[at];
    // The side of the background the text lies on.
    double darker = 0, lighter = 0;
    // The distance has no sign, so the pixels at least that far off on either side are counted and
    // the larger group decides, lighter on a tie. With background 96 and distance 60, dark text
    // reads as 36.
    for (double l : values) {
        if (l <= reading.background - distance)
            ++darker;
        else if (l >= reading.background + distance)
            ++lighter;
    }
    reading.text = lighter >= darker ? reading.background + distance : reading.background - distance;
    return reading;
}

QList<TextArea> markAreas(QWidget *root)
{
    QList<TextArea> areas;
    for (QWidget *widget : shownWidgets(root)) {
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A spin box's or a combo box's own field is drawn as part of its owner.
            QWidget *owner = edit->parentWidget();
            if (!edit->hasFrame() || qobject_cast<QAbstractSpinBox *>(owner) || qobject_cast<QComboBox *>(owner))
                continue;
            // Five columns, from two outside the field's left edge to three inside, so the outline
            // is read between both fills. Leaving out 4 pixels at top and bottom avoids the
            // corners.
            const QRect band(-2, 4, 5, edit->height() - 8);
            if (band.height() > 3)
                areas.append({inWindow(edit, band), describe(edit, QStringLiteral("outline"))});
        } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The style is asked where it draws the box, since the widget's rectangle also covers
            // the caption.
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            areas.append({inWindow(box, indicator.adjusted(-2, -2, 2, 2)),
                          describe(box, box->isChecked() ? QStringLiteral("ticked box") : QStringLiteral("box"))});
        }
    }
    return areas;
}

namespace {

// One picture serves all the areas, so they are judged in the same state. The areas must be in the
// coordinates of root's window, which is what gets grabbed.
void expectAreasRead(QWidget *root, const char *name, const QList<TextArea> &areas, const char *what)
{
    SCOPED_TRACE(name);
    QWidget *window = root->window();
    const QImage picture = settledPicture(window);
    picture.save(testsupport::outputPath(QStringLiteral("%1.png").arg(QLatin1String(name))));
    // Without this a root with nothing to probe would pass, as the loop would check nothing.
    EXPECT_FALSE(areas.isEmpty()) << "no " << what << " found to probe";
    for (const TextArea &area : areas) {
        const Reading reading = read(picture, area);
        EXPECT_GE(reading.difference(), MinimumDifference)
            << area.what.toStdString() << " at (" << area.rect.x() << ", " << area.rect.y() << ", "
            << area.rect.width() << " x " << area.rect.height() << "): text L* " << reading.text
            << " on background L* " << reading.background << "; picture " << name << ".png in "
            << testsupport::outputPath(QString()).toStdString();
    }
}

} // namespace

void expectReadable(QWidget *root, const char *name)
{
    // Must come before the area search, which uses root at once. The assertion leaves only this
    // function; the calling test goes on.
    ASSERT_NE(root, nullptr);
    expectAreasRead(root, name, textAreas(root), "text");
}

void expectMarksVisible(QWidget *root, const char *name)
{
    ASSERT_NE(root, nullptr);
    expectAreasRead(root, name, markAreas(root), "field or check box");
}

} // namespace ContrastProbe

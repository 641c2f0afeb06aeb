#pragma once

#include "plot/GraphScene.h"
#include "plot/PieLabelLayout.h"

#include <QStringList>

// Checks of a laid-out graph's texts as a reader meets them: two texts that cover each
// other, and texts that stand partly outside the view that shows them.
namespace scenechecks {

inline QPolygonF shapeOf(const GraphScene::Text &text)
{
    return text.shape.isEmpty() ? QPolygonF(text.rect) : text.shape;
}

inline QString describe(const GraphScene::Text &text)
{
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(text.owner, text.text)
        .arg(text.rect.x(), 0, 'f', 1)
        .arg(text.rect.y(), 0, 'f', 1)
        .arg(text.rect.width(), 0, 'f', 1)
        .arg(text.rect.height(), 0, 'f', 1);
}

// Every pair of texts that overlap, described.
inline QStringList overlaps(const QList<GraphScene::Text> &texts)
{
    QStringList found;
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (!texts[i].text.isEmpty() && !texts[j].text.isEmpty() &&
                PieLabelLayout::overlap(shapeOf(texts[i]), shapeOf(texts[j])))
                found << describe(texts[i]) + QStringLiteral(" / ") + describe(texts[j]);
    return found;
}

// Every text not wholly inside `view` (the host's own rectangle), described.
inline QStringList outside(const QList<GraphScene::Text> &texts, const QRectF &view)
{
    QStringList found;
    for (const GraphScene::Text &text : texts)
        if (!text.text.isEmpty() && !PieLabelLayout::inside(shapeOf(text), view))
            found << describe(text);
    return found;
}

} // namespace scenechecks

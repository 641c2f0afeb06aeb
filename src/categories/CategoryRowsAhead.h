#pragma once

#include "model/QLX_Category.h"

#include <QList>

class QObject;

// Draws the first rows of the asset and liability category lists once, into a picture no
// one sees, in idle turns of the main thread, a row a turn: the fonts of a row (bold name,
// small description, tag tokens), the glyphs of the names a person sees first, their
// currency flags and the amounts' number format are then ready when a category page first
// paints, which otherwise loads them all in the pass that shows the page. Reads the store
// and changes nothing in it (not even the numbering a fresh list gets when it shows).
class CategoryRowsAhead {
public:
    // Rows drawn ahead per side: more than a tall window shows at once.
    static constexpr int RowsPerSide = 20;

    // Starts the drawing in idle turns, once per run; `context` ends it when it goes.
    static void startWhenIdle(QObject *context);

    // Draws the next row of the next side; false once both sides are drawn, or when the
    // store has no data.
    bool drawNextRow();

private:
    int m_side = 0; // the assets, the liabilities, then done
    int m_row = 0;
    QList<QLX_CategoryPtr> m_categories;
};

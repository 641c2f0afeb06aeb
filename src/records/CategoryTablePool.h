#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>

class HoverEditTableView;
class NWCategoryLogCellView;

// The record editor's two category tables with their rows, kept between openings. Making
// some two hundred rows of fields, styling and laying them out costs far more than a frame,
// and an editor is made anew for every opening: so an editor takes its tables from here and
// gives them back when it goes, rows and all, and the rows the archive needs are made ahead,
// a few per turn of the event loop, while the application is idle. Whole tables move, not
// single rows: moving a widget between windows walks the window's focus chain, which for a
// row at a time would cost the square of the rows.
//
// The pool goes when the application quits, before windows that may still hold an editor:
// an editor therefore keeps a guarded pointer to the pool it took its tables from and gives
// them back only while that pool exists.
class CategoryTablePool : public QObject {
    Q_OBJECT
public:
    enum Side { Assets = 0, Liabilities = 1 };
    // Main-thread time an idle turn of the event loop spends making rows while preparing.
    static constexpr qint64 TurnBudgetNs = 1000000;
    static constexpr int RowHeight = 28;

    // The application's pool, made on first use; null once the application has begun to
    // quit, when the pool is gone: an editor that outlives it keeps its tables to itself.
    static CategoryTablePool *shared();

    // The parked table of `side` (its rows as the last editor left them, or made ahead), or a
    // new empty one. Its model is a one-column QStandardItemModel owned by the table.
    HoverEditTableView *take(Side side);
    // Parks `table` again, hidden and without the keyboard; a second table of the same side
    // is deleted.
    void giveBack(Side side, HoverEditTableView *table);
    // Fills a row made ahead with what an opening would likely show.
    using RowFiller = std::function<void(Side side, int row, NWCategoryLogCellView *cell)>;

    // Makes rows in idle turns until the parked tables have `assetRows` and
    // `liabilityRows` rows, then draws the flag of each of `currencies` once, so that
    // the first opening finds the pictures made (the emoji font's first glyphs are slow).
    // Each row made is given to `filler`, and laid out: the first opening then finds its
    // texts shaped, its amount formats made and its fields sized, and only refills them.
    void prepare(int assetRows, int liabilityRows, const QStringList &currencies = {}, RowFiller filler = {});

    // The rows of the parked table of `side` that have their cells (0 when none is parked).
    int parkedRowCount(Side side) const;

    // A new empty table, as the pool makes them.
    static HoverEditTableView *makeTable();

private:
    CategoryTablePool();
    ~CategoryTablePool() override;
    // One idle turn's share of the preparation; false once it is all done.
    bool prepareSome();

    std::array<QPointer<HoverEditTableView>, 2> m_parked;
    // The tables an editor holds: they come back, so none is made ahead meanwhile.
    std::array<QPointer<HoverEditTableView>, 2> m_taken;
    std::array<int, 2> m_wanted{};
    QStringList m_flagsToDraw;
    RowFiller m_filler;
    bool m_preparing = false;
};

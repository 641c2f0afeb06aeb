#pragma once

#include "reports/NWPrintView.h"
#include "reports/PrintColumns.h"
#include "reports/TextMeasure.h"

namespace platform {
class Preferences;
}

// The printed net-worth statement of one month: title, optionally the user's name, the
// three totals, the changes against the records one and twelve places older, then one line
// per asset and per liability category with its value and its share of the side's total.
class NWPrintView_NWStatement : public NWPrintView {
public:
    // The month printed is the one stored under "print_selectedMonth"/"print_selectedYear"
    // when a record has it, else `record`; the name line follows "print_nameField" and
    // "print_includeName".
    NWPrintView_NWStatement(const PrintSettings &settings, QLX_NWLogPtr record, QLX_NWLogPtr prevMonthRecord,
                            QLX_NWLogPtr prevYearRecord, const platform::Preferences &preferences,
                            const TextMeasure &measure);

    const QLX_NWLogPtr &currentLog() const { return m_records.current; }
    const QLX_NWLogPtr &pastMonthLog() const { return m_records.pastMonth; }
    const QLX_NWLogPtr &pastYearLog() const { return m_records.pastYear; }
    const QString &title() const { return m_title; }
    double changeHeights() const { return m_changeHeights; }

    // A change's fraction: the difference over the size of the comparison amount, 0 when
    // that amount is 0 (so a debt shrinking from -1000 to -500 is a rise of 50 %).
    static double changeFraction(double current, double comparison);

protected:
    unsigned place(Canvas &canvas) override;
    void pageSizeChanged() override;

private:
    // Where the placement stands: a page and the y on it.
    struct Cursor {
        int page = 0;
        double y = 0;
    };
    // Moves the cursor to the next page (with its footer) when a block of `height` does not
    // fit under it; a block taller than a whole page starts a page of its own.
    void makeRoom(Canvas &canvas, Cursor &at, double height) const;
    // The changes blocks, each whole on a page; answers the height they took.
    double placeChanges(Canvas &canvas, Cursor &at);
    // Draws one side's category lines; moves `page` and `y` on.
    void placeCategories(Canvas &canvas, bool assets, int &page, double &y, double lineHeight);
    // The three totals with their headings: side by side, each in a third of the page,
    // or one under the other where a third cannot hold them.
    void placeTotals(Canvas &canvas, Cursor &at);
    // Name, value and share columns of one side's lines across the page's width.
    QList<PrintColumns::Placed> categoryColumns(const QList<QLX_CategoryLogPtr> &logs, double total) const;
    // The label, share and difference columns of the changes' lines; empty where the page
    // cannot hold the three side by side (the difference then goes under its label).
    QList<PrintColumns::Placed> changeColumns() const;

    ChosenRecords m_records;
    QString m_name;
    bool m_printName = false;
    QString m_title;
    QFont m_titleFont;
    QFont m_nameFont;
    QFont m_nwTitleFont;
    QFont m_totalFont;
    QFont m_headingFont;
    QFont m_lineFont;
    double m_titleHeight = 0;       // one line of the title
    QStringList m_titleLines;       // the title wrapped to the page's width
    double m_titleExtra = 0;        // the height of the title's lines after the first
    double m_fullNameHeight = 0;
    double m_nwTitleHeight = 0;
    double m_networthHeight = 0;
    double m_changeHeights = 0;
    bool m_totalsStacked = false;   // the totals one under the other
    double m_singleCategoryItemHeight = 0;
};

#pragma once

#include "model/NWReportRecord.h"
#include "reports/NWPrintView.h"
#include "reports/PrintColumns.h"
#include "reports/TextMeasure.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The printed period reports (asset category, liability category, tags, type): a title
// block with the period, a four-column table of one row per month and the footer. Rows are
// never split; each later page repeats the column titles. The columns share the page's
// printable width, whatever the paper.
class NWPrinView_GenericTable : public NWPrintView {
public:
    NWPrinView_GenericTable(const PrintSettings &settings, const QString &mainTitle, const QString &subTitle,
                            const QString &period, const QColor &titleColor, const QColor &subTitleColor,
                            QList<NWReportRecord> records, const TextMeasure &measure);

    double titleHeight() const { return m_titleHeight; }
    double tableRowHeight() const { return m_tableRowHeight; }
    // The subtitle's lines as printed: wrapped to the page's width, at most three.
    const QStringList &printedSubTitle() const { return m_subTitleLines; }
    // The size of the table's row font: smaller than drawn for wide paper where the columns
    // would not fit the page otherwise.
    int rowFontSize() const { return m_rowFont.pixelSize(); }

    static constexpr double RowSpacing = 10;

protected:
    unsigned place(Canvas &canvas) override;
    void pageSizeChanged() override;

private:
    // Title block (page 0), column titles and footer of page `page`; answers the body top
    // of that page, measured from the page's top.
    double drawPageDetails(Canvas &canvas, int page);
    // The four columns across the page's width, none narrower than its widest figure: the
    // table's fonts shrink (to a floor) until they fit, and headings then wrap.
    void fitColumns();
    // The title block's lines on the page's width: the period beside the title where both
    // fit on one line, else under it.
    void wrapTitles();
    static QString dateText(const NWReportRecord &row);

    QString m_mainTitle;
    QString m_fullSubTitle;
    QStringList m_titleLines;
    QStringList m_periodLines; // empty: the period stands beside the title
    QStringList m_subTitleLines;
    QStringList m_headingLines[4];
    QString m_period;
    QColor m_titleColor;
    QColor m_subTitleColor;
    QList<NWReportRecord> m_records;
    QFont m_titleFont;
    QFont m_subtitleFont;
    QFont m_rangeFont;
    QFont m_tableTitleFont;
    QFont m_rowFont;
    double m_titleHeight = 0;
    double m_subtitleHeight = 0;
    double m_rangeHeight = 0;
    double m_tableHeaderHeight = 0;
    double m_tableHeaderLineHeight = 0;
    double m_tableRowHeight = 0;
    QList<PrintColumns::Placed> m_columns;
};

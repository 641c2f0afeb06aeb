#pragma once

#include "model/NWReportRecord.h"
#include "reports/NWPrintView.h"
#include "reports/PrintColumns.h"
#include "reports/TextMeasure.h"

#include <QColor>
#include <QList>
#include <QString>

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
    // The subtitle as printed (shortened when too wide for the page).
    const QString &printedSubTitle() const { return m_subTitle; }

    static constexpr double RowSpacing = 10;

protected:
    unsigned place(Canvas &canvas) override;
    void pageSizeChanged() override;

private:
    // Title block (page 0), column titles and footer of page `page`; answers the body top
    // of that page, measured from the page's top.
    double drawPageDetails(Canvas &canvas, int page);
    // The four columns across the page's width, none narrower than its widest figure.
    void fitColumns();
    static QString dateText(const NWReportRecord &row);

    QString m_mainTitle;
    QString m_fullSubTitle;
    QString m_subTitle; // as printed: cut to the page's width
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
    double m_tableHeaderHeight = 0;
    double m_tableRowHeight = 0;
    QList<PrintColumns::Placed> m_columns;
};

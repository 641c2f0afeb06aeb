#pragma once

#include "model/QLX_Model.h"
#include "reports/NWPrintView.h"
#include "reports/TextMeasure.h"

#include <QList>
#include <QString>

namespace platform {
class Preferences;
}

// The printed all-tags report of one month: one line per tag with its net amount (tagged
// asset categories minus tagged liability categories), sorted by name or by amount.
class NWPrintView_AllTagsStatement : public NWPrintView {
public:
    struct TagRow {
        QString name;
        double amount = 0;
    };

    NWPrintView_AllTagsStatement(const PrintSettings &settings, QLX_NWLogPtr record, QLX_NWLogPtr prevMonthRecord,
                                 QLX_NWLogPtr prevYearRecord, const platform::Preferences &preferences,
                                 const TextMeasure &measure);

    const QLX_NWLogPtr &currentLog() const { return m_records.current; }
    const QString &title() const { return m_title; }
    // The rows in printed order.
    const QList<TagRow> &rows() const { return m_rows; }

    // Every tag of `model` with its amount in `record` (0 for a tag no category carries),
    // sorted: by name (case-sensitive) when `sortBy` is 0, else by amount; ascending when
    // `sortOrder` is 0, else descending.
    static QList<TagRow> tagRows(const QLX_Model &model, const QLX_NWLog *record, int sortBy, int sortOrder);

protected:
    unsigned place(Canvas &canvas) override;
    void pageSizeChanged() override;

private:
    void drawPageDetails(Canvas &canvas, int page);
    double titleBlockHeight() const { return m_titleHeight * double(m_titleLines.size()); }

    ChosenRecords m_records;
    QString m_name;
    bool m_printName = false;
    int m_sortBy = 0;
    int m_sortOrder = 0;
    QString m_title;
    QFont m_titleFont;
    QFont m_nameFont;
    QFont m_lineFont;
    double m_titleHeight = 0; // one line of the title
    QStringList m_titleLines; // the title wrapped to the page's width
    double m_fullNameHeight = 0;
    double m_singleCategoryItemHeight = 0;
    QList<TagRow> m_rows;
};

/*
 * Builds the print view for a report kind from the stored choices and runs it through a print
 * operation. print calls makeJob, which applies the report settings, reads the records from the
 * store and picks one of three view classes: the statement, the all tags view or, for kinds 1 to
 * 4, a generic table whose rows come from NWReportBuilder. A job without a view means there is
 * nothing to print, and print then stops before an operation is made.
 */
#include "reports/ReportPrinter.h"

#include "model/DateUtilities.h"
#include "model/NWData.h"
#include "model/NWQueries.h"
#include "model/NWReportBuilder.h"
#include "platform/Preferences.h"
#include "reports/NWPrinView_GenericTable.h"
#include "reports/NWPrintView_AllTagsStatement.h"
#include "reports/NWPrintView_NWStatement.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"

#include <QLocale>

namespace {
QColor rgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// A stored ID that reads as text; none when absent or of another kind.
std::optional<QString> storedID(const platform::Preferences &preferences, const QString &key)
{
    const QVariant value = preferences.value(key);
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}
} // namespace

// Keeps references only, so the four objects have to outlive the printer. makeJob is const yet
// changes the print settings, which it reaches through such a reference.
ReportPrinter::ReportPrinter(NWData &store, const platform::Preferences &preferences, PrintSettings &settings,
                             const TextMeasure &measure)
    : m_store(store)
    , m_preferences(preferences)
    , m_settings(settings)
    , m_measure(measure)
{
}

QString ReportPrinter::periodText() const
{
    // Reads the year keys as well as the month keys. For kinds 1 to 4 the panel stores the later
    // month under "from", so the text runs backwards in time.
    const auto month = [this](const char *key) { return int(m_preferences.integerForKey(QString::fromLatin1(key))); };
    const QDateTime from = DateUtilities::dateWithYear(month("print_fromYear"), month("print_fromMonth"));
    const QDateTime to = DateUtilities::dateWithYear(month("print_toYear"), month("print_toMonth"));
    const QLocale locale;
    return QStringLiteral("%1 - %2")
        .arg(locale.toString(from.date(), QStringLiteral("MMM yyyy")), locale.toString(to.date(), QStringLiteral("MMM yyyy")));
}

ReportPrinter::Job ReportPrinter::makeJob(int kind) const
{
    // Comes before any view is made, since the views are constructed with these settings.
    m_settings.applyReportSettings();
    Job job;
    const QLX_ModelPtr &model = m_store.appData();
    const QList<QLX_NWLogPtr> records = model ? model->nwLogArray() : QList<QLX_NWLogPtr>();
    // Takes the first record as the newest, so it relies on the store keeping its log newest
    // first. Without records it is null and is passed on as such.
    const QLX_NWLogPtr newest = records.isEmpty() ? nullptr : records.first();
    if (kind == 0 || kind == 5) {
        QLX_NWLogPtr month = NWPrintView::getPreviousLog(records, newest, 1);
        QLX_NWLogPtr year = NWPrintView::getPreviousLog(records, newest, 12);
        if (kind == 0) {
            job.view = std::make_unique<NWPrintView_NWStatement>(m_settings, newest, month, year, m_preferences,
                                                                 m_measure);
            job.title = QStringLiteral("Net worth statement report");
        } else {
            job.view = std::make_unique<NWPrintView_AllTagsStatement>(m_settings, newest, month, year, m_preferences,
                                                                      m_measure);
            job.title = QStringLiteral("All Tags report");
        }
        return job;
    }
    if (kind < 1 || kind > 4)
        return job;

    const int fromMonth = int(m_preferences.integerForKey(QStringLiteral("print_fromMonth")));
    const int fromYear = int(m_preferences.integerForKey(QStringLiteral("print_fromYear")));
    const int toMonth = int(m_preferences.integerForKey(QStringLiteral("print_toMonth")));
    const int toYear = int(m_preferences.integerForKey(QStringLiteral("print_toYear")));
    // dateWithYear takes the year first. fromDate is the later end of the period, as
    // ReportChoiceController::printAction stores it, and the builder gets the two dates in that
    // order.
    const QDateTime fromDate = DateUtilities::dateWithYear(fromYear, fromMonth);
    const QDateTime toDate = DateUtilities::dateWithYear(toYear, toMonth);
    const NWReportBuilder builder(model);
    QList<NWReportRecord> rows;
    QString title;
    QString subtitle;
    QColor titleColor;
    switch (kind) {
    case 1: {
        const auto id = storedID(m_preferences, QStringLiteral("ReportAssetCategoryKey"));
        if (!id)
            return job;
        rows = builder.getAssetReportRecords(id, fromDate, toDate);
        title = QStringLiteral("Assets report");
        subtitle = QStringLiteral("Category: %1").arg(m_store.getAssetCategoryNameFromCategoryId(*id).value_or(QString()));
        titleColor = rgb(0.11, 0.52, 0.98);
        break;
    }
    case 2: {
        const auto id = storedID(m_preferences, QStringLiteral("ReportLiabilityCategoryKey"));
        if (!id)
            return job;
        rows = builder.getLiabilityReportRecords(id, fromDate, toDate);
        title = QStringLiteral("Liability report");
        subtitle =
            QStringLiteral("Category: %1").arg(m_store.getLiabilityCategoryNameFromCategoryId(*id).value_or(QString()));
        titleColor = rgb(0.99, 0.3, 0.48);
        break;
    }
    case 3: {
        // No stored tags give an empty list, not an early return: unlike the category and type
        // reports, this one still gets a view.
        const QStringList tagIDs =
            m_preferences.stringListValue(QStringLiteral("ReportTagIDsKey")).value_or(QStringList());
        rows = builder.getTaggedRecords(tagIDs, fromDate, toDate);
        title = QStringLiteral("Tags report");
        subtitle = QStringLiteral("Selected tags: %1").arg(NWQueries(model).getTagNames(tagIDs));
        titleColor = rgb(0.98, 0.57, 0.12);
        break;
    }
    case 4: {
        const auto id = storedID(m_preferences, QStringLiteral("ReportTypeIDKey"));
        if (!id)
            return job;
        rows = builder.getTypeReportRecords(id, fromDate, toDate);
        title = QStringLiteral("Type report");
        const QLX_TypePtr type = m_store.getType(*id);
        // A type that is not found, or has no name, leaves the text after "Type: " blank; the
        // report is still made.
        subtitle = QStringLiteral("Type: %1").arg(type ? type->name().value_or(QString()) : QString());
        titleColor = rgb(0.98, 0.57, 0.12);
        break;
    }
    }
    // periodText reads the same keys as the dates above, so the printed period matches the one the
    // rows were asked for.
    job.view = std::make_unique<NWPrinView_GenericTable>(m_settings, title, subtitle, periodText(), titleColor,
                                                         rgb(0.25, 0.25, 0.25), std::move(rows), m_measure);
    job.title = title;
    return job;
}

bool ReportPrinter::print(int kind) const
{
    Job job = makeJob(kind);
    if (!job.view)
        return false;
    // The operation works on the view that job owns, so job has to live until run returns.
    PrintOperation operation(*job.view, m_settings);
    operation.setJobTitle(job.title);
    return operation.run();
}

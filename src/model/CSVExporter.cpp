/*
 * Builds the whole export in memory, section by section, then hands it to SafeFileWriter as UTF-8.
 * Texts and numbers pass through the field() overloads, which settle quoting and absent values.
 * Record values carry no category ID of their own; they match the ID row by position alone, so
 * exportCategoryIDs and exportCategoryValues must walk the same lists in the same order and skip
 * the same null entries. The model is a borrowed pointer that must outlive the exporter.
 */
#include "model/CSVExporter.h"

#include "model/NumberText.h"
#include "platform/SafeFileWriter.h"

#include <QHash>

namespace {

// CSVImporter finds a section by a word in a line's first field (TAGS, Asset, Liability, NW,
// TYPES), so these words must stay first. Data rows start with a comma, so a category named
// "Asset" opens no section.
const QString kTagsHeader = QStringLiteral("TAGS,ID,Name,Description");
const QString kAssetsHeader = QStringLiteral("Asset Categories,ID,Name,Description,isForeignCurrency,Currency,Tags");
const QString kLiabilitiesHeader =
    QStringLiteral("Liability Categories,ID,Name,Description,isForeignCurrency,Currency,Tags");
const QString kRecordsHeader = QStringLiteral("NW Logs,Year,Month,Note,Assets,Liabilities,NW,Category IDs");
const QString kTypesHeader = QStringLiteral("TYPES,ID,Name,Description");

void appendCategoryRows(QString &out, const QList<QLX_CategoryPtr> &categories)
{
    for (const auto &category : categories) {
        if (!category)
            continue;
        out += u',';
        out += CSVExporter::field(category->ID());
        out += u',';
        out += CSVExporter::field(category->categoryName());
        out += u',';
        out += CSVExporter::field(category->desc());
        // The importer takes exactly "1" as foreign and anything else as not.
        out += category->isForeignCurrency() ? QStringLiteral(",1,") : QStringLiteral(",0,");
        out += CSVExporter::field(category->currency());
        // One field per tag ID and none at all without tags.
        if (!category->tags().isEmpty())
            out += u',' + CSVExporter::exportTagsAsCSV(category->tags());
        out += u'\n';
    }
}

// The value column of one side: the first log of each ID in the record, found by hash.
QString valueOfFirstLog(const QHash<QString, const QLX_CategoryLog *> &firstLogs, const QLX_Category &category)
{
    const QLX_CategoryLog *log = category.ID() ? firstLogs.value(*category.ID()) : nullptr;
    // The "0" keeps a column for a category the record has no log for; leaving it out would shift
    // later values under the wrong IDs.
    return log ? CSVExporter::field(log->value()) : QStringLiteral("0");
}

// Logs a=5, b=2, a=9 give a=5 and b=2. The hash points into `logs`, so the list must outlive it.
QHash<QString, const QLX_CategoryLog *> firstLogsById(const QList<QLX_CategoryLogPtr> &logs)
{
    QHash<QString, const QLX_CategoryLog *> first;
    first.reserve(logs.size());
    for (const auto &log : logs) {
        if (log && log->categoryID() && !first.contains(*log->categoryID()))
            first.insert(*log->categoryID(), log.get());
    }
    return first;
}

} // namespace

QString CSVExporter::field(const std::optional<QString> &text)
{
    if (!text)
        return QString();
    const QString &value = *text;
    const bool needsQuotes = value.contains(u',') || value.contains(u'"') || value.contains(u'\n')
                             || value.contains(u'\r');
    if (!needsQuotes)
        return value;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: 5" pipe becomes "5"" pipe".
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString CSVExporter::field(const std::optional<double> &number)
{
    return number ? NumberText::formatG16(*number) : QString();
}

QString CSVExporter::exportTagsAsCSV(const QStringList &tagIDs)
{
    QString out;
    for (qsizetype i = 0; i < tagIDs.size(); ++i) {
        if (i > 0)
            out += u',';
        out += field(tagIDs[i]);
    }
    return out;
}

QString CSVExporter::exportCategoryIDs() const
{
    QString out;
    if (!m_model)
        return out;
    for (const auto *list : {&m_model->assetscat(), &m_model->liabilitycat()}) {
        for (const auto &category : *list) {
            if (!category)
                continue;
            out += u',';
            out += field(category->ID());
        }
    }
    return out;
}

QString CSVExporter::exportCategoryValues(const QLX_NWLog &log) const
{
    QString out;
    if (!m_model)
        return out;
    const auto assetLogs = firstLogsById(log.assetLogs());
    const auto liabilityLogs = firstLogsById(log.liabilityLogs());
    // A flag rather than out.isEmpty(): were the first value an empty field, that test would drop
    // a comma and move the rest one column left.
    bool first = true;
    const auto appendSide = [&](const QList<QLX_CategoryPtr> &categories,
                                const QHash<QString, const QLX_CategoryLog *> &logs) {
        for (const auto &category : categories) {
            if (!category)
                continue;
            if (!first)
                out += u',';
            first = false;
            out += valueOfFirstLog(logs, *category);
        }
    };
    appendSide(m_model->assetscat(), assetLogs);
    appendSide(m_model->liabilitycat(), liabilityLogs);
    return out;
}

QString CSVExporter::csvText() const
{
    QString out;
    if (!m_model)
        return out;

    out += kTagsHeader + u'\n';
    for (const auto &tag : m_model->tags()) {
        if (!tag)
            continue;
        out += u',' + field(tag->ID()) + u',' + field(tag->name()) + u',' + field(tag->desc()) + u'\n';
    }

    out += u'\n' + kAssetsHeader + u'\n';
    appendCategoryRows(out, m_model->assetscat());
    out += u'\n' + kLiabilitiesHeader + u'\n';
    appendCategoryRows(out, m_model->liabilitycat());

    out += u'\n' + kRecordsHeader + u'\n';
    const QString categoryIDs = exportCategoryIDs();
    // Six commas and the comma that starts categoryIDs put the first ID at index 7, counting from
    // 0. A record row fills indexes 0 to 6 up to the net worth, so its first value lands there
    // too.
    out += QStringLiteral(",,,,,,") + categoryIDs + u'\n';
    // Each category adds at least its comma, even with an empty ID, so an empty string means there
    // are no categories.
    const bool hasCategories = !categoryIDs.isEmpty();
    for (const auto &record : m_model->nwLogArray()) {
        if (!record)
            continue;
        out += u',' + field(record->year()) + u',' + field(record->month()) + u',' + field(record->note())
               + u',' + field(record->assets()) + u',' + field(record->liabilities()) + u','
               + field(record->nw());
        // Without categories there is no value column, and a trailing empty value would be
        // one value more than the ID row has IDs, which no import accepts.
        if (hasCategories)
            out += u',' + exportCategoryValues(*record);
        out += u'\n';
    }

    // The line feed after this header, or after the last type, ends the file; the importer refuses
    // a text without a final line end as cut short.
    out += kTypesHeader + u'\n';
    for (const auto &type : m_model->types()) {
        if (!type)
            continue;
        out += u',' + field(type->ID()) + u',' + field(type->name()) + u',' + field(type->desc()) + u'\n';
    }
    return out;
}

bool CSVExporter::exportToCSV(const QString &path, QString *errorText) const
{
    if (!m_model) {
        if (errorText)
            *errorText = QStringLiteral("There is no data to export.");
        return false;
    }
    const QString reason = platform::SafeFileWriter::write(path, csvText().toUtf8());
    // Set on success as well, which clears a message left from an earlier call.
    if (errorText)
        *errorText = reason;
    return reason.isEmpty();
}

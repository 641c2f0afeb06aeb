#include "model/CSVImporter.h"

#include "model/CSVParseDelegate.h"
#include "model/CSVParser.h"
#include "model/NumberText.h"
#include "platform/Strings.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <array>
#include <cmath>

namespace {

enum Section { Tags, Assets, Liabilities, Records, Types, SectionCount };

// The words that name a section in a line's first field, tested in this order.
const std::array<QString, SectionCount> kSectionWords = {
    QStringLiteral("TAGS"), QStringLiteral("Asset"), QStringLiteral("Liability"), QStringLiteral("NW"),
    QStringLiteral("TYPES"),
};

// Fields a row must have: the leading empty field and what the reader takes from it.
constexpr qsizetype kNamedRowFields = 4;  // tags and types: ID, name, description
constexpr qsizetype kCategoryFields = 6;  // ... foreign flag, currency
constexpr qsizetype kRecordFields = 7;    // year, month, note, assets, liabilities, net worth
constexpr qsizetype kFirstValueField = 7; // values begin under the first ID of the ID row

// The years a record may have: the ones the record editor lists.
constexpr int kEarliestYear = 1;
constexpr int kLatestYear = 9999;

// A parsed line and the line of the text it begins on, for messages.
struct Row {
    QStringList fields;
    qsizetype line = 0;
};
using Lines = QList<Row>;

CSVImporter::Result failure(const char *reason)
{
    return {nullptr, platform::localized(reason)};
}

CSVImporter::Result failureOnLine(const char *reason, qsizetype line)
{
    return {nullptr, platform::localized(reason).arg(line)};
}

// The line (from 1) of the first character that no text file holds (control characters
// other than tab, line and page breaks), or 0 when there is none.
qsizetype lineOfBinaryData(QStringView text)
{
    qsizetype line = 1;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n')
            ++line;
        else if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\v' && u != u'\f') || u == 0x7F)
            return line;
    }
    return 0;
}

class ArchiveBuilder {
public:
    // `lastLine`: the line of the text on which the file's last row begins.
    ArchiveBuilder(const std::array<Lines, SectionCount> &sections, qsizetype lastLine)
        : m_sections(sections), m_lastLine(lastLine) {}

    // Builds the archive, or gives the reason it cannot be built.
    CSVImporter::Result build()
    {
        m_model = std::make_shared<QLX_Model>();
        m_model->setVersion(CSVImporter::ImportedVersion);
        m_model->setTags({});
        m_model->setTypes({});
        m_model->setAssetscat({});
        m_model->setLiabilitycat({});
        m_model->setNwLogArray({});

        if (!readNamedRows(Tags, m_model->tags(), "Line %1 of the file is a tag row with too few fields.")
            || !readNamedRows(Types, m_model->types(), "Line %1 of the file is a type row with too few fields.")
            || !readCategories(Assets, m_model->assetscat())
            || !readCategories(Liabilities, m_model->liabilitycat()) || !readRecords())
            return {nullptr, m_error};
        return {m_model, QString()};
    }

private:
    // The rows of a section without its header line.
    Lines rows(Section section) const { return m_sections[section].mid(1); }

    // `reason` holds "%1" for the line of the text.
    bool fail(const char *reason, qsizetype line)
    {
        m_error = platform::localized(reason).arg(line);
        return false;
    }

    // Tag and type rows: ID, name and description; later fields are ignored.
    template <class Named>
    bool readNamedRows(Section section, QList<std::shared_ptr<Named>> &into, const char *tooFewFields)
    {
        for (const Row &line : rows(section)) {
            const QStringList &row = line.fields;
            if (row.size() < kNamedRowFields)
                return fail(tooFewFields, line.line);
            auto named = std::make_shared<Named>();
            named->setID(row[1]);
            named->setName(row[2]);
            named->setDesc(row[3]);
            into.append(named);
        }
        return true;
    }

    bool readCategories(Section section, QList<QLX_CategoryPtr> &into)
    {
        for (const Row &line : rows(section)) {
            const QStringList &row = line.fields;
            if (row.size() < kCategoryFields)
                return fail("Line %1 of the file is a category row with too few fields.", line.line);
            auto category = std::make_shared<QLX_Category>();
            category->setID(row[1]);
            category->setCategoryName(row[2]);
            category->setDesc(row[3]);
            category->setIsForeignCurrency(row[4] == u"1");
            category->setCurrency(row[5]);
            for (qsizetype k = kCategoryFields; k < row.size(); ++k) {
                if (!row[k].isEmpty())
                    category->tags().append(row[k]); // makes the list on the first tag
            }
            into.append(category);
        }
        return true;
    }

    bool readRecords()
    {
        const Lines &lines = m_sections[Records];
        if (lines.size() < 2)
            return true;
        const QStringList columns = lines[1].fields.mid(kFirstValueField);

        QSet<QString> assetIds;
        for (const auto &category : m_model->assetscat())
            assetIds.insert(category->ID().value_or(QString()));
        QSet<QString> liabilityIds;
        for (const auto &category : m_model->liabilitycat())
            liabilityIds.insert(category->ID().value_or(QString()));

        for (qsizetype r = 2; r < lines.size(); ++r) {
            QStringList row = lines[r].fields;
            m_line = lines[r].line;
            if (row.size() < kRecordFields)
                return fail("Line %1 of the file is a record row with too few fields.", m_line);
            // Exports of a store without categories wrote one empty value after the totals.
            if (row.size() - kFirstValueField == columns.size() + 1 && row.last().isEmpty())
                row.removeLast();
            if (row.size() - kFirstValueField > columns.size())
                return fail("Line %1 of the file has more values than there are category IDs.", m_line);
            // The export writes a value under every ID. The file's last row with fewer is a
            // file cut short after the row's last line end was written: a cut "21950" would
            // be taken as 2195.
            if (m_line == m_lastLine && row.size() < kFirstValueField + columns.size())
                return fail("Line %1 of the file ends before its record does: it has fewer values than there are "
                            "category IDs.",
                            m_line);

            // A month outside the calendar or a year no record can have is a damaged file,
            // not a record to install: everything that shows records reads them as dates.
            // An empty field is a record without one, as the export writes it.
            std::optional<double> year, month;
            if (!readWhole(row[1], kEarliestYear, kLatestYear, year, "Line %1 of the file has \"%2\" where a year belongs.",
                           "Line %1 of the file has a year outside 1 to 9999.")
                || !readWhole(row[2], 1, 12, month, "Line %1 of the file has \"%2\" where a month belongs.",
                              "Line %1 of the file has a month outside 1 to 12."))
                return false;
            double assets = 0.0, liabilities = 0.0, netWorth = 0.0;
            if (!readAmount(row[4], assets) || !readAmount(row[5], liabilities) || !readAmount(row[6], netWorth))
                return false;

            auto record = std::make_shared<QLX_NWLog>();
            record->setYear(year);
            record->setMonth(month);
            record->setNote(row[3]);
            record->setAssets(assets);
            record->setLiabilities(liabilities);
            record->setNw(netWorth);
            record->setAssetLogs({});
            record->setLiabilityLogs({});

            for (qsizetype k = kFirstValueField; k < row.size(); ++k) {
                const QString &id = columns[k - kFirstValueField];
                QList<QLX_CategoryLogPtr> *logs = assetIds.contains(id)       ? &record->assetLogs()
                                                  : liabilityIds.contains(id) ? &record->liabilityLogs()
                                                                              : nullptr;
                if (!logs)
                    continue; // a column of no category of the file
                double value = 0.0;
                if (!readAmount(row[k], value))
                    return false;
                auto log = std::make_shared<QLX_CategoryLog>();
                log->setCategoryID(id);
                log->setYear(year);
                log->setMonth(month);
                log->setValue(value);
                logs->append(log);
            }
            m_model->nwLogArray().append(record);
        }
        return true;
    }

    // A whole-number field within [low, high]; an empty one is no value. The whole field must
    // be the number: "2023.5" or "1e12" taken as far as they read as an integer would be
    // another month than the file says. `notWhole` and `outside` hold "%1" for the line,
    // `notWhole` "%2" for the field.
    bool readWhole(const QString &field, int low, int high, std::optional<double> &into, const char *notWhole,
                   const char *outside)
    {
        if (field.trimmed().isEmpty()) {
            into.reset();
            return true;
        }
        const double value = NumberText::isNumber(field) ? NumberText::readDouble(field) : 0.5;
        if (std::trunc(value) != value)
            return failOnField(notWhole, field);
        if (value < low || value > high)
            return fail(outside, m_line);
        into = value;
        return true;
    }

    // `reason` holds "%1" for the line of the text and "%2" for the field.
    bool failOnField(const char *reason, const QString &field)
    {
        m_error = platform::localized(reason).arg(m_line).arg(field.left(40));
        return false;
    }

    // A decimal field; an empty one is 0. A field that is not wholly a number ("lots", a
    // spreadsheet's "1,234.50", "1 000") is refused rather than read as far as it goes: it is
    // most often a text that a comma shifted into the amounts, and every amount after it
    // would land in the wrong column. A number beyond the range of a double would become an
    // infinity, which the data file cannot hold.
    bool readAmount(const QString &field, double &into)
    {
        if (field.trimmed().isEmpty()) {
            into = 0.0;
            return true;
        }
        if (!NumberText::isNumber(field)) {
            // "1234,56" or "1.234,56": a spreadsheet that writes a decimal comma.
            const QString trimmed = field.trimmed();
            const qsizetype comma = trimmed.lastIndexOf(u',');
            const bool decimalComma = comma > trimmed.lastIndexOf(u'.') && trimmed.size() - 1 - comma != 3
                                      && NumberText::isNumber(QString(trimmed).remove(u'.').replace(u',', u'.'));
            if (decimalComma)
                return failOnField("Line %1 of the file has \"%2\" where an amount belongs: amounts must be written "
                                   "with \".\" as the decimal mark, not a decimal comma.",
                                   field);
            return failOnField("Line %1 of the file has \"%2\" where an amount belongs.", field);
        }
        into = NumberText::readDouble(field);
        return std::isfinite(into) || fail("Line %1 of the file has a number too large to keep.", m_line);
    }

    const std::array<Lines, SectionCount> &m_sections;
    QLX_ModelPtr m_model;
    QString m_error;
    qsizetype m_line = 0; // of the record row being read
    qsizetype m_lastLine = 0;
};

} // namespace

CSVImporter::Result CSVImporter::readText(const QString &text)
{
    // Each of these would otherwise give an empty archive, which the import command would
    // install in place of the user's data.
    if (text.trimmed().isEmpty())
        return failure("The file is empty.");
    if (const qsizetype line = lineOfBinaryData(text))
        return failureOnLine("The file is not a text file: line %1 holds binary data.", line);

    CSVParser parser(text);
    // Files written before texts were quoted hold them as they stood, quotes and all.
    parser.setUnquotedFallback(true);
    CSVParseDelegate delegate;
    parser.setDelegate(&delegate);
    parser.parse();
    if (!delegate.lines())
        return failure("The file is not a readable CSV file.");

    const QList<QStringList> &lines = *delegate.lines();
    qsizetype lastLine = 0;
    for (qsizetype i = lines.size() - 1; i >= 0 && lastLine == 0; --i) {
        if (!lines[i].isEmpty())
            lastLine = delegate.textLineNumbers().value(i);
    }
    // Every line of an export ends with a line feed. Without one the file was cut short (a
    // copy or a download that stopped), and its last row would be taken as far as it goes.
    if (!text.endsWith(u'\n') && !text.endsWith(u'\r'))
        return failureOnLine("Line %1 of the file is cut short: the file ends in the middle of it.", lastLine);

    std::array<Lines, SectionCount> sections;
    int current = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList &line = lines[i];
        if (line.isEmpty())
            continue;
        // A spreadsheet set to a decimal comma saves its fields with semicolons between
        // them; every row would then be one field, and the first message would only say
        // that a row has too few fields.
        if (line.size() == 1 && line.first().count(u';') >= 2) {
            return failureOnLine("Line %1 of the file has its fields separated by semicolons, as a spreadsheet set "
                                 "to a decimal comma saves them. The file must have commas between its fields and "
                                 "\".\" as the decimal mark, as Quillmere's export writes it.",
                                 delegate.textLineNumbers().value(i));
        }
        for (int s = 0; s < SectionCount; ++s) {
            if (line.first().contains(kSectionWords[s])) {
                current = s;
                break;
            }
        }
        // Lines before the first header are dropped.
        if (current >= 0)
            sections[current].append({line, delegate.textLineNumbers().value(i)});
    }
    if (current < 0) {
        return failure("The file is not a data export: it has none of the sections TAGS, Asset Categories, "
                       "Liability Categories, NW Logs and TYPES.");
    }
    return ArchiveBuilder(sections, lastLine).build();
}

CSVImporter::Result CSVImporter::readFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return failure("The selected file does not exist.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, file.errorString()};
    // The whole text, its lines and the new archive are held at once, several times the
    // file's size; a file far beyond any export is refused before it is read.
    if (file.size() > MaxFileSize)
        return failure("The file is too large to be a data export.");
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {nullptr, file.errorString()};

    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Bytes no text holds tell a binary file from text in another encoding.
        if (const qsizetype line = lineOfBinaryData(QString::fromLatin1(bytes)))
            return failureOnLine("The file is not a text file: line %1 holds binary data.", line);
        return failure("The file is not UTF-8 text.");
    }
    return readText(text);
}

QLX_ModelPtr CSVImporter::importCSVFromFilePath(const QString &path)
{
    return readFile(path).model;
}

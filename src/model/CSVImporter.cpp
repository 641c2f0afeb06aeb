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

using Lines = QList<QStringList>;

CSVImporter::Result failure(const char *reason)
{
    return {nullptr, platform::localized(reason)};
}

class ArchiveBuilder {
public:
    explicit ArchiveBuilder(const std::array<Lines, SectionCount> &sections)
        : m_sections(sections) {}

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

        if (!readNamedRows(Tags, m_model->tags(), "A tag row of the file has too few fields.")
            || !readNamedRows(Types, m_model->types(), "A type row of the file has too few fields.")
            || !readCategories(Assets, m_model->assetscat())
            || !readCategories(Liabilities, m_model->liabilitycat()) || !readRecords())
            return {nullptr, m_error};
        return {m_model, QString()};
    }

private:
    // The rows of a section without its header line.
    Lines rows(Section section) const { return m_sections[section].mid(1); }

    bool fail(const char *reason)
    {
        m_error = platform::localized(reason);
        return false;
    }

    // Tag and type rows: ID, name and description; later fields are ignored.
    template <class Named>
    bool readNamedRows(Section section, QList<std::shared_ptr<Named>> &into, const char *tooFewFields)
    {
        for (const QStringList &row : rows(section)) {
            if (row.size() < kNamedRowFields)
                return fail(tooFewFields);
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
        for (const QStringList &row : rows(section)) {
            if (row.size() < kCategoryFields)
                return fail("A category row of the file has too few fields.");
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
        const QStringList columns = lines[1].mid(kFirstValueField);

        QSet<QString> assetIds;
        for (const auto &category : m_model->assetscat())
            assetIds.insert(category->ID().value_or(QString()));
        QSet<QString> liabilityIds;
        for (const auto &category : m_model->liabilitycat())
            liabilityIds.insert(category->ID().value_or(QString()));

        for (qsizetype r = 2; r < lines.size(); ++r) {
            const QStringList &row = lines[r];
            if (row.size() < kRecordFields)
                return fail("A record row of the file has too few fields.");
            if (row.size() - kFirstValueField > columns.size())
                return fail("A record row of the file has more values than there are category IDs.");

            // A month outside the calendar or a year no record can have is a damaged file,
            // not a record to install: everything that shows records reads them as dates.
            const int year = NumberText::readInteger(row[1]);
            const int month = NumberText::readInteger(row[2]);
            if (year < kEarliestYear || year > kLatestYear)
                return fail("A record row of the file has a year outside 1 to 9999.");
            if (month < 1 || month > 12)
                return fail("A record row of the file has a month outside 1 to 12.");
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

    // A decimal field; a number beyond the range of a double would become an infinity,
    // which the data file cannot hold, so every later save of the imported data would fail.
    bool readAmount(const QString &field, double &into)
    {
        into = NumberText::readDouble(field);
        return std::isfinite(into) || fail("A number of the file is too large.");
    }

    const std::array<Lines, SectionCount> &m_sections;
    QLX_ModelPtr m_model;
    QString m_error;
};

} // namespace

CSVImporter::Result CSVImporter::readText(const QString &text)
{
    CSVParser parser(text);
    CSVParseDelegate delegate;
    parser.setDelegate(&delegate);
    parser.parse();
    if (!delegate.lines())
        return failure("The file is not a readable CSV file.");

    std::array<Lines, SectionCount> sections;
    int current = -1;
    for (const QStringList &line : *delegate.lines()) {
        if (line.isEmpty())
            continue;
        for (int s = 0; s < SectionCount; ++s) {
            if (line.first().contains(kSectionWords[s])) {
                current = s;
                break;
            }
        }
        if (current >= 0)
            sections[current].append(line); // lines before the first header are dropped
    }
    return ArchiveBuilder(sections).build();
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
    if (decoder.hasError())
        return failure("The file is not UTF-8 text.");
    return readText(text);
}

QLX_ModelPtr CSVImporter::importCSVFromFilePath(const QString &path)
{
    return readFile(path).model;
}

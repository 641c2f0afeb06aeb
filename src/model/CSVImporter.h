#pragma once

#include "model/QLX_Model.h"

#include <QString>

// Reads a file of the export's layout into a new archive root. Nothing is installed and
// nothing is saved: the caller decides whether the new archive replaces the current data.
//
// Sections are found by the first field of a line, tested for containing "TAGS", "Asset",
// "Liability", "NW" and "TYPES" in that order; a section runs until the next line that names
// one. In each section the first line is its header. The archive is built tags, types,
// asset categories, liability categories, records, whatever the order of the sections.
//
// Texts are read as the export quotes them; a line that is not valid quoted CSV is read as
// files written before quoting were (split at every comma, quotes as text), and the one
// empty value such files wrote after the totals of a store without categories is ignored.
// An empty year, month or amount field is a record without one (an amount of 0).
//
// The import is all or nothing: a file that is missing, empty, too large, binary, not UTF-8
// or has none of the section headings, a file whose last line does not end with a line break
// or whose last row is a record with fewer values than the ID row has IDs (a file cut short),
// a row with fewer fields than its section needs, a record row with more values than the ID
// row has IDs, a year, month or amount field that is not wholly a number ("lots", "12abc",
// "1,234.50", a year "2023.5"), a record whose year lies outside 1 to 9999 or whose month
// outside 1 to 12, or an amount beyond the range of a double gives no archive at all, never
// an empty or partial one, and a message that names the line of the text where the fault
// lies on one.
//
// Not carried by the layout: tag colours; each category's type, depreciation, sort order and
// hidden flag; each record's day count, gold and bitcoin; each log's exchange rate and
// foreign value; the base currency, the goal and the update time stamp. The version is "2.12".
class CSVImporter {
public:
    static inline const QString ImportedVersion = QStringLiteral("2.12");
    // The largest file read: many times any real export (a century of monthly records over
    // hundreds of categories is a few megabytes).
    static constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

    struct Result {
        QLX_ModelPtr model; // null on failure
        QString error;      // why there is no model; "" on success
    };

    // Reads the file at `path`; null on failure.
    static QLX_ModelPtr importCSVFromFilePath(const QString &path);
    static Result readFile(const QString &path);
    // Reads CSV text (the file's content).
    static Result readText(const QString &text);
};

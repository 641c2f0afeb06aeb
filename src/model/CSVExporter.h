#pragma once

#include "model/QLX_Model.h"

#include <QString>
#include <QStringList>
#include <optional>

// Writes the whole data set as comma-separated UTF-8 text: the tags, the asset and liability
// categories, the monthly records with one value per category, and the types, each section
// under its header line, every line ending in a line feed and every data row beginning with
// an empty field.
//
// Numbers are written as "%.16g" writes them in the C locale, whatever the user's locale.
// A text or number with no value is an empty field. A text holding a comma, a double quote or
// a line break is written as a quoted field with its quotes doubled, so that it reads back as
// one field; every other text is written unchanged, which keeps files without such texts
// exactly as they have always been written.
class CSVExporter {
public:
    explicit CSVExporter(const QLX_Model *model)
        : m_model(model) {}
    explicit CSVExporter(const QLX_ModelPtr &model)
        : m_model(model.get()) {}

    // Builds the whole text and writes it to `path` as UTF-8, atomically. False when there is
    // no archive or the write failed; `errorText` (when given) then receives the reason.
    bool exportToCSV(const QString &path, QString *errorText = nullptr) const;

    // The whole text of the export; empty with no archive.
    QString csvText() const;

    // The tag IDs as fields joined by ","; "" for an empty list.
    static QString exportTagsAsCSV(const QStringList &tagIDs);
    // A comma and the ID for every asset category, then every liability category; "" with none.
    QString exportCategoryIDs() const;
    // The record's values in the column order of exportCategoryIDs, joined by ",": for each
    // category the value of the first log of its ID on the record's own side, "0" without one.
    QString exportCategoryValues(const QLX_NWLog &log) const;

    // One field as written: quoted only when it holds a comma, a double quote or a line break.
    static QString field(const std::optional<QString> &text);
    static QString field(const std::optional<double> &number);

private:
    const QLX_Model *m_model;
};

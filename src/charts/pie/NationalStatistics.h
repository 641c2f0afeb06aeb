#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The built-in national statistics the comparison page sets the user's net worth beside:
// four groups (country, age of head, percentile of income, education of head), each with
// an average and a median table in US dollars. Entry 0 of every table is the user's own
// bar and holds 0. Read once from the compiled-in resource.
class NationalStatistics {
public:
    enum GroupKind { Country = 0, Age = 1, Percentile = 2, Education = 3 };
    struct Group {
        QString key;
        QStringList labels;
        QStringList names; // full names for the popover (countries only)
        QList<double> average;
        QList<double> median;
        QString averageTitle;
        QString medianTitle;
    };

    // The four groups in chart order; empty when the resource is missing or unreadable
    // (a build without it), so the page then shows empty charts instead of failing.
    static const QList<Group> &groups();
    // The resource's tables read from `path`, for tests of the file itself.
    static QList<Group> readFrom(const QString &path);
    static inline const QString ResourcePath = QStringLiteral(":/data/national-statistics.json");
};

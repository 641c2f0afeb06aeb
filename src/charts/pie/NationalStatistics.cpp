/*
 * Reads the four statistics groups from a JSON file and accepts them only as a whole: a file that
 * cannot be opened, a table whose length differs from its labels or a wrong number of groups gives
 * an empty list, so callers see either all four groups or none.
 */
#include "charts/pie/NationalStatistics.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QList<double> numbers(const QJsonValue &value)
{
    QList<double> list;
    for (const QJsonValue &v : value.toArray())
        list << v.toDouble();
    return list;
}

QStringList strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}
} // namespace

QList<NationalStatistics::Group> NationalStatistics::readFrom(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Text that is not valid JSON yields an empty object here, thus no groups, and the count at
    // the end rejects it.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QList<Group> groups;
    for (const QJsonValue &value : document.object().value(QStringLiteral("groups")).toArray()) {
        const QJsonObject object = value.toObject();
        Group group;
        group.key = object.value(QStringLiteral("key")).toString();
        group.labels = strings(object.value(QStringLiteral("labels")));
        group.names = strings(object.value(QStringLiteral("names")));
        group.average = numbers(object.value(QStringLiteral("average")));
        group.median = numbers(object.value(QStringLiteral("median")));
        group.averageTitle = object.value(QStringLiteral("averageTitle")).toString();
        group.medianTitle = object.value(QStringLiteral("medianTitle")).toString();
        // A table that does not match its labels would put values under the wrong bars.
        if (group.average.size() != group.labels.size() || group.median.size() != group.labels.size())
            return {};
        groups << group;
    }
    return groups.size() == 4 ? groups : QList<Group>{};
}

const QList<NationalStatistics::Group> &NationalStatistics::groups()
{
    // Read at the first call and kept for the life of the process, an empty result included.
    static const QList<Group> loaded = readFrom(ResourcePath);
    return loaded;
}

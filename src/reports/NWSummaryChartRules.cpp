#include "reports/NWSummaryChartRules.h"

#include "charts/line/LineChartModel.h"
#include "platform/Strings.h"

#include <QDate>
#include <QLocale>
#include <cmath>

QList<ChangesItem> NWSummaryChartRules::changes(const QList<NWChartLog> &series)
{
    // The line chart's changes, so that the two charts never disagree about a month.
    return LineChartModel::getChanges(series);
}

qint64 NWSummaryChartRules::yLabelStep(double highest)
{
    const double third = std::trunc(highest / 3);
    if (!(third >= 1) || !std::isfinite(third))
        return 0;
    qint64 value = qint64(third);
    qint64 scale = 1;
    while (value >= 10) {
        value /= 10;
        scale *= 10;
    }
    return value * scale;
}

QList<double> NWSummaryChartRules::yLabelValues(double highest, double lowest, qint64 step)
{
    QList<double> values;
    const double tenth = double(step) / 10;
    if (tenth < 0.01)
        return values;
    for (qint64 i = 1; tenth * double(i) <= 1.1 * highest; ++i) {
        const double value = tenth * double(i);
        if (qint64(std::trunc(value)) % step == 0)
            values.append(value);
    }
    for (qint64 i = 1; -tenth * double(i) >= lowest; ++i) {
        const double value = -tenth * double(i);
        if (qint64(std::trunc(value)) % step == 0)
            values.append(value);
    }
    return values;
}

QStringList NWSummaryChartRules::xLabels(const QList<NWChartLog> &points)
{
    QStringList labels;
    const QLocale locale;
    const qsizetype count = points.size();
    for (qsizetype i = 0; i < count; ++i) {
        const NWChartLog &point = points[i];
        if (i == 0 || point.year != points[i - 1].year) {
            labels << QString::number(point.year);
        } else if (count <= 16 || (count <= 31 && i % 2 == 0)) {
            const int month = point.month >= 1 && point.month <= 12 ? point.month : 1;
            labels << locale.toString(QDate(2015, month, 1), QStringLiteral("MMM"));
        } else {
            labels << QString();
        }
    }
    return labels;
}

QString NWSummaryChartRules::title(int kind, const QString &chosenID)
{
    switch (kind) {
    case 0:
        return platform::localized("NetWorth History");
    case 1:
        return platform::localized("Assets/Liabilities History");
    case 2:
        return platform::localized("Asset Category History - %1").arg(chosenID);
    case 3:
        return platform::localized("Liability Category History - %1").arg(chosenID);
    case 4:
        return platform::localized("Type History - %1").arg(chosenID);
    default:
        return QString();
    }
}

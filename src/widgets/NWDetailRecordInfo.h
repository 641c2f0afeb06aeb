#pragma once

#include <QObject>

// The month of a monthly record, posted as the object of "NW_SHOW_DETAILS" by a chart's
// value popover when the user asks to open that record.
class NWDetailRecordInfo : public QObject {
    Q_OBJECT
public:
    NWDetailRecordInfo(qint32 year, qint32 month, QObject *parent = nullptr)
        : QObject(parent), m_year(year), m_month(month) {}

    qint32 year() const { return m_year; }
    qint32 month() const { return m_month; }

private:
    qint32 m_year;
    qint32 m_month;
};

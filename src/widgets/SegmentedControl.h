#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QAbstractButton;

// A row of exclusive segments, one selected at a time (the window of months, the chart
// settings' value, currency and width choices). Emits selectionChanged only when the user
// picks a segment, not when the selection is set in code.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList &titles, QWidget *parent = nullptr);

    int segmentCount() const;
    int selectedSegment() const;
    void setSelectedSegment(int index);
    QAbstractButton *segment(int index) const;

signals:
    void selectionChanged(int index);

private:
    QButtonGroup *m_group;
};

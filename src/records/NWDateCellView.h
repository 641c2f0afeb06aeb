#pragma once

#include <QWidget>

class QLabel;

// One row of the record editor's month or year list.
class NWDateCellView : public QWidget {
    Q_OBJECT
public:
    explicit NWDateCellView(QWidget *parent = nullptr);

    QLabel *valueLabel() const { return m_valueLabel; }

private:
    QLabel *m_valueLabel = nullptr;
};

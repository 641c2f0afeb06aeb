#pragma once

#include <QWidget>

class QLabel;

// A row of the category history popover: the month ("March 2024") and the value.
class CatLogCellView : public QWidget {
    Q_OBJECT
public:
    explicit CatLogCellView(QWidget *parent = nullptr);

    QLabel *logDate() const { return m_date; }
    QLabel *logAmount() const { return m_amount; }

private:
    QLabel *m_date;
    QLabel *m_amount;
};

#pragma once

#include <QWidget>

class QLabel;

// A row of the chart settings' and the report panel's category lists: the name, and a
// mark at the right while the row is the chosen one.
class LnChartSettCellView : public QWidget {
    Q_OBJECT
public:
    // The mark: U+F05D, a circled tick in the icon font.
    static inline const QString SelectedMark = QString(QChar(0xF05D));

    explicit LnChartSettCellView(QWidget *parent = nullptr);

    QLabel *categoryNameLabel() const { return m_name; }
    QLabel *categorySelected() const { return m_mark; }
    void setMarked(bool marked);
    bool isMarked() const;

private:
    QLabel *m_name;
    QLabel *m_mark;
};

#pragma once

#include "model/QLX_Tags.h"

#include <QWidget>

class QCheckBox;
class QLabel;

// A tag row with a check box: the box, the tag's colour picture and its name. The box
// remembers its row.
class NWTagSelectionCellView : public QWidget {
    Q_OBJECT
public:
    explicit NWTagSelectionCellView(QWidget *parent = nullptr);

    void setTag(const QLX_TagsPtr &tag, bool checked, int row);
    int row() const { return m_row; }

    QLabel *tagNameLabel() const { return m_name; }
    QLabel *tagImage() const { return m_image; }
    QCheckBox *tagCheckBox() const { return m_checkBox; }

signals:
    void checkChanged(int row, bool checked);

private:
    QLabel *m_name = nullptr;
    QLabel *m_image = nullptr;
    QCheckBox *m_checkBox = nullptr;
    int m_row = -1;
};

#pragma once

#include "categories/GenericSelectionRecord.h"

#include <QWidget>

class AvatarImageView;
class QCheckBox;
class QLabel;

// A row of the pick list: a check box (multiple choice only), the picture or the emoji,
// the name and the subtitle.
class GenericSelCellView : public QWidget {
    Q_OBJECT
public:
    explicit GenericSelCellView(QWidget *parent = nullptr);

    // Shows `record`; `unknownImageName` is the picture of a row with neither emoji nor
    // image ("Empty": no picture for any row).
    void setRecord(const GenericSelectionRecordPtr &record, bool multiSelect, const QString &unknownImageName);
    GenericSelectionRecordPtr record() const { return m_record; }

    QLabel *nameField() const { return m_name; }
    QLabel *descField() const { return m_desc; }
    AvatarImageView *photoField() const { return m_photo; }
    QCheckBox *selectCtl() const { return m_select; }
    QLabel *emojiFld() const { return m_emoji; }

private:
    GenericSelectionRecordPtr m_record;
    QLabel *m_name = nullptr;
    QLabel *m_desc = nullptr;
    AvatarImageView *m_photo = nullptr;
    QCheckBox *m_select = nullptr;
    QLabel *m_emoji = nullptr;
};

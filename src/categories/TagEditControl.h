#pragma once

#include "categories/NameDescEditor.h"
#include "model/UnsavedEdit.h"
#include "model/QLX_Tags.h"

#include <QList>

class QAbstractButton;

// Adds a tag or changes one: its name, description and one of the eight tag colours. A
// save posts "dataReFetched" then "TagRecordSave".
class TagEditControl : public NameDescEditor {
    Q_OBJECT
public:
    explicit TagEditControl(QWidget *parent = nullptr);

    QLX_TagsPtr tagRecord() const { return m_tagRecord; }
    void setTagRecord(QLX_TagsPtr record) { m_tagRecord = std::move(record); }
    void setValues();

    void allButtonsOff();
    // Turns on the button of `colorName`; an unknown name leaves all eight off.
    void setButtonForColor(const QString &colorName);
    // The colour of the button that is on; "WHITE" when none is.
    QString getColorName() const;
    // The button of a colour name ("RED" ...), or nullptr.
    QAbstractButton *colorButton(const QString &colorName) const;

protected:
    QStringList otherNames() const override;
    void apply(const QString &name, const QString &desc) override;
    void changeSaved() override { m_unsaved.saved(); }
    bool putBackUnsavedChange() override;

private:
    QLX_TagsPtr m_tagRecord;
    UnsavedEdit<QLX_Tags> m_unsaved;
    QList<QAbstractButton *> m_buttons; // in TagColors::colorNames() order
};

#pragma once

#include "categories/GenericSelectionRecord.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// A pick list shown in a popover: a title, a search field and the caller's records, with
// single choice (a click picks) or multiple choice (rows are ticked, Select confirms). It
// reports by notification and never closes its own popover:
//  - "GenericSelectSelected" with a GenericSelectionRecords holding the one picked record
//    (single choice), or with the pick list as object (multiple choice: read
//    selectedRecords());
//  - "GenericSelectClosed" with the pick list, from a close button.
// The caller sets the properties, then calls reloadData().
class GenericSelectionVC : public QWidget {
    Q_OBJECT
public:
    explicit GenericSelectionVC(QWidget *parent = nullptr);

    QString ViewTitle() const { return m_viewTitle; }
    void setViewTitle(const QString &title) { m_viewTitle = title; }
    const GenericSelectionRecords &selectionRecords() const { return m_selectionRecords; }
    void setSelectionRecords(const GenericSelectionRecords &records) { m_selectionRecords = records; }
    const GenericSelectionRecords &selectedRecords() const { return m_selectedRecords; }
    QString unknownImageName() const { return m_unknownImageName; }
    void setUnknownImageName(const QString &name) { m_unknownImageName = name; }
    bool multiSelect() const { return m_multiSelect; }
    void setMultiSelect(bool multi) { m_multiSelect = multi; }
    bool selectionMade() const { return m_selectionMade; }
    // The caller's look settings; kept, not read.
    float Radius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    float BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(float width) { m_borderWidth = width; }

    const QString &incSearchText() const { return m_incSearchText; }
    // The rows on show: the search result while there is search text, else every record.
    const GenericSelectionRecords &displayedRecords() const;

    // Applies the title and the choice mode's buttons and rebuilds the rows.
    void reloadData();
    void searchAction(const QString &text);
    void handleNewContactSelection();
    void selectAndClose();
    void closeClick();

    // Whether `name` contains `text`, ignoring letter case and accents; text taken literally.
    static bool matches(const QString &name, const QString &text);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *mainTableView() const { return m_list; }
    QPushButton *selectBtn() const { return m_selectBtn; }
    QPushButton *closeBtn() const { return m_closeBtn; }
    QPushButton *closeBtn2() const { return m_closeBtn2; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildRows();

    QString m_viewTitle;
    GenericSelectionRecords m_selectionRecords;
    GenericSelectionRecords m_selectedRecords;
    GenericSelectionRecords m_searchResult;
    QString m_unknownImageName;
    bool m_multiSelect = false;
    bool m_selectionMade = false;
    float m_radius = 0;
    float m_borderWidth = 2.0f;
    QString m_incSearchText;

    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_selectBtn = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QPushButton *m_closeBtn2 = nullptr;
};

Q_DECLARE_METATYPE(GenericSelectionRecords)

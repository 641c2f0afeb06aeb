#pragma once

#include <QWidget>

class QCheckBox;
class QListWidget;

// The tag filter of the line chart: a switch and the store's tags, each with a check box.
// The checked tags are the store's selectedTagIDs, kept under "NWFilterIDArrayKey"; a
// change of a box posts "TagFilterChanged" only while the switch is on, and every turn of
// the switch ("TagFilterOnKey") posts it. Each opening starts with the switch off. The
// boxes take clicks in both states; rows are selectable only while the switch is on.
class TagsFilterController : public QWidget {
    Q_OBJECT
public:
    explicit TagsFilterController(QWidget *parent = nullptr);

    QListWidget *tableView() const { return m_list; }
    QCheckBox *filterAllCtl() const { return m_switch; }

    // Rebuilds the rows from the store.
    void reloadData();
    // A row's box changed.
    void tagRowCheckHandler(int row, bool checked);
    void filterAllChanged();

private:
    void updateSelectability();

    QCheckBox *m_switch = nullptr;
    QListWidget *m_list = nullptr;
};

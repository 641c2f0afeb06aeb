#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;

// A row of joined toggle segments, exactly one of them selected, as the desktop's tab
// switchers look: labels of equal weight side by side in one rounded frame.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget *parent = nullptr);
    // One segment per title, the first selected.
    explicit SegmentedControl(const QStringList &titles, QWidget *parent = nullptr);

    void setSegmentCount(int count);
    int segmentCount() const { return int(m_buttons.size()); }
    void setLabel(const QString &label, int segment);
    QString label(int segment) const;
    // -1 when none is selected.
    int selectedSegment() const;
    // Selects without emitting `segmentClicked`.
    void setSelectedSegment(int segment);
    QToolButton *segmentButton(int segment) const { return m_buttons.value(segment); }
    QAbstractButton *segment(int segment) const;

    QSize sizeHint() const override;

signals:
    // The user clicked a segment.
    void segmentClicked(int segment);
    // The same click, for users that only follow the selection the user makes.
    void selectionChanged(int segment);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySegmentStyle();

    QButtonGroup *m_group;
    QList<QToolButton *> m_buttons;
};

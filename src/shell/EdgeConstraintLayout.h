#pragma once

#include <QLayout>
#include <QList>
#include <optional>

// Pins child widgets to their container's edges: each constraint says that an edge of the
// child lies at the same edge of the container plus a constant. A child pinned left and
// right (or top and bottom) stretches with the container; an edge left free keeps the
// child's own width or height. This is how the content views sit 72 points from the left
// of the content area, and the sidebar at its left edge.
class EdgeConstraintLayout : public QLayout {
    Q_OBJECT
public:
    // The layout attribute numbers the swapping code passes.
    enum Attribute { Left = 1, Right = 2, Top = 3, Bottom = 4 };

    explicit EdgeConstraintLayout(QWidget *parent = nullptr);
    ~EdgeConstraintLayout() override;

    // subview.attribute = superview.attribute + value, the value cut to whole points. Adds
    // `subview` to `superview` (and an edge layout to `superview`) when needed. False when
    // the attribute is unknown or `superview` already has another kind of layout.
    static bool addEdgeConstraint(int attribute, QWidget *superview, QWidget *subview, double value);

    void setConstraint(QWidget *subview, Attribute attribute, int constant);
    std::optional<int> constraint(const QWidget *subview, Attribute attribute) const;
    bool manages(const QWidget *subview) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item = nullptr;
        std::optional<int> left, right, top, bottom;
    };
    int indexOfWidget(const QWidget *widget) const;
    static QRect place(const Entry &entry, const QRect &area);

    QList<Entry> m_entries;
};

#pragma once

#include <QColor>
#include <QPointer>
#include <QTabWidget>

class SegmentedControl;

class CustomizableTabViewDelegate {
public:
    virtual ~CustomizableTabViewDelegate() = default;
    virtual void selectedTabChanged(int index) = 0;
};

// A tab view whose own tab bar is hidden: a segmented control centred at its top edge
// switches the pages, which sit on a rounded panel with an inset shadow.
class CustomizableTabView : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int ControlHeight = 32;

    explicit CustomizableTabView(QWidget *parent = nullptr);

    // Makes the segmented control anew for the current pages, centred at the top.
    void rework();
    SegmentedControl *segmentedControl() const { return m_control; }
    double maxWidth() const { return m_maxWidth; }

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);
    QColor windowBackgroundColor() const { return m_windowBackground; }
    void setWindowBackgroundColor(const QColor &color);
    QColor bezelColor() const { return m_bezel; }
    void setBezelColor(const QColor &color);

    void setDelegate(CustomizableTabViewDelegate *delegate) { m_delegate = delegate; }

    // The rounded panel the pages sit on.
    QRectF panelRect() const;

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ctrlSelected(int segment);
    void placeControl();

    QPointer<SegmentedControl> m_control;
    double m_maxWidth = 0;
    QColor m_background;
    QColor m_windowBackground;
    QColor m_bezel;
    CustomizableTabViewDelegate *m_delegate = nullptr;
};

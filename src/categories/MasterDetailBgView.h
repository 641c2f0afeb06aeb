#pragma once

#include <QWidget>

// The background of the tags and types screens: behind the tables it draws a green arrow
// from the selected master row to the asset table and a red one to the liability table,
// while a row is selected. The arrows run between the fixed x positions 425 (the master
// list's right side) and 565 (the detail tables' left side).
class MasterDetailBgView : public QWidget {
    Q_OBJECT
public:
    static constexpr int MasterRight = 425;
    static constexpr int DetailLeft = 565;

    using QWidget::QWidget;

    bool RecordSelected() const { return m_recordSelected; }
    void setRecordSelected(bool selected);
    // The selected master row's top below the top of the master list's visible area.
    float RecordPosition() const { return m_recordPosition; }
    void setRecordPosition(float position) { m_recordPosition = position; }
    // The liability arrow's distance below the asset arrow.
    float LiabilityTablePosition() const { return m_liabilityTablePosition; }
    void setLiabilityTablePosition(float position) { m_liabilityTablePosition = position; }

    // The heights (from the view's top) of the arrows' three levels.
    int assetArrowY() const { return 90; }
    int liabilityArrowY() const { return 90 + int(m_liabilityTablePosition); }
    int greenStartY() const { return 95 + int(m_recordPosition); }
    int redStartY() const { return 115 + int(m_recordPosition); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_recordSelected = false;
    float m_recordPosition = 0;
    float m_liabilityTablePosition = 0;
};

// The tags screen's and the types screen's backgrounds are the same view.
using NW_TagBgView = MasterDetailBgView;
using NW_TypeBgView = MasterDetailBgView;

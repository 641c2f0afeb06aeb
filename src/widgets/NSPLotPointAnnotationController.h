#pragma once

#include "widgets/ElidedLabel.h"
#include "widgets/FigureLabel.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "widgets/ImageStateButton.h"

class PopoverController;
class QLabel;

// The content of the small popover a chart shows for a clicked point, bar or slice: the
// amount in the series' colour over the month and year, and, for charts of monthly
// records, an info button that posts "NW_SHOW_DETAILS" with the record's month so that the
// chart opens it in the record editor.
class NSPLotPointAnnotationController : public QWidget {
    Q_OBJECT
public:
    explicit NSPLotPointAnnotationController(QWidget *parent = nullptr);
    ~NSPLotPointAnnotationController() override;

    // The popover's own background, light or dark.
    static QColor valuePopupBackground();
    // A chart's value popover for one opening: a new content in a popover that closes on
    // Esc, on losing the focus and when the application becomes inactive, shown without a
    // fade in the value popup's colour. `fill` writes the texts now and again just before
    // the popover shows.
    static PopoverController *createValuePopover(const std::function<void(NSPLotPointAnnotationController *)> &fill,
                                                 QObject *parent);

    // Texts as given; the date line is "<month> <year>". Leaves year() and month() alone.
    void setValuesWithAmount(const QString &amount, const QString &year, const QString &month, const QColor &color);
    // The date line is the month's short name and the year; year() and month() are kept
    // for the info button.
    void setValuesWithIntAmount(const QString &amount, int year, int month, const QColor &color);

    // Either flag asks for the info button; it is made when the popover is about to show.
    void setInfoFlag(bool on) { m_showInfo = on; }
    bool showInfoButton() const { return m_showInfoButton; }
    void setShowInfoButton(bool on) { m_showInfoButton = on; }
    int year() const { return m_year; }
    int month() const { return m_month; }

    QLabel *amountCtl() const { return m_amount; }
    QLabel *monthCtl() const { return m_monthLine; }
    ImageStateButton *infoABoutButton() const { return m_infoButton; }

    // Makes the info button once, when a flag asks for it.
    void addInfoButton();
    // Posts "NW_SHOW_DETAILS" with the kept year and month.
    void infoABoutButtonHandler();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The controllers with more lines lay out below these two.
    // Places `label` as a line of the view at `top`, lettered at `pointSize` and `weight`.
    void addLine(QLabel *label, int top, double pointSize, QFont::Weight weight);
    void applyLineColors();

private:
    // The amount steps down in size where it is wide (a trillion), and a long name ends in
    // "…", each whole in the tooltip when shortened.
    FigureLabel *m_amount;
    ElidedLabel *m_monthLine;
    QPointer<ImageStateButton> m_infoButton;
    bool m_showInfo = false;
    bool m_showInfoButton = false;
    int m_year = 0;
    int m_month = 0;
    QColor m_amountColor;
};

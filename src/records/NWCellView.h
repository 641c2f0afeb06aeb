#pragma once

#include <QWidget>

class QLabel;
class FigureLabel;
class ImageStateButton;

// One row of the records table: the record's month and year on a small calendar, its net
// worth with the change against the previous record, its assets and liabilities, and its
// note.
class NWCellView : public QWidget {
    Q_OBJECT
public:
    explicit NWCellView(QWidget *parent = nullptr);

    // Loads the next of the faces the cell's labels use, with the glyphs of a record's texts
    // and of the month's accented capitals, ahead of the first cell, which would otherwise
    // load them all in the turn that makes it. True while a face was loaded, false once all
    // are.
    static bool prepareFontStep();

    FigureLabel *nwField() const { return m_nwField; }
    FigureLabel *nwDeltaField() const { return m_nwDeltaField; }
    FigureLabel *asField() const { return m_asField; }
    FigureLabel *lbField() const { return m_lbField; }
    QLabel *yearField() const { return m_yearField; }
    QLabel *monthField() const { return m_monthField; }
    QLabel *commentField() const { return m_commentField; }
    ImageStateButton *editButton() const { return m_editButton; }
    ImageStateButton *deleteButton() const { return m_deleteButton; }
    QLabel *calendarImageView() const { return m_calendarImageView; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // The calendar's colours for the look: a light card in the light look, a card a little
    // lighter than the row with a lighter red in the dark one.
    void applyCalendarLook();

    int m_calendarDark = -1; // the look the calendar was coloured for (-1: none yet)
    FigureLabel *m_nwField = nullptr;
    FigureLabel *m_nwDeltaField = nullptr;
    FigureLabel *m_asField = nullptr;
    FigureLabel *m_lbField = nullptr;
    QLabel *m_yearField = nullptr;
    QLabel *m_monthField = nullptr;
    QLabel *m_commentField = nullptr;
    ImageStateButton *m_editButton = nullptr;
    ImageStateButton *m_deleteButton = nullptr;
    QLabel *m_calendarImageView = nullptr;
};

#pragma once

#include <QLabel>

// A text field holding a link: the pointer turns into the pointing hand while it moves over
// the field, and a click opens the link in the browser.
class NWTrackedHyperlinkView : public QLabel {
    Q_OBJECT
public:
    explicit NWTrackedHyperlinkView(QWidget *parent = nullptr);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
};

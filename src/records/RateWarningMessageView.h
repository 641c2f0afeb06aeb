#pragma once

#include <QWidget>

class QLabel;

// The one-line message of the records table's rate warning; the opener puts the text into
// `alertCtl`.
class RateWarningMessageView : public QWidget {
    Q_OBJECT
public:
    explicit RateWarningMessageView(QWidget *parent = nullptr);

    QLabel *alertCtl() const { return m_alertCtl; }

private:
    QLabel *m_alertCtl = nullptr;
};

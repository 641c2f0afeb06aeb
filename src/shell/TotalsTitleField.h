#pragma once

#include "shell/TotalsTitleLine.h"

#include <QWidget>

// The one-line field over the totals panel: draws the title line's coloured runs, centred,
// at the size the panel fitted them to.
class TotalsTitleField : public QWidget {
    Q_OBJECT
public:
    explicit TotalsTitleField(QWidget *parent = nullptr);

    void setRuns(const QList<TotalsTitleLine::Run> &runs, float pointSize);
    const QList<TotalsTitleLine::Run> &runs() const { return m_runs; }
    float pointSize() const { return m_pointSize; }
    QString text() const { return TotalsTitleLine::plainText(m_runs); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<TotalsTitleLine::Run> m_runs;
    float m_pointSize = TotalsTitleLine::LargestSize;
};

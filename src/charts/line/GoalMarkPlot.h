#pragma once

#include "plot/Plot.h"
#include "plot/PlotStyles.h"

#include "platform/FittedFigure.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The mark of a goal that stands above the value range: a dashed line along the plot's top
// edge with an upward arrow and the goal's amount at its right end. Draws nothing while
// the goal lies inside the range (the goal's own line shows it there).
class GoalMarkPlot : public Plot {
public:
    using Source = std::function<std::optional<double>()>;

    using Plot::Plot;

    // The goal's amount, or none when no goal is shown.
    void setGoalSource(Source source) { m_goal = std::move(source); }
    void setText(const QString &text) { m_forms = {text}; m_text = text; }
    // The whole text first, then shorter forms, shortest last: a plot too narrow for the
    // whole one shows a shorter one, smaller if need be, so that its arrow stays in view.
    void setTexts(const QStringList &forms)
    {
        m_forms = forms;
        m_text = forms.value(0);
    }
    const QString &text() const { return m_text; }
    // The text as drawn in a plot area of `area`: the whole text or a shorter form, and its font.
    FittedFigure::Shown shownText(const QSizeF &area) const;
    void setLineStyle(const LineStyle &style) { m_line = style; }
    void setTextStyle(const TextStyle &style) { m_textStyle = style; }

    // Whether the mark shows in a range whose top is `top`.
    bool marks(double top) const;
    // Where the text stands in the plot area (device coordinates, y down) of `area`.
    QRectF textRect(const QSizeF &area) const;

    void draw(QPainter &painter, const PlotDrawContext &context) const override;
    QList<Text> drawnTexts(const PlotDrawContext &context) const override;
    // The mark takes no part in the range.
    std::optional<std::pair<double, double>> yExtent() const override { return std::nullopt; }

private:
    Source m_goal;
    QString m_text;
    QStringList m_forms;
    LineStyle m_line;
    TextStyle m_textStyle;
};

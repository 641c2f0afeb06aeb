#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class Graph;
class PlotSpace;
class QPainter;

// What a plot is drawn into: the plot space and the plot area's size. Plot-area points
// are y-up; `device` turns them into the painter's y-down coordinates (the painter's
// origin is the plot area's top-left corner).
struct PlotDrawContext {
    const PlotSpace *space = nullptr;
    QSizeF area;
    // Rectangles of the plot area (device coordinates) that labels must leave clear, such
    // as a legend drawn over it.
    QList<QRectF> keepClear;

    QPointF plotAreaPoint(double x, double y) const;
    QPointF device(const QPointF &plotAreaPoint) const { return {plotAreaPoint.x(), area.height() - plotAreaPoint.y()}; }
    QPointF devicePoint(double x, double y) const { return device(plotAreaPoint(x, y)); }
};

// One plot of a graph, fed by a data source: a record count and a number per field and
// record, where no number means no point (a gap in a line, no bar). The numbers are read
// on reloadData() and kept until the next reload.
class Plot {
public:
    enum Field { FieldX = 0, FieldY = 1, FieldBase = 2 };
    using CountSource = std::function<int()>;
    using NumberSource = std::function<std::optional<double>(int field, int index)>;

    explicit Plot(QString identifier);
    virtual ~Plot();
    Plot(const Plot &) = delete;
    Plot &operator=(const Plot &) = delete;

    const QString &identifier() const { return m_identifier; }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // 0 (invisible) to 1; the whole plot is composited at this opacity.
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);

    void setDataSource(CountSource count, NumberSource number);
    virtual void reloadData();
    int recordCount() const { return int(m_x.size()); }
    std::optional<double> xAt(int index) const;
    std::optional<double> yAt(int index) const;

    // The smallest and largest loaded values of each axis, for scaling; none without data.
    virtual std::optional<std::pair<double, double>> xExtent() const;
    virtual std::optional<std::pair<double, double>> yExtent() const;

    virtual void draw(QPainter &painter, const PlotDrawContext &context) const = 0;
    // A text a plot draws of its own (device coordinates of the plot area), as drawn.
    struct Text {
        QString text;
        QRectF rect;
        QFont font;
    };
    virtual QList<Text> drawnTexts(const PlotDrawContext &context) const;
    // The record under a plot-area point (y-up), or none.
    virtual std::optional<int> hitTest(const QPointF &plotAreaPoint, const PlotDrawContext &context) const;

    void setGraph(Graph *graph) { m_graph = graph; }
    Graph *graph() const { return m_graph; }
    void setNeedsDisplay() const;

protected:
    std::optional<double> number(int field, int index) const;
    QList<std::optional<double>> m_x;
    QList<std::optional<double>> m_y;

private:
    QString m_identifier;
    bool m_hidden = false;
    double m_opacity = 1.0;
    CountSource m_count;
    NumberSource m_number;
    Graph *m_graph = nullptr;
};

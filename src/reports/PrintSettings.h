#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>

// The print information of the whole run. Every print job starts from it and what a job
// sets stays set for the next one: the reports set their margins, orientation and
// pagination each time, the chart prints their own, and centring switched off by a chart
// stays off. All lengths are points (1/72 inch).
class PrintSettings {
public:
    enum class Pagination { Automatic = 0, Fit = 1, Clip = 2 };

    // The application's one instance.
    static PrintSettings &shared();

    PrintSettings();

    double topMargin() const { return m_top; }
    double bottomMargin() const { return m_bottom; }
    double leftMargin() const { return m_left; }
    double rightMargin() const { return m_right; }
    void setTopMargin(double points) { m_top = points; }
    void setBottomMargin(double points) { m_bottom = points; }
    void setLeftMargin(double points) { m_left = points; }
    void setRightMargin(double points) { m_right = points; }

    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    Pagination horizontalPagination() const { return m_horizontalPagination; }
    Pagination verticalPagination() const { return m_verticalPagination; }
    void setHorizontalPagination(Pagination mode) { m_horizontalPagination = mode; }
    void setVerticalPagination(Pagination mode) { m_verticalPagination = mode; }
    bool horizontallyCentered() const { return m_horizontallyCentered; }
    bool verticallyCentered() const { return m_verticallyCentered; }
    void setHorizontallyCentered(bool on) { m_horizontallyCentered = on; }
    void setVerticallyCentered(bool on) { m_verticallyCentered = on; }
    // The page set-up's scale (1.0 unless the user chose another).
    double scalingFactor() const { return m_scalingFactor; }
    void setScalingFactor(double factor) { m_scalingFactor = factor; }

    const QPageSize &pageSize() const { return m_pageSize; }
    void setPageSize(const QPageSize &size) { m_pageSize = size; }
    // The paper's size in points as the current orientation turns it (Letter portrait 612 x 792).
    QSizeF paperSize() const;
    // The paper less the margins, in points.
    QSizeF printableSize() const;
    // The layout a print device is given: paper, orientation and margins.
    QPageLayout pageLayout() const;
    // Takes the paper, orientation and margins of `layout`: what the user chose in the print
    // dialog, which the job is then laid out on and the next job starts from.
    void setPageLayout(const QPageLayout &layout);

    // The report printing's set-up: margins 30, 40, 18, 18, portrait, automatic pagination.
    void applyReportSettings();

private:
    double m_top = 36;
    double m_bottom = 36;
    double m_left = 18;
    double m_right = 18;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    Pagination m_horizontalPagination = Pagination::Automatic;
    Pagination m_verticalPagination = Pagination::Automatic;
    bool m_horizontallyCentered = true;
    bool m_verticallyCentered = true;
    double m_scalingFactor = 1.0;
    QPageSize m_pageSize;
};

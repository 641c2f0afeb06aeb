#pragma once

#include "reports/NWPrintView.h"

#include <QString>
#include <memory>

namespace platform {
class Preferences;
}
class NWData;
class PrintSettings;
class TextMeasure;

// Turns a report kind (0 statement, 1 asset category, 2 liability category, 3 tags, 4 type,
// 5 all tags) and the report panel's stored choices into a print view with its job title.
class ReportPrinter {
public:
    struct Job {
        std::unique_ptr<NWPrintView> view; // null: nothing to print
        QString title;
    };

    ReportPrinter(NWData &store, const platform::Preferences &preferences, PrintSettings &settings,
                  const TextMeasure &measure);

    // Applies the report settings to the print settings, then builds the view. A kind
    // outside 0 to 5, or a category or type report without a stored choice, gives no view.
    Job makeJob(int kind) const;
    // Builds the job and runs it through the print operation (panel, then pages). False
    // when there was nothing to print or the panel was cancelled.
    bool print(int kind) const;

    // "Mar 2016 - Jan 2015" from the stored period ("print_fromMonth" and friends).
    QString periodText() const;

private:
    NWData &m_store;
    const platform::Preferences &m_preferences;
    PrintSettings &m_settings;
    const TextMeasure &m_measure;
};

#pragma once
// The report's table of results: one row per figure (its name, value, unit and the standard that
// defines it), in sections: the profile with its roughness, the area, each Results row. And the
// file's data the report opens with. Texts only: the PDF lays them out.
#include "image/ImageModel.h"
#include "measure/ResultsTable.h"
#include "measure/Roughness.h"
#include "measure/SurfacePasses.h"
#include "view2d/Profile.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace orvane::measure {

struct ReportFigure {
    QString Name;     // "Sa", "Ra", "length"
    QString Value;    // six significant digits, as the Results table shows them; counts whole
    QString Unit;     // "mm", "m", "deg", "px"; "value" for heights without a unit; empty: none
    QString Standard; // "ISO 25178-2"; empty for a figure no standard defines
    bool operator==(const ReportFigure& o) const {
        return Name == o.Name && Value == o.Value && Unit == o.Unit && Standard == o.Standard;
    }
};

struct ReportSection {
    QString Title; // "Profile (21, 41) - (821, 241)"
    std::vector<ReportFigure> Figures;
};

// The table's column headers.
QStringList ReportTableHeaders();

// The roughness parameters' standard: "ISO 4287 (λc 0.8 mm, ISO 16610-21 Gaussian)".
QString RoughnessStandard(double lambdaCMm);

// The levelling (the form taken away, an F-operator of ISO 25178-2) and its residual, in the
// display unit of the heights.
ReportSection LevellingSection(FormKind kind, const std::optional<Levelling>& levelling,
                               const HeightDisplay& unit);

// The measuring line's profile (lengths and heights in the panel's units) and its roughness:
// the cut-off and the R parameters, or why there are none.
ReportSection ProfileSection(const view2d::ProfileLine& line, const view2d::Profile& profile,
                             const std::optional<RoughnessOutcome>& roughness);

// The areal parameters of a rectangle, heights in the display unit.
ReportSection ArealSection(const ArealOutcome& areal, const HeightDisplay& unit);

// Row `number` (from 1) of the Results panel: every figure it holds.
ReportSection ResultSection(int number, const ResultRow& row);

// What the report says of the file itself.
struct ReportFileData {
    QString SizePx;    // "600 x 350 pixels"
    QString PixelSize; // "0.1 mm (254 dpi)", "2 x 2 m", "not given"
    QString HeightUnit;
    // Where lengths and heights take their scale from: "file", "user" (the user's calibration),
    // or "lengths: user, heights: file" and the like where they differ.
    QString Calibration = QStringLiteral("file");
    QString Levelling;                        // "none", "plane", ...
    QString Filters = QStringLiteral("none"); // filters applied to the whole surface
    // Label and text, in the order the report lists them.
    std::vector<std::pair<QString, QString>> Facts() const;
};
ReportFileData FileDataOf(const image::ImageModel& image, FormKind levelling);

} // namespace orvane::measure

#pragma once
// What a user says of a file that its tags do not say: the size of its pixels, and the unit or
// the range of its heights. A calibration is given to the open, which takes it in place of the
// file's own; each part left out keeps the file's.
#include "image/ImageModel.h"

#include <QString>
#include <optional>
#include <utility>

namespace orvane::image {

struct Calibration {
    // Millimetres per pixel along a row and down a column. Y alone left out: the file's, or X
    // where the file gives none.
    std::optional<double> XMm, YMm;
    // The unit of the heights of a file whose samples are heights (signed, 32-bit, floating
    // point, a no-data value): "m", "mm", "um" or "nm"; empty: the file's.
    QString HeightUnit;
    // The heights in millimetres of sample 0 and of the largest sample of an unsigned 8- or
    // 16-bit file, in place of its sample-value tags.
    std::optional<std::pair<double, double>> HeightRangeMm;

    bool Empty() const { return !XMm && !YMm && HeightUnit.isEmpty() && !HeightRangeMm; }
    bool operator==(const Calibration& other) const {
        return XMm == other.XMm && YMm == other.YMm && HeightUnit == other.HeightUnit &&
               HeightRangeMm == other.HeightRangeMm;
    }
};

// "X_MM,Y_MM,Z": the pixel size in mm, and Z a height unit (m, mm, um, nm) or a height range
// "LOW_MM:HIGH_MM"; "-" keeps the file's. Nothing, with the reason in `why`, for any other text:
// sizes must be positive and finite, a range's ends finite and different.
std::optional<Calibration> ParseCalibration(const QString& text, QString* why = nullptr);
// The same text of a calibration (numbers with every digit), which ParseCalibration reads back.
QString CalibrationText(const Calibration& calibration);

// Millimetres per unit of the height units a calibration may name; 0 for any other.
double MmPerHeightUnitNamed(const QString& unit);

// Takes the calibration's lengths and heights into `model` (its tags and sample format taken):
// the pixel size replaces the resolution and any georeference's, a height unit replaces a value
// file's own, a height range the sample-value tags of an unsigned 8- or 16-bit file. A part that
// does not apply to the file (a unit for a file whose heights come from a range, a range for
// other samples) is left out, and said in the returned message; empty when every part applies.
QString TakeCalibration(const Calibration& calibration, ImageModel& model);

// "calibrated by the user: pixels 0.00258 x 0.00258 mm, heights 0 to 0.133 mm" for a model a
// calibration changed; empty otherwise.
QString CalibrationSummary(const ImageModel& model);

} // namespace orvane::image

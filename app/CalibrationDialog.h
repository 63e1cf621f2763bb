#pragma once
#include "image/Calibration.h"
#include "image/ImageModel.h"

#include <functional>
#include <optional>

class QWidget;

namespace orvane::app {

// Options > Calibration...: the pixel size (mm or um, X and Y) and, as the file's kind allows, a
// height unit (files whose samples are heights) or a height range in mm (unsigned 8- and 16-bit
// samples); each left empty keeps the file's. Tests answer through SetAnswer instead.
class CalibrationDialog {
public:
    enum class Outcome { Cancelled, Reset, Calibrated };
    struct Choice {
        Outcome outcome = Outcome::Cancelled;
        image::Calibration calibration; // Calibrated only
    };
    static Choice Ask(QWidget* parent, const image::ImageModel& image,
                      const std::optional<image::Calibration>& current);
    using Answer = std::function<Choice()>;
    static void SetAnswer(Answer answer);
};

// The calibration text (see image::ParseCalibration) of the dialog's fields: a size in `unit`
// ("mm" or "um"), empty for the file's; a unit name or "-"; a range's ends in mm, both empty for
// the file's.
QString CalibrationFieldsText(const QString& x, const QString& y, const QString& unit,
                              const QString& heightUnit, const QString& low, const QString& high);

} // namespace orvane::app

/*
 * Turns a drawn profile into roughness figures and a text summary of them. ProfileRoughness
 * rejects a profile without a millimetre length, without a height unit, or too short, and gives
 * the reason in WhyNone. Otherwise it hands the point values and their spacing to
 * MeasureRoughness. RoughnessFiguresText formats that outcome as one line for the reason, or as
 * several lines of figures in the profile's height unit.
 */
#include "measure/ProfileRoughness.h"

#include <cmath>
#include <limits>
#include <vector>

namespace orvane::measure {

RoughnessOutcome ProfileRoughness(const view2d::Profile& profile, double lambdaCMm) {
    RoughnessOutcome outcome;
    if (!profile.LengthMm) {
        outcome.WhyNone = "the file gives no pixel size in millimetres, so no cut-off applies";
        return outcome;
    }
    if (!profile.HeightsKnown) {
        outcome.WhyNone = "the heights have no unit, so no cut-off applies";
        return outcome;
    }
    const std::size_t n = profile.Points.size();
    // The negated comparison also rejects a length that is NaN. Three points are the fewest this
    // accepts.
    if (n < 3 || !(*profile.LengthMm > 0)) {
        outcome.WhyNone = "the line is too short to filter";
        return outcome;
    }
    // Points without a value stay NaN, so the gaps keep their place along the line and the spacing
    // holds.
    std::vector<double> heightsMm(n, std::numeric_limits<double>::quiet_NaN());
    for (std::size_t i = 0; i < n; ++i)
        if (profile.Points[i].Value)
            heightsMm[i] = *profile.Points[i].Value;
    // The points lie at i / (N - 1) of the line's length: equally spaced.
    return MeasureRoughness(heightsMm, *profile.LengthMm / double(n - 1), lambdaCMm);
}

QString RoughnessFiguresText(const RoughnessOutcome& outcome, const view2d::Profile& p) {
    if (!outcome.Figures)
        return QStringLiteral("Roughness: none (%1)").arg(QString::fromStdString(outcome.WhyNone));
    const RoughnessFigures& f = *outcome.Figures;
    const QString unit = QLatin1Char(' ') + p.HeightUnit;
    // Figures are in millimetres and are divided by the millimetres per shown unit, to 5
    // significant digits. For example, 0.0012 mm with 0.001 mm per µm reads "1.2 µm". A missing
    // figure reads "?".
    auto height = [&p, &unit](const std::optional<double>& mm) {
        return mm ? QString::number(*mm / p.MmPerHeightUnit, 'g', 5) + unit : QStringLiteral("?");
    };
    // Half the cut-off is dropped at each end of the profile: λc 0.8 mm leaves out 0.4 mm at
    // either end.
    QString text = QStringLiteral("Roughness: cut-off %1 mm%2, %3 mm left out at each end")
                       .arg(f.LambdaCMm)
                       .arg(f.Automatic ? QStringLiteral(" automatic (ISO 4288)") : QString())
                       .arg(f.LambdaCMm / 2);
    text += QStringLiteral("\nRa %1   Rq %2   Rt %3").arg(height(f.Ra), height(f.Rq), height(f.Rt));
    text += QStringLiteral("\nRz %1   Rp %2   Rv %3 (%4 sampling lengths)")
                .arg(height(f.Rz), height(f.Rp), height(f.Rv))
                .arg(f.RzLengths);
    text += QStringLiteral("\nRsk %1   Rku %2")
                .arg(QString::number(f.Rsk, 'f', 3), QString::number(f.Rku, 'f', 3));
    return text;
}

} // namespace orvane::measure

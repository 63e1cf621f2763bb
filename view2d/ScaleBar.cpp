#include "view2d/ScaleBar.h"

#include <cmath>
#include <cstdlib>

namespace orvane::view2d {

namespace {

// A length that is itself round must not be lost to the logarithm's rounding.
constexpr double kTolerance = 1 + 1e-12;

// A metric unit: 10^metreExponent metres.
struct MetricUnit {
    const char* name;
    int metreExponent;
};
constexpr MetricUnit kMetricUnits[] = {{"um", -6}, {"mm", -3}, {"m", 0}, {"km", 3}};

// A metric file unit, and the smallest unit its bars are given in: a scan's micrometres, a
// map's metres (tenths of a metre read better on a map than millimetres).
struct MetricLadder {
    int fileExponent;
    int smallestExponent;
};

std::optional<MetricLadder> LadderOf(const QString& unit) {
    if (unit == QLatin1String("mm"))
        return MetricLadder{-3, -6};
    if (unit == QLatin1String("m"))
        return MetricLadder{0, 0};
    if (unit == QLatin1String("km"))
        return MetricLadder{3, 0};
    return std::nullopt;
}

// value x 10^exponent, rounded once.
double TimesPowerOfTen(double value, int exponent) {
    const double power = std::pow(10.0, std::abs(exponent));
    return exponent >= 0 ? value * power : value / power;
}

// The largest of 1, 2, 5 x 10^n that is at most `longest`.
double RoundLengthAtMost(double longest) {
    double decade = std::pow(10.0, std::floor(std::log10(longest)));
    if (decade * 10 <= longest * kTolerance)
        decade *= 10;
    else if (decade > longest * kTolerance)
        decade /= 10;
    for (const double step : {5.0, 2.0})
        if (step * decade <= longest * kTolerance)
            return step * decade;
    return decade;
}

} // namespace

std::optional<PixelLength> PixelLengthOf(const image::ImageModel& image) {
    if (image.GeoPixel) {
        const image::GeoUnit& unit = image.GeoPixel->Unit;
        if (image::MmPerUnit(unit) > 0)
            return PixelLength{image.GeoPixel->X, unit.Name};
        return std::nullopt;
    }
    if (const std::optional<double> mm = image.MmPerPixelX())
        return PixelLength{*mm, QStringLiteral("mm")};
    return std::nullopt;
}

QString ScaleBar::Label() const {
    const QString shownUnit = unit == QLatin1String("um") ? QStringLiteral("\u00b5m") : unit;
    return QStringLiteral("%1 %2").arg(QString::number(length, 'g', 6), shownUnit);
}

std::optional<ScaleBar> ScaleBarFor(double viewWidthPx, double filePixelsPerViewPixel,
                                    const std::optional<PixelLength>& pixelLength) {
    const bool lengths = pixelLength && pixelLength->length > 0 &&
                         std::isfinite(pixelLength->length) && !pixelLength->unit.isEmpty();
    double unitsPerViewPixel = filePixelsPerViewPixel * (lengths ? pixelLength->length : 1.0);
    if (!(viewWidthPx > 0) || !(unitsPerViewPixel > 0) || !std::isfinite(unitsPerViewPixel))
        return std::nullopt;
    double longest = viewWidthPx / 4 * unitsPerViewPixel;
    if (!std::isfinite(longest) || (!lengths && longest < 1))
        return std::nullopt;
    QString unit = lengths ? pixelLength->unit : QStringLiteral("px");
    if (const std::optional<MetricLadder> ladder = lengths ? LadderOf(unit) : std::nullopt) {
        // The largest unit the longest length holds at least once (and so its round length),
        // the ladder's smallest below that.
        const MetricUnit* chosen = nullptr;
        for (const MetricUnit& metric : kMetricUnits) {
            if (metric.metreExponent < ladder->smallestExponent)
                continue;
            const int shift = ladder->fileExponent - metric.metreExponent;
            if (!chosen || TimesPowerOfTen(longest, shift) * kTolerance >= 1)
                chosen = &metric;
        }
        const int shift = ladder->fileExponent - chosen->metreExponent;
        longest = TimesPowerOfTen(longest, shift);
        unitsPerViewPixel = TimesPowerOfTen(unitsPerViewPixel, shift);
        unit = QString::fromLatin1(chosen->name);
    }
    const double length = RoundLengthAtMost(longest);
    return ScaleBar{length, unit, length / unitsPerViewPixel};
}

} // namespace orvane::view2d

/*
 * Reads the user's "X_MM,Y_MM,Z" calibration text into a Calibration, writes one back as text,
 * applies it to an ImageModel and describes what it changed. ParseCalibration and CalibrationText
 * are inverses, so a calibration survives a round trip through text. TakeCalibration must run
 * after the model holds the file's own pixel size and sample format, since the fallbacks and the
 * checks of what applies read them; CalibrationSummary then reads the flags it sets.
 */
#include "image/Calibration.h"

#include "image/SampleReader.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace orvane::image {

namespace {

// Shortest digits that still read back as the same double, so that ParseCalibration recovers
// exactly what CalibrationText wrote.
QString Shortest(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Surrounding blanks are dropped; empty text or anything after the number gives nothing.
std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok); // "." whatever the locale
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Six significant digits for display only, so 0.00258 shows as 0.00258 and 1/3 as 0.333333.
QString Mm(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

// An exact, case-sensitive match; 0 marks any other text as not a unit, which ParseCalibration
// rejects.
double MmPerHeightUnitNamed(const QString& unit) {
    if (unit == QLatin1String("m"))
        return 1000.0;
    if (unit == QLatin1String("mm"))
        return 1.0;
    if (unit == QLatin1String("um"))
        return 1e-3;
    if (unit == QLatin1String("nm"))
        return 1e-6;
    return 0.0;
}

std::optional<Calibration> ParseCalibration(const QString& text, QString* why) {
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly two commas: "0.01,0.01" and "0.01,0.01,mm,x" both fail.
    if (parts.size() != 3)
        return fail(QStringLiteral("a calibration is X_MM,Y_MM,Z (\"-\" keeps the file's)"));
    Calibration c;
    for (int i = 0; i < 2; ++i) {
        const QString part = parts[i].trimmed();
        if (part == QLatin1String("-"))
            continue;
        const std::optional<double> mm = Number(part);
        // The negated comparison also rejects NaN, and isfinite rejects an infinite size.
        if (!mm || !(*mm > 0) || !std::isfinite(*mm))
            return fail(
                QStringLiteral("a pixel size is a positive number of mm, not \"%1\"").arg(part));
        (i == 0 ? c.XMm : c.YMm) = *mm;
    }
    const QString z = parts[2].trimmed();
    if (z == QLatin1String("-"))
        return c;
    // A colon makes Z a range, e.g. "0:0.133"; only equal ends are refused, so a low end above the
    // high one is kept as given.
    if (z.contains(QLatin1Char(':'))) {
        const QStringList ends = z.split(QLatin1Char(':'));
        // "1:2:3" splits into three ends, leaving both ends empty, so it fails.
        const std::optional<double> low = ends.size() == 2 ? Number(ends[0]) : std::nullopt;
        const std::optional<double> high = ends.size() == 2 ? Number(ends[1]) : std::nullopt;
        if (!low || !high || !std::isfinite(*low) || !std::isfinite(*high) || *low == *high)
            return fail(QStringLiteral("a height range is LOW_MM:HIGH_MM with two different "
                                       "numbers, not \"%1\"")
                            .arg(z));
        c.HeightRangeMm = std::pair{*low, *high};
        return c;
    }
    // With no colon and no "-", Z can only be one of the named units.
    if (MmPerHeightUnitNamed(z) <= 0)
        return fail(QStringLiteral("a height unit is m, mm, um or nm, not \"%1\"").arg(z));
    c.HeightUnit = z;
    return c;
}

QString CalibrationText(const Calibration& c) {
    // A range is written in preference to a unit; parsing never sets both.
    const QString z = c.HeightRangeMm ? Shortest(c.HeightRangeMm->first) + QLatin1Char(':') +
                                            Shortest(c.HeightRangeMm->second)
                      : c.HeightUnit.isEmpty() ? QStringLiteral("-")
                                               : c.HeightUnit;
    return (c.XMm ? Shortest(*c.XMm) : QStringLiteral("-")) + QLatin1Char(',') +
           (c.YMm ? Shortest(*c.YMm) : QStringLiteral("-")) + QLatin1Char(',') + z;
}

QString TakeCalibration(const Calibration& c, ImageModel& model) {
    QStringList leftOut;
    if (c.XMm || c.YMm) {
        // A part left out keeps the file's; a file without one takes the other part's.
        const std::optional<double> fileX = model.MmPerPixelX(), fileY = model.MmPerPixelY();
        // At least one size was given, so x always ends with a value: X given, else the file's X,
        // else the given Y. Y then falls back to the file's Y and finally to x, e.g. only Y 0.01
        // on a file with no sizes gives 0.01 x 0.01 mm.
        const std::optional<double> x = c.XMm ? c.XMm : fileX ? fileX : c.YMm;
        const std::optional<double> y = c.YMm ? c.YMm : fileY ? fileY : x;
        GeoUnit mm;
        mm.Kind = UnitKind::Other;
        mm.Name = QStringLiteral("mm");
        // The size is stored in millimetres whatever unit the file's own pixel size had.
        model.GeoPixel = PixelSize{*x, *y, mm};
        model.LengthsCalibrated = true;
    }
    if (c.HeightRangeMm) {
        if (model.Samples.RangeMapped()) {
            model.ZMin = c.HeightRangeMm->first;
            model.ZMax = c.HeightRangeMm->second;
            // A value file's heights are remapped so the range's ends become millimetres.
            if (model.LevelsFromValues) {
                // Samples marked by a no-data value: the range maps the others.
                model.StoredHeights = SampleRangeHeights(model.Samples.bits, model.Photometric == 0,
                                                         model.ZMin, model.ZMax);
                model.HeightUnit = QStringLiteral("mm");
                model.MmPerHeightUnit = 1;
            }
            model.HeightsCalibrated = true;
        } else {
            leftOut << QStringLiteral("a height range applies only to unsigned 8- and 16-bit "
                                      "samples");
        }
    } else if (!c.HeightUnit.isEmpty()) {
        if (model.LevelsFromValues) {
            model.HeightUnit = c.HeightUnit;
            model.MmPerHeightUnit = MmPerHeightUnitNamed(c.HeightUnit);
            model.StoredHeights = {};
            model.HeightsCalibrated = true;
        } else {
            leftOut << QStringLiteral("the heights of unsigned 8- and 16-bit samples come from a "
                                      "height range, not a unit");
        }
    }
    // An empty message means every part of the calibration applied.
    if (leftOut.isEmpty())
        return QString();
    return QStringLiteral("The calibration is taken without its heights: %1; the file's own "
                          "heights are kept.")
        .arg(leftOut.join(QStringLiteral("; ")));
}

QString CalibrationSummary(const ImageModel& model) {
    if (!model.LengthsCalibrated && !model.HeightsCalibrated)
        return QString();
    QStringList parts;
    if (model.LengthsCalibrated && model.GeoPixel)
        parts << QStringLiteral("pixels %1 x %2 mm")
                     .arg(Mm(model.GeoPixel->X), Mm(model.GeoPixel->Y));
    if (model.HeightsCalibrated) {
        // An identity mapping means the stored values are heights in the named unit, so only the
        // unit is reported.
        if (model.LevelsFromValues && model.StoredHeights.Identity()) {
            parts << QStringLiteral("heights in %1").arg(model.HeightUnit);
        } else {
            // The range of the samples' heights (a value file's ZMin and ZMax are its data's).
            double low = model.ZMin, high = model.ZMax;
            if (model.LevelsFromValues) {
                // For value files the heights come from the stored mapping: Offset at its low end
                // and Offset plus Scale at its high end.
                low = model.StoredHeights.Offset;
                high = model.StoredHeights.Offset + model.StoredHeights.Scale;
            }
            parts << QStringLiteral("heights %1 to %2 mm").arg(Mm(low), Mm(high));
        }
    }
    return QStringLiteral("calibrated by the user: ") + parts.join(QStringLiteral(", "));
}

} // namespace orvane::image

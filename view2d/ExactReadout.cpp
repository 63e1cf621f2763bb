/*
 * Turns the 2D view's geometry and the image model into the status bar's texts. ExactFilePixel and
 * MeasuringLineEnd map a box pixel to a file pixel, BoxPointOfFilePixel maps a file pixel back to
 * the box, and ZoomPercent measures the scale. PointerStatusText, FileSummaryText and
 * ExactZLabelText build their strings from an ExactSample and the ImageModel. Each picks one of
 * two paths on LevelsFromValues: stored values shown through StoredHeights and HeightUnit, or
 * unsigned samples mapped over the ZMin to ZMax range by SampleHeightMm. The window's ViewOffsetY
 * counts rows from the bottom, so each mapping first works out the window's top row.
 */
#include "view2d/ExactReadout.h"

#include "image/NumberText.h"
#include "view2d/Readout.h"

#include <algorithm>

#include <cmath>

namespace orvane::view2d {

namespace {

// Four decimals: millimetres to 0.1 micrometre.
QString Mm(double value) {
    return image::FormatFixed(value, 15, 4);
}

// Empty unless columns are thinned; a ColumnStep of 3 gives "   thinned 1:3". Only ColumnStep is
// consulted, so a step in RowStep alone shows nothing.
QString Thinning(const image::ImageGeometry& image) {
    return image.ColumnStep > 1 ? QStringLiteral("   thinned 1:%1").arg(image.ColumnStep)
                                : QString();
}

// Equal ends, or a NaN or infinite end, count as no range at all.
bool RangeKnown(const image::ImageModel& image) {
    return image.ZMin != image.ZMax && std::isfinite(image.ZMin) && std::isfinite(image.ZMax);
}

// "   z 2.4712 mm  (sample 40123 of 65535)": an unsigned 8- or 16-bit sample's height.
QString LegacySampleText(std::uint32_t sample, const image::ImageModel& image, bool minIsWhite) {
    const int bits = image.BitsPerSample;
    // The largest sample at this depth, shown after "of": 255 for 8 bits, 65535 for 16. Any depth
    // outside 1 to 16 shows 0, which also keeps the shift inside 32 bits.
    const std::uint32_t top = bits >= 1 && bits <= 16 ? (1u << bits) - 1 : 0;
    // Nothing when SampleHeightMm finds no usable range; the text then gives the sample alone.
    const std::optional<double> height =
        image::SampleHeightMm(sample, bits, minIsWhite, image.ZMin, image.ZMax);
    const QString of = QStringLiteral("sample %1 of %2").arg(sample).arg(top);
    return height ? QStringLiteral("   z %1 mm  (%2)").arg(Mm(*height), of)
                  : QStringLiteral("   %1 (height range unknown)").arg(of);
}

// A value file's height: as its samples are stored; where a range maps them, in millimetres to
// 0.1 um (or to nine digits in another unit).
QString HeightText(double height, const image::ImageModel& image) {
    // An identity mapping shows the value as the sample type stores it. Otherwise millimetres get
    // four decimals and any other unit nine significant digits.
    if (image.StoredHeights.Identity())
        return image::StoredValueText(height, image.Samples);
    return image.HeightUnit == QLatin1String("mm") ? Mm(height) : QString::number(height, 'g', 9);
}

// "   E 500015.00 m   N 4649761.00 m" (to a centimetre in metres), or "   lon 12.345678°   lat
// 45.678901°" (a microdegree: about 0.1 m).
QString MapText(const image::MapPosition& map) {
    // Geographic positions get six decimals. Projected ones get two, with the map unit after each
    // number.
    if (map.Geographic)
        return QStringLiteral("   lon %1\u00b0   lat %2\u00b0")
            .arg(image::FormatFixed(map.X, 15, 6), image::FormatFixed(map.Y, 15, 6));
    return QStringLiteral("   E %1 %3   N %2 %3")
        .arg(image::FormatFixed(map.X, 15, 2), image::FormatFixed(map.Y, 15, 2), map.Unit);
}

// The range of the values shown and how many pixels have none.
QString ValuesSummary(const image::ImageModel& image) {
    // Both ends are needed; either one absent is reported as no values at all.
    if (!image.DataMin || !image.DataMax)
        return QStringLiteral(", no pixel has a value");
    QString text = QStringLiteral(", values %1 to %2")
                       .arg(HeightText(*image.DataMin, image), HeightText(*image.DataMax, image));
    text += image.HeightUnit.isEmpty() ? QStringLiteral(" (no unit)")
                                       : QStringLiteral(" ") + image.HeightUnit;
    // The no-data count is shown only when it is positive.
    if (image.NoDataPixels > 0)
        text += QStringLiteral(", %1 pixels without a value").arg(image.NoDataPixels);
    return text;
}

} // namespace

// Example: box 800 wide, ViewWidth 400, ViewOffsetX 100, ColumnStep 2. Then x = 200 gives (200 x
// 400 / 800 + 100) x 2 = 600, file column 600.
std::optional<image::FilePixel> ExactFilePixel(int x, int y, const ViewWindow& window, int boxWidth,
                                               int boxHeight, const image::ImageGeometry& image) {
    // Guards the divisions below against an empty box.
    if (boxWidth <= 0 || boxHeight <= 0)
        return std::nullopt;
    const double column = (x * window.ViewWidth / boxWidth + window.ViewOffsetX) * image.ColumnStep;
    // ViewOffsetY counts from the bottom, so the window's first row from the top is ImageHeight -
    // ViewHeight - ViewOffsetY.
    const double topRow = image.ImageHeight - window.ViewHeight - window.ViewOffsetY;
    const double row = (y * window.ViewHeight / boxHeight + topRow) * image.RowStep;
    // Written as a negation so that a NaN coordinate is rejected too. The test is against the
    // file's size, not the thinned image's.
    if (!(column >= 0 && row >= 0 && column < image.FileWidth && row < image.FileHeight))
        return std::nullopt;
    // floor, not truncation: the test above already keeps both values non-negative, and floor
    // gives the pixel that contains the point.
    return image::FilePixel{std::int64_t(std::floor(column)), std::int64_t(std::floor(row))};
}

QPointF BoxPointOfFilePixel(const image::FilePixel& pixel, const ViewWindow& window, int boxWidth,
                            int boxHeight, const image::ImageGeometry& image) {
    const double topRow = image.ImageHeight - window.ViewHeight - window.ViewOffsetY;
    // Dividing by the step gives the level; +0.5 moves to its centre. Example: column 600 with
    // ColumnStep 2 becomes 300.5.
    const double level = double(pixel.Column) / image.ColumnStep + 0.5;
    const double line = double(pixel.Row) / image.RowStep + 0.5;
    return {(level - window.ViewOffsetX) * boxWidth / window.ViewWidth,
            (line - topRow) * boxHeight / window.ViewHeight};
}

// Unlike ExactFilePixel, this snaps to a kept level. It clamps into the thinned image, then
// multiplies by the step, giving that level's first file pixel: level 300 with step 2 gives column
// 600.
image::FilePixel MeasuringLineEnd(int x, int y, const ViewWindow& window, int boxWidth,
                                  int boxHeight, const image::ImageGeometry& image) {
    const BufferPosition p = MapPointer(x, y, window, boxWidth, boxHeight, int(image.ImageHeight));
    const std::int64_t column = std::clamp<std::int64_t>(p.Column, 0, image.ImageWidth - 1);
    const std::int64_t row = std::clamp<std::int64_t>(p.Row, 0, image.ImageHeight - 1);
    return {column * image.ColumnStep, row * image.RowStep};
}

// Example: ViewWidth 400 with ColumnStep 2 spans 800 file pixels; a box 400 device pixels wide
// then gives 50 %. An empty window gives 0.
double ZoomPercent(const ViewWindow& window, double boxWidthDevicePx,
                   const image::ImageGeometry& image) {
    const double filePixels = window.ViewWidth * image.ColumnStep;
    return filePixels > 0 ? 100.0 * boxWidthDevicePx / filePixels : 0.0;
}

// A NoData sample keeps its stored value. Unreadable samples, and any state outside the three
// cases, become NoValue with 0.
ExactSample ExactSample::Of(const image::StoredSample& stored) {
    switch (stored.state) {
    case image::StoredSample::State::Value:
        return {State::Value, stored.value};
    case image::StoredSample::State::NoData:
        return {State::NoData, stored.value};
    case image::StoredSample::State::Unreadable:
        break;
    }
    return {State::NoValue, 0};
}

// Value files need a positive MmPerHeightUnit: StoredHeights turns the stored value into the
// file's unit, then the factor turns it into millimetres. Other files go through the sample range
// and bit depth.
std::optional<double> ExactHeightMm(double sample, const image::ImageModel& image,
                                    bool minIsWhite) {
    if (image.LevelsFromValues)
        return image.MmPerHeightUnit > 0
                   ? std::optional<double>(image.StoredHeights.Of(sample) * image.MmPerHeightUnit)
                   : std::nullopt;
    return image::SampleHeightMm(sample, image.BitsPerSample, minIsWhite, image.ZMin, image.ZMax);
}

QString PointerStatusText(const image::FilePixel& pixel, const ExactSample& sample,
                          const image::ImageModel& image, bool minIsWhite, double zoomPercent) {
    QString text = QStringLiteral("column %1, row %2").arg(pixel.Column).arg(pixel.Row);
    // A georeference takes the place of the millimetre distances. Without one, both x and y use
    // the X pixel size.
    if (image.GeoPixel) {
        // A georeferenced raster: distances from its corner in the unit its pixel size has.
        const image::PixelSize& geo = *image.GeoPixel;
        // With an unknown unit the distances are left out, but the map position below can still
        // follow.
        if (geo.Unit.Kind != image::UnitKind::Unknown)
            text += QStringLiteral("   x %1%3   y %2%3")
                        .arg(image::GeoLengthNumber(pixel.Column * geo.X, geo.Unit, 4),
                             image::GeoLengthNumber(pixel.Row * geo.Y, geo.Unit, 4),
                             image::GeoUnitSuffix(geo.Unit));
        if (const auto map =
                image::MapPositionOf(image.Georeference, double(pixel.Column), double(pixel.Row)))
            text += MapText(*map);
    } else if (const std::optional<double> mm = image.MmPerPixelX()) {
        text +=
            QStringLiteral("   x %1 mm   y %2 mm").arg(Mm(pixel.Column * *mm), Mm(pixel.Row * *mm));
    }
    // Pending appears while the frame is still reading the sample.
    switch (sample.state) {
    case ExactSample::State::Pending:
        text += QStringLiteral("   z reading...");
        break;
    case ExactSample::State::NoValue:
        text += QStringLiteral("   z no value (the file's data here cannot be read)");
        break;
    case ExactSample::State::NoData:
        text += QStringLiteral("   z no data (the file marks this pixel as having none)");
        break;
    case ExactSample::State::Value:
        // Value files show the mapped value in the file's own unit, or say that the file gives
        // none. The legacy text below is for unsigned samples.
        if (image.LevelsFromValues) {
            const QString value = HeightText(image.StoredHeights.Of(sample.sample), image);
            text += image.HeightUnit.isEmpty()
                        ? QStringLiteral("   value %1 (the file gives no unit)").arg(value)
                        : QStringLiteral("   z %1 %2").arg(value, image.HeightUnit);
            break;
        }
        // A sample that AsUnsignedSample cannot give as unsigned is shown as 0.
        text +=
            LegacySampleText(image::AsUnsignedSample(sample.sample).value_or(0), image, minIsWhite);
        break;
    }
    text += QStringLiteral("   zoom %1 %").arg(image::FormatFixed(zoomPercent, 15, 1));
    return text + Thinning(image);
}

QString FileSummaryText(const image::ImageModel& image) {
    // Value files name their sample format; the others give only their bit depth.
    QString text = image.LevelsFromValues ? QStringLiteral("%1 x %2 pixels, %3")
                                                .arg(image.FileWidth)
                                                .arg(image.FileHeight)
                                                .arg(image::SampleFormatText(image.Samples))
                                          : QStringLiteral("%1 x %2 pixels, %3 bit")
                                                .arg(image.FileWidth)
                                                .arg(image.FileHeight)
                                                .arg(image.BitsPerSample);
    if (image.GeoPixel) {
        // A georeferenced file's pixel size replaces its resolution, in the unit it is given in.
        const image::PixelSize& pixel = *image.GeoPixel;
        // The unit's name when it is known, else "(unit unknown)"; the pixel size has twelve
        // significant digits.
        const QString unit = pixel.Unit.Kind == image::UnitKind::Unknown
                                 ? QStringLiteral("(unit unknown)")
                                 : pixel.Unit.Name;
        // Resolution text: e.g. 254 dpi is shown with its millimetres per pixel from
        // MillimetresPerPixel.
        text +=
            QStringLiteral(", pixels %1 x %2 %3")
                .arg(QString::number(pixel.X, 'g', 12), QString::number(pixel.Y, 'g', 12), unit);
    } else
        text += image::ResolutionKnown(image.Resolution)
                    ? QStringLiteral(", %1 dpi (%2 mm per pixel)")
                          .arg(image::FormatFixed(image.Resolution, 15, 2),
                               Mm(image::MillimetresPerPixel(image.Resolution)))
                    : QStringLiteral(", resolution unknown");
    // Set when either lengths or heights have been calibrated.
    const QString calibrated = image.LengthsCalibrated || image.HeightsCalibrated
                                   ? QStringLiteral(", calibrated by the user")
                                   : QString();
    // Value files report the range of their data and leave out ZMin and ZMax.
    if (image.LevelsFromValues)
        return text + ValuesSummary(image) + calibrated + Thinning(image);
    text += RangeKnown(image)
                ? QStringLiteral(", heights %1 to %2 mm").arg(Mm(image.ZMin), Mm(image.ZMax))
                : QStringLiteral(", height range unknown");
    return text + calibrated + Thinning(image);
}

// Legacy unsigned files get nothing, so the caller keeps its own label. Every non-Value state
// returns a short word instead of a height.
std::optional<QString> ExactZLabelText(const ExactSample& sample, const image::ImageModel& image) {
    if (!image.LevelsFromValues)
        return std::nullopt;
    switch (sample.state) {
    case ExactSample::State::Pending:
        return QStringLiteral("reading...");
    case ExactSample::State::NoValue:
        return QStringLiteral("no value");
    case ExactSample::State::NoData:
        return QStringLiteral("no data");
    case ExactSample::State::Value:
        break;
    }
    // U+00F7, the division sign, separates ShownLow from ShownHigh in the bracket.
    const QChar divisionSign(0x00F7);
    const QString unit =
        image.HeightUnit.isEmpty() ? QString() : QLatin1Char(' ') + image.HeightUnit;
    return HeightText(image.StoredHeights.Of(sample.sample), image) + unit + QStringLiteral(" (") +
           ReadoutNumber(image.ShownLow()) + divisionSign + ReadoutNumber(image.ShownHigh()) +
           QLatin1Char(')');
}

} // namespace orvane::view2d

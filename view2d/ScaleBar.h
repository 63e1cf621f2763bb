#pragma once

// The 2D view's scale bar: a round length that fits in a quarter of the view's width.

#include "image/ImageModel.h"

#include <QString>
#include <optional>

namespace orvane::view2d {

// A file pixel's length along a row in the unit the file measures in: "mm" for a scan's
// resolution, a GeoTIFF's own "m", "km", "ft" or "ftUS".
struct PixelLength {
    double length = 0;
    QString unit;
};

// The length of the open file's pixels along a row: nothing where the file gives none (no
// resolution, a GeoTIFF in degrees or in a unit without a known length).
std::optional<PixelLength> PixelLengthOf(const image::ImageModel& image);

struct ScaleBar {
    double length = 0; // in `unit`: 1, 2 or 5 x 10^n
    // "um", "mm", "m", "km" (a metric file's length in the most readable of those), "ft",
    // "ftUS" (a GeoTIFF's own), or "px" (file pixels) where the file gives no lengths.
    QString unit;
    double pixels = 0;     // the bar's length on screen, in logical pixels
    QString Label() const; // "500 µm", "2 km", "2000 px"
};

// The longest round length (1, 2, 5 x 10^n) whose bar is no longer than a quarter of
// `viewWidthPx` (logical pixels), at `filePixelsPerViewPixel` and `pixelLength` along a row
// (none: the bar counts file pixels, at least one). Nothing for a view without width or scale.
// Metric lengths take the largest unit they are at least 1 of: a scan's µm, mm, m or km (so
// "500 µm", not "0.5 mm"), a map's m or km ("0.5 m" below a metre); other units stay the file's.
std::optional<ScaleBar> ScaleBarFor(double viewWidthPx, double filePixelsPerViewPixel,
                                    const std::optional<PixelLength>& pixelLength);

} // namespace orvane::view2d

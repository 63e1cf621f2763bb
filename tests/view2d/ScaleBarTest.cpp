#include "view2d/ScaleBar.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvane::view2d;

TEST(ScaleBar, LongestRoundLengthInAQuarterOfTheView) {
    struct Case {
        double viewWidthPx, filePixelsPerViewPixel;
        std::optional<PixelLength> pixel;
        double length;
        const char* unit;
        double barUnitInFileUnits; // one `unit` in the pixel length's unit
        const char* label;
    };
    const auto mm = [](double length) { return PixelLength{length, QStringLiteral("mm")}; };
    const auto m = [](double length) { return PixelLength{length, QStringLiteral("m")}; };
    const Case cases[] = {
        // 1200 px view at 0.01 mm a view pixel: a quarter is 3 mm -> 2 mm over 200 px.
        {1200, 1, mm(0.01), 2, "mm", 1, "2 mm"},
        {1200, 1, mm(0.1), 20, "mm", 1, "20 mm"},  // quarter 30 mm
        {1000, 1, mm(0.02), 5, "mm", 1, "5 mm"},   // quarter exactly 5 mm: the round length itself
        {1000, 4, mm(0.05), 50, "mm", 1, "50 mm"}, // thinned: 0.2 mm a view pixel, quarter 50 mm
        {400, 1, mm(0.0254), 2, "mm", 1, "2 mm"},  // 1000 dpi: quarter 2.54 mm
        // Scans below a millimetre in micrometres.
        {800, 0.25, mm(0.001), 50, "um", 0.001, "50 \u00b5m"}, // zoomed in: quarter 0.05 mm
        {800, 0.25, mm(0.0011), 50, "um", 0.001, "50 \u00b5m"},
        {918, 1, mm(0.00258), 500, "um", 0.001, "500 \u00b5m"}, // 2.58 um pixels: quarter 592 um
        {400, 1, mm(0.01), 1, "mm", 1, "1 mm"},                 // quarter exactly 1 mm
        {400, 1, mm(0.00999), 500, "um", 0.001, "500 \u00b5m"}, // quarter 0.999 mm
        {800, 0.01, mm(0.0001), 0.2, "um", 0.001, "0.2 \u00b5m"},
        {1200, 1, mm(999.0), 200, "m", 1000, "200 m"}, // quarter 299.7 m
        // Maps in metres: m, km from 1000 m on, tenths of a metre below one.
        {1200, 1, m(30), 5, "km", 1000, "5 km"},    // 30 m pixels: quarter 9 km
        {1000, 10, m(30), 50, "km", 1000, "50 km"}, // thinned 1:10: quarter 75 km
        {800, 1, m(2), 200, "m", 1, "200 m"},       // quarter 400 m
        {400, 1, m(10), 1, "km", 1000, "1 km"},     // quarter exactly 1000 m
        {400, 1, m(9.99), 500, "m", 1, "500 m"},
        {800, 0.1, m(0.05), 1, "m", 1, "1 m"},
        {800, 0.05, m(0.05), 0.5, "m", 1, "0.5 m"},
        {1200, 1, PixelLength{0.03, QStringLiteral("km")}, 5, "km", 1, "5 km"},
        {400, 1, PixelLength{0.001, QStringLiteral("km")}, 100, "m", 0.001, "100 m"},
        // Feet stay feet, however long.
        {1200, 1, PixelLength{3, QStringLiteral("ft")}, 500, "ft", 1, "500 ft"},
        {1200, 100, PixelLength{3, QStringLiteral("ft")}, 50000, "ft", 1, "50000 ft"},
        {1200, 1, PixelLength{3, QStringLiteral("ftUS")}, 500, "ftUS", 1, "500 ftUS"},
        // No lengths: file pixels.
        {1200, 10, std::nullopt, 2000, "px", 1, "2000 px"},
        {1200, 0.1, std::nullopt, 20, "px", 1, "20 px"},
        {1200, 1, mm(0.0), 200, "px", 1, "200 px"}, // a zero scale is none
        {1200, 1, PixelLength{2, QString()}, 200, "px", 1, "200 px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<ScaleBar> bar =
            ScaleBarFor(c.viewWidthPx, c.filePixelsPerViewPixel, c.pixel);
        ASSERT_TRUE(bar);
        EXPECT_DOUBLE_EQ(bar->length, c.length);
        EXPECT_EQ(bar->unit, QString::fromLatin1(c.unit));
        EXPECT_EQ(bar->Label(), QString::fromUtf8(c.label));
        const bool lengths = bar->unit != QLatin1String("px");
        const double unitsPerPixel =
            c.filePixelsPerViewPixel * (lengths ? c.pixel->length : 1.0) / c.barUnitInFileUnits;
        EXPECT_NEAR(bar->pixels, c.length / unitsPerPixel, 1e-9 * bar->pixels);
        EXPECT_LE(bar->pixels, c.viewWidthPx / 4 + 1e-9);
        // The next round length would not fit.
        const double leading = bar->length / std::pow(10.0, std::floor(std::log10(bar->length)));
        const double next = bar->length * (std::lround(leading) == 2 ? 2.5 : 2);
        EXPECT_GT(next / unitsPerPixel, c.viewWidthPx / 4);
    }
}

TEST(ScaleBar, NoneWithoutWidthOrScale) {
    const PixelLength hundredthMm{0.01, QStringLiteral("mm")};
    EXPECT_FALSE(ScaleBarFor(0, 1, hundredthMm));
    EXPECT_FALSE(ScaleBarFor(1200, 0, hundredthMm));
    EXPECT_FALSE(ScaleBarFor(1200, std::nan(""), hundredthMm));
    EXPECT_FALSE(ScaleBarFor(2, 1, std::nullopt)); // a quarter is half a file pixel
}

// Scans measure in millimetres from their resolution, GeoTIFFs in their own unit where it has a
// length; degrees and unknown units give none, and the bar counts file pixels.
TEST(ScaleBar, PixelLengthInTheFilesOwnUnit) {
    using orvane::image::GeoUnit;
    using orvane::image::PixelSize;
    using orvane::image::UnitKind;
    struct Case {
        const char* name;
        float resolutionDpi;
        std::optional<PixelSize> geo;
        std::optional<double> length;
        const char* unit;
    };
    const GeoUnit metre{UnitKind::Metre, QStringLiteral("m"), 9001};
    const GeoUnit foot{UnitKind::Other, QStringLiteral("ft"), 9002};
    const GeoUnit degree{UnitKind::Degree, QStringLiteral("deg"), 9102};
    const GeoUnit userDefined{UnitKind::Other, QStringLiteral("unit code 32767"), 32767};
    const Case cases[] = {
        {"254 dpi", 254.0f, std::nullopt, 0.1, "mm"},
        {"no resolution", 0.0f, std::nullopt, std::nullopt, ""},
        {"metres over a resolution", 72.0f, PixelSize{30, 20, metre}, 30.0, "m"},
        {"feet", 0.0f, PixelSize{3, 3, foot}, 3.0, "ft"},
        {"degrees", 72.0f, PixelSize{1.0 / 3600, 1.0 / 3600, degree}, std::nullopt, ""},
        {"unit unknown", 0.0f, PixelSize{2, 2, GeoUnit()}, std::nullopt, ""},
        {"user-defined unit", 0.0f, PixelSize{2, 2, userDefined}, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orvane::image::ImageModel image;
        image.Resolution = c.resolutionDpi;
        image.GeoPixel = c.geo;
        const std::optional<PixelLength> pixel = PixelLengthOf(image);
        ASSERT_EQ(pixel.has_value(), c.length.has_value());
        if (!pixel)
            continue;
        EXPECT_DOUBLE_EQ(pixel->length, *c.length);
        EXPECT_EQ(pixel->unit, QString::fromLatin1(c.unit));
    }
}

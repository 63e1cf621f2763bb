/*
 * Checks the text of the image info labels. FormatFixed rounds a value to a count of significant
 * digits, then prints a fixed count of decimals, and switches to exponent form when the integer
 * part has more digits than that count. ResolutionLabelText and SizeLabelText build dpi, bit-depth
 * and pixel/millimetre strings. A georeferenced pixel size takes the place of dpi, in its own
 * unit. Each test stands alone.
 */
#include "image/InfoLabels.h"
#include "image/ImageModel.h"
#include "image/NumberText.h"

#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

namespace {

using namespace orvane::image;

// Rounding to significant digits comes first: 12345.678 at 6 digits is 12345.7, printed as
// 12345.70. With 7 digits, 12345678 needs an exponent, and -0.001 prints without a minus sign.
TEST(NumberText, FixedPointAfterSignificantRounding) {
    struct Case {
        double value;
        int digits, decimals;
        const char* text;
    } const cases[] = {
        {254.0, 6, 2, "254.00"},
        {1000.0, 6, 2, "1000.00"},
        {1234.567, 6, 2, "1234.57"},
        {12345.678, 6, 2, "12345.70"}, // digits beyond the precision become 0
        {25.4, 7, 1, "25.4"},
        {20.32, 7, 1, "20.3"},
        {0.05, 7, 2, "0.05"},
        {-1.005, 7, 2, "-1.01"}, // decimal rounding of the 7-digit value, half away from zero
        {-0.001, 7, 2, "0.00"},
        {0.0, 7, 2, "0.00"},
        {9999999.0, 7, 2, "9999999.00"},
        {12345678.0, 7, 2, "1.234568E+7"},
        {1234567.0, 6, 2, "1.23457E+6"},
        {100000000.0, 7, 2, "1E+8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.digits, c.decimals).toStdString(), c.text)
            << c.value << " " << c.digits << " " << c.decimals;
}

TEST(InfoLabels, ResolutionAndSizeTexts) {
    EXPECT_EQ(ResolutionLabelText(1000.0f, 16), "1000.00 dpi  -  16 bit");
    EXPECT_EQ(ResolutionLabelText(254.0f, 8), "254.00 dpi  -  8 bit");
    // 1000 pixels at 1000 dpi are 1000 × 25.4 / 1000 = 25.4 mm; 800 pixels give 20.32, shown with
    // one decimal as 20.3.
    EXPECT_EQ(SizeLabelText(1000, 800, 1000.0f), "1000x800 pixels [25.4x20.3 mm]");
    EXPECT_EQ(SizeLabelText(1001, 500, 254.0f), "1001x500 pixels [100.1x50.0 mm]");
}

// A resolution of zero or below yields no millimetre size: MillimetresPerPixel gives 0 and the
// size label shows question marks.
TEST(InfoLabels, UnknownResolutionShowsNoMillimetres) {
    EXPECT_EQ(ResolutionLabelText(0.0f, 16), "0.00 dpi  -  16 bit");
    EXPECT_EQ(SizeLabelText(1000, 800, 0.0f), "1000x800 pixels [?x? mm]");
    EXPECT_EQ(MillimetresPerPixel(0.0f), 0.0);
    EXPECT_EQ(MillimetresPerPixel(-3.0f), 0.0);
}

// A georeferenced file's pixel size replaces the dpi figure, in the unit the file gives it.
TEST(InfoLabels, GeoPixelSizeInItsOwnUnit) {
    const GeoUnit metre{UnitKind::Metre, QStringLiteral("m"), 9001};
    const GeoUnit degree{UnitKind::Degree, QStringLiteral("deg"), 9102};
    const GeoUnit foot{UnitKind::Other, QStringLiteral("ft"), 9002};
    struct Case {
        PixelSize pixel;
        int bits;
        const char* text;
    } const cases[] = {
        {{30, 30, metre}, 32, "30 m/px  -  32 bit"},
        {{2.5, 2.5, metre}, 32, "2.5 m/px  -  32 bit"},
        {{0.05, 0.05, metre}, 16, "0.05 m/px  -  16 bit"},
        {{12345.6, 12345.6, metre}, 32, "12346 m/px  -  32 bit"},
        {{1.0 / 3600, 1.0 / 3600, degree}, 16, "0.000278 deg/px  -  16 bit"},
        {{1.0 / 1200, 1.0 / 1200, degree}, 16, "0.000833 deg/px  -  16 bit"},
        {{30, 20, foot}, 32, "30 x 20 ft/px  -  32 bit"},
        {{30.0000001, 30, metre}, 32, "30 m/px  -  32 bit"}, // alike as shown
        {{2, 2, GeoUnit()}, 32, "2 ?/px  -  32 bit"},
    };
    // Equal sizes print once and differing ones as "x x y", with about six significant digits
    // (1/3600 gives 0.000278). An empty GeoUnit shows "?".
    for (const Case& c : cases)
        EXPECT_EQ(ResolutionLabelText(c.pixel, c.bits), QString::fromLatin1(c.text)) << c.text;
}

TEST(InfoLabels, CommaLocaleChangesNothing) {
    const orvane::test::CommaLocale german;
    // The test is skipped rather than failed when the comma locale cannot be set.
    if (!german.Active())
        GTEST_SKIP() << german.kMissing;
    EXPECT_EQ(ResolutionLabelText(254.0f, 8), "254.00 dpi  -  8 bit");
    EXPECT_EQ(SizeLabelText(1000, 800, 1000.0f), "1000x800 pixels [25.4x20.3 mm]");
    EXPECT_EQ(FormatFixed(-1234.5, 7, 2), "-1234.50");
    EXPECT_EQ(ResolutionLabelText(PixelSize{2.5, 2.5, GeoUnit{UnitKind::Metre, "m", 9001}}, 32),
              "2.5 m/px  -  32 bit");
}

} // namespace

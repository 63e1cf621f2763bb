// A user's calibration: its text, and an open that takes it in place of the file's tags, part by
// part, for every kind of file it applies to.
#include "image/Calibration.h"
#include "image/HeightRead.h"
#include "image/OpenImage.h"
#include "image/SampleReader.h"
#include "tools/TiffWriter.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

using namespace orvane::image;
using orvane::tools::TiffLayout;

// Each case pairs a calibration text with whether it parses and, if it does, the text
// CalibrationText writes back for it. Spaces round each part are dropped (" 0.5 , 0.25 , nm "
// comes back as "0.5,0.25,nm"), and a range may run downwards ("0.2:-0.1" is kept). Refused are: a
// zero, negative or infinite pixel size; two parts instead of three; an unknown unit word; a range
// with equal ends (3:3) or no upper end; and a size that is not a number.
TEST(Calibration, TextReadsBackAndRefusesNonsense) {
    const struct {
        const char* text;
        bool valid;
        const char* written; // CalibrationText of what was read
    } cases[] = {
        {"0.00258,0.00258,-", true, "0.00258,0.00258,-"},
        {"0.001,-,um", true, "0.001,-,um"},
        {"-,-,0:0.133", true, "-,-,0:0.133"},
        {"-,-,-", true, "-,-,-"},
        {" 0.5 , 0.25 , nm ", true, "0.5,0.25,nm"},
        {"-,-,0.2:-0.1", true, "-,-,0.2:-0.1"},
        {"0,1,-", false, ""},
        {"-1,1,-", false, ""},
        {"inf,1,-", false, ""},
        {"1,1", false, ""},
        {"1,1,feet", false, ""},
        {"1,1,3:3", false, ""},
        {"1,1,1:", false, ""},
        {"a,1,-", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        const std::optional<Calibration> parsed =
            ParseCalibration(QString::fromLatin1(c.text), &why);
        // This is an ASSERT so that the lines below never dereference an empty optional. The
        // reason is printed so that a wrong refusal shows what the parser objected to.
        ASSERT_EQ(parsed.has_value(), c.valid) << why.toStdString();
        if (!parsed) {
            // Every refusal must leave a reason in why.
            EXPECT_FALSE(why.isEmpty());
            continue;
        }
        EXPECT_EQ(CalibrationText(*parsed), QString::fromLatin1(c.written));
        // Round trip: parsing the written text must give back an equal calibration, so the text
        // form loses nothing that ParseCalibration reads.
        EXPECT_EQ(ParseCalibration(CalibrationText(*parsed)), parsed);
    }
}

// The temporary directory is kept next to the opened image so that the written file lasts as long
// as the test uses it.
struct Opened {
    QTemporaryDir dir;
    OpenedImage image;
    QString path;
};

// Writes a TIFF with the given layout whose sample at column x and row y is z(x, y), then opens it
// without a window. The calibration is passed in the options only when one is given. A failed
// write or an outcome other than Shown is recorded as a test failure, but the object is still
// returned.
std::unique_ptr<Opened> Open(const TiffLayout& layout, const std::optional<Calibration>& c,
                             const std::function<double(std::uint32_t, std::uint32_t)>& z) {
    auto opened = std::make_unique<Opened>();
    opened->path = opened->dir.filePath(QStringLiteral("scan.tif"));
    EXPECT_TRUE(orvane::tools::WriteTiffValues(opened->path, layout, z));
    OpenOptions options;
    if (c)
        options.calibration = *c;
    opened->image = OpenWithoutWindow(TiffSource::File(opened->path), options);
    EXPECT_EQ(opened->image.result.outcome, OpenOutcome::Shown);
    return opened;
}

// A 12 by 5 image with the given bits per sample and sample format; every other tag keeps
// TiffLayout's default.
TiffLayout Layout(int bits, std::uint16_t sampleFormat = SAMPLEFORMAT_UINT) {
    TiffLayout layout;
    layout.width = 12;
    layout.height = 5;
    layout.bitsPerSample = bits;
    layout.sampleFormat = sampleFormat;
    return layout;
}

// Each part of a calibration replaces the file's where it applies and says why where it does
// not: the pixel size, a unit for value files, a range for unsigned 8- and 16-bit samples (with
// or without a no-data value), the height of stored value 1000 following.
TEST(Calibration, OpenTakesEveryPartThatApplies) {
    TiffLayout withTags = Layout(16);
    withTags.xResolution = 254.0f; // 0.1 mm pixels
    withTags.minSampleValue = 0;
    withTags.maxSampleValue = 65535; // 0 to 65.535 mm
    // The only difference is the GDAL no-data text. The case below shows that a given range is
    // still spread over the whole 0..65535 span: with "-,-,1:2", the value 1000 maps to 1 + 1000 ×
    // (2 − 1) / 65535 mm.
    TiffLayout noData = withTags;
    noData.gdalNoData = QStringLiteral("65535");
    // A float file with no resolution tags: without a calibration it has no pixel size and no
    // height in mm.
    const TiffLayout floats = Layout(32, SAMPLEFORMAT_IEEEFP);
    const struct {
        const char* name;
        TiffLayout layout;
        const char* calibration; // null: none
        std::optional<double> mmX, mmY;
        std::optional<double> heightMmOf1000; // nothing: no height in mm
        // lengthsCalibrated and heightsCalibrated are the model's flags. leftOutSaid expects
        // exactly one message about a part that did not apply.
        bool lengthsCalibrated, heightsCalibrated, leftOutSaid;
    } cases[] = {
        {"16-bit as the file says", withTags, nullptr, 0.1, 0.1, 1.0, false, false, false},
        {"16-bit, pixels given", withTags, "0.00258,0.005,-", 0.00258, 0.005, 1.0, true, false,
         false},
        {"16-bit, X alone", withTags, "0.002,-,-", 0.002, 0.1, 1.0, true, false, false},
        {"16-bit, range given", withTags, "-,-,0:0.131", 0.1, 0.1, 0.131 * 1000 / 65535, false,
         true, false},
        {"16-bit with no-data, range given", noData, "-,-,1:2", 0.1, 0.1, 1 + 1000.0 / 65535, false,
         true, false},
        {"16-bit, a unit does not apply", withTags, "-,-,um", 0.1, 0.1, 1.0, false, false, true},
        {"float, no unit", floats, nullptr, std::nullopt, std::nullopt, std::nullopt, false, false,
         false},
        {"float in micrometres on 2 um pixels", floats, "0.002,-,um", 0.002, 0.002, 1.0, true, true,
         false},
        {"float in metres", floats, "-,-,m", std::nullopt, std::nullopt, 1e6, false, true, false},
        {"float, a range does not apply", floats, "-,-,0:1", std::nullopt, std::nullopt,
         std::nullopt, false, false, true},
    };
    // Worked cases: "-,-,0:0.131" on 16 bits gives 0.131 × 1000 / 65535 mm for the value 1000.
    // Metres give 1000 × 1000 = 1e6 mm. With "0.002,-,um" on the float file, Y takes X's 0.002
    // because the file has no Y. On the 16-bit file, "0.002,-,-" keeps the file's Y of 0.1 mm.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Calibration> calibration;
        if (c.calibration) {
            calibration = ParseCalibration(QString::fromLatin1(c.calibration));
            ASSERT_TRUE(calibration);
        }
        const auto opened =
            Open(c.layout, calibration, [](std::uint32_t x, std::uint32_t) { return 1000.0 + x; });
        const ImageModel& m = opened->image.model;
        for (const auto& [given, expected] :
             {std::pair{m.MmPerPixelX(), c.mmX}, std::pair{m.MmPerPixelY(), c.mmY}}) {
            ASSERT_EQ(given.has_value(), expected.has_value());
            if (given) {
                // The tolerance is relative to the expected size.
                EXPECT_NEAR(*given, *expected, 1e-9 * *expected);
            }
        }
        EXPECT_EQ(m.LengthsCalibrated, c.lengthsCalibrated);
        EXPECT_EQ(m.HeightsCalibrated, c.heightsCalibrated);
        EXPECT_EQ(opened->image.messages.size(), c.leftOutSaid ? 1 : 0);
        const HeightBasis basis = HeightBasisOf(m);
        // Millimetres says whether heights convert to mm at all; the float file without a unit has
        // no such conversion.
        ASSERT_EQ(basis.Millimetres, c.heightMmOf1000.has_value());
        if (c.heightMmOf1000) {
            EXPECT_NEAR(HeightOfValue(1000, basis.Conversion), *c.heightMmOf1000,
                        1e-12 * *c.heightMmOf1000);
        }
        // The summary is empty exactly when neither lengths nor heights were taken from the user.
        EXPECT_EQ(CalibrationSummary(m).isEmpty(), !c.lengthsCalibrated && !c.heightsCalibrated);
    }
}

// The summary lists the pixel size and the range as given, even when the file declares a no-data
// value; for the float file only the unit is given, so only the unit is named.
TEST(Calibration, SummarySaysWhatTheUserGave) {
    TiffLayout layout = Layout(16);
    layout.gdalNoData = QStringLiteral("65535");
    const auto opened = Open(layout, ParseCalibration(QStringLiteral("0.00258,0.00258,0:0.133")),
                             [](std::uint32_t x, std::uint32_t) { return 1000.0 + x; });
    EXPECT_EQ(CalibrationSummary(opened->image.model),
              QStringLiteral(
                  "calibrated by the user: pixels 0.00258 x 0.00258 mm, heights 0 to 0.133 mm"));
    const auto floats =
        Open(Layout(32, SAMPLEFORMAT_IEEEFP), ParseCalibration(QStringLiteral("-,-,nm")),
             [](std::uint32_t x, std::uint32_t) { return 1000.0 + x; });
    EXPECT_EQ(CalibrationSummary(floats->image.model),
              QStringLiteral("calibrated by the user: heights in nm"));
}

} // namespace

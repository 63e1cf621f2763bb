// The colour range: its level rule, the ranks of Auto, and the Data and Auto ranges and levels of
// whole files against the same figures computed here from every value.
#include "measure/ColourRange.h"
#include "image/OpenImage.h"
#include "measure/SurfacePasses.h"
#include "tools/TiffWriter.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <tiffio.h>
#include <vector>

namespace {

using namespace orvane::measure;
using orvane::image::OpenedImage;
using orvane::image::OpenOutcome;
using orvane::image::OpenWithoutWindow;
using orvane::image::TiffSource;
using orvane::tools::TiffLayout;

// Holes are written as NaN; SortedRanks drops them before ranking, and the tests below expect the
// passes to count them apart from valid heights.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Holds the temporary directory and so keeps the written file on disk for as long as the opened
// image that rereads it; each test keeps it through a unique_ptr.
struct File {
    QTemporaryDir dir;
    QString path;
    OpenedImage opened;
    // Builds a source naming the file on disk anew on each call, for every pass that rereads the
    // file.
    TiffSource Source() const { return TiffSource::File(path); }
};

// Uses EXPECT rather than ASSERT because gtest's fatal assertions can only return from void
// functions; a failed write or open still returns the file, and the test's own checks then fail.
std::unique_ptr<File> WriteFile(TiffLayout layout,
                                const std::function<double(std::uint32_t, std::uint32_t)>& z) {
    auto file = std::make_unique<File>();
    file->path = file->dir.filePath(QStringLiteral("surface.tif"));
    // Seven rows per strip divides none of the heights used here (90, 67, 10, 50 and 4 rows), so
    // every file ends in a short strip.
    layout.rowsPerStrip = 7;
    EXPECT_TRUE(orvane::tools::WriteTiffValues(file->path, layout, z));
    file->opened = OpenWithoutWindow(file->Source());
    EXPECT_EQ(file->opened.result.outcome, OpenOutcome::Shown);
    return file;
}

// The nearest-rank percentiles of `values`, NaN left out, worked out by sorting.
std::pair<double, double> SortedRanks(std::vector<double> values) {
    // Drops the holes first, so n counts valid values only.
    values.erase(
        std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
        values.end());
    std::sort(values.begin(), values.end());
    const auto n = double(values.size());
    // Uses rank ceil(p·n), at least 1 and counted from 1. For n = 1000, p = 0.005 gives rank 5
    // (index 4) and p = 0.995 gives rank 995, the ranks AutoRanksOf is expected to give for 1000.
    const auto at = [&](double p) {
        return values[std::size_t(std::max(1.0, std::ceil(p * n))) - 1];
    };
    return {at(0.005), at(0.995)};
}

} // namespace

// Expected levels follow floor(256·(h − low)/(high − low)) kept within 0..255, with NaN at 0. For
// example, 0.99 gives 253.44, so 253, and 30500 over 30000–30999 gives 128.13, so 128.
TEST(ColourRange, LevelRuleAndRanks) {
    struct Case {
        double height, low, high;
        int level;
    } const cases[] = {
        {0, 0, 1, 0},
        {0.5, 0, 1, 128},
        {1.0 / 256, 0, 1, 1},
        {0.99, 0, 1, 253},
        {1, 0, 1, 255},
        {7, 0, 1, 255},
        {-0.1, 0, 1, 0},
        {30500, 30000, 30999, 128},
        {kNaN, 0, 1, 0},
        {-1e308, -1e308, 1e308, 0},
        {1e308, -1e308, 1e308, 255},
        {0, -1e308, 1e308, 128},
    };
    // The last three cases span 2e308, more than the largest double can hold, so they check levels
    // on a range whose width itself overflows.
    for (const Case& c : cases)
        EXPECT_EQ(int(RangeLevel(c.height, c.low, c.high)), c.level)
            << c.height << " over " << c.low << " - " << c.high;
    // Ranks are counted from 1, as in SortedRanks: 1001 values give ceil(5.005) = 6 and
    // ceil(995.995) = 996, and no values give 0 for both.
    struct Ranks {
        std::int64_t count, low, high;
    } const ranks[] = {{0, 0, 0},      {1, 1, 1},      {200, 1, 199},
                       {1000, 5, 995}, {1001, 6, 996}, {400000000, 2000000, 398000000}};
    for (const Ranks& r : ranks) {
        const AutoRanks got = AutoRanksOf(r.count);
        EXPECT_EQ(got.Low, r.low) << r.count;
        EXPECT_EQ(got.High, r.high) << r.count;
    }
}

// A 16-bit file whose values fill a narrow band: its Data and Auto ranges by counting stored
// values, and the same through the heights pass (a flat form), equal the sorted values' own; the
// Data levels use all 256.
TEST(ColourRange, NarrowSixteenBitBandSpreadsOverEveryLevel) {
    TiffLayout layout;
    layout.width = 120;
    layout.height = 90;
    layout.bitsPerSample = 16;
    // Produces values from 30000 to 30999, a narrow band against the 16-bit depth, with many
    // values repeated over the 10800 pixels.
    const auto value = [](std::uint32_t x, std::uint32_t y) {
        return 30000.0 + double((x * 37 + y * 101 + x * y) % 1000);
    };
    const auto file = WriteFile(layout, value);
    std::vector<double> values;
    // Starts outside the band, so the first value replaces both bounds.
    double least = 1e9, greatest = -1e9;
    for (std::uint32_t y = 0; y < layout.height; ++y)
        for (std::uint32_t x = 0; x < layout.width; ++x) {
            values.push_back(value(x, y));
            least = std::min(least, value(x, y));
            greatest = std::max(greatest, value(x, y));
        }
    const auto [autoLow, autoHigh] = SortedRanks(values);
    const SurfaceForm flat;
    // A null form takes the pass that counts stored values, while the default SurfaceForm sends
    // the same file through the heights pass; both must give the same figures.
    for (const SurfaceForm* form : {static_cast<const SurfaceForm*>(nullptr), &flat}) {
        SCOPED_TRACE(form ? "heights pass" : "counting pass");
        const HeightRangeOutcome data = MeasureHeightRange(file->Source(), file->opened.model,
                                                           ColourRangeKind::Data, form, nullptr);
        ASSERT_TRUE(data.Low && data.High);
        EXPECT_EQ(*data.Low, least);
        EXPECT_EQ(*data.High, greatest);
        EXPECT_EQ(data.Valid, std::int64_t(values.size()));
        const HeightRangeOutcome automatic = MeasureHeightRange(
            file->Source(), file->opened.model, ColourRangeKind::Auto, form, nullptr);
        ASSERT_TRUE(automatic.Low && automatic.High);
        EXPECT_EQ(*automatic.Low, autoLow);
        EXPECT_EQ(*automatic.High, autoHigh);
        EXPECT_EQ(automatic.Least, least); // the Data range found on the way
        EXPECT_EQ(automatic.Greatest, greatest);

        // Allocates one level per kept pixel of the opened model.
        std::vector<std::uint8_t> levels(std::size_t(file->opened.model.LevelCount()));
        ASSERT_TRUE(RangeLevels(file->Source(), file->opened.model, form, least, greatest, false,
                                levels.data(), nullptr));
        std::vector<bool> used(256, false);
        // The kept pixels: the open keeps whole groups of columns.
        const auto& kept = file->opened.model;
        // Indexes levels by the kept width, comparing each with the value written at the same x
        // and y.
        for (std::uint32_t y = 0; y < kept.ImageHeight; ++y)
            for (std::uint32_t x = 0; x < kept.ImageWidth; ++x) {
                // A step of 1 in the value moves the level by 256/999 ≈ 0.26, so a filled band
                // reaches every level from 0 to 255.
                const double expected =
                    std::min(255.0, std::floor(256 * (value(x, y) - least) / (greatest - least)));
                const std::uint8_t level = levels[y * kept.ImageWidth + x];
                ASSERT_EQ(int(level), int(expected)) << x << "," << y;
                used[level] = true;
            }
        EXPECT_EQ(std::count(used.begin(), used.end(), true), 256);
    }
}

// A float surface with holes, levelled by a plane and not: the ranges of the heights less the
// form equal those of the same residuals sorted here; the spread of values over many decades
// takes several narrowing passes.
TEST(ColourRange, FloatHeightsLessTheFormAcrossDecades) {
    TiffLayout layout;
    layout.width = 83;
    layout.height = 67;
    layout.bitsPerSample = 64;
    layout.sampleFormat = SAMPLEFORMAT_IEEEFP;
    const auto z = [](std::uint32_t x, std::uint32_t y) {
        if ((x * 3 + y * 5) % 19 == 0)
            return kNaN;
        // Picks the amplitude per pixel as 10^((7x + 13y) mod 12 − 4), from 10^-4 to 10^7; for
        // example x = 1, y = 0 gives 10^3.
        const double spread = std::pow(10.0, double((x * 7 + y * 13) % 12) - 4);
        return 0.5 * x - 0.25 * y + spread * std::sin(0.37 * x + 0.11 * y * y);
    };
    const auto file = WriteFile(layout, z);
    // Fits the plane from the file itself, so the levelled case subtracts the same form the passes
    // are given.
    const FormOutcome plane = FitForm(file->Source(), file->opened.model, FormKind::Plane, nullptr);
    ASSERT_TRUE(plane.Form);
    for (const SurfaceForm* form : {static_cast<const SurfaceForm*>(nullptr), &*plane.Form}) {
        SCOPED_TRACE(form ? "levelled" : "as stored");
        std::vector<double> heights;
        for (std::uint32_t y = 0; y < layout.height; ++y)
            for (std::uint32_t x = 0; x < layout.width; ++x)
                heights.push_back(form ? z(x, y) - form->At(x, y) : z(x, y));
        const auto [autoLow, autoHigh] = SortedRanks(heights);
        const HeightRangeOutcome automatic = MeasureHeightRange(
            file->Source(), file->opened.model, ColourRangeKind::Auto, form, nullptr);
        ASSERT_TRUE(automatic.Low && automatic.High);
        EXPECT_EQ(*automatic.Low, autoLow);
        EXPECT_EQ(*automatic.High, autoHigh);
        const HeightRangeOutcome data = MeasureHeightRange(file->Source(), file->opened.model,
                                                           ColourRangeKind::Data, form, nullptr);
        ASSERT_TRUE(data.Low && data.High);
        // This ordering ranks NaN above every number, so the minimum is the least valid height;
        // the maximum it finds would be a NaN, hence the separate search below.
        const auto [least, greatest] =
            std::minmax_element(heights.begin(), heights.end(), [](double a, double b) {
                return std::isnan(a) ? false : std::isnan(b) ? true : a < b;
            });
        EXPECT_EQ(*data.Low, *least);
        // This ordering ranks NaN below every number instead, so max_element lands on the greatest
        // valid height.
        EXPECT_EQ(*data.High,
                  *std::max_element(heights.begin(), heights.end(), [](double a, double b) {
                      return std::isnan(a) || (!std::isnan(b) && a < b);
                  }));
        (void)greatest;
        // The levels of the Auto range: holes at 0, the rest by the rule.
        std::vector<std::uint8_t> levels(std::size_t(file->opened.model.LevelCount()));
        ASSERT_TRUE(RangeLevels(file->Source(), file->opened.model, form, autoLow, autoHigh, false,
                                levels.data(), nullptr));
        const auto& kept = file->opened.model;
        // A column step of 1 means every column is kept, so heights indexed by the layout width
        // line up with levels indexed by the kept width.
        ASSERT_EQ(kept.ColumnStep, 1);
        for (std::uint32_t y = 0; y < kept.ImageHeight; ++y)
            for (std::uint32_t x = 0; x < kept.ImageWidth; ++x)
                ASSERT_EQ(int(levels[y * kept.ImageWidth + x]),
                          int(RangeLevel(heights[y * layout.width + x], autoLow, autoHigh)))
                    << x << "," << y;
    }
}

TEST(ColourRange, NoValueNoRangeAndCancel) {
    TiffLayout layout;
    layout.width = 10;
    layout.height = 10;
    layout.bitsPerSample = 32;
    layout.sampleFormat = SAMPLEFORMAT_IEEEFP;
    const auto holes = WriteFile(layout, [](std::uint32_t, std::uint32_t) { return kNaN; });
    const HeightRangeOutcome none = MeasureHeightRange(holes->Source(), holes->opened.model,
                                                       ColourRangeKind::Auto, nullptr, nullptr);
    // With no valid value, no range is given, and that counts as neither a cancel nor a read
    // failure.
    EXPECT_FALSE(none.Low || none.High || none.Cancelled || none.ReadFailed);
    const auto file = WriteFile(layout, [](std::uint32_t x, std::uint32_t) { return x; });
    // The flag is already set when the pass starts, so it must stop and give no range.
    const std::atomic<bool> cancel{true};
    const HeightRangeOutcome cancelled = MeasureHeightRange(
        file->Source(), file->opened.model, ColourRangeKind::Data, nullptr, nullptr, &cancel);
    EXPECT_TRUE(cancelled.Cancelled);
    EXPECT_FALSE(cancelled.Low);
}

// Heights a power of two apart across the whole range of doubles: bins over values would narrow
// a few binades a pass; over the doubles' bit patterns the ranks are exact within six passes.
TEST(ColourRange, AutoAcrossEveryDecadeOfTheDoubles) {
    TiffLayout layout;
    layout.width = 40;
    layout.height = 50;
    layout.bitsPerSample = 64;
    layout.sampleFormat = SAMPLEFORMAT_IEEEFP;
    const auto z = [](std::uint32_t x, std::uint32_t y) {
        // Maps the index i to the exponent (7i mod 2000) − 1000. Since 7 and 2000 share no factor,
        // each exponent from −1000 to 999 occurs exactly once, and the sign alternates with i.
        const int i = int(y * 40 + x); // 0 .. 1999
        return (i % 2 ? -1.0 : 1.0) * std::ldexp(1.0, (i * 7) % 2000 - 1000);
    };
    const auto file = WriteFile(layout, z);
    std::vector<double> heights;
    for (std::uint32_t y = 0; y < layout.height; ++y)
        for (std::uint32_t x = 0; x < layout.width; ++x)
            heights.push_back(z(x, y));
    // The expected ranks come from sorting the doubles themselves, which compares them exactly,
    // however far apart they lie.
    const auto [autoLow, autoHigh] = SortedRanks(heights);
    const HeightRangeOutcome automatic = MeasureHeightRange(
        file->Source(), file->opened.model, ColourRangeKind::Auto, nullptr, nullptr);
    ASSERT_TRUE(automatic.Low && automatic.High);
    EXPECT_EQ(*automatic.Low, autoLow);
    EXPECT_EQ(*automatic.High, autoHigh);
}

// The Full range spans what levels 0 and 255 stand for: the heights of a range or a value file,
// and for unsigned samples without a height range, every stored value of the depth.
TEST(ColourRange, FullRangeIsWhatTheLevelsSpan) {
    const struct {
        const char* name;
        int bits;
        // Sample bounds are written in micrometres and expected in millimetres, so 1000 and 3000
        // become 1 and 3.
        std::uint16_t minUm, maxUm; // no range when equal
        const char* gdalNoData;
        double low, high;
        const char* unit;
    } cases[] = {
        {"8-bit, no range", 8, 0, 0, "", 0, 255, "value"},
        {"16-bit, no range", 16, 0, 0, "", 0, 65535, "value"},
        {"16-bit, 1 to 3 mm", 16, 1000, 3000, "", 1, 3, "mm"},
        {"16-bit with no-data, 0 to 65.535 mm", 16, 0, 65535, "7", 0.001 * 10, 0.001 * 200, "mm"},
        {"16-bit with no-data, no range", 16, 0, 0, "7", 10, 200, "value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffLayout layout;
        layout.width = 16;
        layout.height = 4;
        layout.bitsPerSample = c.bits;
        // Equal bounds leave the sample range unset, so the file carries no height range.
        if (c.minUm != c.maxUm) {
            layout.minSampleValue = c.minUm;
            layout.maxSampleValue = c.maxUm;
        }
        // An empty string writes no no-data value.
        layout.gdalNoData = QString::fromLatin1(c.gdalNoData);
        const auto file =
            WriteFile(layout, [](std::uint32_t x, std::uint32_t) { return x == 0 ? 10 : 200; });
        const FullRange full = FullRangeOf(file->opened.model);
        EXPECT_DOUBLE_EQ(full.Low, c.low);
        EXPECT_DOUBLE_EQ(full.High, c.high);
        EXPECT_EQ(full.Unit, QString::fromLatin1(c.unit));
    }
}

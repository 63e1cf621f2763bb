// The measuring read of files of the original kind (unsigned 8 and 16 bits whose heights come
// from the sample-value range), and its cancellation.
#include "image/HeightRead.h"
#include "image/OpenImage.h"
#include "image/SampleReader.h"
#include "tools/TiffWriter.h"

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

using namespace orvane::image;
using orvane::tools::TiffLayout;

// Sums of the heights of every delivered row, gathered under a lock.
struct Totals {
    std::mutex mutex;
    std::int64_t pixels = 0, missing = 0;
    std::vector<double> heights; // by file pixel
    std::int64_t width = 0;
};

// Builds a maker that hands out a new Rows sink on each call; every sink writes into the one
// Totals, so the Totals must outlive the read.
HeightRowsMaker Gather(Totals& totals) {
    struct Rows : HeightRows {
        Totals* totals = nullptr;
        // Adds each delivered height to the counts and, when heights was sized, stores it at row *
        // width + firstColumn + i; with width 33, row 2, firstColumn 5 and i 1 that is index 72.
        void Row(std::int64_t row, std::int64_t firstColumn, const double* h,
                 std::int64_t count) override {
            // The lock keeps several sinks from writing into the shared Totals at the same moment.
            std::lock_guard<std::mutex> lock(totals->mutex);
            for (std::int64_t i = 0; i < count; ++i) {
                ++totals->pixels;
                // A missing height arrives as NaN, so isnan counts it as 0 or 1.
                totals->missing += std::isnan(h[i]);
                // An empty heights vector means the caller wants only the counts, as in the
                // end-row test.
                if (!totals->heights.empty())
                    totals->heights[std::size_t(row * totals->width + firstColumn + i)] = h[i];
            }
        }
    };
    // Totals is captured by reference, so every sink built by this maker points at the same
    // counts.
    return [&totals] {
        auto rows = std::make_unique<Rows>();
        rows->totals = &totals;
        return std::unique_ptr<HeightRows>(std::move(rows));
    };
}

// Heights in millimetres from the sample-value range, min-is-white inverted, as the exact
// readout gives them; with no range, the stored samples themselves.
TEST(HeightRead, OriginalKindGivesTheReadoutsHeights) {
    struct Case {
        const char* name;
        int bits;
        std::uint16_t photometric;
        std::optional<std::uint16_t> minValue, maxValue; // thousandths of a millimetre
        bool millimetres;
    } const cases[] = {
        {"16-bit, range", 16, 1, 1000, 9000, true},
        {"16-bit, min-is-white", 16, 0, 1000, 9000, true},
        {"8-bit, range", 8, 1, 0, 250, true},
        {"16-bit, no range", 16, 1, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TiffLayout layout;
        layout.width = 33;
        layout.height = 21;
        layout.bitsPerSample = c.bits;
        layout.photometric = c.photometric;
        // With 21 rows and 4 rows per strip, the last strip holds only row 20, so the read must
        // handle a short final strip.
        layout.rowsPerStrip = 4;
        layout.minSampleValue = c.minValue;
        layout.maxSampleValue = c.maxValue;
        const QString path = dir.filePath("h.tif");
        ASSERT_TRUE(
            orvane::tools::WriteTiff(path, layout, [](std::uint32_t x, std::uint32_t y, int) {
                // Samples follow a spread-out pattern that reaches at most 250 * 97 = 24250.
                return (x * 977 + y * 131) % 251 * 97;
            }));
        const OpenedImage opened = OpenWithoutWindow(TiffSource::File(path));
        ASSERT_EQ(opened.result.outcome, OpenOutcome::Shown);
        const ImageModel& m = opened.model;
        // The model must not take its levels from the values, so the test exercises the original
        // kind of file.
        ASSERT_FALSE(m.LevelsFromValues);
        // Only the cases with a sample-value range give millimetres; without one the basis stays
        // in stored units.
        EXPECT_EQ(HeightBasisOf(m).Millimetres, c.millimetres);

        Totals totals;
        totals.width = m.FileWidth;
        // One slot per file pixel, so every delivered height can be checked against its own
        // sample.
        totals.heights.assign(std::size_t(m.FileWidth * m.FileHeight), 0);
        const ReadResult read =
            ReadHeights(TiffSource::File(path), m, m.FileHeight, Gather(totals), nullptr);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(totals.pixels, m.FileWidth * m.FileHeight);
        EXPECT_EQ(totals.missing, 0);
        SampleReader reader(TiffSource::File(path));
        for (std::int64_t y = 0; y < m.FileHeight; ++y)
            for (std::int64_t x = 0; x < m.FileWidth; ++x) {
                const StoredSample s = reader.Sample(x, y);
                ASSERT_TRUE(s);
                // The expected height comes from the exact readout on the same stored sample, with
                // photometric 0 meaning min-is-white; without a range it is the raw sample.
                const double expected =
                    c.millimetres ? *SampleHeightMm(*s, c.bits, c.photometric == 0, m.ZMin, m.ZMax)
                                  : *s;
                // Exact equality, not a tolerance: the measuring read must give the readout's
                // value bit for bit.
                ASSERT_EQ(totals.heights[std::size_t(y * m.FileWidth + x)], expected)
                    << x << "," << y;
            }
    }
}

// A file with a height range and a no-data value (a confocal scan's export): the no-data value
// marks the pixels without a height, and every other pixel keeps the range's millimetres, in the
// measuring read, the exact readout's conversion and the model's range.
TEST(HeightRead, NoDataValueKeepsTheRangesMillimetres) {
    struct Case {
        const char* name;
        int bits;
        std::uint16_t photometric;
        const char* noData;
        std::uint32_t missing; // the stored value of the pixels without a height
    } const cases[] = {
        {"16-bit", 16, 1, "65535", 65535},
        {"16-bit, min-is-white", 16, 0, "65535", 65535},
        {"8-bit", 8, 1, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        TiffLayout layout;
        layout.width = 19;
        layout.height = 11;
        layout.bitsPerSample = c.bits;
        layout.photometric = c.photometric;
        layout.minSampleValue = 0;
        layout.maxSampleValue = 133;
        layout.gdalNoData = QString::fromLatin1(c.noData);
        // The largest stored value for the bit depth: 255 for 8 bits, 65535 for 16.
        const std::uint32_t top = (1u << c.bits) - 1;
        const auto stored = [&](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
            // Column 3 holds the no-data value; every other pixel lies in 1 .. top - 1 (1 .. 254
            // for 8 bits), so it never equals either no-data value used by the cases.
            return x == 3 ? c.missing : 1 + (x * 37 + y * 11) % (top - 1);
        };
        const QString path = dir.filePath("scan.tif");
        ASSERT_TRUE(orvane::tools::WriteTiff(
            path, layout, [&](std::uint32_t x, std::uint32_t y, int) { return stored(x, y); }));
        const OpenedImage opened = OpenWithoutWindow(TiffSource::File(path));
        ASSERT_EQ(opened.result.outcome, OpenOutcome::Shown);
        const ImageModel& m = opened.model;
        EXPECT_EQ(m.HeightUnit, QStringLiteral("mm"));
        // Column 3 gives exactly one no-data pixel per row, so the count equals the file height.
        EXPECT_EQ(m.NoDataPixels, m.FileHeight);
        const bool minIsWhite = c.photometric == 0;
        const auto heightMm = [&](std::uint32_t sample) {
            // The range 0 .. 133 thousandths of a millimetre gives ZMin 0.0 and ZMax 0.133 mm.
            return *SampleHeightMm(sample, c.bits, minIsWhite, 0.0, 0.133);
        };
        ASSERT_TRUE(HeightBasisOf(m).Millimetres);

        Totals totals;
        totals.width = m.FileWidth;
        totals.heights.assign(std::size_t(m.FileWidth * m.FileHeight), 0);
        ASSERT_TRUE(
            ReadHeights(TiffSource::File(path), m, m.FileHeight, Gather(totals), nullptr).opened);
        EXPECT_EQ(totals.missing, m.FileHeight);
        // Start values that any real height replaces on the first kept pixel.
        double low = 1e9, high = -1e9;
        for (std::uint32_t y = 0; y < layout.height; ++y)
            for (std::uint32_t x = 0; x < layout.width; ++x) {
                const double h = totals.heights[std::size_t(y * m.FileWidth + x)];
                if (x == 3) {
                    ASSERT_TRUE(std::isnan(h)) << x << "," << y;
                    continue;
                }
                ASSERT_DOUBLE_EQ(h, heightMm(stored(x, y))) << x << "," << y;
                // The conversion of the height basis must agree with the measuring read for the
                // same stored value.
                ASSERT_DOUBLE_EQ(HeightOfValue(stored(x, y), HeightBasisOf(m).Conversion), h);
                // The model's stored-height mapping, scaled to millimetres, must give the same
                // value again.
                ASSERT_DOUBLE_EQ(m.StoredHeights.Of(stored(x, y)) * m.MmPerHeightUnit, h);
                // Only columns below ImageWidth * ColumnStep count toward the expected range,
                // matching the model's DataMin and DataMax.
                if (x < m.ImageWidth * m.ColumnStep) { // the picture's range is of kept pixels
                    low = std::min(low, h);
                    high = std::max(high, h);
                }
            }
        ASSERT_TRUE(m.DataMin && m.DataMax);
        EXPECT_DOUBLE_EQ(*m.DataMin, low);
        EXPECT_DOUBLE_EQ(*m.DataMax, high);
    }
}

// Rows [0, endRow) only; a read cancelled before it starts delivers nothing.
TEST(HeightRead, StopsAtTheEndRowAndOnCancel) {
    QTemporaryDir dir;
    TiffLayout layout;
    layout.width = 64;
    layout.height = 300;
    // Two rows per strip puts end row 17 inside the strip of rows 16 and 17, so the read has to
    // stop partway through a strip.
    layout.rowsPerStrip = 2;
    const QString path = dir.filePath("h.tif");
    ASSERT_TRUE(orvane::tools::WriteTiff(path, layout,
                                         [](std::uint32_t x, std::uint32_t, int) { return x; }));
    const OpenedImage opened = OpenWithoutWindow(TiffSource::File(path));
    ASSERT_EQ(opened.result.outcome, OpenOutcome::Shown);

    Totals some;
    // End row 17 should deliver rows 0 .. 16 only: 17 * 64 = 1088 pixels.
    ReadHeights(TiffSource::File(path), opened.model, 17, Gather(some), nullptr);
    EXPECT_EQ(some.pixels, 17 * 64);

    Totals none;
    // The flag is already set before the read starts, so not a single row should reach the sink.
    const std::atomic<bool> cancelled{true};
    ReadHeights(TiffSource::File(path), opened.model, 300, Gather(none), nullptr, &cancelled);
    EXPECT_EQ(none.pixels, 0);
}

} // namespace

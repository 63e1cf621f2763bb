/*
 * Checks an opened image, or a raw file, against rules that every open must keep, and returns each
 * broken rule as its sentence so that a caller can compare the list with an empty one.
 * OpenInvariantViolations looks only at the outcome, the kept model and the read result. A refusal
 * must leave no levels and give a message. A shown image must fit the sizing budgets, count its
 * lost rows within the span, keep its no-data mask consistent and give histogram bars that reach
 * the top. ExactSampleViolations reopens the bytes with a SampleReader and probes pixels and a
 * short profile line chosen by a seed taken from the file.
 */
#include "tests/support/OpenInvariants.h"

#include "image/SampleReader.h"
#include "image/Sizing.h"
#include "panels/Histogram.h"
#include "view2d/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::test {

using namespace image;

QStringList OpenInvariantViolations(const OpenedImage& opened, std::int64_t limitBytes) {
    QStringList violations;
    auto require = [&violations](bool holds, const char* statement) {
        if (!holds)
            violations << QString::fromLatin1(statement);
    };
    const ImageModel& m = opened.model;
    // A refused file needs only two things: no levels and at least one message.
    if (opened.result.outcome != OpenOutcome::Shown) {
        require(!m.HasImage(), "a refused file leaves no levels");
        require(!opened.messages.isEmpty(), "every refusal is explained");
        return violations;
    }
    const ReadResult& read = opened.result.read;
    const TiffTags& tags = opened.result.tags;
    require(m.HasImage(), "a read image has levels");
    require(m.ColumnStep == m.RowStep && m.ColumnStep >= 1, "steps are equal and positive");
    require(m.ImageWidth > 0 && m.ImageWidth <= kMaxKeptWidth &&
                m.ImageWidth * m.ColumnStep <= m.FileWidth,
            "kept width is positive, at most 32768, and within the file");
    require(m.ImageHeight > 0 && m.LevelCount() <= kMaxKeptPixels, "kept pixels within the budget");
    // A limit of 0 adds no check beyond the sizing budget; otherwise the kept levels, one byte
    // each, must fit within it.
    require(limitBytes == 0 || m.LevelCount() <= limitBytes,
            "kept pixels within the allocation limit");
    // A tag missing from the file counts as 0, so any positive span then fails.
    require(m.SpanWidth <= std::int64_t(tags.ImageWidth.value_or(0)) &&
                m.SpanHeight <= std::int64_t(tags.ImageLength.value_or(0)),
            "spans within the file");
    require(read.unreadableRows >= 0 && read.unreadableRows <= m.SpanHeight,
            "lost rows counted within the span");
    // Lost rows and messages must come together: a clean read has no message, and any lost row has
    // one.
    require((read.unreadableRows > 0) == !opened.messages.isEmpty(),
            "lost rows, and only they, are reported");
    // The remaining checks walk the levels, so they run only once the sizes above hold.
    if (!violations.isEmpty() || !m.HasImage())
        return violations;

    // The no-data count, range and mask are checked only for models with LevelsFromValues set.
    if (m.LevelsFromValues) {
        require(m.NoDataPixels >= 0 && m.NoDataPixels <= m.LevelCount(),
                "pixels without a value counted within the image");
        // When every pixel lacks a value there must be no range; with 100 pixels and NoDataPixels
        // at 100, DataMin has to be empty.
        require(m.DataMin.has_value() == m.DataMax.has_value() &&
                    (m.NoDataPixels < m.LevelCount() || !m.DataMin),
                "a range of two ends, none when no pixel has a value");
        if (m.DataMin)
            require(*m.DataMin <= *m.DataMax && std::isfinite(*m.DataMin) &&
                        std::isfinite(*m.DataMax),
                    "a finite range, low to high");
        // Each marked pixel must hold level 0, and the marks must total NoDataPixels.
        std::int64_t marked = 0;
        for (std::int64_t r = 0; r < m.ImageHeight; ++r)
            for (std::int64_t c = 0; c < m.ImageWidth; ++c)
                if (m.NoDataAt(c, r)) {
                    ++marked;
                    require(m.Levels()[r * m.ImageWidth + c] == 0, "no-data pixels hold level 0");
                }
        require(marked == m.NoDataPixels, "the mask marks the pixels without a value");
    }
    const panels::HistogramBars bars =
        panels::FillHistogram(m.Levels(), m.ImageWidth, m.ImageHeight, m.NoDataPixels);
    bool reachesTop = false;
    for (double bar : bars) {
        require(bar >= 0.0 && bar <= 1.0, "histogram bars between 0 and 1");
        reachesTop = reachesTop || bar == 1.0;
    }
    require(reachesTop || m.NoDataPixels == m.LevelCount(),
            "the reference level reaches the top (unless no pixel has a value)");
    return violations;
}

namespace {
// The exact reader's cache for one check, and the longest line measured.
constexpr std::int64_t kCheckCacheBytes = 1LL << 20;
constexpr std::int64_t kMaxLinePixels = 256;
} // namespace

// The seed starts at the size and mixes in up to 64 leading bytes, so the same input always probes
// the same pixels and a failure repeats.
QStringList ExactSampleViolations(const std::uint8_t* file, std::size_t size) {
    std::uint64_t seed = size;
    for (std::size_t i = 0; i < size && i < 64; ++i)
        seed = seed * 1099511628211ULL ^ file[i];
    const TiffSource source = TiffSource::Memory(file, size);
    QStringList violations;
    auto require = [&violations](bool holds, const char* statement) {
        if (!holds)
            violations << QString::fromLatin1(statement);
        return holds;
    };
    SampleReader reader(source, kCheckCacheBytes);
    // Bytes the reader cannot open have nothing to check and give no violation.
    if (!reader.IsOpen())
        return violations;
    const std::int64_t w = reader.Width(), h = reader.Height();
    if (!require(w > 0 && h > 0, "an open reader has pixels"))
        return violations;
    const SampleFormat format = reader.Format();
    // The range of the format's values; floating-point values are finite or no data.
    const double lowest = format.kind == SampleKind::Unsigned ? 0.0
                          : format.kind == SampleKind::Signed ? -std::ldexp(1.0, format.bits - 1)
                                                              : -std::numeric_limits<double>::max();
    const double highest = format.kind == SampleKind::Unsigned ? std::ldexp(1.0, format.bits) - 1
                           : format.kind == SampleKind::Signed
                               ? std::ldexp(1.0, format.bits - 1) - 1
                               : std::numeric_limits<double>::max();
    const int bits = reader.BitsPerSample();
    // A linear congruential step whose high bits give a value in [0, limit); limit must be
    // positive, which w, h > 0 and kMaxLinePixels ensure.
    auto pick = [&seed](std::int64_t limit) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::int64_t((seed >> 33) % std::uint64_t(limit));
    };
    for (int i = 0; i < 4; ++i) {
        const std::int64_t c = pick(w), r = pick(h);
        if (const auto sample = reader.Sample(c, r)) {
            require(*sample >= lowest && *sample <= highest, "a value fits its format");
            // Converted with a range of 1 to 3 mm, any height given must stay inside that range.
            if (const auto height = SampleHeightMm(*sample, bits, reader.MinIsWhite(), 1, 3))
                require(*height >= 1 && *height <= 3, "a height lies in the file's range");
        }
        // -1 - c is always negative and h + r is never below h, so both probes lie outside the
        // image and must give no value.
        require(!reader.Sample(-1 - c, r) && !reader.Sample(c, h + r),
                "no value outside the image");
    }
    view2d::ProfileLine line;
    line.Column1 = pick(w);
    line.Row1 = pick(h);
    // The end is clamped into the image, so the line runs down and to the right from its start, at
    // most 255 pixels each way.
    line.Column2 = std::min(w - 1, line.Column1 + pick(kMaxLinePixels));
    line.Row2 = std::min(h - 1, line.Row1 + pick(kMaxLinePixels));
    const auto profile = view2d::MeasureProfile(reader, line, {1.0, 3.0, 1000.0});
    if (!require(profile.has_value(), "a short line is measured"))
        return violations;
    // There is one point per step along the longer side: from (10, 20) to (15, 40) gives max(5,
    // 20) + 1 = 21 points.
    const std::int64_t n = std::max(line.Column2 - line.Column1, line.Row2 - line.Row1) + 1;
    const view2d::ProfileStatistics& s = profile->Statistics;
    require(std::int64_t(profile->Points.size()) == n && s.ValuedPoints + s.MissingPoints == n,
            "a line has max(|dc|, |dr|) + 1 points, each valued or missing");
    // Pa <= Pq up to the rounding of a square root: they are equal whenever all
    // departures from the mean line have one size; Pq <= Pt.
    if (s.ValuedPoints > 0)
        require(*s.Min <= *s.Mean && *s.Mean <= *s.Max && *s.Pa <= *s.Pq * (1 + 1e-12) &&
                    *s.Pq <= *s.Pt * (1 + 1e-12) + 1e-300 && std::isfinite(*s.Pq),
                "min <= mean <= max and Pa <= Pq <= Pt");
    return violations;
}

} // namespace orvane::test

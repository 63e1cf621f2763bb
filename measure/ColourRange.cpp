/*
 * Picks the height range that colours a picture and writes the 8-bit levels over it.
 * MeasureHeightRange takes one of two routes. Files whose heights come from a table are counted
 * per stored value in one pass and ranked in memory by RangeOfCounts. Other files get an
 * ExtentPass for least and greatest, and for Auto up to eight BinPass passes that narrow each
 * rank's interval of order keys. Each accumulator offers AddRow or AddSamples plus Merge and
 * reaches RunPass through a maker. RangeLevels then maps heights to levels with RangeLevel, and
 * RangeFractions places a chosen range on the model's own level scale.
 */
#include "measure/ColourRange.h"
#include "measure/PassRunner.h"
#include "measure/SurfacePasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace orvane::measure {

// Gives the 1-based ranks of the 0.5% and 99.5% points, or empty ranks for no pixels. Splitting
// count by 1000 keeps count x perMille from overflowing. For count 2500, the low rank is 2x5 +
// ceil(2500/1000) = 13 and the high rank is 1990 + 498 = 2488. The max with 1 makes count 1 give
// ranks 1 and 1.
AutoRanks AutoRanksOf(std::int64_t count) {
    if (count <= 0)
        return {};
    // ceil(p x count) in integers: p = 5/1000 and 995/1000.
    const auto rank = [count](std::int64_t perMille) {
        return std::max<std::int64_t>(1, (count / 1000) * perMille +
                                             ((count % 1000) * perMille + 999) / 1000);
    };
    return {rank(5), rank(995)};
}

// For low 0 and high 10, height 5 gives (2.5/5) x 256 = 128 and height 10 gives 256, capped to
// 255. Heights below low give 0. When high equals low, heights above give +inf (255), heights
// below give -inf (0), and height == low gives NaN (0).
std::uint8_t RangeLevel(double height, double low, double high) {
    // Halves, so that no difference of finite heights overflows; the factor 256 last, which
    // scales exactly.
    const double level = std::floor((height / 2 - low / 2) / (high / 2 - low / 2) * 256.0);
    if (!(level >= 0)) // NaN too
        return 0;
    return std::uint8_t(std::min(level, 255.0));
}

// Without values, a levelled span or a unit, the range is the stored one over the bit depth
// clamped to 1..16. For example, 12 bits give 0..4095. An empty unit is shown as "value".
FullRange FullRangeOf(const image::ImageModel& model) {
    const HeightDisplay display = HeightDisplayOf(model);
    const QString unit = display.Unit.isEmpty() ? QStringLiteral("value") : display.Unit;
    if (model.LevelsFromValues || model.LevelledSpan || !display.Unit.isEmpty())
        return {model.ShownLow(), model.ShownHigh(), unit};
    const int bits = std::clamp<int>(model.BitsPerSample, 1, 16);
    return {0.0, double((1u << bits) - 1), unit};
}

// Any value outside the four kinds gives an empty name.
QString ColourRangeName(ColourRangeKind kind) {
    switch (kind) {
    case ColourRangeKind::Full:
        return QStringLiteral("full");
    case ColourRangeKind::Data:
        return QStringLiteral("data");
    case ColourRangeKind::Auto:
        return QStringLiteral("auto");
    case ColourRangeKind::Manual:
        return QStringLiteral("manual");
    }
    return QString();
}

// Returns low and high as fractions of the level scale's span. For an 8-bit file pictured by
// stored values, low 51 and high 204 give 0.2 and 0.8. A zero span gives 0 for both.
image::ImageModel::LevelFractions RangeFractions(const image::ImageModel& model,
                                                 const Levelling* levelling, double low,
                                                 double high) {
    const bool millimetres = image::HeightBasisOf(model).Millimetres;
    // The unit and span of the levels: the heights' own where the file gives them or a levelled
    // picture has its span; the residual's, or the stored values', where neither does.
    double scaleLow = model.ShownLow(), scaleHigh = model.ShownHigh(), perUnit = 1;
    if (millimetres || model.LevelsFromValues) {
        // Heights in millimetres are divided by millimetres per height unit, so they meet ShownLow
        // and ShownHigh in the same unit.
        if (model.LevelsFromValues && millimetres && model.MmPerHeightUnit > 0)
            perUnit = model.MmPerHeightUnit;
    } else if (levelling) {
        scaleLow = levelling->ResidualMin;
        scaleHigh = levelling->ResidualMax;
    } else {
        scaleLow = 0;
        scaleHigh = double((std::int64_t(1) << model.Samples.bits) - 1);
    }
    const double span = scaleHigh - scaleLow;
    auto at = [&](double h) { return span != 0 ? (h / perUnit - scaleLow) / span : 0.0; };
    image::ImageModel::LevelFractions fractions{at(low), at(high)};
    // A min-is-white file pictured by its stored values shows them inverted.
    if (!model.LevelsFromValues && !millimetres && model.Photometric == 0)
        fractions = {1 - fractions.Low, 1 - fractions.High};
    return fractions;
}

namespace {

// Stored values counted, for files whose heights come from a table.
struct ValueCounts {
    // counts must hold 2^bits entries before AddSamples; the maker sizes it. Row and column are
    // ignored, so every sample handed in is counted. Merge expects both sides to be the same size.
    int bits = 16;
    std::vector<std::int64_t> counts;
    void AddSamples(std::int64_t, std::int64_t, const std::uint8_t* samples, std::int64_t count,
                    std::int64_t columnStep) {
        std::int64_t* c = counts.data();
        if (bits == 8) {
            for (std::int64_t i = 0; i < count; ++i)
                ++c[samples[i * columnStep]];
            return;
        }
        for (std::int64_t i = 0; i < count; ++i) {
            std::uint16_t value;
            std::memcpy(&value, samples + 2 * i * columnStep, sizeof value);
            ++c[value];
        }
    }
    void Merge(const ValueCounts& other) {
        for (std::size_t v = 0; v < counts.size(); ++v)
            counts[v] += other.counts[v];
    }
};

// The heights of the counted values in order, with their counts: min, max and ranks exactly.
HeightRangeOutcome RangeOfCounts(const ValueCounts& counts, const std::vector<double>& heightOf,
                                 ColourRangeKind kind) {
    // Pairs sort by height first, and stored values whose height is NaN are left out. With no
    // valid value, the outcome keeps its defaults.
    std::vector<std::pair<double, std::int64_t>> heights;
    for (std::size_t v = 0; v < counts.counts.size() && v < heightOf.size(); ++v)
        if (counts.counts[v] > 0 && !std::isnan(heightOf[v]))
            heights.emplace_back(heightOf[v], counts.counts[v]);
    HeightRangeOutcome outcome;
    if (heights.empty())
        return outcome;
    std::sort(heights.begin(), heights.end());
    for (const auto& h : heights)
        outcome.Valid += h.second;
    outcome.Least = heights.front().first;
    outcome.Greatest = heights.back().first;
    if (kind != ColourRangeKind::Auto) {
        outcome.Low = outcome.Least;
        outcome.High = outcome.Greatest;
        return outcome;
    }
    // Walks the cumulative counts until each rank is reached. For heights 1.0 x3, 2.0 x5 and 3.0
    // x2, Valid is 10 and the ranks are 1 and 10, so Low is 1.0 and High is 3.0.
    const AutoRanks ranks = AutoRanksOf(outcome.Valid);
    std::int64_t seen = 0;
    for (const auto& h : heights) {
        seen += h.second;
        if (!outcome.Low && seen >= ranks.Low)
            outcome.Low = h.first;
        if (!outcome.High && seen >= ranks.High)
            outcome.High = h.first;
    }
    return outcome;
}

// Least and greatest valid height less the form, and their count.
struct ExtentPass {
    const SurfaceForm* form = nullptr;
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    std::int64_t valid = 0;
    // Non-finite heights (NaN and infinities) are neither counted nor allowed to widen the extent.
    // The form is evaluated at (firstColumn + i, row).
    void AddRow(std::int64_t row, std::int64_t firstColumn, const double* z, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            const double h = form ? z[i] - form->At(double(firstColumn + i), double(row)) : z[i];
            if (!std::isfinite(h))
                continue;
            low = std::min(low, h);
            high = std::max(high, h);
            ++valid;
        }
    }
    void Merge(const ExtentPass& other) {
        low = std::min(low, other.low);
        high = std::max(high, other.high);
        valid += other.valid;
    }
};

// Each open rank costs three vectors of this length per pass.
constexpr int kBins = 4096;

// Doubles in the order of unsigned integers: the bits of a positive double, the top bit set; the
// bits of a negative one inverted. Bins over these keys narrow an interval by 4096 a pass however
// many decades its heights span, so six passes reach one value of the 64-bit keys.
std::uint64_t OrderKey(double h) {
    // Key order matches numeric order. Positive doubles' bits already grow with their value, while
    // negatives' bits grow with magnitude, so those are inverted to reverse them. -0.0 gets the
    // key just below +0.0.
    std::uint64_t bits;
    std::memcpy(&bits, &h, sizeof bits);
    return bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
}
double OfOrderKey(std::uint64_t key) {
    // A set top bit means the key came from a non-negative double: clear it. Otherwise invert the
    // bits back.
    const std::uint64_t bits = key >> 63 ? key & ~(std::uint64_t(1) << 63) : ~key;
    double h;
    std::memcpy(&h, &bits, sizeof h);
    return h;
}

// Where one rank lies: between the keys `low` and `high`, both held by some height.
struct RankSearch {
    // Once low equals high, low is the key of the rank's height.
    std::int64_t rank = 0;
    std::uint64_t low = 0, high = 0;
    bool Found() const { return low == high; }
};

// One narrowing pass for two ranks: per rank, the count under its interval and, per bin of it,
// the count and the least and greatest key.
struct BinPass {
    struct Bins {
        std::uint64_t low = 0, high = 0;
        int shift = 0; // bin = (key - low) >> shift
        std::int64_t below = 0;
        std::vector<std::int64_t> count;
        std::vector<std::uint64_t> least, greatest;
    };
    const SurfaceForm* form = nullptr;
    std::vector<Bins> searches;

    // shift is the least making (high - low) >> shift below 4096, so every key of the interval
    // falls in a bin. A width of 10000 gives shift 2, with bins of 4 keys. least starts at all
    // ones and greatest at zero, so the first key sets both.
    static BinPass For(const SurfaceForm* form, const std::vector<RankSearch>& ranks) {
        BinPass pass;
        pass.form = form;
        for (const RankSearch& r : ranks) {
            int shift = 0;
            while (((r.high - r.low) >> shift) >= std::uint64_t(kBins))
                ++shift;
            pass.searches.push_back({r.low, r.high, shift, 0, std::vector<std::int64_t>(kBins, 0),
                                     std::vector<std::uint64_t>(kBins, ~std::uint64_t(0)),
                                     std::vector<std::uint64_t>(kBins, 0)});
        }
        return pass;
    }
    // Keys below the interval go to `below`, so the rank is still counted from the very lowest
    // height. Keys above it are dropped. Non-finite heights are skipped as in ExtentPass, so these
    // counts agree with the ranks taken from its `valid`.
    void AddRow(std::int64_t row, std::int64_t firstColumn, const double* z, std::int64_t count) {
        for (std::int64_t i = 0; i < count; ++i) {
            const double h = form ? z[i] - form->At(double(firstColumn + i), double(row)) : z[i];
            if (!std::isfinite(h))
                continue;
            const std::uint64_t key = OrderKey(h);
            for (Bins& b : searches) {
                if (key < b.low) {
                    ++b.below;
                    continue;
                }
                if (key > b.high)
                    continue;
                const std::size_t bin = std::size_t((key - b.low) >> b.shift);
                ++b.count[bin];
                b.least[bin] = std::min(b.least[bin], key);
                b.greatest[bin] = std::max(b.greatest[bin], key);
            }
        }
    }
    // Both sides must come from For with the same ranks in the same order.
    void Merge(const BinPass& other) {
        for (std::size_t s = 0; s < searches.size(); ++s) {
            Bins& b = searches[s];
            const Bins& o = other.searches[s];
            b.below += o.below;
            for (std::size_t i = 0; i < std::size_t(kBins); ++i) {
                b.count[i] += o.count[i];
                b.least[i] = std::min(b.least[i], o.least[i]);
                b.greatest[i] = std::max(b.greatest[i], o.greatest[i]);
            }
        }
    }
    // Narrows `search` to the bin holding its rank: the heights under the interval, then each
    // bin's, are counted up to it.
    static void Narrow(RankSearch& search, const Bins& bins) {
        // The new interval runs from the least to the greatest key actually met in the chosen bin,
        // so both ends stay held by heights. If no bin reaches the rank, the search is left
        // unchanged.
        std::int64_t seen = bins.below;
        for (std::size_t i = 0; i < std::size_t(kBins); ++i) {
            if (seen + bins.count[i] >= search.rank) {
                search.low = bins.least[i];
                search.high = bins.greatest[i];
                return;
            }
            seen += bins.count[i];
        }
    }
};

} // namespace

HeightRangeOutcome MeasureHeightRange(const image::TiffSource& source,
                                      const image::ImageModel& model, ColourRangeKind kind,
                                      const SurfaceForm* form,
                                      const image::ProgressFunction& progress,
                                      const std::atomic<bool>* cancel) {
    // A failed pass counts as cancelled when the flag is set, and as a read failure otherwise.
    HeightRangeOutcome failed;
    const auto fail = [&] {
        failed.Cancelled = cancel && *cancel;
        failed.ReadFailed = !failed.Cancelled;
        return failed;
    };
    const image::HeightBasis basis = image::HeightBasisOf(model);
    // Without a form, table heights follow from the stored values alone, so one counting pass
    // gives the exact range and ranks.
    if (!form && basis.Conversion.table) {
        const int bits = model.Samples.bits;
        const std::optional<ValueCounts> counts = RunPass<ValueCounts, true>(
            source, model, model.FileHeight,
            [bits] {
                return ValueCounts{bits, std::vector<std::int64_t>(std::size_t(1) << bits, 0)};
            },
            progress, cancel);
        if (!counts)
            return fail();
        return RangeOfCounts(*counts, *basis.Conversion.table, kind);
    }
    // The extent, then for Auto passes narrowing each rank's interval; progress in equal shares,
    // counting two narrowing passes (integer heights need one, real ones mostly two).
    const int expectedPasses = kind == ColourRangeKind::Auto ? 3 : 1;
    int pass = 0;
    // Each call hands out the next slice of 0..99. With three expected passes the slices are
    // 0..33, 33..66 and 66..99. Any further narrowing pass starts at 99 and stays there.
    const auto share = [&] {
        const int from = std::min(99, 100 * pass / expectedPasses);
        const int span = std::max(1, 100 / expectedPasses);
        ++pass;
        return [progress, from, span](int percent) {
            if (progress)
                progress(std::min(99, from + percent * span / 100));
        };
    };
    const std::optional<ExtentPass> extent = RunPass<ExtentPass>(
        source, model, model.FileHeight, [form] { return ExtentPass{form}; }, share(), cancel);
    if (!extent)
        return fail();
    HeightRangeOutcome outcome;
    outcome.Valid = extent->valid;
    // No valid height: Valid is 0, and Low and High stay unset.
    if (extent->valid == 0)
        return outcome;
    outcome.Least = extent->low;
    outcome.Greatest = extent->high;
    if (kind != ColourRangeKind::Auto) {
        outcome.Low = extent->low;
        outcome.High = extent->high;
        return outcome;
    }
    const AutoRanks ranks = AutoRanksOf(extent->valid);
    const std::uint64_t least = OrderKey(extent->low), greatest = OrderKey(extent->high);
    std::vector<RankSearch> searches{{ranks.Low, least, greatest}, {ranks.High, least, greatest}};
    // Each pass divides the keys' interval by 4096 at least: six reach one value of 64 bits.
    for (int narrowing = 0; narrowing < 8; ++narrowing) {
        // Found ranks drop out, so a pass only bins the ranks still open.
        std::vector<RankSearch> open;
        for (const RankSearch& s : searches)
            if (!s.Found())
                open.push_back(s);
        if (open.empty())
            break;
        const std::optional<BinPass> bins = RunPass<BinPass>(
            source, model, model.FileHeight, [&] { return BinPass::For(form, open); }, share(),
            cancel);
        if (!bins)
            return fail();
        // bins->searches follows the order of `open`, which is the order of the unfound entries of
        // `searches`.
        std::size_t next = 0;
        for (RankSearch& s : searches)
            if (!s.Found())
                BinPass::Narrow(s, bins->searches[next++]);
    }
    // A rank still open after eight passes is reported as a failure.
    if (!searches[0].Found() || !searches[1].Found())
        return fail();
    outcome.Low = OfOrderKey(searches[0].low);
    outcome.High = OfOrderKey(searches[1].low);
    return outcome;
}

// Writes one level per shown pixel, LevelCount() in all. When inverted, valid heights get 255 -
// level while NaN heights stay at 0. Returns false when cancelled, when the file did not open, or
// when the read reports a failure.
bool RangeLevels(const image::TiffSource& source, const image::ImageModel& model,
                 const SurfaceForm* form, double low, double high, bool inverted,
                 std::uint8_t* levels, const image::ProgressFunction& progress,
                 const std::atomic<bool>* cancel) {
    const image::HeightBasis basis = image::HeightBasisOf(model);
    // Heights from a table: the level of every stored value at once.
    std::vector<std::uint8_t> levelOfValue;
    // Only the table route fills levelOfValue, and its being non-empty is what makes the receivers
    // ask for samples.
    if (!form && basis.Conversion.table) {
        const std::vector<double>& heights = *basis.Conversion.table;
        levelOfValue.resize(heights.size());
        for (std::size_t v = 0; v < heights.size(); ++v) {
            const std::uint8_t level = RangeLevel(heights[v], low, high);
            levelOfValue[v] =
                inverted && !std::isnan(heights[v]) ? std::uint8_t(255 - level) : level;
        }
    }
    struct Rows : image::HeightRows {
        const image::ImageModel* model;
        const SurfaceForm* form;
        const std::vector<std::uint8_t>* levelOfValue;
        double low, high;
        bool inverted;
        std::uint8_t* levels;
        // Locates a file pixel's level in the shown grid. With RowStep 2, ColumnStep 2 and
        // ImageWidth 100, row 6 and column 10 give 3 x 100 + 5 = 305.
        std::uint8_t* Out(std::int64_t row, std::int64_t firstColumn) const {
            return levels + (row / model->RowStep) * model->ImageWidth +
                   firstColumn / model->ColumnStep;
        }
        bool TakesSamples() const override { return !levelOfValue->empty(); }
        void SampleRow(std::int64_t row, std::int64_t firstColumn, const std::uint8_t* samples,
                       std::int64_t count, std::int64_t columnStep) override {
            std::uint8_t* out = Out(row, firstColumn);
            const std::uint8_t* table = levelOfValue->data();
            if (model->Samples.bits == 8) {
                for (std::int64_t i = 0; i < count; ++i)
                    out[i] = table[samples[i * columnStep]];
                return;
            }
            for (std::int64_t i = 0; i < count; ++i) {
                std::uint16_t value;
                std::memcpy(&value, samples + 2 * i * columnStep, sizeof value);
                out[i] = table[value];
            }
        }
        void Row(std::int64_t row, std::int64_t firstColumn, const double* heights,
                 std::int64_t count) override {
            std::uint8_t* out = Out(row, firstColumn);
            for (std::int64_t i = 0; i < count; ++i) {
                // heights[i] belongs to file column firstColumn + i x ColumnStep, and the form is
                // evaluated there.
                const double column = double(firstColumn + i * model->ColumnStep);
                const double h = form ? heights[i] - form->At(column, double(row)) : heights[i];
                const std::uint8_t level = RangeLevel(h, low, high);
                out[i] = inverted && !std::isnan(h) ? std::uint8_t(255 - level) : level;
            }
        }
    };
    // Captures the locals by reference: every receiver reads the same levelOfValue and writes into
    // the same levels buffer.
    const image::HeightRowsMaker maker = [&] {
        auto rows = std::make_unique<Rows>();
        rows->model = &model;
        rows->form = form;
        rows->levelOfValue = &levelOfValue;
        rows->low = low;
        rows->high = high;
        rows->inverted = inverted;
        rows->levels = levels;
        return std::unique_ptr<image::HeightRows>(std::move(rows));
    };
    // Pixels the read never reaches keep level 0.
    std::fill(levels, levels + model.LevelCount(), std::uint8_t{0});
    const image::ReadResult read =
        image::ReadHeights(source, model, model, maker, progress, cancel);
    return !(cancel && *cancel) && read.opened && read.failure.isEmpty();
}

} // namespace orvane::measure

/*
 * Turns raw sample bytes of any supported integer or float format into a range of valid values,
 * 8-bit levels with a no-data mask, or heights as doubles. ByFormat picks the C++ type from the
 * format and hands it to a generic lambda, so each loop is compiled once per type. MapValues
 * serves both passes of a values read: with rangeOnly it only widens the caller's ValueRange,
 * otherwise it writes levels over the range given in the mapping. Counts of valid and no-data
 * samples add up across calls, so one ValueRange gathers a whole read.
 */
#include "image/ValueMapping.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace orvane::image {

namespace {

// memcpy reads a sample at any byte offset, since strided positions inside a strip need not be
// aligned for T.
template <class T> double Load(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return static_cast<double>(value);
}

// The range pass: the smallest and largest valid value. Written without branches on the value,
// so that the compiler can vectorise it: a read spends a whole pass here. `Mapped`: the stored
// values become heights first (files whose values are heights already pay nothing for it).
template <class T, bool Mapped>
void RangeTyped(const std::uint8_t* samples, std::int64_t count, std::int64_t columnStep,
                const NoDataMatch& noDataMatch, const ValueHeights& to, ValueRange& range) {
    // Only every columnStep-th sample is read: 16-bit samples at step 3 lie 6 bytes apart.
    const std::int64_t stride = columnStep * std::int64_t(sizeof(T));
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double low = range.min, high = range.max;
    std::int64_t noData = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double stored = Load<T>(samples + i * stride);
        const bool missing = noDataMatch.Matches(stored);
        const double value = Mapped ? to.Of(stored) : stored;
        noData += missing;
        // A missing sample gives +infinity to the minimum and -infinity to the maximum, so it can
        // never move either bound.
        low = std::min(low, missing ? kInf : value);
        high = std::max(high, missing ? -kInf : value);
    }
    range.min = low;
    range.max = high;
    range.valid += count - noData;
    range.noData += noData;
}

// The levels pass: LevelOfValue for every sample, level 0 and a mask bit for those without a
// value. Clamping to [0, 255] before the conversion to an integer gives what the floor then
// the clamp of LevelOfValue give, for every value that is not NaN; NaN is no-data. A range
// wider than the largest double is taken at half its size, as ShareOfRange does.
template <class T, bool Mapped>
void LevelsTyped(const std::uint8_t* samples, std::int64_t count, std::int64_t columnStep,
                 const ValueMapping& m, std::uint8_t* levels, std::uint8_t* maskRow,
                 std::int64_t firstColumn, ValueRange& range) {
    const std::int64_t stride = columnStep * std::int64_t(sizeof(T));
    const bool spread = m.high > m.low;
    // When high - low overflows, for example -1e308 to 1e308, every term is halved so the span
    // stays finite while the ratio, and so the level, is unchanged.
    const double half = std::isfinite(m.high - m.low) ? 1.0 : 0.5;
    const double low = half * m.low, span = spread ? half * m.high - half * m.low : 1.0;
    std::int64_t noData = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double stored = Load<T>(samples + i * stride);
        const bool missing = m.noData.Matches(stored);
        const double value = Mapped ? m.storedHeights.Of(stored) : stored;
        noData += missing;
        // With low 0 and high 100, value 50 gives 128, value 99.9 gives 255.7 and so 255, and
        // value 100 gives 256, clamped to 255.
        const double level = std::clamp((half * value - low) / span * 256.0, 0.0, 255.0);
        // A NaN passes through the clamp unchanged and fails level >= 0, so it ends at level 0; a
        // range with high <= low gives level 0 everywhere.
        levels[i] = missing || !spread || !(level >= 0) ? 0 : static_cast<std::uint8_t>(level);
    }
    // The mask pass runs only for rows that held no-data, and it only sets bits, so the mask must
    // start zeroed. Bits are indexed by firstColumn + i, least significant first: column 10 sets
    // bit 2 of byte 1.
    if (noData > 0 && maskRow)
        for (std::int64_t i = 0; i < count; ++i)
            if (m.noData.Matches(Load<T>(samples + i * stride))) {
                const std::int64_t column = firstColumn + i;
                maskRow[column / 8] |= std::uint8_t(1u << (column % 8));
            }
    range.valid += count - noData;
    range.noData += noData;
}

// Unsigned or signed formats of other than 8 or 16 bits are read as 32-bit, float formats of other
// than 32 bits as double; an unlisted kind calls the visitor not at all.
template <class Visit> void ByFormat(const SampleFormat& f, Visit&& visit) {
    switch (f.kind) {
    case SampleKind::Unsigned:
        if (f.bits == 8)
            visit(std::uint8_t{});
        else if (f.bits == 16)
            visit(std::uint16_t{});
        else
            visit(std::uint32_t{});
        break;
    case SampleKind::Signed:
        if (f.bits == 8)
            visit(std::int8_t{});
        else if (f.bits == 16)
            visit(std::int16_t{});
        else
            visit(std::int32_t{});
        break;
    case SampleKind::Float:
        if (f.bits == 32)
            visit(float{});
        else
            visit(double{});
        break;
    }
}

} // namespace

void MapValues(const std::uint8_t* samples, std::int64_t count, std::int64_t columnStep,
               const ValueMapping& mapping, std::uint8_t* levels, std::int64_t keptRow,
               std::int64_t firstColumn, ValueRange& range) {
    // The range pass and a mapping without a mask write no bits; otherwise the kept row selects
    // its mask row.
    std::uint8_t* maskRow =
        mapping.rangeOnly || !mapping.mask ? nullptr : mapping.mask + keptRow * mapping.maskStride;
    ByFormat(mapping.format, [&](auto type) {
        using T = decltype(type);
        // Choosing among four instantiations here keeps the identity test out of the per-sample
        // loops.
        const bool mapped = !mapping.storedHeights.Identity();
        if (mapping.rangeOnly && mapped)
            RangeTyped<T, true>(samples, count, columnStep, mapping.noData, mapping.storedHeights,
                                range);
        else if (mapping.rangeOnly)
            RangeTyped<T, false>(samples, count, columnStep, mapping.noData, mapping.storedHeights,
                                 range);
        else if (mapped)
            LevelsTyped<T, true>(samples, count, columnStep, mapping, levels, maskRow, firstColumn,
                                 range);
        else
            LevelsTyped<T, false>(samples, count, columnStep, mapping, levels, maskRow, firstColumn,
                                  range);
    });
}

void SampleHeights(const std::uint8_t* samples, std::int64_t count, std::int64_t columnStep,
                   const HeightConversion& c, double* heights) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    ByFormat(c.format, [&](auto type) {
        using T = decltype(type);
        const std::int64_t stride = columnStep * std::int64_t(sizeof(T));
        if constexpr (std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::uint16_t>) {
            // With a table, the raw 8- or 16-bit value indexes it directly, so it needs an entry
            // for every value the type can hold; no-data and scale are not applied on this path.
            if (c.table) {
                const double* table = c.table->data();
                for (std::int64_t i = 0; i < count; ++i) {
                    T value;
                    std::memcpy(&value, samples + i * stride, sizeof value);
                    heights[i] = table[value];
                }
                return;
            }
        }
        if (!c.stored.Identity()) {
            for (std::int64_t i = 0; i < count; ++i) {
                const double value = Load<T>(samples + i * stride);
                heights[i] = c.noData.Matches(value) ? kNaN : c.stored.Of(value) * c.scale;
            }
            return;
        }
        for (std::int64_t i = 0; i < count; ++i) {
            const double value = Load<T>(samples + i * stride);
            heights[i] = c.noData.Matches(value) ? kNaN : value * c.scale;
        }
    });
}

double HeightOfValue(double value, const HeightConversion& c) {
    if (c.table) {
        // A table is indexed only by whole values inside it: 3.5, -1, or 70000 with 65536 entries
        // give NaN.
        if (value >= 0 && value < double(c.table->size()) && value == std::floor(value))
            return (*c.table)[std::size_t(value)];
        return std::numeric_limits<double>::quiet_NaN();
    }
    return c.noData.Matches(value) ? std::numeric_limits<double>::quiet_NaN()
                                   : c.stored.Of(value) * c.scale;
}

// An unlisted sample kind leaves the result 0.
double SampleValue(const std::uint8_t* sample, const SampleFormat& format) {
    double value = 0;
    ByFormat(format, [&](auto type) { value = Load<decltype(type)>(sample); });
    return value;
}

} // namespace orvane::image

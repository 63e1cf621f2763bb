/*
 * Works out how stored samples become heights, then reads them. HeightBasisOf takes value files'
 * heights from the stored-height conversion, multiplied by millimetres per unit when the unit has
 * a length. It takes other files' heights from SampleHeightMm over ZMin and ZMax. For 8- and
 * 16-bit unsigned samples it fills a look-up table indexed by stored value. ReadHeights passes
 * that conversion and the caller's row maker to ReadSamples through a ValueMapping.
 */
#include "image/HeightRead.h"

#include "image/SampleReader.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orvane::image {

HeightBasis HeightBasisOf(const ImageModel& model) {
    HeightBasis basis;
    HeightConversion& c = basis.Conversion;
    c.format = model.Samples;
    c.noData = model.NoData;
    c.stored = model.StoredHeights;
    const bool valueFile = model.LevelsFromValues;
    const bool minIsWhite = model.Photometric == 0;
    if (valueFile) {
        // With a unit in feet, MmPerHeightUnit is 304.8, and each converted height is multiplied
        // by it. Without a length unit the scale is 1, so heights stay in the stored unit.
        basis.Millimetres = model.MmPerHeightUnit > 0;
        c.scale = basis.Millimetres ? model.MmPerHeightUnit : 1.0;
    } else {
        // Whether SampleHeightMm gives any height for sample 0 decides whether this file's levels
        // carry millimetres.
        basis.Millimetres = SampleHeightMm(std::uint32_t{0}, model.BitsPerSample, minIsWhite,
                                           model.ZMin, model.ZMax)
                                .has_value();
    }
    // 8- and 16-bit unsigned samples take their heights from a table: one look-up per pixel, and
    // the same numbers the readout and the profile give.
    if (c.format.kind == SampleKind::Unsigned && (c.format.bits == 8 || c.format.bits == 16)) {
        // Gives 256 entries for 8-bit samples and 65536 for 16-bit ones.
        const std::size_t values = std::size_t(1) << c.format.bits;
        auto table = std::make_shared<std::vector<double>>(values);
        for (std::size_t v = 0; v < values; ++v) {
            double height = double(v);
            // A no-data value is stored in the table as NaN, so a look-up needs no separate
            // no-data test. A file neither of values nor of millimetres keeps the raw sample
            // value.
            if (c.noData.Matches(height))
                height = std::numeric_limits<double>::quiet_NaN();
            else if (valueFile)
                height = c.stored.Of(height) * c.scale;
            else if (basis.Millimetres)
                height = *SampleHeightMm(std::uint32_t(v), model.BitsPerSample, minIsWhite,
                                         model.ZMin, model.ZMax);
            (*table)[v] = height;
        }
        // Copies of the conversion share this one table.
        c.table = std::move(table);
    }
    return basis;
}

ReadResult ReadHeights(const TiffSource& source, const ImageModel& model, std::int64_t endRow,
                       const HeightRowsMaker& rows, const ProgressFunction& progress,
                       const std::atomic<bool>* cancel) {
    // Reads full-width, unthinned rows from 0 up to endRow, which is clamped to the file's height.
    return ReadHeights(
        source, model,
        ThinnedGeometry(model.FileWidth, std::clamp<std::int64_t>(endRow, 0, model.FileHeight)),
        rows, progress, cancel);
}

ReadResult ReadHeights(const TiffSource& source, const ImageModel& model, const ImageGeometry& kept,
                       const HeightRowsMaker& rows, const ProgressFunction& progress,
                       const std::atomic<bool>* cancel) {
    // The mapping holds pointers to this local basis and to rows, so both stay valid only for the
    // ReadSamples call below.
    const HeightBasis basis = HeightBasisOf(model);
    ValueMapping mapping;
    mapping.format = model.Samples;
    mapping.noData = model.NoData;
    mapping.heights = &basis.Conversion;
    mapping.heightRows = &rows;
    ReadOptions options;
    options.values = &mapping;
    options.cancel = cancel;
    return ReadSamples(source, kept, nullptr, progress, options);
}

} // namespace orvane::image

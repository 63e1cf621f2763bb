#pragma once
// The benchmarks' height maps and their floor: a file written as scanners write theirs, and
// libtiff alone decoding the strips a read needs.
#include "tools/TiffWriter.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <tiffio.h>
#include <vector>

namespace orvane::bench {

// A slope with noise in both bytes: Deflate compresses it about as much as a scan, and no
// reader can skip a row or a byte.
inline std::uint32_t ScanLikeSample(std::uint32_t x, std::uint32_t y) {
    return (x / 3 + y / 2 + ((x * 2654435761u ^ y * 2246822519u) & 0xFF)) & 0xFFFF;
}

// Writes `layout` of ScanLikeSample, saying so first (the large files take a while).
inline bool WriteScanLikeFile(const QString& path, const tools::TiffLayout& layout,
                              const char* kind) {
    std::printf("writing a %u x %u %d-bit %s file...\n", layout.width, layout.height,
                layout.bitsPerSample, kind);
    std::fflush(stdout);
    if (tools::WriteTiff(path, layout, [](std::uint32_t x, std::uint32_t y, int) {
            return ScanLikeSample(x, y);
        }))
        return true;
    std::printf("could not write the file\n");
    return false;
}

// libtiff alone: every strip holding one of `rows` (ascending file rows), decoded once.
inline void DecodeStripsHolding(const QString& path, const std::vector<std::int64_t>& rows) {
    TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "r");
    if (!tif)
        return;
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    std::vector<std::uint8_t> buffer(std::size_t(TIFFStripSize(tif)));
    std::int64_t last = -1;
    for (const std::int64_t row : rows) {
        const std::int64_t strip = row / rowsPerStrip;
        if (strip != last)
            TIFFReadEncodedStrip(tif, std::uint32_t(strip), buffer.data(), tsize_t(buffer.size()));
        last = strip;
    }
    TIFFClose(tif);
}

// Rows first, first + step, ... before end.
inline std::vector<std::int64_t> RowsEvery(std::int64_t first, std::int64_t end,
                                           std::int64_t step) {
    std::vector<std::int64_t> rows;
    for (std::int64_t row = first; row < end; row += step)
        rows.push_back(row);
    return rows;
}

} // namespace orvane::bench

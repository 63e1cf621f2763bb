/*
 * Writes TIFF files through libtiff, shaped by a TiffLayout and filled from a callback. WriteTiff
 * takes raw integer samples and packs them at the layout's bit depth. WriteTiffValues takes one
 * number per pixel and stores it in the C type that the sample format and bit depth select. Both
 * hand a per-sample put function to Write, which opens the file, sets the tags and registers the
 * GeoTIFF and GDAL tags before setting them. It then fills zeroed tile or scanline buffers plane
 * by plane and passes each buffer to libtiff.
 */
#include "tools/TiffWriter.h"

#include <QFile>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <tiffio.h>
#include <type_traits>
#include <vector>

namespace orvane::tools {

namespace {

// Stores one sample at sample position index in a buffer that must start zeroed, because the 1-bit
// and packed cases only OR bits in. The 8-, 16- and 32-bit cases keep the low bits of value and
// copy them in this machine's byte order.
void Put(std::vector<std::uint8_t>& row, std::size_t index, int bits, std::uint32_t value) {
    switch (bits) {
    case 1:
        // The first pixel sits in the most significant bit of each byte: index 10 sets 0x20 in
        // byte 1.
        if (value & 1)
            row[index / 8] |= std::uint8_t(0x80 >> (index % 8));
        break;
    case 8:
        row[index] = std::uint8_t(value);
        break;
    case 16: {
        const std::uint16_t v = std::uint16_t(value);
        std::memcpy(&row[index * 2], &v, 2);
        break;
    }
    case 32:
        std::memcpy(&row[index * 4], &value, 4);
        break;
    // Sample index covers row bits index*bits through index*bits+bits-1, with the value's highest
    // bit first. With 4 bits, index 3 and value 5 set bits 13 and 15, giving 0x05 in byte 1.
    default: // other depths: packed big-endian bits, as TIFF stores them
        for (int b = 0; b < bits; ++b)
            if (value & (1u << (bits - 1 - b))) {
                const std::size_t bit = index * bits + b;
                row[bit / 8] |= std::uint8_t(0x80 >> (bit % 8));
            }
    }
}

// A value the sample type cannot hold is the caller's mistake: converting it
// would be undefined, and a fixture that silently holds other values than its
// test meant tests nothing.
template <class T> void PutTyped(std::vector<std::uint8_t>& row, std::size_t index, double value) {
    // The negated test also rejects NaN, whose comparisons are all false; floating-point types are
    // written without any check.
    if constexpr (std::is_integral_v<T>)
        if (!(value >= double(std::numeric_limits<T>::lowest()) &&
              value <= double(std::numeric_limits<T>::max())))
            throw std::out_of_range("sample value outside its type's range");
    const T typed = static_cast<T>(value);
    std::memcpy(&row[index * sizeof(T)], &typed, sizeof(T));
}

// Where a sample goes: the value's bytes in this machine's order.
using PutSample = std::function<void(std::vector<std::uint8_t>& row, std::size_t index,
                                     std::uint32_t x, std::uint32_t y, int s)>;

bool Write(const QString& path, const TiffLayout& layout, const PutSample& put) {
    // Builds libtiff's open mode: 8 asks for BigTIFF, and b or l sets the file's byte order, so a
    // little-endian BigTIFF opens with "w8l".
    std::string mode = "w";
    if (layout.bigTiff)
        mode += "8";
    mode += layout.bigEndian ? "b" : "l";
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), mode.c_str());
    if (!tif)
        return false;
    // Without a BitsPerSample tag the file is read as one bit per sample, so the buffers are sized
    // and packed for that.
    const int bits = layout.writeBitsPerSample ? layout.bitsPerSample : 1;
    const int spp = layout.samplesPerPixel;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, layout.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, layout.height);
    if (layout.writeBitsPerSample)
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    if (layout.writeSamplesPerPixel)
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.predictor)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, layout.predictor);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, layout.planar);
    if (layout.fillOrder)
        TIFFSetField(tif, TIFFTAG_FILLORDER, layout.fillOrder);
    if (layout.sampleFormat)
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, layout.sampleFormat);
    if (layout.xResolution) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, *layout.xResolution);
        // The Y resolution reuses the X value, so a file written here always describes square
        // pixels.
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, *layout.xResolution);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, layout.resolutionUnit);
    }
    if (layout.minSampleValue)
        TIFFSetField(tif, TIFFTAG_MINSAMPLEVALUE, *layout.minSampleValue);
    if (layout.maxSampleValue)
        TIFFSetField(tif, TIFFTAG_MAXSAMPLEVALUE, *layout.maxSampleValue);
    // Empty strings leave the tag out; the Latin-1 copy lives until the set call returns.
    auto text = [tif](ttag_t tag, const QString& value) {
        if (!value.isEmpty())
            TIFFSetField(tif, tag, value.toLatin1().constData());
    };
    text(TIFFTAG_SOFTWARE, layout.software);
    text(TIFFTAG_MODEL, layout.model);
    text(TIFFTAG_DATETIME, layout.dateTime);
    text(TIFFTAG_MAKE, layout.make);
    text(TIFFTAG_IMAGEDESCRIPTION, layout.description);
    // libtiff accepts these custom tags only after they are known to this handle, so registration
    // must come before the GDAL and GeoTIFF tags below.
    RegisterExtraTags(tif);
    text(42113, layout.gdalNoData);
    // These array tags are registered with a count passed first, so each call gives the element
    // count and then the data.
    if (!layout.modelPixelScale.empty())
        TIFFSetField(tif, 33550, int(layout.modelPixelScale.size()), layout.modelPixelScale.data());
    if (!layout.geoKeys.empty())
        TIFFSetField(tif, 34735, int(layout.geoKeys.size()), layout.geoKeys.data());
    if (!layout.modelTiepoints.empty())
        TIFFSetField(tif, 33922, int(layout.modelTiepoints.size()), layout.modelTiepoints.data());
    if (!layout.gdalMetadata.isEmpty())
        TIFFSetField(tif, 42112, layout.gdalMetadata.toUtf8().constData());

    // With separate planes (PlanarConfig 2) each buffer holds one sample of every pixel, and the
    // outer loop runs once per sample, whose number reaches put as plane + s. With contiguous
    // samples, one pass interleaves all spp samples of each pixel.
    const int perRow = layout.planar == 2 ? 1 : spp; // samples per pixel in one plane
    const int planes = layout.planar == 2 ? spp : 1;
    bool ok = true;
    // The tile fields are set before TIFFTileSize so that the buffer matches them; one side length
    // serves as both tile width and tile length.
    if (layout.tileSize) {
        const std::uint32_t t = layout.tileSize;
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, t);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, t);
        std::vector<std::uint8_t> tile(TIFFTileSize(tif));
        for (int plane = 0; plane < planes && ok; ++plane)
            for (std::uint32_t ty = 0; ty < layout.height && ok; ty += t)
                for (std::uint32_t tx = 0; tx < layout.width && ok; tx += t) {
                    std::fill(tile.begin(), tile.end(), 0);
                    for (std::uint32_t y = 0; y < t; ++y)
                        for (std::uint32_t x = 0; x < t; ++x)
                            for (int s = 0; s < perRow; ++s) {
                                const std::uint32_t fx = tx + x, fy = ty + y;
                                // Pixels past the image's right or bottom edge stay zero: a width
                                // of 10 in tiles of 16 leaves x 10 to 15 empty in each last-column
                                // tile.
                                if (fx < layout.width && fy < layout.height)
                                    put(tile, (std::size_t(y) * t + x) * perRow + s, fx, fy,
                                        plane + s);
                            }
                    // A negative result stops every loop, and false is returned after the file is
                    // closed.
                    ok = TIFFWriteTile(tif, tile.data(), tx, ty, 0, uint16_t(plane)) >= 0;
                }
    } else {
        // With no strip height given, TIFFDefaultStripSize picks one from the fields set so far.
        if (layout.rowsPerStrip)
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
        else
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
        std::vector<std::uint8_t> row(TIFFScanlineSize(tif));
        for (int plane = 0; plane < planes && ok; ++plane)
            for (std::uint32_t y = 0; y < layout.height && ok; ++y) {
                std::fill(row.begin(), row.end(), 0);
                for (std::uint32_t x = 0; x < layout.width; ++x)
                    for (int s = 0; s < perRow; ++s)
                        put(row, std::size_t(x) * perRow + s, x, y, plane + s);
                // Rows go out top to bottom within each plane, the order scanline writing accepts
                // when the data is compressed.
                ok = TIFFWriteScanline(tif, row.data(), y, uint16_t(plane)) >= 0;
            }
    }
    TIFFClose(tif);
    return ok;
}

} // namespace

// Declares the GeoTIFF and GDAL tags to libtiff for this handle as custom fields with variable
// counts (-1). The array tags take a count in TIFFSetField; the ASCII tags take only the string.
void RegisterExtraTags(TIFF* tif) {
    static const TIFFFieldInfo kFields[] = {
        {33550, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
        {33922, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
        {34735, -1, -1, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
        {34736, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParams")},
        {34737, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GeoAsciiParams")},
        {42112, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDAL_METADATA")},
        {42113, -1, -1, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GDAL_NODATA")},
    };
    TIFFMergeFieldInfo(tif, kFields, sizeof kFields / sizeof kFields[0]);
}

bool WriteTiff(const QString& path, const TiffLayout& layout,
               const std::function<std::uint32_t(std::uint32_t, std::uint32_t, int)>& sample) {
    // Each sample comes from sample(x, y, s), where s is the sample's index within its pixel. It
    // is packed at the same depth that Write used to size its buffers.
    const int bits = layout.writeBitsPerSample ? layout.bitsPerSample : 1;
    return Write(path, layout,
                 [&](std::vector<std::uint8_t>& row, std::size_t index, std::uint32_t x,
                     std::uint32_t y, int s) { Put(row, index, bits, sample(x, y, s)); });
}

// Takes one value per pixel and writes it into every sample of that pixel, because the sample
// index is ignored.
bool WriteTiffValues(const QString& path, const TiffLayout& layout,
                     const std::function<double(std::uint32_t, std::uint32_t)>& value) {
    const int bits = layout.bitsPerSample;
    const int format = layout.sampleFormat;
    return Write(path, layout,
                 [&](std::vector<std::uint8_t>& row, std::size_t index, std::uint32_t x,
                     std::uint32_t y, int) {
                     const double v = value(x, y);
                     // SampleFormat 3 picks double at 64 bits and float otherwise. Format 2 picks
                     // a signed integer and any other format an unsigned one, of 8, 16 or 32 bits,
                     // or 64 bits for any other depth. A value the type cannot hold, such as 70000
                     // in unsigned 16-bit, throws from PutTyped.
                     if (format == 3)
                         bits == 64 ? PutTyped<double>(row, index, v)
                                    : PutTyped<float>(row, index, v);
                     else if (format == 2)
                         bits == 8    ? PutTyped<std::int8_t>(row, index, v)
                         : bits == 16 ? PutTyped<std::int16_t>(row, index, v)
                         : bits == 32 ? PutTyped<std::int32_t>(row, index, v)
                                      : PutTyped<std::int64_t>(row, index, v);
                     else
                         bits == 8    ? PutTyped<std::uint8_t>(row, index, v)
                         : bits == 16 ? PutTyped<std::uint16_t>(row, index, v)
                         : bits == 32 ? PutTyped<std::uint32_t>(row, index, v)
                                      : PutTyped<std::uint64_t>(row, index, v);
                 });
}

} // namespace orvane::tools

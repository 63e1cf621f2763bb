#pragma once
#include "image/SampleKind.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

typedef struct tiff TIFF;

namespace orvane::image {

// The no-data value a file declares in its GDAL_NODATA tag (42113).
struct NoDataValue {
    double Value = 0.0; // a quiet NaN when IsNan
    bool IsNan = false; // "nan", "-nan", "NaN", ...
    QString Text;       // the tag's text as stored, blanks included
};

// The number in a GDAL_NODATA text, read with "." as decimal point whatever
// the locale. Blanks around it are allowed; anything else after it, an empty
// text, or a number beyond what a double holds ("1e400", "1e-400") declares no
// value. "inf" and "-inf" declare the infinities.
std::optional<NoDataValue> ParseNoDataText(std::string_view text);

// The file's GDAL_NODATA value, or none when the tag is absent or refused.
std::optional<NoDataValue> ReadNoDataTag(TIFF* tif);

// Whether a sample is no-data, decided once per file so that a reader asks one
// question per sample. The declared value is compared in the samples' own type:
//  - integer samples match it only when it is exactly representable there
//    ("-32768" in int16; "3.5", "70000" in uint16 and non-finite values match
//    nothing);
//  - 32-bit and 16-bit float samples match it rounded to that width as the
//    file would have stored it, 64-bit float samples match it exactly, other
//    float widths never match it;
//  - float samples that are NaN or infinite are no-data whatever the tag says.
class NoDataMatch {
public:
    // Matches nothing.
    NoDataMatch() = default;
    NoDataMatch(const std::optional<NoDataValue>& declared, SampleKind kind, int bitsPerSample);

    // `sample` is the stored value converted to double.
    bool Matches(double sample) const {
        // target_ is NaN when there is no finite value to match, and NaN
        // equals nothing.
        return sample == target_ || (nonFiniteMatch_ && !std::isfinite(sample));
    }
    // False when no sample can match: a reader may skip the test.
    bool CanMatch() const { return nonFiniteMatch_ || !std::isnan(target_); }
    // The finite sample value that is no-data, if any.
    std::optional<double> Target() const {
        return std::isnan(target_) ? std::nullopt : std::optional<double>(target_);
    }

private:
    double target_ = std::numeric_limits<double>::quiet_NaN();
    bool nonFiniteMatch_ = false;
};

// What a unit named by a GeoTIFF key is.
enum class UnitKind { Unknown, Metre, Degree, Other };

struct GeoUnit {
    UnitKind Kind = UnitKind::Unknown;
    // "m", "deg", "ft", "ftUS", "km", "rad", "unit code N" for a code without
    // a name here, "unknown".
    QString Name = QStringLiteral("unknown");
    int Code = 0; // the EPSG unit code the file gives; 0 when it gives none
};

// The ground size of one pixel, in Unit: never converted, so feet stay feet.
// Millimetres in one unit a GeoTIFF names for lengths or heights; 0 for units without a length
// (degrees, unknown codes).
double MmPerUnit(const GeoUnit& unit);

struct PixelSize {
    double X = 0.0; // along a row
    double Y = 0.0; // down a column
    GeoUnit Unit;
};

// A ModelTiepointTag (33922) entry: raster point (I, J, K) lies at model point (X, Y, Z).
struct TiePoint {
    double I = 0, J = 0, K = 0;
    double X = 0, Y = 0, Z = 0;
};

// The codes of the key directory's keys that say which system a GeoTIFF's map is in; none for
// an absent key or one holding anything but one code.
struct GeoKeyCodes {
    std::optional<int> ModelType;     // GTModelTypeGeoKey (1024): 1 projected, 2 geographic
    std::optional<int> RasterType;    // GTRasterTypeGeoKey (1025): 1 pixel is area, 2 point
    std::optional<int> GeographicCrs; // GeographicTypeGeoKey (2048), an EPSG code
    std::optional<int> AngularUnits;  // GeogAngularUnitsGeoKey (2054)
    std::optional<int> ProjectedCrs;  // ProjectedCSTypeGeoKey (3072), an EPSG code
    std::optional<int> LinearUnits;   // ProjLinearUnitsGeoKey (3076)
    std::optional<int> VerticalUnits; // VerticalUnitsGeoKey (4099)
};

// What a GeoTIFF's pixels and sample values measure, from ModelPixelScaleTag
// (33550) and the GeoKeyDirectoryTag (34735) with its double (34736) and
// text (34737) parameters.
struct GeoReference {
    // A pixel scale of three values and a well-formed key directory are both
    // present. A malformed directory (version other than 1, a key whose values
    // run past the tag holding them, a key given twice, values in a tag other
    // than the three GeoTIFF ones) makes the file no GeoTIFF at all.
    bool GeoTiff = false;
    // Present for a GeoTIFF whose scale is finite and positive across and
    // down. Metres when the model is projected (GTModelTypeGeoKey 1) with
    // ProjLinearUnitsGeoKey 9001; the named unit for other linear codes;
    // degrees when the model is geographic (2) and GeogAngularUnitsGeoKey is
    // 9102 or absent. Unknown otherwise (no model type, projected without
    // ProjLinearUnitsGeoKey, geocentric): never assumed to be metres.
    std::optional<PixelSize> Pixel;
    // The third scale value as stored: most files write 0.
    double ScaleZ = 0.0;
    // A GeoTIFF's heights are in metres unless VerticalUnitsGeoKey (4099)
    // names another unit; unknown for a file that is no GeoTIFF or whose key
    // holds no unit code.
    GeoUnit HeightUnit;
    // For a GeoTIFF only: the codes above, the tie points (none when the tag's count is no
    // multiple of six) and the GDAL_METADATA tag's (42112) XML text as stored.
    GeoKeyCodes Keys;
    std::vector<TiePoint> TiePoints;
    QString GdalMetadata;
};

GeoReference ReadGeoReference(TIFF* tif);

// Where a file pixel's centre lies on the map: easting and northing in the projection's unit
// ("m", "ft", "ftUS", "km"), or longitude and latitude in degrees ("deg", Geographic).
struct MapPosition {
    double X = 0;
    double Y = 0;
    QString Unit;
    bool Geographic = false;
};

// The map position of the centre of file pixel (column, row) (rows downwards), from the first
// tie point and the pixel scale: X = tieX + (column + 0.5 - tieI) x scaleX and Y = tieY - (row +
// 0.5 - tieJ) x scaleY where a pixel is an area (GTRasterTypeGeoKey 1 or absent); without the
// halves where it is a point (2), whose tie point is then at the pixel's centre. Nothing without a
// tie point, a pixel scale, or a unit of length or degrees.
std::optional<MapPosition> MapPositionOf(const GeoReference& geo, double column, double row);

} // namespace orvane::image

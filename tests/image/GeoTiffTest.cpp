/*
 * Tests reading GeoTIFF and GDAL tags from small TIFF files written here with libtiff. The tags
 * covered are the GDAL no-data text, the pixel scale and unit keys, tie points and metadata. The
 * file also tests how a declared no-data value is matched against samples of each type and width,
 * and where a pixel lies on the map. WriteFixture writes a 4 by 2 16-bit image with whichever
 * ExtraTags are set. TaggedFiles gives each file a new name in one temporary directory and reopens
 * it as a TiffHandle, whose libtiff handle the readers take. Key directories are built by hand so
 * that malformed ones are as easy to make as good ones.
 */
#include "image/GeoTiff.h"
#include "image/TiffFile.h"
#include "tests/support/CommaLocale.h"
#include "tools/TiffWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tiffio.h>
#include <vector>

namespace {

using namespace orvane::image;

// NaN never compares equal, so NaN expectations are checked with std::isnan rather than EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tags a fixture carries beyond a small 16-bit image; empty ones are not written.
struct ExtraTags {
    // Optional rather than empty, because an empty text is written as a tag and must be told apart
    // from no tag.
    std::optional<std::string> noData;       // 42113
    std::vector<double> pixelScale;          // 33550
    std::vector<std::uint16_t> keys;         // 34735
    std::vector<double> doubleParams;        // 34736
    std::optional<std::string> ascii;        // 34737
    std::vector<double> tiePoints;           // 33922
    std::optional<std::string> gdalMetadata; // 42112
};

// One key: {KeyID, TIFFTagLocation, Count, Value_Offset}.
struct Key {
    std::uint16_t id, location, count, value;
};

// A version 1.1.0 key directory holding `keys` in the given order, then `extra` values.
std::vector<std::uint16_t> Directory(const std::vector<Key>& keys,
                                     const std::vector<std::uint16_t>& extra = {}) {
    // The four header values come first. Index 0 is the version and index 3 is the key count,
    // taken from keys.size(); the malformed cases overwrite these two.
    std::vector<std::uint16_t> d{1, 1, 0, std::uint16_t(keys.size())};
    for (const Key& k : keys)
        d.insert(d.end(), {k.id, k.location, k.count, k.value});
    // Extra values follow the keys so that a key stored in the directory's own tag can point at
    // them. With two keys, the first extra value sits at offset 4 + 2 × 4 = 12.
    d.insert(d.end(), extra.begin(), extra.end());
    return d;
}

// `mode`: "w" little-endian, "wb" big-endian, "w8" BigTIFF.
bool WriteFixture(const QString& path, const ExtraTags& tags, const char* mode = "w") {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), mode);
    if (!tif)
        return false;
    // libtiff writes tags it has no definition for only once they are registered.
    orvane::tools::RegisterExtraTags(tif);
    // One strip holds both rows.
    constexpr std::uint32_t kWidth = 4, kHeight = 2;
    // The chained && stops setting fields at the first failure, and the function then reports
    // false.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16) &&
              TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    if (tags.noData)
        ok = ok && TIFFSetField(tif, 42113, tags.noData->c_str());
    if (!tags.pixelScale.empty())
        ok = ok && TIFFSetField(tif, 33550, int(tags.pixelScale.size()), tags.pixelScale.data());
    if (!tags.keys.empty())
        ok = ok && TIFFSetField(tif, 34735, int(tags.keys.size()), tags.keys.data());
    if (!tags.doubleParams.empty())
        ok =
            ok && TIFFSetField(tif, 34736, int(tags.doubleParams.size()), tags.doubleParams.data());
    if (tags.ascii)
        ok = ok && TIFFSetField(tif, 34737, tags.ascii->c_str());
    if (!tags.tiePoints.empty())
        ok = ok && TIFFSetField(tif, 33922, int(tags.tiePoints.size()), tags.tiePoints.data());
    if (tags.gdalMetadata)
        ok = ok && TIFFSetField(tif, 42112, tags.gdalMetadata->c_str());
    // Both rows get the same values, 1 to 4.
    std::uint16_t row[kWidth] = {1, 2, 3, 4};
    for (std::uint32_t y = 0; ok && y < kHeight; ++y)
        ok = TIFFWriteScanline(tif, row, y, 0) == 1;
    // The file is closed on failure as well, and the result of the writes is still returned.
    TIFFClose(tif);
    return ok;
}

class TaggedFiles : public ::testing::Test {
protected:
    QString Write(const ExtraTags& tags, const char* mode = "w") {
        // The counter gives every write in a loop its own file. An empty path means the write
        // failed, which callers assert against.
        const QString path = dir_.filePath(QStringLiteral("f%1.tif").arg(count_++));
        return WriteFixture(path, tags, mode) ? path : QString();
    }
    static std::unique_ptr<TiffHandle> Open(const QString& path) {
        return TiffHandle::Open(TiffSource::File(path));
    }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};
// Both subclasses only give the file tests their group names.
class NoDataFile : public TaggedFiles {};
class GeoTiffFile : public TaggedFiles {};

// ---- GDAL_NODATA text ----

struct TextCase {
    const char* text;
    std::optional<double> value; // none: refused; NaN: declared NaN
};

// Accepted: whitespace around the number, nan in any case with or without a minus sign, a leading
// + or point, and inf or Infinity. Refused: magnitudes that overflow or underflow a double,
// trailing text, a comma decimal, hex, two numbers, and doubled signs.
TEST(NoDataText, ReadsTheNumberAndRefusesAnythingElse) {
    const TextCase cases[] = {
        {"-32768", -32768.0},
        {" nan ", kNaN},
        {"NaN", kNaN},
        {"-nan", kNaN},
        {"NAN", kNaN},
        {"-9999.0", -9999.0},
        {"\t-9999.5\r\n", -9999.5},
        {"0", 0.0},
        {".5", 0.5},
        {"+5", 5.0},
        {"1e9", 1e9},
        {"inf", kInf},
        {"-inf", -kInf},
        {"-Infinity", -kInf},
        {"-3.4028234663852886e+38", -double(FLT_MAX)},
        {"1e-310", 1e-310},       // subnormal, still a double
        {"1e400", std::nullopt},  // beyond a double: declares nothing rather than infinity
        {"-1e400", std::nullopt}, //
        {"1e-400", std::nullopt}, // would become 0, a value the file never named
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1,5", std::nullopt},
        {"0x10", std::nullopt},
        {"5 6", std::nullopt},
        {"--5", std::nullopt},
        {"+-5", std::nullopt},
        {"++5", std::nullopt},
        {"+", std::nullopt},
        {"nanx", std::nullopt},
        {"none", std::nullopt},
    };
    for (const TextCase& c : cases) {
        const auto parsed = ParseNoDataText(c.text);
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (!parsed)
            continue;
        // Text keeps the tag's characters exactly, surrounding whitespace included.
        EXPECT_EQ(parsed->Text, QString::fromLatin1(c.text)) << c.text;
        EXPECT_EQ(parsed->IsNan, std::isnan(*c.value)) << c.text;
        if (std::isnan(*c.value))
            EXPECT_TRUE(std::isnan(parsed->Value)) << c.text;
        else
            EXPECT_EQ(parsed->Value, *c.value) << c.text;
    }
}

// With orvane::test::CommaLocale active, a point is still read and a comma is still refused. The
// test is skipped when Active() is false.
TEST(NoDataText, TakesAPointWhateverTheLocale) {
    orvane::test::CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << orvane::test::CommaLocale::kMissing;
    const auto point = ParseNoDataText("-9999.5");
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(point->Value, -9999.5);
    EXPECT_FALSE(ParseNoDataText("-9999,5").has_value());
}

// ---- GDAL_NODATA in a file ----

TEST_F(NoDataFile, ReadsTheFilesText) {
    // A tag of none writes no tag at all, while "" writes an empty text; both yield no value.
    struct FileCase {
        std::optional<std::string> tag; // none: no tag
        std::optional<double> value;
    };
    const FileCase cases[] = {
        {std::nullopt, std::nullopt}, {"-32768", -32768.0},    {" nan ", kNaN},
        {"-9999.0", -9999.0},         {"1e400", std::nullopt}, {"12abc", std::nullopt},
        {"", std::nullopt},           {"-inf", -kInf},
    };
    for (const FileCase& c : cases) {
        const std::string label = c.tag ? '"' + *c.tag + '"' : "no tag";
        ExtraTags tags;
        tags.noData = c.tag;
        const QString path = Write(tags);
        ASSERT_FALSE(path.isEmpty()) << label;
        const auto handle = Open(path);
        // The handle must have opened the file before its libtiff handle is passed to
        // ReadNoDataTag.
        ASSERT_TRUE(*handle) << label;
        const auto noData = ReadNoDataTag(handle->get());
        ASSERT_EQ(noData.has_value(), c.value.has_value()) << label;
        if (!noData)
            continue;
        // Text is the tag as stored, for example " nan " with its spaces.
        EXPECT_EQ(noData->Text, QString::fromStdString(*c.tag)) << label;
        if (std::isnan(*c.value))
            EXPECT_TRUE(noData->IsNan && std::isnan(noData->Value)) << label;
        else
            EXPECT_EQ(noData->Value, *c.value) << label;
    }
}

// ---- NoDataMatch ----

struct MatchCase {
    SampleKind format;
    int bits;
    const char* declared; // null: no tag
    double sample;
    bool noData;
};

// The integer kinds match only whole numbers inside their range, and -0 matches 0. Float16 rounds
// to 11 significant bits: between 8192 and 16384 the step is 8, so -9999 becomes -1250 × 8 =
// -10000. 65520 lies halfway to 65536 and rounds to infinity, 0.1 becomes 0.0999755859375, and
// 6e-8 becomes 2^-24, the smallest subnormal. For widths such as 24 bits, only non-finite samples
// match.
TEST(NoDataMatch, ComparesInTheSamplesOwnType) {
    using F = SampleKind;
    // 0.1 rounded to float and widened again, which is the value a float32 file stores for 0.1.
    const double floatTenth = double(0.1f);
    const MatchCase cases[] = {
        // unsigned 16-bit: only integers 0..65535
        {F::Unsigned, 16, "0", 0, true},
        {F::Unsigned, 16, "0", 1, false},
        {F::Unsigned, 16, "65535", 65535, true},
        {F::Unsigned, 16, "-0", 0, true},
        {F::Unsigned, 16, "70000", 70000, false},
        {F::Unsigned, 16, "70000", 70000 - 65536, false},
        {F::Unsigned, 16, "-1", 65535, false},
        {F::Unsigned, 16, "-1", -1, false},
        {F::Unsigned, 16, "3.5", 3, false},
        {F::Unsigned, 16, "3.5", 4, false},
        {F::Unsigned, 16, "3.5", 3.5, false},
        {F::Unsigned, 16, "-32768", 32768, false},
        {F::Unsigned, 16, "nan", kNaN, false},
        {F::Unsigned, 16, "nan", 0, false},
        {F::Unsigned, 16, "inf", kInf, false},
        {F::Unsigned, 16, nullptr, 0, false},
        {F::Unsigned, 16, nullptr, kNaN, false},
        {F::Unsigned, 8, "255", 255, true},
        {F::Unsigned, 8, "256", 0, false},
        // signed 16-bit
        {F::Signed, 16, "-32768", -32768, true},
        {F::Signed, 16, "-32768", 32768, false},
        {F::Signed, 16, "-32768", -32767, false},
        {F::Signed, 16, "32767", 32767, true},
        {F::Signed, 16, "32768", 32768, false},
        {F::Signed, 16, "32768", -32768, false},
        {F::Signed, 16, "-9999.0", -9999, true},
        {F::Signed, 16, " nan ", kNaN, false},
        {F::Signed, 8, "-128", -128, true},
        {F::Signed, 8, "-129", -129, false},
        // signed 32-bit
        {F::Signed, 32, "-2147483648", -2147483648.0, true},
        {F::Signed, 32, "2147483647", 2147483647.0, true},
        {F::Signed, 32, "2147483648", 2147483648.0, false},
        {F::Signed, 32, "1e9", 1e9, true},
        {F::Signed, 32, "-9999", -9999, true},
        {F::Signed, 32, "-9999", -9998, false},
        // float32: the declared value as a float file stores it
        {F::Float, 32, "-3.4028234663852886e+38", -double(FLT_MAX), true},
        {F::Float, 32, "-9999", -9999, true},
        {F::Float, 32, "-9999", -9998, false},
        {F::Float, 32, "0.1", floatTenth, true},
        {F::Float, 32, "0.1", 0.1, false},
        {F::Float, 32, "3.4028235e38", double(FLT_MAX), true},   // rounds down to the largest
        {F::Float, 32, "1e39", double(FLT_MAX), false},          // overflows to infinity
        {F::Float, 32, "1.000000059604644775390625", 1.0, true}, // 1 + 2^-24: tie to even
        {F::Float, 32, "1e-45", double(std::numeric_limits<float>::denorm_min()), true},
        {F::Float, 32, "nan", kNaN, true},
        {F::Float, 32, "nan", 0, false},
        // float samples: NaN and infinities are no-data with or without a tag
        {F::Float, 32, nullptr, kNaN, true},
        {F::Float, 32, nullptr, kInf, true},
        {F::Float, 32, nullptr, -kInf, true},
        {F::Float, 32, nullptr, 0, false},
        {F::Float, 32, nullptr, -9999, false},
        {F::Float, 32, "-9999", kInf, true},
        {F::Float, 32, "12abc", kNaN, true},
        // float64: exact
        {F::Float, 64, "0.1", 0.1, true},
        {F::Float, 64, "0.1", floatTenth, false},
        {F::Float, 64, "-9999.0", -9999, true},
        {F::Float, 64, "1e300", 1e300, true},
        {F::Float, 64, nullptr, kNaN, true},
        {F::Float, 64, nullptr, -kInf, true},
        {F::Float, 64, "-inf", -kInf, true},
        // float16: 11 significant bits, largest 65504
        {F::Float, 16, "-9999", -10000, true},
        {F::Float, 16, "-9999", -9999, false},
        {F::Float, 16, "65504", 65504, true},
        {F::Float, 16, "65520", 65504, false},
        {F::Float, 16, "65520", kInf, true},
        {F::Float, 16, "0.1", 0.0999755859375, true},
        {F::Float, 16, "6e-8", std::ldexp(1.0, -24), true},
        // a float width whose rounding is not known: only non-finite samples
        {F::Float, 24, "5", 5, false},
        {F::Float, 24, "5", kNaN, true},
    };
    for (const MatchCase& c : cases) {
        const std::optional<NoDataValue> declared =
            c.declared ? ParseNoDataText(c.declared) : std::nullopt;
        // The match is built from the parsed declaration (or none), the sample kind and the bit
        // width; Matches takes the sample widened to double.
        const NoDataMatch match(declared, c.format, c.bits);
        EXPECT_EQ(match.Matches(c.sample), c.noData)
            << "format " << int(c.format) << " bits " << c.bits << " declared "
            << (c.declared ? c.declared : "(none)") << " sample " << c.sample;
    }
}

// CanMatch is false where no sample of the type can match: an integer type with no tag, a value
// out of range, or NaN. Float types can always match because non-finite samples count. Target is
// the exact double a matching finite sample holds. There is none for floats with no tag, with NaN,
// or with 1e39, which overflows.
TEST(NoDataMatch, SaysWhetherAnythingCanMatch) {
    struct Case {
        SampleKind format;
        int bits;
        const char* declared;
        bool canMatch;
        std::optional<double> target;
    };
    const Case cases[] = {
        {SampleKind::Unsigned, 16, nullptr, false, std::nullopt},
        {SampleKind::Unsigned, 16, "70000", false, std::nullopt},
        {SampleKind::Unsigned, 16, "nan", false, std::nullopt},
        {SampleKind::Signed, 16, "-32768", true, -32768.0},
        {SampleKind::Float, 32, nullptr, true, std::nullopt},
        {SampleKind::Float, 32, "nan", true, std::nullopt},
        {SampleKind::Float, 32, "1e39", true, std::nullopt},
        {SampleKind::Float, 32, "0.1", true, double(0.1f)},
        {SampleKind::Float, 64, "0.1", true, 0.1},
    };
    for (const Case& c : cases) {
        const NoDataMatch match(c.declared ? ParseNoDataText(c.declared) : std::nullopt, c.format,
                                c.bits);
        const std::string label = c.declared ? c.declared : "(none)";
        EXPECT_EQ(match.CanMatch(), c.canMatch) << label;
        EXPECT_EQ(match.Target(), c.target) << label;
    }
}

// The float32 rounding is the compiler's double-to-float conversion for every
// value a float holds the range of.
TEST(NoDataMatch, Float32RoundingIsTheConversionToFloat) {
    // A fixed seed makes a failing value repeat on every run.
    std::mt19937_64 random(20240611);
    // Exponents reach below the smallest float subnormal, 2^-149, so values that round to zero or
    // to a subnormal are included.
    std::uniform_int_distribution<int> exponent(-160, 127);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 20000; ++i) {
        // The sign alternates with i, so negative values are tested as often as positive ones.
        const double value = (i % 2 ? -1 : 1) * std::ldexp(mantissa(random), exponent(random));
        // Only values whose float conversion does not overflow are compared.
        if (std::fabs(value) > FLT_MAX)
            continue;
        // Only Value is set on the declaration here.
        NoDataValue declared;
        declared.Value = value;
        const NoDataMatch match(declared, SampleKind::Float, 32);
        // Target must be the double-to-float-to-double round trip of the value, bit for bit.
        ASSERT_EQ(match.Target(), std::optional<double>(double(float(value)))) << value;
    }
}

// ---- GeoTIFF scale and units ----

struct UnitExpect {
    UnitKind kind;
    const char* name;
    int code;
};

// Compares all three fields of a unit, labelling each failure.
void ExpectUnit(const GeoUnit& unit, const UnitExpect& expected, const std::string& label) {
    EXPECT_EQ(unit.Kind, expected.kind) << label;
    EXPECT_EQ(unit.Name, QString::fromUtf8(expected.name)) << label;
    EXPECT_EQ(unit.Code, expected.code) << label;
}

// What is reported when no unit can be read.
const UnitExpect kUnknown{UnitKind::Unknown, "unknown", 0};
// The height unit of a GeoTIFF with no vertical unit key: metres, with code 0.
const UnitExpect kMetresByDefault{UnitKind::Metre, "m", 0};

struct GeoCase {
    const char* name;
    ExtraTags tags;
    bool geoTiff;
    std::optional<std::pair<double, double>> pixel;
    UnitExpect pixelUnit;
    UnitExpect heightUnit;
    // The third pixel scale value, kept as stored.
    double scaleZ = 0.0;
};

// GTModelTypeGeoKey, GTRasterTypeGeoKey, GeographicTypeGeoKey, GeogCitationGeoKey,
// GeogAngularUnitsGeoKey, ProjectedCSTypeGeoKey, ProjLinearUnitsGeoKey,
// ProjLinearUnitSizeGeoKey, VerticalUnitsGeoKey.
enum : std::uint16_t {
    kModel = 1024,
    kRaster = 1025,
    kGeographic = 2048,
    kCitation = 2049,
    kAngular = 2054,
    kProjected = 3072,
    kLinear = 3076,
    kLinearSize = 3077,
    kVertical = 4099,
};

// Only scale, keys, doubles and ASCII params are set; no-data, tie points and metadata stay
// unwritten.
ExtraTags Geo(std::vector<double> scale, std::vector<std::uint16_t> keys,
              std::vector<double> doubles = {}, std::optional<std::string> ascii = {}) {
    ExtraTags tags;
    tags.pixelScale = std::move(scale);
    tags.keys = std::move(keys);
    tags.doubleParams = std::move(doubles);
    tags.ascii = std::move(ascii);
    return tags;
}

// The third value is the Z scale.
const std::vector<double> kHalfMetre{0.5, 0.5, 0.0};
// 1/1200 of a degree is three arc-seconds, since 3600 / 1200 = 3.
const std::vector<double> kArcSeconds3{1.0 / 1200, 1.0 / 1200, 0.0};

// A projected model in metres (UTM zone 33N), then `more` keys.
std::vector<std::uint16_t> ProjectedMetres(const std::vector<Key>& more = {}) {
    // Location 0 stores each value inline in Value_Offset.
    std::vector<Key> keys{
        {kModel, 0, 1, 1}, {kRaster, 0, 1, 1}, {kProjected, 0, 1, 32633}, {kLinear, 0, 1, 9001}};
    keys.insert(keys.end(), more.begin(), more.end());
    return Directory(keys);
}

// Units are read only from inline keys or from the directory's own values. A unit key pointing
// into the double parameters gives unknown rather than a code. A geographic model without an
// angular key gets degrees with code 0. Foot and survey-foot scales are reported in their own
// units, not converted to metres. Model types other than projected or geographic leave the pixel
// unit unknown. The citation "WGS 84|" is seven characters, matching the count 7 in its key.
std::vector<GeoCase> GeoCases() {
    const UnitExpect metre{UnitKind::Metre, "m", 9001};
    const UnitExpect degree{UnitKind::Degree, "deg", 9102};
    const UnitExpect degreeByDefault{UnitKind::Degree, "deg", 0};
    const auto half = std::make_pair(0.5, 0.5);
    const auto arc = std::make_pair(1.0 / 1200, 1.0 / 1200);
    // A file counts as a GeoTIFF only with both a key directory and a pixel scale of exactly three
    // values. A pixel size additionally needs X and Y to be positive and finite; without one the
    // pixel unit reads as unknown.
    return {
        {"no tags", {}, false, std::nullopt, kUnknown, kUnknown},
        {"projected in metres", Geo(kHalfMetre, ProjectedMetres()), true, half, metre,
         kMetresByDefault},
        {"geographic, degrees by default",
         Geo(kArcSeconds3,
             Directory({{kModel, 0, 1, 2},
                        {kRaster, 0, 1, 1},
                        {kGeographic, 0, 1, 4326},
                        {kCitation, 34737, 7, 0}}),
             {}, "WGS 84|"),
         true, arc, degreeByDefault, kMetresByDefault},
        {"geographic, degrees named",
         Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2}, {kAngular, 0, 1, 9102}})), true, arc,
         degree, kMetresByDefault},
        {"geographic in radians",
         Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2}, {kAngular, 0, 1, 9101}})),
         true,
         arc,
         {UnitKind::Other, "rad", 9101},
         kMetresByDefault},
        {"geographic, angular unit among the doubles",
         Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2}, {kAngular, 34736, 1, 0}}), {9102.0}), true,
         arc, kUnknown, kMetresByDefault},
        {"heights in feet",
         Geo(kHalfMetre, ProjectedMetres({{kVertical, 0, 1, 9002}})),
         true,
         half,
         metre,
         {UnitKind::Other, "ft", 9002}},
        {"heights in US survey feet",
         Geo(kHalfMetre, ProjectedMetres({{kVertical, 0, 1, 9003}})),
         true,
         half,
         metre,
         {UnitKind::Other, "ftUS", 9003}},
        {"heights in kilometres",
         Geo(kHalfMetre, ProjectedMetres({{kVertical, 0, 1, 9036}})),
         true,
         half,
         metre,
         {UnitKind::Other, "km", 9036}},
        {"heights in metres named", Geo(kHalfMetre, ProjectedMetres({{kVertical, 0, 1, 9001}})),
         true, half, metre, metre},
        {"heights in a unit without a name here",
         Geo(kHalfMetre, ProjectedMetres({{kVertical, 0, 1, 9005}})),
         true,
         half,
         metre,
         {UnitKind::Other, "unit code 9005", 9005}},
        {"height unit among the doubles",
         Geo(kHalfMetre, ProjectedMetres({{kVertical, 34736, 1, 0}}), {0.3048}), true, half, metre,
         kUnknown},
        {"projected in US survey feet, not converted",
         Geo({3.0, 3.0, 0.0}, Directory({{kModel, 0, 1, 1}, {kLinear, 0, 1, 9003}})),
         true,
         std::make_pair(3.0, 3.0),
         {UnitKind::Other, "ftUS", 9003},
         kMetresByDefault},
        {"projected in feet",
         Geo({3.0, 2.0, 0.0}, Directory({{kModel, 0, 1, 1}, {kLinear, 0, 1, 9002}})),
         true,
         std::make_pair(3.0, 2.0),
         {UnitKind::Other, "ft", 9002},
         kMetresByDefault},
        {"projected in a user-defined unit",
         Geo(kHalfMetre,
             Directory({{kModel, 0, 1, 1}, {kLinear, 0, 1, 32767}, {kLinearSize, 34736, 1, 0}}),
             {0.2}),
         true,
         half,
         {UnitKind::Other, "unit code 32767", 32767},
         kMetresByDefault},
        {"projected without a linear unit",
         Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kProjected, 0, 1, 32633}})), true, half,
         kUnknown, kMetresByDefault},
        {"no model type", Geo(kHalfMetre, Directory({{kRaster, 0, 1, 1}, {kLinear, 0, 1, 9001}})),
         true, half, kUnknown, kMetresByDefault},
        {"geocentric", Geo(kHalfMetre, Directory({{kModel, 0, 1, 3}, {kLinear, 0, 1, 9001}})), true,
         half, kUnknown, kMetresByDefault},
        {"user-defined model", Geo(kHalfMetre, Directory({{kModel, 0, 1, 32767}})), true, half,
         kUnknown, kMetresByDefault},
        {"empty directory", Geo(kHalfMetre, Directory({})), true, half, kUnknown, kMetresByDefault},
        {"unit among the directory's own values",
         Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kLinear, 34735, 1, 12}}, {9001})), true,
         half, metre, kMetresByDefault},
        {"keys out of order",
         Geo(kHalfMetre, Directory({{kLinear, 0, 1, 9001}, {kModel, 0, 1, 1}})), true, half, metre,
         kMetresByDefault},
        {"height scale as stored", Geo({1.0, 2.0, 0.01}, ProjectedMetres()), true,
         std::make_pair(1.0, 2.0), metre, kMetresByDefault, 0.01},
        {"zero pixel scale", Geo({0.0, 0.0, 0.0}, ProjectedMetres()), true, std::nullopt, kUnknown,
         kMetresByDefault},
        {"negative pixel scale", Geo({-0.5, 0.5, 0.0}, ProjectedMetres()), true, std::nullopt,
         kUnknown, kMetresByDefault},
        {"infinite pixel scale", Geo({kInf, 0.5, 0.0}, ProjectedMetres()), true, std::nullopt,
         kUnknown, kMetresByDefault},
        {"scale without keys", Geo(kHalfMetre, {}), false, std::nullopt, kUnknown, kUnknown},
        {"keys without scale", Geo({}, ProjectedMetres()), false, std::nullopt, kUnknown, kUnknown},
        {"scale of two values", Geo({0.5, 0.5}, ProjectedMetres()), false, std::nullopt, kUnknown,
         kUnknown},
        {"scale of four values", Geo({0.5, 0.5, 0.0, 1.0}, ProjectedMetres()), false, std::nullopt,
         kUnknown, kUnknown},
    };
}

TEST_F(GeoTiffFile, ReferenceReadsScaleAndUnits) {
    // Every case is written little-endian, big-endian and as BigTIFF, so the readings must not
    // depend on byte order or offset size.
    for (const char* mode : {"w", "wb", "w8"}) {
        for (const GeoCase& c : GeoCases()) {
            const std::string label = std::string(c.name) + " (" + mode + ")";
            const QString path = Write(c.tags, mode);
            ASSERT_FALSE(path.isEmpty()) << label;
            const auto handle = Open(path);
            ASSERT_TRUE(*handle) << label;
            const GeoReference geo = ReadGeoReference(handle->get());
            EXPECT_EQ(geo.GeoTiff, c.geoTiff) << label;
            ASSERT_EQ(geo.Pixel.has_value(), c.pixel.has_value()) << label;
            if (geo.Pixel) {
                // Exact comparison, because the stored doubles are read back unchanged.
                EXPECT_EQ(geo.Pixel->X, c.pixel->first) << label;
                EXPECT_EQ(geo.Pixel->Y, c.pixel->second) << label;
                ExpectUnit(geo.Pixel->Unit, c.pixelUnit, label + ", pixel unit");
            }
            ExpectUnit(geo.HeightUnit, c.heightUnit, label + ", height unit");
            EXPECT_EQ(geo.ScaleZ, c.scaleZ) << label;
        }
    }
}

// Reading the tags adds nothing to the messages the handle collects, even
// where the file has none of them.
TEST_F(GeoTiffFile, ReadingReportsNothing) {
    for (const ExtraTags& tags : {ExtraTags{}, Geo(kHalfMetre, ProjectedMetres())}) {
        const auto handle = Open(Write(tags));
        ASSERT_TRUE(*handle);
        // Drains what the library reported while opening, so that only messages from the two reads
        // below are compared.
        handle->TakeErrors(); // the library's own words on tags it has no definition for
        ReadGeoReference(handle->get());
        ReadNoDataTag(handle->get());
        EXPECT_EQ(handle->TakeErrors(), QStringList());
    }
}

// A malformed key directory makes the file no GeoTIFF: no pixel size and no
// height unit rather than values read from the wrong place.
TEST_F(GeoTiffFile, MalformedDirectoryIsNoGeoTiff) {
    struct Malformed {
        const char* name;
        ExtraTags tags;
    };
    // Three keys announced, the third one short of its last value: it would
    // otherwise read as a well-formed inline height unit.
    std::vector<std::uint16_t> countPastTag =
        Directory({{kModel, 0, 1, 1}, {kLinear, 0, 1, 9001}}, {kVertical, 0, 1});
    countPastTag[3] = 3;
    std::vector<std::uint16_t> version2 = ProjectedMetres();
    // Index 0 of the header is the key directory version.
    version2[0] = 2;
    // Offsets and counts that point beyond their tag must reject the whole directory. Offset 1
    // into a single double is out of range, as are a text count of 20 against a seven-character
    // tag and an offset of 50 into the directory. A key given twice is also rejected, as are
    // values located in the pixel scale tag.
    const Malformed cases[] = {
        {"key count runs past the tag", Geo(kHalfMetre, countPastTag)},
        {"version 2", Geo(kHalfMetre, version2)},
        {"shorter than its header", Geo(kHalfMetre, {1, 1, 0})},
        {"inline key of two values", Geo(kHalfMetre, Directory({{kModel, 0, 2, 1}}))},
        {"inline key of no value", Geo(kHalfMetre, Directory({{kModel, 0, 0, 1}}))},
        {"doubles past their tag",
         Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kLinearSize, 34736, 1, 1}}), {0.2})},
        {"doubles without their tag",
         Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kLinearSize, 34736, 1, 0}}))},
        {"text past its tag",
         Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2}, {kCitation, 34737, 20, 0}}), {},
             "WGS 84|")},
        {"text without its tag",
         Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2}, {kCitation, 34737, 7, 0}}))},
        {"directory value past the tag",
         Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kLinear, 34735, 1, 50}}))},
        {"key given twice", Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kModel, 0, 1, 2}}))},
        {"values in another tag",
         Geo(kHalfMetre, Directory({{kModel, 0, 1, 1}, {kLinear, 33550, 1, 0}}))},
    };
    for (const Malformed& c : cases) {
        const auto handle = Open(Write(c.tags));
        ASSERT_TRUE(*handle) << c.name;
        const GeoReference geo = ReadGeoReference(handle->get());
        // Rejection clears everything: the file is not a GeoTIFF, there is no pixel size, and the
        // height unit is unknown, not the default metres.
        EXPECT_FALSE(geo.GeoTiff) << c.name;
        EXPECT_FALSE(geo.Pixel.has_value()) << c.name;
        ExpectUnit(geo.HeightUnit, kUnknown, c.name);
    }
}

// ---- Keys, tie points and GDAL metadata ----

ExtraTags WithTiePoints(ExtraTags tags, std::vector<double> tiePoints,
                        std::optional<std::string> metadata = {}) {
    // Takes the tags by value and returns the copy with tie points and metadata added; an empty
    // metadata optional leaves that tag unwritten.
    tags.tiePoints = std::move(tiePoints);
    tags.gdalMetadata = std::move(metadata);
    return tags;
}

// The keys that name the map's system are kept by code, the tie points as the file lists them
// and the GDAL metadata as stored; for a GeoTIFF only.
TEST_F(GeoTiffFile, ReferenceKeepsKeysTiePointsAndMetadata) {
    const std::string metadata = "<GDALMetadata><Item name=\"AREA\">x</Item></GDALMetadata>";
    struct Case {
        const char* name;
        ExtraTags tags;
        GeoKeyCodes keys;
        std::vector<double> tiePoints; // as read, six values each
        const char* metadata;
    };
    // GeoKeyCodes initializers follow the order ModelType, RasterType, GeographicCrs,
    // AngularUnits, ProjectedCrs, LinearUnits, VerticalUnits, as the checks below read them. Five
    // tie point values, one short of a full point, give no tie points at all. Without a scale the
    // file is not a GeoTIFF, so the keys, tie points and metadata are all empty.
    const Case cases[] = {
        {"UTM 33N",
         WithTiePoints(Geo({30, 30, 0}, ProjectedMetres({{kGeographic, 0, 1, 4326}})),
                       {0, 0, 0, 500000, 4649776, 0}, metadata),
         {1, 1, 4326, std::nullopt, 32633, 9001, std::nullopt},
         {0, 0, 0, 500000, 4649776, 0},
         metadata.c_str()},
        {"geographic, two tie points, heights in feet",
         WithTiePoints(Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2},
                                                    {kRaster, 0, 1, 2},
                                                    {kGeographic, 0, 1, 4326},
                                                    {kAngular, 0, 1, 9102},
                                                    {kVertical, 0, 1, 9002}})),
                       {0, 0, 0, 12, 46, 0, 1200, 1200, 0, 13, 45, 100}),
         {2, 2, 4326, 9102, std::nullopt, std::nullopt, 9002},
         {0, 0, 0, 12, 46, 0, 1200, 1200, 0, 13, 45, 100},
         ""},
        {"unit among the doubles is no code",
         Geo(kArcSeconds3, Directory({{kModel, 0, 1, 2}, {kAngular, 34736, 1, 0}}), {9102.0}),
         {2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         {},
         ""},
        {"tie point values not a multiple of six",
         WithTiePoints(Geo(kHalfMetre, ProjectedMetres()), {0, 0, 0, 500000, 4649776}),
         {1, 1, std::nullopt, std::nullopt, 32633, 9001, std::nullopt},
         {},
         ""},
        {"no GeoTIFF: tie point and metadata without a scale",
         WithTiePoints(Geo({}, ProjectedMetres()), {0, 0, 0, 500000, 4649776, 0}, metadata),
         {},
         {},
         ""},
    };
    for (const Case& c : cases) {
        const auto handle = Open(Write(c.tags));
        ASSERT_TRUE(*handle) << c.name;
        const GeoReference geo = ReadGeoReference(handle->get());
        const GeoKeyCodes& k = geo.Keys;
        EXPECT_EQ(k.ModelType, c.keys.ModelType) << c.name;
        EXPECT_EQ(k.RasterType, c.keys.RasterType) << c.name;
        EXPECT_EQ(k.GeographicCrs, c.keys.GeographicCrs) << c.name;
        EXPECT_EQ(k.AngularUnits, c.keys.AngularUnits) << c.name;
        EXPECT_EQ(k.ProjectedCrs, c.keys.ProjectedCrs) << c.name;
        EXPECT_EQ(k.LinearUnits, c.keys.LinearUnits) << c.name;
        EXPECT_EQ(k.VerticalUnits, c.keys.VerticalUnits) << c.name;
        std::vector<double> tiePoints;
        // Tie points are flattened back to six values each for a single comparison.
        for (const TiePoint& t : geo.TiePoints)
            tiePoints.insert(tiePoints.end(), {t.I, t.J, t.K, t.X, t.Y, t.Z});
        EXPECT_EQ(tiePoints, c.tiePoints) << c.name;
        EXPECT_EQ(geo.GdalMetadata, QString::fromUtf8(c.metadata)) << c.name;
    }
}

// The map position of a pixel's centre: half a pixel in from its corner where a pixel is an
// area, the pixel's own point where it is a point; rows count down from the tie point's northing.
TEST(MapPosition, PixelCentreFromTheTiePointAndScale) {
    const GeoUnit metre{UnitKind::Metre, "m", 9001};
    const GeoUnit degree{UnitKind::Degree, "deg", 9102};
    const GeoUnit foot{UnitKind::Other, "ft", 9002};
    const TiePoint utm{0, 0, 0, 500000, 4649776, 0};
    // The raster type defaults to 1, where a pixel is an area.
    auto reference = [](PixelSize pixel, std::vector<TiePoint> ties,
                        std::optional<int> rasterType = 1) {
        GeoReference geo;
        geo.GeoTiff = true;
        geo.Pixel = pixel;
        geo.TiePoints = std::move(ties);
        geo.Keys.RasterType = rasterType;
        return geo;
    };
    struct Case {
        const char* name;
        GeoReference geo;
        double column, row;
        double x, y;
        const char* unit;
        bool geographic;
    };
    // Worked values: for an area, x = 500000 + (99 + 0.5) × 30 = 502985 and y = 4649776 − (9 +
    // 0.5) × 30 = 4649491. For a point, x = 500000 + 99 × 30 = 502970. With the tie point at (10,
    // 20), x = 1000 + 0.5 × 2 and y = 2000 − 0.5 × 3 = 1998.5. In degrees, x = 12 + 3.5 × 0.5 =
    // 13.75.
    const Case cases[] = {
        {"first pixel", reference({30, 30, metre}, {utm}), 0, 0, 500015, 4649761, "m", false},
        {"further on", reference({30, 30, metre}, {utm}), 99, 9, 502985, 4649491, "m", false},
        {"raster type absent: an area", reference({30, 30, metre}, {utm}, std::nullopt), 0, 0,
         500015, 4649761, "m", false},
        {"pixel is point", reference({30, 30, metre}, {utm}, 2), 0, 0, 500000, 4649776, "m", false},
        {"pixel is point, further on", reference({30, 30, metre}, {utm}, 2), 99, 9, 502970, 4649506,
         "m", false},
        {"tie point inside the raster", reference({2, 3, metre}, {{10, 20, 0, 1000, 2000, 0}}), 10,
         20, 1001, 1998.5, "m", false},
        {"the first of two tie points",
         reference({2, 2, metre}, {{0, 0, 0, 100, 200, 0}, {5, 5, 0, 0, 0, 0}}), 0, 0, 101, 199,
         "m", false},
        {"degrees", reference({0.5, 0.25, degree}, {{0, 0, 0, 12, 46, 0}}), 3, 1, 13.75, 45.625,
         "deg", true},
        {"feet", reference({3, 3, foot}, {{0, 0, 0, 1000, 2000, 0}}), 1, 1, 1004.5, 1995.5, "ft",
         false},
    };
    for (const Case& c : cases) {
        const std::optional<MapPosition> map = MapPositionOf(c.geo, c.column, c.row);
        ASSERT_TRUE(map) << c.name;
        // EXPECT_DOUBLE_EQ allows a few units in the last place for the arithmetic.
        EXPECT_DOUBLE_EQ(map->X, c.x) << c.name;
        EXPECT_DOUBLE_EQ(map->Y, c.y) << c.name;
        EXPECT_EQ(map->Unit, QString::fromLatin1(c.unit)) << c.name;
        EXPECT_EQ(map->Geographic, c.geographic) << c.name;
    }

    const GeoUnit radian{UnitKind::Other, "rad", 9101};
    GeoReference notGeoTiff = reference({30, 30, metre}, {utm});
    notGeoTiff.GeoTiff = false;
    GeoReference noScale = reference({30, 30, metre}, {utm});
    noScale.Pixel.reset();
    // No position is given without a tie point, with an unknown scale unit, with a radian scale,
    // for a file that is not a GeoTIFF, or without a pixel size.
    const GeoReference none[] = {
        reference({30, 30, metre}, {}),
        reference({30, 30, GeoUnit()}, {utm}),
        reference({0.1, 0.1, radian}, {utm}),
        notGeoTiff,
        noScale,
    };
    for (const GeoReference& geo : none)
        EXPECT_FALSE(MapPositionOf(geo, 0, 0));
}

} // namespace

/*
 * Checks the text lines shown for a GeoTIFF reference and for its GDAL metadata. GeoTiffInfoLines
 * starts with "GeoTIFF" and gives one line per key present, with its name (or unknown,
 * user-defined or undefined) and its code. It then lists tie points, at most four followed by a
 * count of the rest, and the pixel scale with its unit. After an empty line it gives a "GDAL
 * metadata" block of name=value items. GdalMetadataLines parses that XML by itself, keeping the
 * items in file order and ending with a note where the XML breaks.
 */
#include "image/GeoTiffInfo.h"

#include <gtest/gtest.h>

namespace {

using namespace orvane::image;

// A projected reference with 30 m pixels and one tie point from pixel (0, 0) to map (500000,
// 4649776); the cases copy it and change it.
GeoReference Utm33() {
    GeoReference geo;
    geo.GeoTiff = true;
    geo.Pixel = PixelSize{30, 30, GeoUnit{UnitKind::Metre, "m", 9001}};
    geo.Keys.ModelType = 1;
    geo.Keys.RasterType = 1;
    geo.Keys.ProjectedCrs = 32633;
    geo.Keys.GeographicCrs = 4326;
    geo.Keys.LinearUnits = 9001;
    geo.TiePoints = {{0, 0, 0, 500000, 4649776, 0}};
    return geo;
}

TEST(GeoTiffInfo, KeysByNameTiePointsScaleAndMetadata) {
    GeoReference utm = Utm33();
    // The sample and role attributes do not appear in the lines; only name=value is shown.
    utm.GdalMetadata = QStringLiteral(
        "<GDALMetadata>\n  <Item name=\"STATISTICS_MAXIMUM\" sample=\"0\">2510.5</Item>\n"
        "  <Item name=\"DESCRIPTION\" sample=\"0\" role=\"description\">Height</Item>\n"
        "</GDALMetadata>\n");

    GeoReference geographic;
    geographic.GeoTiff = true;
    geographic.Pixel = PixelSize{1.0 / 4, 1.0 / 8, GeoUnit{UnitKind::Degree, "deg", 9102}};
    geographic.Keys.ModelType = 2;
    geographic.Keys.RasterType = 2;
    geographic.Keys.GeographicCrs = 4326;
    geographic.Keys.AngularUnits = 9102;
    geographic.Keys.VerticalUnits = 9002;
    geographic.TiePoints = {{0.5, 0.5, 0, 12.25, 46.5, 0}};

    // Codes without a name here, user-defined ones, and the scale's unit unknown.
    GeoReference odd;
    odd.GeoTiff = true;
    odd.Pixel = PixelSize{2, 2, GeoUnit()};
    odd.Keys.ModelType = 7;
    odd.Keys.RasterType = 32767;
    odd.Keys.ProjectedCrs = 32767;
    odd.Keys.GeographicCrs = 0;
    odd.Keys.LinearUnits = 9005;
    odd.Keys.AngularUnits = 9104;
    // Six tie points, so the listing shows the first four and then "(2 more tie points)".
    for (int i = 0; i < 6; ++i)
        odd.TiePoints.push_back({double(i), 0, 0, 100.0 * i, 0.125, 0});

    // The keys alone: no tie point, no positive scale.
    GeoReference bare;
    // GeoTiff is set with nothing else, which prints the header line alone.
    bare.GeoTiff = true;

    struct Case {
        const char* name;
        GeoReference geo;
        QStringList lines;
    };
    const Case cases[] = {
        {"UTM 33N",
         utm,
         {"GeoTIFF", "Model type: projected (1)", "Raster type: pixel is area (1)",
          "Projected CRS: EPSG 32633", "Geographic CRS: EPSG 4326", "Linear unit: metre (9001)",
          "Tie point: pixel (0, 0) = map (500000, 4649776)", "Pixel scale: 30 x 30 m", "",
          "GDAL metadata", "STATISTICS_MAXIMUM=2510.5", "DESCRIPTION=Height"}},
        {"geographic",
         geographic,
         {"GeoTIFF", "Model type: geographic (2)", "Raster type: pixel is point (2)",
          "Geographic CRS: EPSG 4326", "Angular unit: degree (9102)", "Vertical unit: foot (9002)",
          "Tie point: pixel (0.5, 0.5) = map (12.25, 46.5)", "Pixel scale: 0.25 x 0.125 deg"}},
        {"odd codes, many tie points",
         odd,
         {"GeoTIFF", "Model type: unknown (7)", "Raster type: user-defined (32767)",
          "Projected CRS: user-defined (32767)", "Geographic CRS: undefined (0)",
          "Linear unit: unknown (9005)", "Angular unit: arc-second (9104)",
          "Tie point: pixel (0, 0) = map (0, 0.125)", "Tie point: pixel (1, 0) = map (100, 0.125)",
          "Tie point: pixel (2, 0) = map (200, 0.125)",
          "Tie point: pixel (3, 0) = map (300, 0.125)", "(2 more tie points)",
          "Pixel scale: 2 x 2 (unit unknown)"}},
        {"no keys named", bare, {"GeoTIFF"}},
        {"no GeoTIFF", GeoReference(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeoTiffInfoLines(c.geo), c.lines) << c.name;

    // With GeoTiff false, nothing is listed even though keys, scale and tie point are all set.
    GeoReference notGeoTiff = Utm33();
    notGeoTiff.GeoTiff = false;
    EXPECT_EQ(GeoTiffInfoLines(notGeoTiff), QStringList());
}

// The items before any fault in the XML, then a line saying where it is (in Qt's words).
TEST(GeoTiffInfo, MetadataItemsInTheFilesOrder) {
    // When wellFormed is false, the last line is a note saying where parsing stopped. It is
    // checked and removed, and the remaining items must equal those before the fault. Item text is
    // trimmed ("B=two"), entities are decoded, and UTF-8 is kept.
    struct Case {
        const char* name;
        const char* xml;
        QStringList items;
        bool wellFormed = true;
    };
    const Case cases[] = {
        {"items",
         "<GDALMetadata><Item name=\"A\">1</Item><Item name=\"B\"> two </Item></GDALMetadata>",
         {"A=1", "B=two"}},
        {"entities and UTF-8",
         "<GDALMetadata><Item name=\"AREA_OR_POINT\">Area</Item>"
         "<Item name=\"NOTE\">a &lt; b &amp; \xc3\xa9</Item></GDALMetadata>",
         {"AREA_OR_POINT=Area", QString::fromUtf8("NOTE=a < b & \xc3\xa9")}},
        {"empty item", "<GDALMetadata><Item name=\"EMPTY\"/></GDALMetadata>", {"EMPTY="}},
        {"no items", "<GDALMetadata></GDALMetadata>", {}},
        {"nothing", "", {}},
        {"cut short", "<GDALMetadata><Item name=\"A\">1</Item><Item name=\"B\">2", {"A=1"}, false},
        {"not XML", "A=1", {}, false},
    };
    for (const Case& c : cases) {
        QStringList lines = GdalMetadataLines(QString::fromUtf8(c.xml));
        if (!c.wellFormed) {
            ASSERT_FALSE(lines.isEmpty()) << c.name;
            // takeLast removes the note so that only the items read before the fault are left to
            // compare.
            EXPECT_TRUE(lines.takeLast().startsWith("(not well-formed XML from line 1: "))
                << c.name;
        }
        EXPECT_EQ(lines, c.items) << c.name;
    }
}

} // namespace

// The report's table: one row per figure with its name, value, unit and standard, and the file's
// data the report opens with.
#include "measure/ReportTable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::measure {
// How a failed comparison shows a row.
void PrintTo(const ReportFigure& f, std::ostream* out) {
    *out << '{' << f.Name.toStdString() << " | " << f.Value.toStdString() << " | "
         << f.Unit.toStdString() << " | " << f.Standard.toStdString() << '}';
}
} // namespace orvane::measure

namespace {

using namespace orvane;
using namespace orvane::measure;

// The row named `name`, or an empty one.
ReportFigure Row(const ReportSection& section, const QString& name) {
    // find_if stops at the first row whose name matches, so a section holding the same name twice
    // is checked only by its first row. A miss returns a default ReportFigure, and EXPECT_EQ then
    // prints that empty row through PrintTo beside the expected one.
    const auto found = std::find_if(section.Figures.begin(), section.Figures.end(),
                                    [&](const ReportFigure& f) { return f.Name == name; });
    return found == section.Figures.end() ? ReportFigure{} : *found;
}

// The rows' names in order, "a | b | c", as a failed comparison shows them.
std::string Names(const ReportSection& section) {
    // Joining every name into one string lets a single EXPECT_EQ check the count, the order and
    // the lack of duplicates all at once. A failure then prints both lists in full.
    QStringList names;
    for (const ReportFigure& f : section.Figures)
        names << f.Name;
    return names.join(QStringLiteral(" | ")).toStdString();
}
// This holds only when Row found a row: the fallback figure Row returns has a default name, which
// differs from any real name asked for.
bool Has(const ReportSection& section, const QString& name) {
    return Row(section, name).Name == name;
}

const QString kRoughness08 = QStringLiteral("ISO 4287 (λc 0.8 mm, ISO 16610-21 Gaussian)");

// A profile whose heights and lengths are both in millimetres: 200 px measure 20 mm, so 0.1 mm a
// pixel, and dX 160, dY -120 px give 16 and -12 mm. Since 160² + 120² = 200², the sides agree with
// the length.
view2d::Profile MeasuredProfile() {
    view2d::Profile p;
    p.HeightsKnown = true;
    p.MillimetresKnown = true;
    p.LengthPx = 200;
    p.LengthMm = 20;
    p.DxPx = 160;
    p.DyPx = -120;
    p.DxMm = 16;
    p.DyMm = -12;
    p.Dz = 0.05;
    p.SlopeDeg = 0.143;
    p.Statistics.Min = -0.25;
    p.Statistics.Max = 0.5;
    p.Statistics.Mean = 0.125;
    p.Statistics.Pa = 0.0123;
    p.Statistics.Pq = 0.015;
    p.Statistics.Pt = 0.75;
    return p;
}

// Figures at a 0.8 mm cut-off. Rz, Rp, Rv and RzLengths are set only when `wholeLengths` is true;
// otherwise they stay unset, as when no whole sampling length fits. The WhyNone text is left empty
// because figures exist.
RoughnessOutcome Roughness(bool automatic, bool wholeLengths) {
    RoughnessFigures r;
    r.LambdaCMm = 0.8;
    r.Automatic = automatic;
    r.Ra = 0.00456;
    r.Rq = 0.0057;
    r.Rt = 0.04;
    r.Rsk = -0.1234;
    r.Rku = 3.01;
    if (wholeLengths) {
        r.Rz = 0.03;
        r.Rp = 0.014;
        r.Rv = 0.016;
        r.RzLengths = 5;
    }
    return {r, {}};
}

TEST(ReportTable, ProfileRowsCarryTheirUnitsAndStandards) {
    // These end points must appear unchanged in the section title, negative y included.
    const view2d::ProfileLine line{21, 41, 181, -79};
    view2d::Profile inMetres = MeasuredProfile();
    // With 1000 mm per unit, P rows keep four decimals, so Pa of 0.0123 mm becomes 0.0000 m. Ra of
    // 0.00456 mm is written as 4.56e-06 m instead, so R rows keep significant digits rather than
    // fixed places.
    inMetres.HeightUnit = QStringLiteral("m");
    inMetres.MmPerHeightUnit = 1000;
    inMetres.LengthUnit = QStringLiteral("m");
    inMetres.MmPerLengthUnit = 1000;
    view2d::Profile sampleValues = MeasuredProfile();
    // Without a height unit or millimetre lengths, rows fall back to px and "sample": 200 px shows
    // with one decimal and dX 160 as a whole number.
    sampleValues.HeightsKnown = false;
    sampleValues.LengthMm.reset();
    sampleValues.DxMm.reset();
    sampleValues.DyMm.reset();
    // The WhyNone text reappears in a single "roughness" row after "none: " in place of every R
    // row.
    const RoughnessOutcome none{std::nullopt, "the heights have no unit, so no cut-off applies"};
    struct Case {
        const char* what;
        view2d::Profile profile;
        std::optional<RoughnessOutcome> roughness;
        // Only these rows are checked; the section may hold more, and their order is tested
        // separately.
        std::vector<ReportFigure> expected; // rows the section holds, among others
    };
    const Case cases[] = {
        {"millimetres, cut-off chosen",
         MeasuredProfile(),
         Roughness(false, true),
         {{"length", "20.0000", "mm", ""},
          {"dY", "-12.0000", "mm", ""},
          {"slope", "0.14", "deg", ""},
          {"Pa", "0.0123", "mm", "ISO 4287"},
          {"Pt", "0.7500", "mm", "ISO 4287"},
          {"λc", "0.8", "mm", "ISO 16610-21 Gaussian"},
          {"Ra", "0.00456", "mm", kRoughness08},
          {"Rz", "0.03", "mm", kRoughness08},
          {"Rz, Rp, Rv sampling lengths", "5", "", ""},
          {"Rsk", "-0.123", "", kRoughness08}}},
        {"metres, cut-off automatic, no whole sampling length",
         inMetres,
         Roughness(true, false),
         {{"length", "0.0200", "m", ""},
          {"Pa", "0.0000", "m", "ISO 4287"},
          {"λc", "0.8", "mm", "ISO 4288 (automatic choice)"},
          {"Ra", "4.56e-06", "m", kRoughness08},
          {"Rz", "none", "m", kRoughness08},
          {"Rz, Rp, Rv sampling lengths", "0", "", ""}}},
        {"sample values, no roughness",
         sampleValues,
         none,
         {{"length", "200.0", "px", ""},
          {"dX", "160", "px", ""},
          {"Pa", "0.0123", "sample", "ISO 4287"},
          {"roughness", "none: the heights have no unit, so no cut-off applies", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The roughness outcome is optional. Passing one without figures yields the explanatory
        // row, while std::nullopt yields no roughness rows at all.
        const ReportSection section = ProfileSection(line, c.profile, c.roughness);
        EXPECT_EQ(section.Title, QStringLiteral("Profile (21, 41) - (181, -79)"));
        for (const ReportFigure& expected : c.expected)
            EXPECT_EQ(Row(section, expected.Name), expected);
    }
}

TEST(ReportTable, ProfileSectionListsEveryFigureOnce) {
    view2d::Profile p = MeasuredProfile();
    // Width, levelling and missing points each add something: the width and missing-point rows
    // appear, and the levelling is appended to the title.
    p.Width = 5;
    p.Levelling = QStringLiteral("plane");
    p.Statistics.MissingPoints = 3;
    const ReportSection section = ProfileSection({0, 0, 160, 120}, p, Roughness(false, true));
    EXPECT_EQ(section.Title, QStringLiteral("Profile (0, 0) - (160, 120), levelled: plane"));
    EXPECT_EQ(Names(section),
              "length | dX | dY | dZ | slope | width | min | max | mean | Pa | Pq | "
              "Pt | points without a value | λc | Ra | Rq | Rz | Rt | Rp | Rv | "
              "Rz, Rp, Rv sampling lengths | Rsk | Rku");
    EXPECT_EQ(Row(section, "width"), (ReportFigure{"width", "5", "px", ""}));
    // Without a roughness outcome (none measured yet) no R row is listed.
    EXPECT_FALSE(Has(ProfileSection({}, p, std::nullopt), QStringLiteral("Ra")));
}

TEST(ReportTable, ArealRowsInTheDisplayUnit) {
    ArealOutcome areal;
    // The rectangle's corners are inclusive: 10 to 109 and 20 to 69 give the "100 x 50" in the
    // title.
    areal.Rect = {10, 20, 109, 69};
    areal.Millimetres = true;
    areal.AreaMm2 = 5;
    // Unread pixels (2) and pixels with no data (8) are summed into the single "pixels without a
    // value" row, shown as 10.
    areal.Unread = 2;
    ArealFigures f;
    f.Sa = 0.0123;
    f.Sq = 0.015;
    // Sku is left at its default, which the section is expected to show as "none (flat)".
    f.Sz = 0.2;
    f.Ssk = 0.25;
    f.Mean = 1.5;
    f.Valid = 4990;
    f.NoData = 8;
    areal.Figures = f;
    ArealOutcome stored = areal;
    // Without millimetres, heights are stored values: the unit reads "value" and the display
    // unit's scale of 1 leaves Sa as it is.
    stored.Millimetres = false;
    stored.AreaMm2.reset();
    ArealOutcome failed = areal;
    // A failed re-read replaces every figure row with one "figures" row, even though the figures
    // themselves are set.
    failed.ReadFailed = true;
    struct Case {
        const char* what;
        ArealOutcome areal;
        // The scale divides millimetres: {"m", 1000} turns 0.0123 mm into 1.23e-05 m.
        HeightDisplay unit;
        std::vector<ReportFigure> expected;
    };
    const Case cases[] = {
        {"millimetres",
         areal,
         {"mm", 1},
         {{"area", "5", "mm²", ""},
          {"Sa", "0.0123", "mm", "ISO 25178-2"},
          {"Sz", "0.2", "mm", "ISO 25178-2"},
          {"Ssk", "0.25", "", "ISO 25178-2"},
          {"Sku", "none (flat)", "", "ISO 25178-2"},
          {"mean", "1.5", "mm", ""},
          {"pixels with a value", "4990", "", ""},
          {"pixels without a value", "10", "", ""}}},
        {"metres", areal, {"m", 1000}, {{"Sa", "1.23e-05", "m", "ISO 25178-2"}}},
        {"stored values", stored, {"", 1}, {{"Sa", "0.0123", "value", "ISO 25178-2"}}},
        {"unreadable",
         failed,
         {"mm", 1},
         {{"figures", "none: the file could not be read again", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportSection section = ArealSection(c.areal, c.unit);
        EXPECT_TRUE(section.Title.startsWith(QStringLiteral("Area (10, 20) - (109, 69), 100 x 50")))
            << section.Title.toStdString();
        for (const ReportFigure& expected : c.expected)
            EXPECT_EQ(Row(section, expected.Name), expected);
    }
    EXPECT_EQ(
        Names(ArealSection(areal, {"mm", 1})),
        "area | Sa | Sq | Sp | Sv | Sz | Ssk | Sku | mean | min | max | pixels with a value | "
        "pixels without a value");
    EXPECT_FALSE(Has(ArealSection(failed, {"mm", 1}), QStringLiteral("Sa")));
}

TEST(ReportTable, ResultRowsNameTheirColumnsByKind) {
    ArealOutcome areal;
    areal.Rect = {1, 2, 10, 20};
    areal.Millimetres = true;
    areal.AreaMm2 = 0.25;
    ArealFigures f;
    f.Sa = 0.5;
    f.Ssk = -0.5;
    f.Valid = 1234567;
    areal.Figures = f;
    // An areal result row, with the form kind taken away named in the section title as "levelling
    // plane".
    const ResultRow area = ArealResultRow(QStringLiteral("scan.tif"), areal, FormKind::Plane);
    view2d::Profile profile = MeasuredProfile();
    // Automatic is true here, so the λc row's standard names ISO 4288 instead of the Gaussian
    // filter.
    RoughnessFigures r = *Roughness(true, true).Figures;
    const ResultRow line =
        ProfileResultRow(QStringLiteral("scan.tif"), {0, 0, 5, 7}, profile, FormKind::None, r);
    // A profile row without roughness, used to show that the λc and R rows are then absent.
    const ResultRow primary = ProfileResultRow(QStringLiteral("scan.tif"), {0, 0, 5, 7}, profile,
                                               FormKind::None, std::nullopt);
    struct Case {
        const ResultRow& row;
        ReportFigure expected;
    };
    const Case cases[] = {
        {area, {"Sa", "0.5", "mm", "ISO 25178-2"}},
        {area, {"Ssk", "-0.5", "", "ISO 25178-2"}},
        {area, {"pixels with a value", "1234567", "", ""}},
        {area, {"area", "0.25", "mm²", ""}},
        {line, {"λc", "0.8", "mm", "ISO 4288 (automatic choice)"}},
        {line, {"Ra", "0.00456", "mm", kRoughness08}},
        {line, {"Rku", "3.01", "", kRoughness08}},
        {line, {"Pa", "0.0123", "mm", "ISO 4287"}},
        {line, {"max", "0.5", "mm", ""}},
        {primary, {"Pq", "0.015", "mm", "ISO 4287"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.Name.toStdString());
        // The number given to ResultSection appears only in the title, so every row is checked
        // under result 3.
        EXPECT_EQ(Row(ResultSection(3, c.row), c.expected.Name), c.expected);
    }
    EXPECT_EQ(ResultSection(2, area).Title,
              QStringLiteral("Result 2: area (1, 2) - (10, 20), scan.tif, levelling plane"));
    EXPECT_EQ(ResultSection(1, line).Title,
              QStringLiteral("Result 1: profile (0, 0) - (5, 7), scan.tif, levelling none"));
    // Only what the row holds: a profile without roughness has no λc and no R row.
    EXPECT_EQ(Names(ResultSection(1, primary)),
              "Pa | Pq | Pt | mean | min | max | points with a value | points without data");
}

TEST(ReportTable, LevellingIsTheFormTakenAway) {
    Levelling plane;
    plane.Millimetres = true;
    // A residual of 0.002 mm is shown as 2e-06 m under the metre display, while the pixel count
    // carries no unit.
    plane.ResidualRms = 0.002;
    plane.Points = 210000;
    struct Case {
        FormKind kind;
        std::optional<Levelling> levelling;
        HeightDisplay unit;
        std::vector<ReportFigure> expected;
    };
    const Case cases[] = {
        {FormKind::None, std::nullopt, {"mm", 1}, {{"form removed", "none", "", ""}}},
        {FormKind::Plane,
         plane,
         {"mm", 1},
         {{"form removed", "plane", "", "ISO 25178-2 F-operator (least squares)"},
          {"residual rms", "0.002", "mm", ""},
          {"pixels fitted", "210000", "", ""}}},
        {FormKind::Poly3,
         plane,
         {"m", 1000},
         {{"form removed", "polynomial of degree 3", "", "ISO 25178-2 F-operator (least squares)"},
          {"residual rms", "2e-06", "m", ""}}},
        {FormKind::ThreePoints,
         plane,
         {"mm", 1},
         {{"form removed", "plane through 3 points", "", "ISO 25178-2 F-operator"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(LevellingName(c.kind).toStdString());
        // The levelling is optional: for FormKind::None it is nullopt, and the section then has
        // just the "form removed" row.
        const ReportSection section = LevellingSection(c.kind, c.levelling, c.unit);
        for (const ReportFigure& expected : c.expected)
            EXPECT_EQ(Row(section, expected.Name), expected);
    }
    EXPECT_EQ(LevellingSection(FormKind::None, std::nullopt, {"mm", 1}).Figures.size(), 1u);
}

// A scan with a resolution and a height range, or a terrain model whose heights are its values.
void MakeScan(image::ImageModel& scan) {
    scan.FileWidth = 600;
    scan.FileHeight = 350;
    scan.Resolution = 254;
    scan.BitsPerSample = 16;
    scan.ZMin = 1;
    scan.ZMax = 3;
}
// A terrain model whose levels are its stored values. When georeferenced, its pixels are 2 by
// `pixelHeight` m and its heights are in metres; square pixels print as "2 m", oblong ones as "2 x
// 3 m". Without georeferencing, both pixel size and height unit read "not given".
void MakeTerrain(image::ImageModel& dem, bool georeferenced, double pixelHeight = 2) {
    dem.FileWidth = 300;
    dem.FileHeight = 200;
    dem.LevelsFromValues = true;
    if (!georeferenced)
        return;
    dem.HeightUnit = QStringLiteral("m");
    dem.MmPerHeightUnit = 1000;
    image::PixelSize pixel;
    pixel.X = 2;
    pixel.Y = pixelHeight;
    pixel.Unit.Kind = image::UnitKind::Metre;
    pixel.Unit.Name = QStringLiteral("m");
    dem.GeoPixel = pixel;
}

TEST(ReportTable, FileData) {
    image::ImageModel scan, dem, oblong, bare, calibrated;
    MakeScan(scan);
    MakeTerrain(dem, true);
    MakeTerrain(oblong, true, 3);
    MakeTerrain(bare, false);
    MakeScan(calibrated);
    // A pixel size set by the user takes the place of the 0.1 mm from the dpi, and the calibration
    // then names the lengths as the user's.
    calibrated.GeoPixel = image::PixelSize{0.005, 0.005, {image::UnitKind::Other, "mm", 0}};
    calibrated.LengthsCalibrated = true;
    struct Case {
        const char* what;
        const image::ImageModel& image;
        FormKind levelling;
        QString size, pixelSize, heightUnit, levellingName, calibration;
    };
    const Case cases[] = {
        {"scan", scan, FormKind::Plane, "600 x 350 pixels", "0.1 mm (254 dpi)", "mm", "plane",
         "file"},
        {"terrain model", dem, FormKind::None, "300 x 200 pixels", "2 m", "m", "none", "file"},
        {"oblong pixels", oblong, FormKind::None, "300 x 200 pixels", "2 x 3 m", "m", "none",
         "file"},
        {"no scale", bare, FormKind::Poly2, "300 x 200 pixels", "not given",
         "not given (stored values)", "polynomial of degree 2", "none"},
        {"pixels calibrated", calibrated, FormKind::None, "600 x 350 pixels", "0.005 mm", "mm",
         "none", "lengths: user, heights: file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportFileData data = FileDataOf(c.image, c.levelling);
        EXPECT_EQ(data.SizePx, c.size);
        EXPECT_EQ(data.PixelSize, c.pixelSize);
        EXPECT_EQ(data.HeightUnit, c.heightUnit);
        EXPECT_EQ(data.Levelling, c.levellingName);
        EXPECT_EQ(data.Calibration, c.calibration);
        EXPECT_EQ(data.Filters, QStringLiteral("none"));
        // Whatever the image, the file data lists six facts.
        EXPECT_EQ(data.Facts().size(), 6u);
    }
}

TEST(ReportTable, HeadersAreNameValueUnitStandard) {
    // The column order every report row follows: name, value, unit, standard.
    EXPECT_EQ(ReportTableHeaders(), QStringList({"Parameter", "Value", "Unit", "Standard"}));
    EXPECT_EQ(RoughnessStandard(2.5),
              QStringLiteral("ISO 4287 (λc 2.5 mm, ISO 16610-21 Gaussian)"));
}

} // namespace

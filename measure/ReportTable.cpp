/*
 * Builds the report's sections, each a title and rows of parameter, value, unit and standard, from
 * levelling, a profile, an area or a stored result row, along with the file's facts. Heights
 * measured in millimetres are divided by the shown unit's millimetres per unit. Without a unit,
 * the raw values are shown and labelled "value" or "sample". Every section fills the same four
 * columns that ReportTableHeaders names, and the helpers fix the number formats so the report
 * matches the panels. The result table's column names are looked up by index, in the same order as
 * the ResultColumn values.
 */
#include "measure/ReportTable.h"

#include "image/NumberText.h"

#include <cmath>

namespace orvane::measure {

namespace {

const QString kArealStandard = QStringLiteral("ISO 25178-2");
const QString kPrimaryStandard = QStringLiteral("ISO 4287");

// The digits each panel shows its figures with, so that the report reads as the window does.
QString Significant(double value, int digits = 6) {
    // For example, 0.0123456789 with the default of 6 digits gives "0.0123457".
    return QString::number(value, 'g', digits);
}
QString Decimals(double value, int decimals = 4) {
    // A fixed number of decimals, 4 unless the caller asks for another count.
    return image::FormatFixed(value, 15, decimals);
}
QString Count(std::int64_t count) {
    return QString::number(qint64(count));
}

// The two corners as "(column, row) - (column, row)", used in both profile and area titles.
QString PlaceText(std::int64_t c1, std::int64_t r1, std::int64_t c2, std::int64_t r2) {
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(c1).arg(r1).arg(c2).arg(r2);
}

// The unit of heights that have none of their own.
QString ValuesUnit(const QString& unit) {
    return unit.isEmpty() ? QStringLiteral("value") : unit;
}

// An automatic cut-off cites the standard that chose it. A typed cut-off cites the Gaussian filter
// it is applied with.
QString CutoffStandard(bool automatic) {
    return automatic ? QStringLiteral("ISO 4288 (automatic choice)")
                     : QStringLiteral("ISO 16610-21 Gaussian");
}

// With no figures this adds a single "roughness" row carrying the reason. Otherwise it adds λc,
// then the six heights converted from millimetres to the profile's unit at 5 significant digits
// ("none" where missing), then Rsk and Rku without a unit at 3 decimals.
void AddRoughness(std::vector<ReportFigure>& figures, const RoughnessOutcome& outcome,
                  const view2d::Profile& p) {
    if (!outcome.Figures) {
        figures.push_back({QStringLiteral("roughness"),
                           QStringLiteral("none: ") + QString::fromStdString(outcome.WhyNone),
                           QString(), QString()});
        return;
    }
    const RoughnessFigures& f = *outcome.Figures;
    const QString standard = RoughnessStandard(f.LambdaCMm);
    auto height = [&p](const std::optional<double>& mm) {
        return mm ? Significant(*mm / p.MmPerHeightUnit, 5) : QStringLiteral("none");
    };
    figures.push_back({QStringLiteral("λc"), Significant(f.LambdaCMm), QStringLiteral("mm"),
                       CutoffStandard(f.Automatic)});
    figures.push_back({QStringLiteral("Ra"), height(f.Ra), p.HeightUnit, standard});
    figures.push_back({QStringLiteral("Rq"), height(f.Rq), p.HeightUnit, standard});
    figures.push_back({QStringLiteral("Rz"), height(f.Rz), p.HeightUnit, standard});
    figures.push_back({QStringLiteral("Rt"), height(f.Rt), p.HeightUnit, standard});
    figures.push_back({QStringLiteral("Rp"), height(f.Rp), p.HeightUnit, standard});
    figures.push_back({QStringLiteral("Rv"), height(f.Rv), p.HeightUnit, standard});
    // Rz, Rp and Rv are means over the sampling lengths, one cut-off each.
    figures.push_back(
        {QStringLiteral("Rz, Rp, Rv sampling lengths"), Count(f.RzLengths), QString(), QString()});
    figures.push_back({QStringLiteral("Rsk"), QString::number(f.Rsk, 'f', 3), QString(), standard});
    figures.push_back({QStringLiteral("Rku"), QString::number(f.Rku, 'f', 3), QString(), standard});
}

// The names of the parameter columns for a profile's row and an area's.
struct ColumnNames {
    const char* profile;
    const char* area;
};
// Indexed by result column number: ResultSection casts the index to ResultColumn and takes the
// name from here, so the entries must follow the enum's order and number kResultColumns.
constexpr ColumnNames kColumnNames[kResultColumns] = {
    {"Ra", "Sa"},
    {"Rq", "Sq"},
    {"Rp", "Sp"},
    {"Rv", "Sv"},
    {"Rz", "Sz"},
    {"Rsk", "Ssk"},
    {"Rku", "Sku"},
    {"Rt", "Rt"},
    {"Pa", "Pa"},
    {"Pq", "Pq"},
    {"Pt", "Pt"},
    {"mean", "mean"},
    {"min", "min"},
    {"max", "max"},
    {"points with a value", "pixels with a value"},
    {"points without data", "pixels without a value"},
    {"area", "area"},
};

} // namespace

QStringList ReportTableHeaders() {
    return {QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Unit"),
            QStringLiteral("Standard")};
}

// For example, λc 0.8 gives "ISO 4287 (λc 0.8 mm, ISO 16610-21 Gaussian)".
QString RoughnessStandard(double lambdaCMm) {
    return QStringLiteral("ISO 4287 (λc %1 mm, ISO 16610-21 Gaussian)").arg(Significant(lambdaCMm));
}

ReportSection LevellingSection(FormKind kind, const std::optional<Levelling>& levelling,
                               const HeightDisplay& unit) {
    ReportSection section{QStringLiteral("Levelling"), {}};
    // No form cites no standard. Three points cite the F-operator alone, and any other form cites
    // it as a least-squares fit.
    const QString standard = kind == FormKind::None ? QString()
                             : kind == FormKind::ThreePoints
                                 ? QStringLiteral("ISO 25178-2 F-operator")
                                 : QStringLiteral("ISO 25178-2 F-operator (least squares)");
    section.Figures.push_back(
        {QStringLiteral("form removed"), LevellingName(kind), QString(), standard});
    // The residual and the fitted pixel count appear only once a levelling has been fitted. The
    // form's name appears every time.
    if (levelling) {
        // Only a levelling in millimetres is converted to the shown unit. For example, a residual
        // of 0.002 mm at 0.001 mm per µm gives 2. Otherwise the residual stays in stored values.
        const double scale = levelling->Millimetres ? 1.0 / unit.MmPerUnit : 1.0;
        section.Figures.push_back({QStringLiteral("residual rms"),
                                   Significant(levelling->ResidualRms * scale),
                                   ValuesUnit(unit.Unit), QString()});
        section.Figures.push_back(
            {QStringLiteral("pixels fitted"), Count(levelling->Points), QString(), QString()});
    }
    return section;
}

ReportSection ProfileSection(const view2d::ProfileLine& line, const view2d::Profile& p,
                             const std::optional<RoughnessOutcome>& roughness) {
    ReportSection section{QStringLiteral("Profile ") +
                              PlaceText(line.Column1, line.Row1, line.Column2, line.Row2),
                          {}};
    if (!p.Levelling.isEmpty())
        section.Title += QStringLiteral(", levelled: ") + p.Levelling;
    std::vector<ReportFigure>& f = section.Figures;
    // Lengths in the panel's unit where the file gives one, else in file pixels.
    auto length = [&](const char* name, const std::optional<double>& mm, const QString& px) {
        // With a millimetre figure, the length is shown in the panel's unit: 1.5 mm at 0.001 mm
        // per unit gives 1500. Without one, the pixel text is shown with "px".
        f.push_back(mm ? ReportFigure{QLatin1String(name), Decimals(*mm / p.MmPerLengthUnit),
                                      p.LengthUnit, QString()}
                       : ReportFigure{QLatin1String(name), px, QStringLiteral("px"), QString()});
    };
    length("length", p.LengthMm, Decimals(p.LengthPx, 1));
    length("dX", p.DxMm, Count(p.DxPx));
    length("dY", p.DyMm, Count(p.DyPx));
    // A known unit is used as it is. Otherwise the label says whether the numbers are stored
    // values or samples.
    const QString heightUnit = p.HeightsKnown   ? p.HeightUnit
                               : p.StoredValues ? QStringLiteral("value")
                                                : QStringLiteral("sample");
    auto height = [&p](const std::optional<double>& value) {
        if (!value)
            return QStringLiteral("none");
        // Only heights with a known unit are converted from millimetres. Other heights are shown
        // as they are.
        return Decimals(p.HeightsKnown ? *value / p.MmPerHeightUnit : *value);
    };
    const view2d::ProfileStatistics& s = p.Statistics;
    f.push_back({QStringLiteral("dZ"), height(p.Dz), heightUnit, QString()});
    f.push_back({QStringLiteral("slope"),
                 p.SlopeDeg ? Decimals(*p.SlopeDeg, 2) : QStringLiteral("none"),
                 QStringLiteral("deg"), QString()});
    // A width of one pixel is the plain line, so it is not reported.
    if (p.Width > 1)
        f.push_back({QStringLiteral("width"), Count(p.Width), QStringLiteral("px"), QString()});
    f.push_back({QStringLiteral("min"), height(s.Min), heightUnit, QString()});
    f.push_back({QStringLiteral("max"), height(s.Max), heightUnit, QString()});
    f.push_back({QStringLiteral("mean"), height(s.Mean), heightUnit, QString()});
    f.push_back({QStringLiteral("Pa"), height(s.Pa), heightUnit, kPrimaryStandard});
    f.push_back({QStringLiteral("Pq"), height(s.Pq), heightUnit, kPrimaryStandard});
    f.push_back({QStringLiteral("Pt"), height(s.Pt), heightUnit, kPrimaryStandard});
    if (s.MissingPoints > 0)
        f.push_back({QStringLiteral("points without a value"), Count(s.MissingPoints), QString(),
                     QString()});
    if (roughness)
        AddRoughness(f, *roughness, p);
    return section;
}

// The title gives the corners and the size in pixels. The area in mm² comes before the check for
// figures, so it is shown even when the figures are not.
ReportSection ArealSection(const ArealOutcome& areal, const HeightDisplay& unit) {
    const PixelRect& r = areal.Rect;
    ReportSection section{QStringLiteral("Area %1, %2 x %3 pixels")
                              .arg(PlaceText(r.Column1, r.Row1, r.Column2, r.Row2))
                              .arg(r.Width())
                              .arg(r.Height()),
                          {}};
    if (areal.Levelled)
        section.Title += QStringLiteral(", levelled");
    std::vector<ReportFigure>& f = section.Figures;
    if (areal.AreaMm2)
        f.push_back({QStringLiteral("area"), Significant(*areal.AreaMm2), QStringLiteral("mm²"),
                     QString()});
    // A failed read takes precedence over an area with no values in the reason given.
    if (areal.ReadFailed || !areal.Figures) {
        f.push_back({QStringLiteral("figures"),
                     areal.ReadFailed ? QStringLiteral("none: the file could not be read again")
                                      : QStringLiteral("none: no pixel has a value"),
                     QString(), QString()});
        return section;
    }
    const ArealFigures& a = *areal.Figures;
    const double scale = areal.Millimetres ? 1.0 / unit.MmPerUnit : 1.0;
    // Without millimetres, the scale is 1 and the unit falls back to "value".
    const QString heightUnit = ValuesUnit(areal.Millimetres ? unit.Unit : QString());
    auto height = [&](const char* name, double value, const QString& standard) {
        f.push_back({QLatin1String(name), Significant(value * scale), heightUnit, standard});
    };
    // A flat surface has no skewness or kurtosis.
    auto shape = [&](const char* name, const std::optional<double>& value) {
        f.push_back({QLatin1String(name),
                     value ? Significant(*value) : QStringLiteral("none (flat)"), QString(),
                     kArealStandard});
    };
    height("Sa", a.Sa, kArealStandard);
    height("Sq", a.Sq, kArealStandard);
    height("Sp", a.Sp, kArealStandard);
    height("Sv", a.Sv, kArealStandard);
    height("Sz", a.Sz, kArealStandard);
    shape("Ssk", a.Ssk);
    shape("Sku", a.Sku);
    height("mean", a.Mean, QString());
    height("min", a.Min, QString());
    height("max", a.Max, QString());
    f.push_back({QStringLiteral("pixels with a value"), Count(a.Valid), QString(), QString()});
    // Pixels that could not be read count as pixels without a value.
    f.push_back({QStringLiteral("pixels without a value"), Count(a.NoData + areal.Unread),
                 QString(), QString()});
    return section;
}

ReportSection ResultSection(int number, const ResultRow& row) {
    // A row of kind "area" takes the areal names and standard. Every other kind is treated as a
    // profile.
    const bool area = row.Kind == QStringLiteral("area");
    ReportSection section{QStringLiteral("Result %1: %2 %3, %4, levelling %5")
                              .arg(number)
                              .arg(row.Kind, row.Place, row.File, row.Levelling),
                          {}};
    std::vector<ReportFigure>& f = section.Figures;
    if (row.LambdaCMm)
        f.push_back({QStringLiteral("λc"), Significant(*row.LambdaCMm), QStringLiteral("mm"),
                     CutoffStandard(row.LambdaCAutomatic)});
    // Columns without a value are left out of the section, not shown as "none".
    for (std::size_t c = 0; c < kResultColumns; ++c) {
        const std::optional<double>& value = row.Values[c];
        if (!value)
            continue;
        const auto column = ResultColumn(c);
        QString unit = row.Unit;
        QString text = Significant(*value);
        QString standard;
        switch (column) {
        // Skewness and kurtosis have no unit but share the amplitude parameters' standard, hence
        // the fall-through.
        case ResultColumn::Sk:
        case ResultColumn::Ku:
            unit.clear();
            [[fallthrough]];
        case ResultColumn::A:
        case ResultColumn::Q:
        case ResultColumn::P:
        case ResultColumn::V:
        case ResultColumn::Z:
        case ResultColumn::Rt:
            // An area cites ISO 25178-2. A profile cites the filtered roughness standard when it
            // has a cut-off, and the primary profile standard when it does not.
            standard = area            ? kArealStandard
                       : row.LambdaCMm ? RoughnessStandard(*row.LambdaCMm)
                                       : kPrimaryStandard;
            break;
        case ResultColumn::Pa:
        case ResultColumn::Pq:
        case ResultColumn::Pt:
            standard = kPrimaryStandard;
            break;
        case ResultColumn::Valid:
        case ResultColumn::NoData:
            unit.clear();
            // Counts are stored as doubles and rounded back to whole numbers: 1234.0 gives "1234".
            text = Count(std::int64_t(std::llround(*value)));
            break;
        case ResultColumn::AreaMm2:
            // The area is always in mm², whatever unit the row's heights have.
            unit = QStringLiteral("mm²");
            break;
        case ResultColumn::Mean:
        case ResultColumn::Min:
        case ResultColumn::Max:
        case ResultColumn::Count:
            break;
        }
        f.push_back({QLatin1String(area ? kColumnNames[c].area : kColumnNames[c].profile), text,
                     unit, standard});
    }
    return section;
}

std::vector<std::pair<QString, QString>> ReportFileData::Facts() const {
    // The label and value pairs come in a fixed order for the report's file block.
    return {{QStringLiteral("Size"), SizePx},
            {QStringLiteral("Pixel size"), PixelSize},
            {QStringLiteral("Height unit"), HeightUnit},
            {QStringLiteral("Calibration"), Calibration},
            {QStringLiteral("Levelling"), Levelling},
            {QStringLiteral("Filters"), Filters}};
}

ReportFileData FileDataOf(const image::ImageModel& image, FormKind levelling) {
    ReportFileData data;
    data.SizePx = QStringLiteral("%1 x %2 pixels").arg(image.FileWidth).arg(image.FileHeight);
    if (image.GeoPixel) {
        const image::PixelSize& g = *image.GeoPixel;
        // Equal X and Y sizes are written once, as "0.5 µm". Unequal sizes are written as "0.5 x
        // 0.7 µm".
        data.PixelSize =
            g.X == g.Y
                ? QStringLiteral("%1 %2").arg(Significant(g.X), g.Unit.Name)
                : QStringLiteral("%1 x %2 %3").arg(Significant(g.X), Significant(g.Y), g.Unit.Name);
    } else if (image::ResolutionKnown(image.Resolution)) {
        // Without a georeferenced size, a known resolution in dpi is converted to millimetres per
        // pixel, and both are shown.
        data.PixelSize = QStringLiteral("%1 mm (%2 dpi)")
                             .arg(Significant(image::MillimetresPerPixel(image.Resolution)),
                                  Significant(image.Resolution));
    } else {
        data.PixelSize = QStringLiteral("not given");
    }
    const HeightDisplay heights = HeightDisplayOf(image);
    data.HeightUnit = !heights.Unit.isEmpty()  ? heights.Unit
                      : image.LevelsFromValues ? QStringLiteral("not given (stored values)")
                                               : QStringLiteral("not given (sample values)");
    data.Levelling = LevellingName(levelling);
    // A user calibration is named first, ahead of anything the file gives. "none" means neither
    // applies.
    const auto source = [](bool user, bool known) {
        return user    ? QStringLiteral("user")
               : known ? QStringLiteral("file")
                       : QStringLiteral("none");
    };
    const QString lengths = source(image.LengthsCalibrated, image.MmPerPixelX().has_value());
    const QString heightsFrom = source(image.HeightsCalibrated, !heights.Unit.isEmpty());
    // When lengths and heights come from the same source, one word is shown. Otherwise each source
    // is named.
    data.Calibration = lengths == heightsFrom
                           ? lengths
                           : QStringLiteral("lengths: %1, heights: %2").arg(lengths, heightsFrom);
    return data;
}

} // namespace orvane::measure

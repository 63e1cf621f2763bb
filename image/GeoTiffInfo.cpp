/*
 * Turns a GeoReference into the information panel's text lines. Each key code the file holds
 * becomes a "heading: name (code)" line, or an "EPSG n" line for a CRS. The first few tie points
 * are listed and the rest only counted. The pixel scale follows with its unit. The GDAL_METADATA
 * XML comes last, as name=value lines under a heading after a blank line. The code-to-name tables
 * return null for a code they lack, and Named prints that as "unknown".
 */
#include "image/GeoTiffInfo.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <functional>

namespace orvane::image {

namespace {

// Tie points beyond these are counted, not listed: a file of ground control points can hold
// thousands.
constexpr int kListedTiePoints = 4;

// Every name table below and CrsText name this code as "user-defined".
constexpr int kUserDefined = 32767;

// Fifteen significant digits in 'g' form: 0.5 prints as "0.5", 500000 as "500000", and a
// coordinate such as 4649776.22482 keeps every digit.
QString Number(double value) {
    return QString::number(value, 'g', 15);
}

// "projected (1)"; "unknown (7)" for a code without a name here.
QString Named(const char* name, int code) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(name ? name : "unknown")).arg(code);
}

const char* ModelTypeName(int code) {
    switch (code) {
    case 1:
        return "projected";
    case 2:
        return "geographic";
    case 3:
        return "geocentric";
    case kUserDefined:
        return "user-defined";
    }
    return nullptr;
}

const char* RasterTypeName(int code) {
    switch (code) {
    case 1:
        return "pixel is area";
    case 2:
        return "pixel is point";
    case kUserDefined:
        return "user-defined";
    }
    return nullptr;
}

const char* LinearUnitName(int code) {
    switch (code) {
    case 9001:
        return "metre";
    case 9002:
        return "foot";
    case 9003:
        return "US survey foot";
    case 9036:
        return "kilometre";
    case kUserDefined:
        return "user-defined";
    }
    return nullptr;
}

const char* AngularUnitName(int code) {
    switch (code) {
    case 9101:
        return "radian";
    case 9102:
        return "degree";
    case 9103:
        return "arc-minute";
    case 9104:
        return "arc-second";
    case 9105:
        return "grad";
    case kUserDefined:
        return "user-defined";
    }
    return nullptr;
}

// "EPSG 32633"; 0 and 32767 are no EPSG codes.
QString CrsText(int code) {
    if (code == 0)
        return Named("undefined", code);
    if (code == kUserDefined)
        return Named("user-defined", code);
    return QStringLiteral("EPSG %1").arg(code);
}

} // namespace

QStringList GeoTiffInfoLines(const GeoReference& geo) {
    if (!geo.GeoTiff)
        return {};
    QStringList lines{QStringLiteral("GeoTIFF")};
    // A key the file does not hold leaves no line at all, rather than an "unknown" one.
    auto add = [&lines](const char* heading, const std::optional<int>& code,
                        const std::function<QString(int)>& text) {
        if (code)
            lines << QLatin1String(heading) + QStringLiteral(": ") + text(*code);
    };
    // Adapts a name table to the std::function add expects, so a null name from the table still
    // prints with its code through Named.
    auto named = [](const char* (*name)(int)) {
        return [name](int code) { return Named(name(code), code); };
    };
    const GeoKeyCodes& keys = geo.Keys;
    add("Model type", keys.ModelType, named(ModelTypeName));
    add("Raster type", keys.RasterType, named(RasterTypeName));
    add("Projected CRS", keys.ProjectedCrs, CrsText);
    add("Geographic CRS", keys.GeographicCrs, CrsText);
    add("Linear unit", keys.LinearUnits, named(LinearUnitName));
    add("Angular unit", keys.AngularUnits, named(AngularUnitName));
    // Vertical units are length codes such as 9001, so they share the linear table.
    add("Vertical unit", keys.VerticalUnits, named(LinearUnitName));
    const int tiePoints = int(geo.TiePoints.size());
    // With ten tie points, four are listed here and "(6 more tie points)" follows.
    for (int i = 0; i < std::min(tiePoints, kListedTiePoints); ++i) {
        const TiePoint& t = geo.TiePoints[std::size_t(i)];
        lines << QStringLiteral("Tie point: pixel (%1, %2) = map (%3, %4)")
                     .arg(Number(t.I), Number(t.J), Number(t.X), Number(t.Y));
    }
    if (tiePoints > kListedTiePoints)
        lines << QStringLiteral("(%1 more tie points)").arg(tiePoints - kListedTiePoints);
    if (geo.Pixel) {
        const GeoUnit& unit = geo.Pixel->Unit;
        lines << QStringLiteral("Pixel scale: %1 x %2 %3")
                     .arg(Number(geo.Pixel->X), Number(geo.Pixel->Y),
                          unit.Kind == UnitKind::Unknown ? QStringLiteral("(unit unknown)")
                                                         : unit.Name);
    }
    const QStringList metadata = GdalMetadataLines(geo.GdalMetadata);
    // The blank line sets the metadata block apart from the key lines above it.
    if (!metadata.isEmpty())
        lines << QString() << QStringLiteral("GDAL metadata") << metadata;
    return lines;
}

QStringList GdalMetadataLines(const QString& xml) {
    QStringList lines;
    if (xml.trimmed().isEmpty())
        return lines;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // Every Item element is taken wherever it is nested; all other tokens are passed over.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Item")
            continue;
        const QString name = reader.attributes().value(QLatin1String("name")).toString();
        // Reads the item's text while ignoring any child elements, and leaves the reader on the
        // Item's end element. An item whose text breaks off in an error adds no line.
        const QString value = reader.readElementText(QXmlStreamReader::SkipChildElements);
        if (!reader.hasError())
            lines << name + QLatin1Char('=') + value.trimmed();
    }
    // After an error the reader is at its end, so the loop stops there. The lines already gathered
    // stay, and this one line tells where the text stopped being well-formed.
    if (reader.hasError())
        lines << QStringLiteral("(not well-formed XML from line %1: %2)")
                     .arg(reader.lineNumber())
                     .arg(reader.errorString());
    return lines;
}

} // namespace orvane::image

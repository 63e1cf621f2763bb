#pragma once
#include "image/GeoTiff.h"

#include <QStringList>

namespace orvane::image {

// The TIFF information panel's lines for a GeoTIFF: its keys by name ("Model type: projected
// (1)", "Projected CRS: EPSG 32633", "Linear unit: metre (9001)"), its tie points and pixel
// scale, then one "name=value" line per GDAL_METADATA item. Nothing for a file that is no
// GeoTIFF.
QStringList GeoTiffInfoLines(const GeoReference& geo);

// "name=value" for each <Item> of a GDAL_METADATA text, in the file's order; a last line says
// where the text stops being well-formed XML.
QStringList GdalMetadataLines(const QString& xml);

} // namespace orvane::image

/*
 * Builds the lines of an information panel from five scanner texts, optionally with GeoTIFF lines
 * after them or in their place, and sizes the memo for a line count; the six-argument form reuses
 * the five-argument one, so both depend on the same "S" test.
 */
#include "panels/InfoText.h"

namespace orvane::panels {

QStringList InfoPanelLines(const QString& scannerSoftware, const QString& scannerModel,
                           const QString& acquisitionDate, const QString& acquisitionSetup,
                           const QString& acquisitionInfo) {
    // The test is case-sensitive, and an empty software text fails it too, giving two lines.
    if (!scannerSoftware.startsWith(QLatin1Char('S')))
        return {QStringLiteral("No Information in this file."), QString()};
    // Fourteen lines: five heading and text pairs separated by four empty lines.
    return {QStringLiteral("3D Scanner Software Version:"),
            scannerSoftware,
            QString(),
            QStringLiteral("3D Scanner Model"),
            scannerModel,
            QString(),
            QStringLiteral("Image Acquisition Date"),
            acquisitionDate,
            QString(),
            QStringLiteral("Image Acquisition Setup"),
            acquisitionSetup,
            QString(),
            QStringLiteral("Image Acquisition Info"),
            acquisitionInfo};
}

QStringList InfoPanelLines(const QString& scannerSoftware, const QString& scannerModel,
                           const QString& acquisitionDate, const QString& acquisitionSetup,
                           const QString& acquisitionInfo, const QStringList& geoTiffLines) {
    // GeoTIFF lines replace the two fallback lines only where the five-argument form would return
    // them.
    if (!geoTiffLines.isEmpty() && !scannerSoftware.startsWith(QLatin1Char('S')))
        return geoTiffLines;
    QStringList lines = InfoPanelLines(scannerSoftware, scannerModel, acquisitionDate,
                                       acquisitionSetup, acquisitionInfo);
    // Without GeoTIFF lines the result equals the five-argument form, with no trailing empty line.
    if (!geoTiffLines.isEmpty())
        lines << QString() << geoTiffLines;
    return lines;
}

int InfoMemoHeight(int displayLines, int characterHeightPx) {
    // Computed in double, then truncated toward zero: 3 lines at 12 px give 46.5, so 46.
    return static_cast<int>(displayLines * (3.5 + characterHeightPx));
}

} // namespace orvane::panels

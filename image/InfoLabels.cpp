/*
 * Builds the texts of the Resolution and Size labels shown after an open, in two forms. One takes
 * a resolution in dots per inch and gives the size in millimetres. The other takes a georeferenced
 * pixel size and gives it in the file's own unit. PixelSizeNumber rounds that pixel size to three
 * significant digits for both georeferenced labels.
 */
#include "image/InfoLabels.h"

#include "image/ImageModel.h"
#include "image/NumberText.h"

#include <algorithm>
#include <cmath>

namespace orvane::image {

QString ResolutionLabelText(float resolutionDpi, int bitsPerSample) {
    return FormatFixed(resolutionDpi, 6, 2) + QStringLiteral(" dpi  -  ") +
           QString::number(bitsPerSample) + QStringLiteral(" bit");
}

namespace {

// Three significant digits, and all the integer's ("30", "2.5", "0.000278", "12346").
QString PixelSizeNumber(double size) {
    // Zero, negative, NaN and infinite sizes skip log10, which would give minus infinity or NaN,
    // and print as QString::number writes them.
    if (!(size > 0) || !std::isfinite(size))
        return QString::number(size);
    // Places after the point that leave three significant digits: 0.000278 has floor(log10) -4,
    // giving 6 places; 30 gives 1 place ("30.0"); 12346 gives -2, clamped to 0.
    const int decimals = std::max(0, 2 - int(std::floor(std::log10(size))));
    QString text = QString::number(size, 'f', decimals);
    // Zeros are trimmed only after a point, so "12340" keeps its integer zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

QString ResolutionLabelText(const PixelSize& pixel, int bitsPerSample) {
    const QString x = PixelSizeNumber(pixel.X), y = PixelSizeNumber(pixel.Y);
    const QString unit =
        pixel.Unit.Kind == UnitKind::Unknown ? QStringLiteral("?") : pixel.Unit.Name;
    // Sizes that print the same show once: "30 m/px", not "30 x 30 m/px".
    return (x == y ? x : x + QStringLiteral(" x ") + y) + QLatin1Char(' ') + unit +
           QStringLiteral("/px  -  ") + QString::number(bitsPerSample) + QStringLiteral(" bit");
}

QString SizeLabelText(std::uint32_t fileWidth, std::uint32_t fileHeight, float resolutionDpi) {
    auto mm = [resolutionDpi](std::uint32_t pixels) {
        if (!ResolutionKnown(resolutionDpi))
            return QStringLiteral("?");
        // 25.4 mm to the inch: 1200 pixels at 300 dpi is 101.6 mm.
        return FormatFixed(pixels * 25.4 / resolutionDpi, 7, 1);
    };
    return QString::number(fileWidth) + QStringLiteral("x") + QString::number(fileHeight) +
           QStringLiteral(" pixels [") + mm(fileWidth) + QStringLiteral("x") + mm(fileHeight) +
           QStringLiteral(" mm]");
}

QString SizeLabelText(std::uint32_t fileWidth, std::uint32_t fileHeight, const PixelSize& pixel) {
    return QString::number(fileWidth) + QStringLiteral("x") + QString::number(fileHeight) +
           QStringLiteral(" pixels [") + GeoLengthNumber(fileWidth * pixel.X, pixel.Unit, 1) +
           QStringLiteral("x") + GeoLengthNumber(fileHeight * pixel.Y, pixel.Unit, 1) +
           GeoUnitSuffix(pixel.Unit) + QStringLiteral("]");
}

} // namespace orvane::image

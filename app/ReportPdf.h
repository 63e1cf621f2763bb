#pragma once
// The measurement report as PDF pages on A4: what the window shows of one height map, laid out
// for print with Qt's own PDF writer, "Page N of M" under every page. Texts stay text (a PDF
// reader finds every figure), the widgets that draw themselves (the colour bar, the profile's
// chart) are recorded as they draw and played back as vectors, the views are pictures. The
// contents own everything they hold, so the PDF can be written on another thread.

#include "measure/ReportTable.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPicture>
#include <QSize>
#include <QString>
#include <vector>

class QWidget;

namespace orvane::app {

struct ReportContents {
    QString fileName; // the file's name, the report's title
    QString filePath;
    QDateTime written;
    // The file's size, pixel size, height unit, calibration source, levelling and filters.
    measure::ReportFileData fileData;
    // Label and text, one line each, as the window shows them: resolution, size, height range,
    // colour range, the scanner's descriptive texts...
    QList<QPair<QString, QString>> facts;
    QString levelling;      // the levelling's form, as the Results panel shows it
    QImage view2d;          // the 2D view as shown, its measuring marks and scale bar painted in
    QPicture colourBar;     // drawn beside the 2D view, its unit above it
    QSize colourBarSize;    // the drawing's own size; empty: no bar
    QImage view3d;          // the relief drawn offscreen; null when it could not be
    QString view3dMissing;  // then why
    QPicture profileChart;  // the profile's chart
    QSize profileChartSize; // the drawing's own size; empty without a profile
    // The results table: a row per figure (name, value, unit, standard) in sections.
    std::vector<measure::ReportSection> results;
};

// How `widget` draws itself at its present size, recorded for ReportContents.
QPicture RecordDrawing(QWidget* widget);

// Writes the report to `fileName`, all or nothing; the pages written, or 0 with `why`. Needs no
// widget: runs on any thread.
int WriteReportPdf(const ReportContents& contents, const QString& fileName, QString& why);

} // namespace orvane::app

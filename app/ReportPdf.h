#pragma once
// The measurement report as a PDF page (more when the results run over): what the window shows
// of one height map, laid out for print with Qt's own PDF writer. Texts stay text (a PDF reader
// finds every figure), the widgets that draw themselves (the colour bar, the profile's chart) are
// recorded as they draw and played back as vectors, the views are pictures. The contents own
// everything they hold, so the PDF can be written on another thread.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPicture>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvane::app {

struct ReportContents {
    QString fileName; // the file's name, the report's title
    QString filePath;
    QDateTime written;
    // Label and text, one line each: resolution, size, height range, colour range, the
    // scanner's descriptive texts...
    QList<QPair<QString, QString>> facts;
    QImage view2d;                 // the 2D view as shown, its scale bar painted in
    QPicture colourBar;            // drawn beside the 2D view
    QSize colourBarSize;           // the drawing's own size; empty: no bar
    QImage view3d;                 // the 3D view; null before the relief has been shown
    QPicture profileChart;         // the profile's chart
    QSize profileChartSize;        // the drawing's own size; empty without a profile
    QString profileFigures;        // the figures beside the chart, one per line
    QString levelling;             // the levelling's text, as the Results panel shows it
    QString areal;                 // the last areal parameters, as the Results panel shows them
    QStringList resultHeaders;     // the results table's columns
    QList<QStringList> resultRows; // its rows as the table shows them
};

// How `widget` draws itself at its present size, recorded for ReportContents.
QPicture RecordDrawing(QWidget* widget);

// Writes the report to `fileName`, all or nothing; the pages written, or 0 with `why`. Needs no
// widget: runs on any thread.
int WriteReportPdf(const ReportContents& contents, const QString& fileName, QString& why);

} // namespace orvane::app

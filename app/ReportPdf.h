#pragma once
// The measurement report as a PDF page (more when the results run over): what the window shows
// of one height map, laid out for print with Qt's own PDF writer. Texts stay text (a PDF reader
// finds every figure), the widgets that draw themselves (the colour bar, the profile's chart) are
// drawn as vectors, the views as pictures.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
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
    QImage view2d;                   // the 2D view as shown, its scale bar painted in
    QWidget* colourBar = nullptr;    // drawn beside the 2D view; none: no bar
    QImage view3d;                   // the 3D view; null when the relief is not on screen
    QWidget* profileChart = nullptr; // the profile's chart; none without a profile
    QString profileFigures;          // the figures beside the chart, one per line
    QString levelling;               // the levelling's text, as the Results panel shows it
    QString areal;                   // the last areal parameters, as the Results panel shows them
    QStringList resultHeaders;       // the results table's columns
    QList<QStringList> resultRows;   // its rows as the table shows them
};

// Writes the report to `fileName`, all or nothing; the pages written, or 0 with `why`.
int WriteReportPdf(const ReportContents& contents, const QString& fileName, QString& why);

} // namespace orvane::app

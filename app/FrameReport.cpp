// File > Export Report...: what the window shows of the open height map and its measurements,
// gathered from the window itself (its labels, panels and views, so that the report's figures
// are the digits the window shows) and written as a PDF.
#include "app/ColourBar.h"
#include "app/ImageFrame.h"
#include "app/Messages.h"
#include "app/ProfilePanel.h"
#include "app/ResultsPanel.h"
#include "measure/ReportTable.h"
#include "measure/ResultsTable.h"
#include "panels/ColourBarScale.h"
#include "view3d/gl/SceneViewer.h"

#include <QChartView>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

namespace orvane::app {

namespace {
ImageFrame::ReportAnswer& ReportOverride() {
    static ImageFrame::ReportAnswer answer;
    return answer;
}

// Six significant digits, as the Results table shows its numbers.
QString Figure(double value) {
    return QString::number(value, 'g', 6);
}

QString RangeText(double low, double high, const QString& unit) {
    return QStringLiteral("%1 to %2 %3").arg(Figure(low), Figure(high), unit);
}
} // namespace

void ImageFrame::SetReportAnswer(ReportAnswer answer) {
    ReportOverride() = std::move(answer);
}

ReportContents ImageFrame::GatherReport() {
    ReportContents report;
    report.fileName = QFileInfo(shownFile_).fileName();
    report.filePath = QFileInfo(shownFile_).absoluteFilePath();
    report.written = QDateTime::currentDateTime();
    report.fileData =
        measure::FileDataOf(image_, levelling_ ? levelKind_ : measure::FormKind::None);
    report.facts = {{QStringLiteral("Resolution"), ui_.resolutionLabel->text()},
                    {QStringLiteral("Dimensions"), ui_.sizeLabel->text()}};
    // The heights the file's levels 0 and 255 stand for, as stored (the colour range gives those
    // of a levelling), as the colour bar over the Full range has them.
    const panels::ColourBarScale full =
        panels::ColourBarScaleFor(image_.ZMin, image_.ZMax, LevelScaleUnit());
    report.facts.append(
        {QStringLiteral("Height range"), full.Unit == QStringLiteral("level")
                                             ? QStringLiteral("not given")
                                             : RangeText(full.Low, full.High, full.Unit)});
    if (const std::optional<ShownColourRange> range = ColourRangeShown())
        report.facts.append({QStringLiteral("Colour range"),
                             measure::ColourRangeName(range->kind) + QStringLiteral(": ") +
                                 RangeText(range->low, range->high, ColourRangeUnit())});
    report.facts.append({QStringLiteral("Palette"), panels::PaletteDisplayName(palette_)});
    report.facts.append({QStringLiteral("2D view"), ResolutionText()});
    // The scanner's texts as the file gives them, those it gives.
    const std::pair<const char*, const QString&> scanner[] = {
        {"Scanner software", image_.ScannerSoftware},
        {"Scanner model", image_.ScannerModel},
        {"Acquisition date", image_.AcquisitionDate},
        {"Acquisition setup", image_.AcquisitionSetup},
        {"Acquisition info", image_.AcquisitionInfo}};
    for (const auto& [label, text] : scanner)
        if (!text.trimmed().isEmpty())
            report.facts.append({QString::fromLatin1(label), text.trimmed()});
    report.view2d = Picture2D(true);
    // The colour bar as its panel draws it (also while the panel is hidden), at a size of its own
    // for the page.
    FillColourBar();
    ColourBar bar(nullptr);
    bar.ShowPalette(ui_.colourBar->Palette());
    bar.ShowScale(ui_.colourBar->Scale());
    bar.setFont(ui_.colourBar->font());
    bar.resize(120, 400);
    report.colourBar = RecordDrawing(&bar);
    report.colourBarSize = bar.size();
    const view3d::OffscreenPicture relief = Picture3D();
    report.view3d = relief.picture;
    report.view3dMissing = relief.why;
    if (ui_.profilePanel->Shown()) {
        report.profileChart = RecordDrawing(ui_.profilePanel->chartView);
        report.profileChartSize = ui_.profilePanel->chartView->size();
    }
    // The table: the levelling, the profile shown with its roughness, the area, then every row
    // of the Results panel.
    const measure::HeightDisplay heights = measure::HeightDisplayOf(image_);
    if (levelling_)
        report.levelling = resultsPanel_ ? resultsPanel_->levellingLabel->text() : QString();
    report.results.push_back(measure::LevellingSection(
        levelling_ ? levelKind_ : measure::FormKind::None, levelling_, heights));
    if (measuring_.shown && ui_.profilePanel->Shown())
        report.results.push_back(measure::ProfileSection(
            measuring_.line, *ui_.profilePanel->Shown(), ui_.profilePanel->ShownRoughness()));
    if (areaDrag_.shown && areal_)
        report.results.push_back(measure::ArealSection(*areal_, heights));
    if (resultsPanel_) {
        int number = 0;
        for (const measure::ResultRow& row : resultsPanel_->Rows())
            report.results.push_back(measure::ResultSection(++number, row));
    }
    return report;
}

view3d::OffscreenPicture ImageFrame::Picture3D() {
    if (!ImageShown())
        return {QImage(), QStringLiteral("no image is shown")};
    // The size the viewer has, or would have once shown: the projection shows more of the scene
    // in a larger view.
    const QSize viewerSize =
        ReliefShown() ? ui_.sceneViewer->size() : QSize(width(), std::max(0, height() - AreaTop()));
    return offscreen_.Render(scene_, viewerSize, ui_.sceneViewer->devicePixelRatioF());
}

void ImageFrame::ExportReport(const QString& fileName) {
    if (!ImageShown() || WritingReport())
        return;
    ReportContents report = GatherReport();
    lastReport_ = fileName;
    // The PDF is laid out and compressed off the window's thread: the contents own all they hold.
    ++reportsInFlight_;
    workers_.start([this, report = std::move(report), fileName] {
        QString why;
        const int pages = WriteReportPdf(report, fileName, why);
        QMetaObject::invokeMethod(
            this,
            [this, fileName, pages, why] {
                --reportsInFlight_;
                lastReportPages_ = pages;
                if (pages == 0)
                    app::ShowMessage(
                        this, image::MessageKind::Error,
                        QStringLiteral("Could not write \"%1\": %2").arg(fileName, why));
                emit ReportEnded();
            },
            Qt::QueuedConnection);
    });
}

void ImageFrame::ChooseAndExportReport() {
    if (!ImageShown() || Busy())
        return;
    const QString suggested =
        view2d::SuggestedFileBeside(shownFile_, lastReport_, QStringLiteral("-report.pdf"));
    std::optional<QString> path;
    if (ReportOverride()) {
        path = ReportOverride()(suggested);
    } else {
        const QString chosen = QFileDialog::getSaveFileName(
            this, QStringLiteral("Export Report"), suggested, QStringLiteral("PDF (*.pdf)"));
        if (!chosen.isEmpty())
            path = chosen;
    }
    if (path)
        ExportReport(*path);
}

} // namespace orvane::app

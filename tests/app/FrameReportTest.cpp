// File > Export Report...: the PDF holds what the window shows, to the digits it shows them, read
// back with poppler's pdftotext; a report that cannot be written is an error and leaves nothing.
#include "app/ImageBox.h"
#include "app/ProfilePanel.h"
#include "app/ResultsPanel.h"
#include "measure/ResultsTable.h"
#include "tests/support/FrameHarness.h"
#include "view3d/gl/SceneViewer.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace orvane;
using namespace orvane::app;
using namespace orvane::test;
using orvane::tools::TiffLayout;

namespace {

// Every run of white space one space: pdftotext breaks lines and spaces words its own way.
QString Words(const QString& text) {
    return text.simplified();
}

QString PdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return Words(QString::fromUtf8(process.readAllStandardOutput()));
}

// pdfimages' line for each picture: page, number, type, size, colours, encoding...
QStringList PdfPictures(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("pdfimages failed")};
    // Two header lines, then a line a picture.
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .mid(2);
}

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of page `page` as laid out (a table's row on one line), each line's white space one
// space, empty lines left out.
QStringList PageLines(const QString& pdf, int page) {
    const QString text =
        Run(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
             QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdf, QStringLiteral("-")});
    QStringList lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!Words(line).isEmpty())
            lines << Words(line);
    return lines;
}

// pdfinfo's "Page    N size: ... (A4)" lines of every page.
QStringList PageSizes(const QString& pdf, int pages) {
    const QString info =
        Run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                        QStringLiteral("-l"), QString::number(pages), pdf});
    QStringList sizes;
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("Page")) && line.contains(QStringLiteral(" size:")))
            sizes << line;
    return sizes;
}

// A table row as pdftotext lays it out: its cells that hold text, one space apart.
QString RowLine(const measure::ReportFigure& f) {
    QStringList cells;
    for (const QString& cell : {f.Name, f.Value, f.Unit, f.Standard})
        if (!cell.isEmpty())
            cells << cell;
    return Words(cells.join(QLatin1Char(' ')));
}

int Luma(QRgb c) {
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

// The share of a picture's pixels brighter than the darkest tenth of the grey scale.
double LitShare(const QImage& picture) {
    std::int64_t lit = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            lit += Luma(picture.pixel(x, y)) > 25;
    return double(lit) / (double(picture.width()) * picture.height());
}

// Pixels of a grey picture tinted yellow (the measuring line and its band), or cyan (the
// measured rectangle).
int Tinted(const QImage& picture, bool yellow) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            count += yellow ? qRed(c) > qBlue(c) + 12 && qGreen(c) > qBlue(c) + 12
                            : qGreen(c) > qRed(c) + 60 && qBlue(c) > qRed(c) + 60;
        }
    return count;
}

double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

class FrameReportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FrameHarness> h_;

    QString WriteScan() {
        TiffLayout layout;
        layout.width = 600;
        layout.height = 350;
        layout.xResolution = 254.0f; // 0.1 mm pixels
        layout.minSampleValue = 1000;
        layout.maxSampleValue = 3000;
        layout.software = QStringLiteral("ScanStation 7.2");
        layout.model = QStringLiteral("Profiler HX-40");
        return h_->Write(QStringLiteral("scan.tif"), layout, [](std::uint32_t x, std::uint32_t y) {
            return (x * 97 + y * 41 + (x * y) % 1013) & 0xFFFF;
        });
    }

    // A right-button drag from one box pixel to the other, and its profile measured.
    void DrawProfile(QPoint from, QPoint to) {
        QWidget* box = h_->Ui().imageBox;
        SendMouse(box, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        SendMouse(box, QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
        SendMouse(box, QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
        WaitForExactWork(h_->Frame());
    }

private slots:
    void init() { h_ = std::make_unique<FrameHarness>(); }
    void cleanup() {
        ImageFrame::SetReportAnswer({});
        h_.reset();
    }

    void reportHoldsWhatTheWindowShows() {
        h_->Open(WriteScan());
        ImageFrame& f = h_->Frame();
        f.SetLevelling(measure::FormKind::Plane);
        WaitForExactWork(f);
        QVERIFY(f.Levelled());
        f.SetProfileWidth(5);
        DrawProfile({21, 41}, {821, 241});
        QVERIFY(f.ProfileRoughness() && f.ProfileRoughness()->Figures);
        // Areas enough for the results table to go on over further pages; the last one stays
        // drawn.
        for (int i = 0; i < 6; ++i) {
            f.MeasureAreaBetween({10 * i, 5 * i}, {599 - 20 * i, 349 - 10 * i});
            WaitForExactWork(f);
        }
        f.MeasureWholeArea();
        WaitForExactWork(f);
        QVERIFY(f.Areal() && f.Areal()->Figures);
        ResultsPanel* results = f.Results();
        QCOMPARE(results->Rows().size(), std::size_t(8));

        const QString pdf = h_->Path(QStringLiteral("scan-report.pdf"));
        QString suggested;
        ImageFrame::SetReportAnswer([&](const QString& offered) {
            suggested = offered;
            return std::optional<QString>(pdf);
        });
        h_->form->ExportReport();
        QVERIFY(f.WritingReport()); // off the window's thread
        QTRY_VERIFY(!f.WritingReport());
        QCOMPARE(suggested, h_->Path(QStringLiteral("scan-report.pdf")));
        QVERIFY(h_->messages.isEmpty());

        // A4 portrait, every page numbered "Page N of M".
        const int pages = f.LastReportPages();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        const QStringList sizes = PageSizes(pdf, pages + 1);
        QCOMPARE(sizes.size(), pages);
        const QRegularExpression a4(
            QStringLiteral(R"(size: +(595|595\.276) x (842|841\.89) pts \(A4\)$)"));
        for (const QString& size : sizes)
            QVERIFY2(a4.match(size).hasMatch(), qPrintable(size));
        QList<QStringList> pageLines;
        QStringList lines;
        for (int page = 1; page <= pages; ++page) {
            pageLines << PageLines(pdf, page);
            QVERIFY2(pageLines.last().last().endsWith(
                         QStringLiteral("Page %1 of %2").arg(page).arg(pages)),
                     qPrintable(pageLines.last().last()));
            lines += pageLines.last();
        }
        const QString text = lines.join(QLatin1Char(' '));

        // The file's data and the window's labels.
        QStringList expected = {
            QStringLiteral("scan.tif"),
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
            QStringLiteral("Size 600 x 350 pixels"),
            QStringLiteral("Pixel size 0.1 mm (254 dpi)"),
            QStringLiteral("Height unit mm"),
            QStringLiteral("Calibration file"),
            QStringLiteral("Levelling plane"),
            QStringLiteral("Filters none"),
            h_->Ui().resolutionLabel->text(),
            h_->Ui().sizeLabel->text(),
            QStringLiteral("1 to 3 mm"), // the height range
            QStringLiteral("ScanStation 7.2"),
            QStringLiteral("Profiler HX-40"),
            results->levellingLabel->text(),
        };
        // The figures as the window has them, in the table's rows: name, value, unit, standard.
        const measure::ArealFigures& area = *f.Areal()->Figures;
        const measure::RoughnessFigures& roughness = *f.ProfileRoughness()->Figures;
        const view2d::Profile& profile = *h_->Ui().profilePanel->Shown();
        const QString roughnessStandard =
            QStringLiteral("ISO 4287 (λc %1 mm, ISO 16610-21 Gaussian)").arg(roughness.LambdaCMm);
        expected += {
            QStringLiteral("Parameter Value Unit Standard"),
            QStringLiteral("form removed plane ISO 25178-2 F-operator (least squares)"),
            QStringLiteral("Sa %1 mm ISO 25178-2").arg(area.Sa, 0, 'g', 6),
            QStringLiteral("Sz %1 mm ISO 25178-2").arg(area.Sz, 0, 'g', 6),
            QStringLiteral("Ra %1 mm %2")
                .arg(QString::number(roughness.Ra, 'g', 5), roughnessStandard),
            QStringLiteral("Rq %1 mm %2")
                .arg(QString::number(roughness.Rq, 'g', 5), roughnessStandard),
            QStringLiteral("Pa %1 mm ISO 4287").arg(*profile.Statistics.Pa, 0, 'f', 4),
            QStringLiteral("width 5 px"),
        };
        for (const QString& shown : expected) {
            if (Words(shown).isEmpty())
                continue;
            QVERIFY2(text.contains(Words(shown)),
                     qPrintable(
                         QStringLiteral("not in the report: %1\nthe report: %2").arg(shown, text)));
        }
        // Every cell of the Results panel's figures.
        for (const measure::ResultRow& row : results->Rows())
            for (const std::optional<double>& value : row.Values)
                if (value)
                    QVERIFY2(text.contains(QString::number(*value, 'g', 6)),
                             qPrintable(QString::number(*value, 'g', 6)));

        // Every section's title and rows in order, as the report's contents hold them; where
        // the table goes on over a page, the page starts with its header and the section's
        // title.
        const ReportContents contents = f.GatherReport();
        QCOMPARE(contents.results.size(), std::size_t(3 + 8)); // levelling, profile, area, rows
        int at = 0;
        for (const measure::ReportSection& section : contents.results) {
            QStringList wanted{Words(section.Title)};
            for (const measure::ReportFigure& figure : section.Figures)
                wanted << RowLine(figure);
            for (const QString& line : wanted) {
                const int found = int(lines.indexOf(line, at));
                QVERIFY2(
                    found >= 0,
                    qPrintable(QStringLiteral("no row \"%1\" after line %2").arg(line).arg(at)));
                at = found + 1;
            }
        }
        const int tableStarts = int(
            std::find_if(pageLines.begin(), pageLines.end(),
                         [](const QStringList& page) {
                             return page.contains(QStringLiteral("Parameter Value Unit Standard"));
                         }) -
            pageLines.begin());
        QVERIFY(tableStarts < pages - 1);
        for (int page = tableStarts + 1; page < pages; ++page) {
            QCOMPARE(pageLines[page].value(0), QStringLiteral("Parameter Value Unit Standard"));
            QVERIFY2(pageLines[page].value(1).endsWith(QStringLiteral(" (continued)")),
                     qPrintable(pageLines[page].value(1)));
        }

        // The views are pictures compressed without loss, the 3D one at the size the viewer would
        // have (the frame's width); the colour bar and the chart are drawn, not pictured.
        const QStringList pictures = PdfPictures(pdf);
        QCOMPARE(pictures.size(), 2);
        for (const QString& picture : pictures)
            QVERIFY2(!picture.contains(QStringLiteral(" jpeg ")), qPrintable(picture));
        QVERIFY2(Words(pictures[1]).startsWith(QStringLiteral("1 1 image 1200 ")),
                 qPrintable(pictures[1]));
    }

    void measuringMarksAreDrawnIntoThe2DPicture() {
        h_->Open(WriteScan());
        ImageFrame& f = h_->Frame();
        // Without a measurement the picture is the view alone: no yellow, no cyan.
        const QImage bare = f.Picture2D(true).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(Tinted(bare, true) + Tinted(bare, false), 0);
        DrawProfile({21, 41}, {821, 241});
        f.MeasureAreaBetween({100, 100}, {300, 200});
        WaitForExactWork(f);
        // The line ends where the image does; the box shows 600 file pixels across.
        const view2d::ProfileLine& line = f.Measuring().line;
        const double scale = h_->Ui().imageBox->width() / 600.0; // box pixels a file pixel
        const double columns = std::abs(double(line.Column2 - line.Column1)) + 1;
        const double lengthBox = std::hypot(columns, double(line.Row2 - line.Row1)) * scale;
        for (const int width : {1, 25}) {
            f.SetProfileWidth(width);
            WaitForExactWork(f);
            const QImage picture = f.GatherReport().view2d.convertToFormat(QImage::Format_RGB32);
            const int yellow = Tinted(picture, true), cyan = Tinted(picture, false);
            // The line's yellow is about 3 box pixels wide; its band covers `width` file pixels
            // down each column the line crosses.
            const double expected = width == 1 ? 3 * lengthBox : columns * width * scale * scale;
            qInfo("width %d: %d yellow pixels, about %.0f expected; %d cyan", width, yellow,
                  expected, cyan);
            QVERIFY(yellow > 0.7 * expected && yellow < 1.4 * expected);
            // The rectangle's dashed edge: 2 x (200 + 100) file pixels, two thirds of them dashes.
            QVERIFY2(cyan > 2 * 600 * scale * 2 / 3, qPrintable(QString::number(cyan)));
        }
        // A saved view stays as it was: no marks.
        const QImage saved = f.Picture2D().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(Tinted(saved, true) + Tinted(saved, false), 0);
    }

    void reliefIsDrawnOffscreenFromTheScene() {
        h_->Open(WriteScan());
        ImageFrame& f = h_->Frame();
        // Never shown: the start view, at the size the viewer would have (the image area).
        const ReportContents unseen = f.GatherReport();
        QVERIFY2(!unseen.view3d.isNull(), qPrintable(unseen.view3dMissing));
        QCOMPARE(unseen.view3d.size(), QSize(1200, 700));
        QVERIFY2(LitShare(unseen.view3d) > 0.2,
                 qPrintable(QString::number(LitShare(unseen.view3d))));
        // Shown, its camera turned: the viewer's own frame.
        f.ChooseView(true);
        for (int i = 0; i < 4; ++i)
            QVERIFY(f.ArrowKey(Qt::Key_Left));
        view3d::SceneViewer* viewer = h_->Ui().sceneViewer;
        const QImage shown = viewer->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        const QImage seen = f.GatherReport().view3d;
        QCOMPARE(seen.size(), shown.size());
        QVERIFY2(MeanDifference(seen, shown) < 0.5,
                 qPrintable(QString::number(MeanDifference(seen, shown))));
        QVERIFY2(MeanDifference(seen, unseen.view3d) > 3,
                 "the camera's turn is not in the picture");
    }

    void aReliefThatCannotBeDrawnIsSaidSo() {
        h_->Open(WriteScan());
        ReportContents contents = h_->Frame().GatherReport();
        contents.view3d = QImage();
        contents.view3dMissing = QStringLiteral("no OpenGL context could be made offscreen");
        const QString pdf = h_->Path(QStringLiteral("flat.pdf"));
        QString why;
        QVERIFY(WriteReportPdf(contents, pdf, why) > 0);
        QVERIFY2(PdfText(pdf).contains(QStringLiteral(
                     "3D view 3D view not available: no OpenGL context could be made offscreen.")),
                 qPrintable(PdfText(pdf)));
        QCOMPARE(PdfPictures(pdf).size(), 1); // the 2D view alone
    }

    void aReportThatCannotBeWrittenSaysSoAndLeavesNothing() {
        h_->Open(WriteScan());
        const QString pdf = h_->Path(QStringLiteral("no-such-folder/report.pdf"));
        h_->Frame().ExportReport(pdf);
        QTRY_VERIFY(!h_->Frame().WritingReport());
        QCOMPARE(h_->Frame().LastReportPages(), 0);
        QCOMPARE(h_->messages.size(), 1);
        QVERIFY(h_->messages.front().startsWith(QStringLiteral("Could not write \"") + pdf));
        QVERIFY(!QFile::exists(pdf));
    }

    void exportReportWaitsForAnImage() {
        auto* action = h_->form->findChild<QAction*>(QStringLiteral("exportReportAction"));
        QVERIFY(action);
        QVERIFY(!action->isEnabled());
        h_->Open(WriteScan());
        QVERIFY(action->isEnabled());
    }
};

QTEST_MAIN(FrameReportTest)
#include "FrameReportTest.moc"

// File > Export Report...: the PDF holds what the window shows, to the digits it shows them, read
// back with poppler's pdftotext; a report that cannot be written is an error and leaves nothing.
#include "app/ImageBox.h"
#include "app/ProfilePanel.h"
#include "app/ResultsPanel.h"
#include "measure/ResultsTable.h"
#include "tests/support/FrameHarness.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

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
        QWidget* box = h_->Ui().imageBox;
        SendMouse(box, QEvent::MouseButtonPress, {21, 41}, Qt::RightButton, Qt::RightButton);
        SendMouse(box, QEvent::MouseMove, {821, 241}, Qt::NoButton, Qt::RightButton);
        SendMouse(box, QEvent::MouseButtonRelease, {821, 241}, Qt::RightButton, Qt::NoButton);
        WaitForExactWork(f);
        f.MeasureWholeArea();
        WaitForExactWork(f);
        QVERIFY(f.Areal());
        ResultsPanel* results = f.Results();
        QCOMPARE(results->Rows().size(), std::size_t(2));

        // Through the menu, answered as a user would answer the dialog.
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
        QCOMPARE(f.LastReportPages(), 1);

        const QString text = PdfText(pdf);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        QStringList expected = {
            QStringLiteral("scan.tif"),
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
            h_->Ui().resolutionLabel->text(),
            h_->Ui().sizeLabel->text(),
            QStringLiteral("1 to 3 mm"), // the height range
            QStringLiteral("ScanStation 7.2"),
            QStringLiteral("Profiler HX-40"),
            results->levellingLabel->text(),
        };
        // The profile's figures and the areal parameters line by line, every cell of the
        // results table.
        expected += h_->Ui().profilePanel->figuresLabel->text().split(QLatin1Char('\n'));
        expected += results->arealLabel->text().split(QLatin1Char('\n'));
        for (const measure::ResultRow& row : results->Rows())
            for (const QString& cell : measure::ResultCells(row))
                expected << cell;
        for (const QString& shown : expected) {
            if (Words(shown).isEmpty())
                continue;
            QVERIFY2(text.contains(Words(shown)),
                     qPrintable(
                         QStringLiteral("not in the report: %1\nthe report: %2").arg(shown, text)));
        }
        // The 2D view is a picture, compressed without loss; the colour bar and the chart are
        // drawn, not pictured.
        const QStringList pictures = PdfPictures(pdf);
        QCOMPARE(pictures.size(), 1);
        QVERIFY2(!pictures.front().contains(QStringLiteral(" jpeg ")),
                 qPrintable(pictures.front()));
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

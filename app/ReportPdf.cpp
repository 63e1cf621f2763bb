#include "app/ReportPdf.h"

#include "app/LayoutFonts.h"
#include "app/WholeFile.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <algorithm>

namespace orvane::app {

namespace {

// A4 portrait at 300 dots an inch, the pictures' print resolution; 15 mm margins.
constexpr int kDpi = 300;
constexpr double kMarginMm = 15.0;

QFont ReportFont(double points, bool bold = false) {
    QFont font = TahomaFont(12, bold);
    font.setPointSizeF(points);
    // No ligatures: a reader searching the PDF for "profile" finds it, "fi" is not one glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Lays blocks down the page from the top, starting a new page where one would not fit.
class PageFlow {
public:
    PageFlow(QPdfWriter& writer, QPainter& painter)
        : writer_(writer), painter_(painter), width_(painter.viewport().width()),
          height_(painter.viewport().height()) {}

    int Pages() const { return pages_; }
    int Points(double pt) const { return int(pt * kDpi / 72.0); }

    // `height` dots from here, on a new page when they would not fit on this one.
    int Take(int height) {
        MakeRoom(height);
        const int top = y_;
        y_ += height;
        return top;
    }
    void Space(double pt) { y_ += Points(pt); }

    // Text wrapped to the width, in `font`.
    void Text(const QString& text, const QFont& font) {
        if (text.isEmpty())
            return;
        painter_.setFont(font);
        const QRect needed =
            painter_.boundingRect(QRect(0, 0, width_, 1 << 20), Qt::TextWordWrap, text);
        const int top = Take(needed.height());
        painter_.drawText(QRect(0, top, width_, needed.height()), Qt::TextWordWrap, text);
    }
    // A heading, on the next page with what follows it when `following` dots of that would
    // not fit under it.
    void Heading(const QString& text, int following) {
        Space(8);
        MakeRoom(Points(18) + following);
        Text(text, ReportFont(11, true));
        Space(2);
    }
    // Label and text in two columns.
    void Facts(const QList<QPair<QString, QString>>& facts) {
        const QFont font = ReportFont(9);
        const QFont bold = ReportFont(9, true);
        const int labelWidth = width_ / 4;
        for (const auto& [label, text] : facts) {
            painter_.setFont(font);
            const QRect needed = painter_.boundingRect(
                QRect(labelWidth, 0, width_ - labelWidth, 1 << 20), Qt::TextWordWrap, text);
            const int top = Take(needed.height());
            painter_.setFont(bold);
            painter_.drawText(QRect(0, top, labelWidth, needed.height()), Qt::AlignLeft, label);
            painter_.setFont(font);
            painter_.drawText(QRect(labelWidth, top, width_ - labelWidth, needed.height()),
                              Qt::TextWordWrap, text);
        }
    }
    // A picture `maxHeight` dots high at most, a recorded drawing of `besideSize` (none when
    // empty) beside it on the right at the picture's height.
    void Picture(const QImage& picture, int maxHeight, const QPicture& beside, QSize besideSize) {
        if (picture.isNull())
            return;
        const bool drawing = !besideSize.isEmpty();
        const int besideWidth = drawing ? width_ / 9 : 0;
        const int gap = drawing ? Points(6) : 0;
        const QSize size =
            picture.size().scaled(width_ - besideWidth - gap, maxHeight, Qt::KeepAspectRatio);
        const int top = Take(size.height());
        painter_.drawImage(QRect(QPoint(0, top), size), picture);
        painter_.setPen(QPen(Qt::black, Points(0.5)));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(QRect(QPoint(0, top), size));
        if (drawing)
            Drawing(beside, besideSize, QRect(size.width() + gap, top, besideWidth, size.height()));
    }
    // A recorded drawing of size `own` played into `target`, scaled to fit with its shape kept.
    void Drawing(const QPicture& drawing, QSize own, const QRect& target) {
        if (own.isEmpty())
            return;
        const double scale =
            std::min(double(target.width()) / own.width(), double(target.height()) / own.height());
        // A recording plays back scaled from its own resolution to the device's: undone here.
        const QPaintDevice* device = painter_.device();
        painter_.save();
        painter_.translate(target.topLeft());
        painter_.scale(scale * drawing.logicalDpiX() / device->logicalDpiX(),
                       scale * drawing.logicalDpiY() / device->logicalDpiY());
        painter_.drawPicture(0, 0, drawing);
        painter_.restore();
    }
    void DrawingBlock(const QPicture& drawing, QSize own, int maxHeight) {
        if (own.isEmpty())
            return;
        const QSize size = own.scaled(width_, maxHeight, Qt::KeepAspectRatio);
        Drawing(drawing, own, QRect(QPoint(0, Take(size.height())), size));
    }

private:
    // A new page when `height` dots would not fit under what this one holds (unless it is empty).
    void MakeRoom(int height) {
        if (y_ > 0 && y_ + height > height_) {
            writer_.newPage();
            ++pages_;
            y_ = 0;
        }
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    int width_ = 0, height_ = 0;
    int y_ = 0;
    int pages_ = 1;
};

} // namespace

QPicture RecordDrawing(QWidget* widget) {
    QPicture drawing;
    QPainter painter(&drawing);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return drawing;
}

int WriteReportPdf(const ReportContents& contents, const QString& fileName, QString& why) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Orvane report: %1").arg(contents.fileName));
        writer.setCreator(QStringLiteral("Orvane"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            why = QStringLiteral("The PDF could not be started.");
            return 0;
        }
        // The views compressed without loss: JPEG's ringing would read as relief.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        PageFlow flow(writer, painter);
        flow.Text(contents.fileName, ReportFont(16, true));
        flow.Text(contents.filePath, ReportFont(8));
        flow.Space(4);
        QList<QPair<QString, QString>> facts = contents.facts;
        facts.prepend({QStringLiteral("Date"),
                       contents.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"))});
        flow.Facts(facts);
        const int lines = flow.Points(24);
        if (!contents.levelling.isEmpty()) {
            flow.Heading(QStringLiteral("Levelling"), lines);
            flow.Text(contents.levelling, ReportFont(9));
        }
        // Sized so that a set of measurements fits one page.
        const int pictureHeight = flow.Points(200);
        if (!contents.view2d.isNull()) {
            flow.Heading(QStringLiteral("2D view"), pictureHeight);
            flow.Picture(contents.view2d, pictureHeight, contents.colourBar,
                         contents.colourBarSize);
        }
        if (!contents.view3d.isNull()) {
            flow.Heading(QStringLiteral("3D view"), pictureHeight);
            flow.Picture(contents.view3d, pictureHeight, QPicture(), QSize());
        }
        if (!contents.profileChartSize.isEmpty()) {
            const int chartHeight = flow.Points(140);
            flow.Heading(QStringLiteral("Profile"), chartHeight);
            flow.DrawingBlock(contents.profileChart, contents.profileChartSize, chartHeight);
            flow.Space(3);
            flow.Text(contents.profileFigures, ReportFont(9));
        }
        if (!contents.areal.isEmpty()) {
            flow.Heading(QStringLiteral("Areal parameters"), lines);
            flow.Text(contents.areal, ReportFont(9));
        }
        if (!contents.resultRows.isEmpty()) {
            flow.Heading(QStringLiteral("Results"), lines);
            // A row's cells under their headers, as "header: cell", wrapped: the table is wider
            // than a page.
            for (int i = 0; i < contents.resultRows.size(); ++i) {
                const QStringList& cells = contents.resultRows[i];
                QStringList parts;
                for (int c = 0; c < cells.size() && c < contents.resultHeaders.size(); ++c)
                    if (!cells[c].isEmpty())
                        parts << contents.resultHeaders[c] + QStringLiteral(": ") + cells[c];
                flow.Text(
                    QStringLiteral("%1. %2").arg(i + 1).arg(parts.join(QStringLiteral("   "))),
                    ReportFont(8));
                flow.Space(2);
            }
        }
        pages = flow.Pages();
        if (!painter.end()) {
            why = QStringLiteral("The PDF could not be finished.");
            return 0;
        }
    }
    if (!WriteWholeFile(pdf, fileName, why))
        return 0;
    return pages;
}

} // namespace orvane::app

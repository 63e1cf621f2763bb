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

// The results table's columns, as shares of the page's width: name, value, unit, standard.
constexpr double kColumnShares[] = {0.22, 0.2, 0.1, 0.48};

// Lays blocks down the pages from the top, starting a new page where one would not fit, with
// "Page N of M" under each page (M as counted by an earlier run of the same layout).
class PageFlow {
public:
    PageFlow(QPdfWriter& writer, QPainter& painter, const QString& footerName, int pageCount,
             bool drawPictures)
        : writer_(writer), painter_(painter), width_(painter.viewport().width()),
          footerName_(footerName), pageCount_(pageCount), drawPictures_(drawPictures) {
        // The page's foot holds its number.
        height_ = painter.viewport().height() - Points(16);
    }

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
    // The last page's foot; nothing may be laid after it.
    void Finish() { Footer(); }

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
        if (drawPictures_)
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

    // The results table under `heading`: its header, then each section's title and rows; on
    // each further page the header again, and the section going on with its title.
    void Table(const QString& heading, const QStringList& headers,
               const std::vector<measure::ReportSection>& sections) {
        if (sections.empty())
            return;
        const QFont font = ReportFont(8.5);
        const QFont bold = ReportFont(8.5, true);
        const QStringList firstRow = Cells(sections.front(), 0);
        Heading(heading, RowHeight(headers, bold) + TitleHeight(sections.front().Title, bold) +
                             RowHeight(firstRow, font));
        const QColor headerFill(225, 225, 225), titleFill(242, 242, 242);
        const int headerHeight = RowHeight(headers, bold);
        auto header = [&] {
            DrawRow(headers, bold, headerFill, y_, headerHeight);
            y_ += headerHeight;
        };
        header();
        for (const measure::ReportSection& section : sections) {
            const int titleHeight = TitleHeight(section.Title, bold);
            // The title stays with the section's first row.
            if (MakeRoom(titleHeight + RowHeight(Cells(section, 0), font)))
                header();
            auto title = [&](const QString& text) {
                const int height = TitleHeight(text, bold);
                DrawRow({text}, bold, titleFill, y_, height);
                y_ += height;
            };
            title(section.Title);
            for (std::size_t i = 0; i < section.Figures.size(); ++i) {
                const QStringList cells = Cells(section, i);
                const int height = RowHeight(cells, font);
                if (MakeRoom(height)) {
                    header();
                    title(section.Title + QStringLiteral(" (continued)"));
                }
                DrawRow(cells, font, Qt::white, y_, height);
                y_ += height;
            }
        }
    }

private:
    // A new page when `height` dots would not fit under what this one holds (unless it is
    // empty); true when it made one.
    bool MakeRoom(int height) {
        if (y_ == 0 || y_ + height <= height_)
            return false;
        Footer();
        writer_.newPage();
        ++pages_;
        y_ = 0;
        return true;
    }
    void Footer() {
        painter_.save();
        painter_.setFont(ReportFont(8));
        painter_.setPen(QColor(90, 90, 90));
        const QRect foot(0, painter_.viewport().height() - Points(10), width_, Points(10));
        painter_.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, footerName_);
        painter_.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("Page %1 of %2").arg(pages_).arg(pageCount_));
        painter_.restore();
    }

    static QStringList Cells(const measure::ReportSection& section, std::size_t i) {
        if (i >= section.Figures.size())
            return {};
        const measure::ReportFigure& f = section.Figures[i];
        return {f.Name, f.Value, f.Unit, f.Standard};
    }
    int Padding() const { return Points(2); }
    // Cell `column` of a row: the last that holds text runs over the empty ones after it (a
    // title, a value that says why there is none).
    QRect CellRect(const QStringList& cells, int column, int top, int height) const {
        int last = int(cells.size()) - 1;
        while (last > 0 && cells[last].isEmpty())
            --last;
        int left = 0;
        for (int c = 0; c < column; ++c)
            left += int(width_ * kColumnShares[c]);
        const int width = column >= last ? width_ - left : int(width_ * kColumnShares[column]);
        return QRect(left, top, width, height);
    }
    int RowHeight(const QStringList& cells, const QFont& font) const {
        painter_.setFont(font);
        int height = painter_.fontMetrics().height();
        for (int c = 0; c < cells.size() && c < 4; ++c) {
            const QRect cell = CellRect(cells, c, 0, 1 << 20).adjusted(Padding(), 0, -Padding(), 0);
            height =
                std::max(height, painter_.boundingRect(cell, Qt::TextWordWrap, cells[c]).height());
        }
        return height + 2 * Padding();
    }
    int TitleHeight(const QString& title, const QFont& font) const {
        return RowHeight({title}, font);
    }
    void DrawRow(const QStringList& cells, const QFont& font, const QColor& fill, int top,
                 int height) {
        painter_.fillRect(QRect(0, top, width_, height), fill);
        painter_.setPen(QPen(QColor(160, 160, 160), Points(0.4)));
        painter_.drawLine(0, top + height, width_, top + height);
        painter_.setPen(Qt::black);
        painter_.setFont(font);
        for (int c = 0; c < cells.size() && c < 4; ++c)
            painter_.drawText(CellRect(cells, c, top, height)
                                  .adjusted(Padding(), Padding(), -Padding(), -Padding()),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cells[c]);
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    int width_ = 0, height_ = 0;
    QString footerName_;
    int pageCount_ = 0;
    bool drawPictures_ = true;
    int y_ = 0;
    int pages_ = 1;
};

// Lays the report out on `writer`'s pages; the pages it took, or 0 with `why`. `pageCount` is
// what the footers say; without `drawPictures` the views only take their room, for a run that
// counts the pages.
int LayOutReport(const ReportContents& contents, QPdfWriter& writer, int pageCount,
                 bool drawPictures, QString& why) {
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
    PageFlow flow(writer, painter, contents.fileName, pageCount, drawPictures);
    flow.Text(contents.fileName, ReportFont(16, true));
    flow.Text(contents.filePath, ReportFont(8));
    flow.Space(4);
    QList<QPair<QString, QString>> facts{
        {QStringLiteral("Date"),
         contents.written.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss t"))}};
    for (const auto& [label, text] : contents.fileData.Facts())
        facts.append({label, text});
    facts += contents.facts;
    flow.Facts(facts);
    const int lines = flow.Points(24);
    if (!contents.levelling.isEmpty()) {
        flow.Heading(QStringLiteral("Levelling"), lines);
        flow.Text(contents.levelling, ReportFont(9));
    }
    // Sized so that the two views fit one page.
    const int pictureHeight = flow.Points(200);
    if (!contents.view2d.isNull()) {
        flow.Heading(QStringLiteral("2D view"), pictureHeight);
        flow.Picture(contents.view2d, pictureHeight, contents.colourBar, contents.colourBarSize);
    }
    if (!contents.view3d.isNull()) {
        flow.Heading(QStringLiteral("3D view"), pictureHeight);
        flow.Picture(contents.view3d, pictureHeight, QPicture(), QSize());
    } else {
        flow.Heading(QStringLiteral("3D view"), lines);
        flow.Text(QStringLiteral("3D view not available: %1.").arg(contents.view3dMissing),
                  ReportFont(9));
    }
    if (!contents.profileChartSize.isEmpty()) {
        const int chartHeight = flow.Points(140);
        flow.Heading(QStringLiteral("Profile"), chartHeight);
        flow.DrawingBlock(contents.profileChart, contents.profileChartSize, chartHeight);
    }
    flow.Table(QStringLiteral("Results"), measure::ReportTableHeaders(), contents.results);
    flow.Finish();
    const int pages = flow.Pages();
    if (!painter.end()) {
        why = QStringLiteral("The PDF could not be finished.");
        return 0;
    }
    return pages;
}

} // namespace

QPicture RecordDrawing(QWidget* widget) {
    QPicture drawing;
    QPainter painter(&drawing);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return drawing;
}

int WriteReportPdf(const ReportContents& contents, const QString& fileName, QString& why) {
    // Every page says how many there are: a first run without the pictures counts them.
    int pageCount = 0;
    {
        QBuffer counting;
        counting.open(QIODevice::WriteOnly);
        QPdfWriter writer(&counting);
        pageCount = LayOutReport(contents, writer, 0, false, why);
        if (pageCount == 0)
            return 0;
    }
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        pages = LayOutReport(contents, writer, pageCount, true, why);
        if (pages == 0)
            return 0;
    }
    if (!WriteWholeFile(pdf, fileName, why))
        return 0;
    return pages;
}

} // namespace orvane::app

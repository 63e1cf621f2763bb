// The exact readout and the measuring line of the 2D view: the stored sample
// under the pointer at full file resolution in the status bar, and a line
// drawn with the right button whose profile opens in a floating panel. The
// samples come from the file itself (image/SampleReader), looked up off the
// window's thread whenever they are not cached yet.
#include "app/ImageBox.h"
#include "app/ImageFrame.h"
#include "app/ProfilePanel.h"
#include "measure/ResultsTable.h"
#include "panels/PanelPlacement.h"

#include <QDockWidget>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane::app {

using namespace view2d;

// The reader is held by a shared pointer because every worker keeps its own copy. Each result that
// comes back is compared with exact_, so opening a new reader here makes any lookup or profile
// still running for the old one drop its result.
void ImageFrame::OpenExactReader(const image::TiffSource& source) {
    exact_ = std::make_shared<image::SampleReader>(source);
    exactSource_ = source;
    heightBasis_ = image::HeightBasisOf(image_);
    SetStatusText(FileSummaryText(image_));
}

void ImageFrame::DropExactReader() {
    // The running profile is flagged first, so its worker stops and its result is ignored, before
    // the reader it compares against goes.
    if (profileCancel_)
        *profileCancel_ = true;
    // With exact_ empty, every queued callback sees reader != exact_ and returns without touching
    // the readout or panels.
    exact_.reset();
    exactSource_ = {};
    DropSharpPicture();
    readout_ = {};
    RemoveMeasuringLine();
    ResetSurfaceMeasures();
    SetStatusText(QString());
}

void ImageFrame::SetStatusText(const QString& text) {
    // The pointer moves many times over the same pixel, so the signal goes out only when the text
    // really differs.
    if (text == statusText_)
        return;
    statusText_ = text;
    emit StatusTextChanged(statusText_);
}

void ImageFrame::PointerLeftTheImage() {
    // The last pixel and sample stay in readout_, but overImage false makes a lookup that comes
    // back later return without showing anything.
    readout_.overImage = false;
    if (exact_ && image_.HasImage())
        SetStatusText(FileSummaryText(image_));
}

void ImageFrame::UpdateExactReadout(int x, int y) {
    // Nothing is read while a file loads or the view is being panned; the readout catches up
    // through ViewWindowChanged once the window settles.
    if (!exact_ || !image_.HasImage() || view_.Loading || view_.Drag.Panning)
        return;
    ImageBox* box = ui_.imageBox;
    const std::optional<image::FilePixel> pixel =
        ExactFilePixel(x, y, view_.Window, box->width(), box->height(), image_);
    // ExactFilePixel gives no pixel when the box point falls outside the image, for example in the
    // margin around a zoomed-out picture.
    if (!pixel) {
        PointerLeftTheImage();
        return;
    }
    readout_.overImage = true;
    readout_.pixel = *pixel;
    const image::CachedLookup cached = exact_->TryCachedSample(pixel->Column, pixel->Row);
    switch (cached.state) {
    case image::CachedLookup::State::Hit:
        readout_.sample = ExactSample::Of(cached.sample);
        break;
    case image::CachedLookup::State::NoValue:
        readout_.sample = {ExactSample::State::NoValue, 0};
        break;
    // On a cache miss the status is shown at once with a pending sample, and the worker's answer
    // replaces it through ShowPointerStatus.
    case image::CachedLookup::State::Miss:
        readout_.sample = {ExactSample::State::Pending, 0};
        LookUpExactSample(*pixel);
        break;
    }
    ShowPointerStatus(*pixel, exact_->MinIsWhite());
}

void ImageFrame::ViewWindowChanged() {
    RequestSharpPicture();
    // While a measuring line is dragged the readout is left as it is. Without a known pointer
    // position there is nothing to update.
    if (!pointerAt_ || measuring_.dragging)
        return;
    // pointerAt_ is in the frame's coordinates, and the image box sits at its own offset inside
    // the frame, so it is shifted into box coordinates first.
    const QPoint inBox = *pointerAt_ - ui_.imageBox->pos();
    if (ui_.imageBox->rect().contains(inBox))
        UpdateExactReadout(inBox.x(), inBox.y());
    else
        PointerLeftTheImage();
}

void ImageFrame::ShowPointerStatus(const image::FilePixel& pixel, bool minIsWhite) {
    ImageBox* box = ui_.imageBox;
    // The zoom is taken against the box width in device pixels. On a display with a ratio of 2, a
    // 500-pixel box counts as 1000.
    const double zoom = ZoomPercent(view_.Window, box->width() * box->devicePixelRatioF(), image_);
    QString text = PointerStatusText(pixel, readout_.sample, image_, minIsWhite, zoom);
    // The levelled height beside the stored sample.
    if (const std::optional<double> levelled = LevelledReadout()) {
        const measure::HeightDisplay unit = measure::HeightDisplayOf(image_);
        // A form fitted in millimetres is turned into the display unit by dividing by MmPerUnit.
        // With MmPerUnit 0.001, a levelled 0.002 is shown as 2.
        const double shown = levelling_->Millimetres ? *levelled / unit.MmPerUnit : *levelled;
        text += QStringLiteral("   levelled %1%2")
                    .arg(QString::number(shown, 'g', 6),
                         unit.Unit.isEmpty() ? QString() : QLatin1Char(' ') + unit.Unit);
    }
    SetStatusText(text);
    // The Z label keeps its previous text whenever ExactZLabelText has nothing to show for this
    // sample.
    if (const std::optional<QString> z = ExactZLabelText(readout_.sample, image_)) {
        ui_.zLabel->setText(*z);
        ui_.zLabel->adjustSize();
    }
}

void ImageFrame::LookUpExactSample(const image::FilePixel& pixel) {
    // One lookup at a time: a pointer sweeping over strips not decoded yet asks
    // again for wherever it is when the running one comes back.
    if (lookupsInFlight_ > 0)
        return;
    ++lookupsInFlight_;
    // The reader is captured by value, so it stays alive for the worker even if the window drops
    // or replaces exact_ meanwhile.
    workers_.start([this, reader = exact_, pixel] {
        const image::StoredSample sample = reader->Sample(pixel.Column, pixel.Row);
        // The answer is posted back to the window's thread; readout_ and the status bar are only
        // touched there.
        QMetaObject::invokeMethod(
            this,
            [this, reader, pixel, sample] {
                // The count goes down before any check, so the chained lookup below can start and
                // a stale result never blocks later lookups.
                --lookupsInFlight_;
                if (reader != exact_ || !readout_.overImage)
                    return;
                if (readout_.pixel.Column != pixel.Column || readout_.pixel.Row != pixel.Row) {
                    // The pointer moved on meanwhile: look up where it is now.
                    LookUpExactSample(readout_.pixel);
                    return;
                }
                readout_.sample = ExactSample::Of(sample);
                ShowPointerStatus(pixel, reader->MinIsWhite());
            },
            Qt::QueuedConnection);
    });
}

void ImageFrame::MeasuringLineDown(Qt::MouseButton button, int x, int y) {
    // Only the right button starts a line, and only once a bitmap is shown and loading has ended.
    if (button != Qt::RightButton || !image_.HasImage() || !DisplayBitmap || view_.Loading)
        return;
    const image::FilePixel end =
        MeasuringLineEnd(x, y, view_.Window, ui_.imageBox->width(), ui_.imageBox->height(), image_);
    measuring_.dragging = true;
    measuring_.pressedAt = QPoint(x, y);
    // Both ends start on the pressed file pixel, and shown stays false until the pointer moves, so
    // a plain right click draws nothing.
    measuring_.line = {end.Column, end.Row, end.Column, end.Row};
}

bool ImageFrame::MeasuringLineMove(int x, int y) {
    if (!measuring_.dragging)
        return false;
    const image::FilePixel end =
        MeasuringLineEnd(x, y, view_.Window, ui_.imageBox->width(), ui_.imageBox->height(), image_);
    measuring_.line.Column2 = end.Column;
    measuring_.line.Row2 = end.Row;
    // Moving back onto the press point hides the line again, without ending the drag.
    measuring_.shown = QPoint(x, y) != measuring_.pressedAt;
    ui_.imageBox->update();
    // Returning true tells the caller this move belonged to the measuring line.
    return true;
}

void ImageFrame::MeasuringLineUp(Qt::MouseButton button, int x, int y) {
    if (button != Qt::RightButton || !measuring_.dragging)
        return;
    if (QPoint(x, y) == measuring_.pressedAt) {
        RemoveMeasuringLine(); // a right click without movement
        return;
    }
    MeasuringLineMove(x, y); // the release point ends the line, wherever the last move was
    measuring_.dragging = false;
    measuring_.shown = true;
    MeasureProfile();
}

bool ImageFrame::LineEndPress(Qt::MouseButton button, int x, int y) {
    // Ends can only be grabbed on a finished, visible line; a right-button drag in progress takes
    // no left presses.
    if (button != Qt::LeftButton || !measuring_.shown || measuring_.dragging || !DisplayBitmap)
        return false;
    // Within a few pixels of an end, the nearer one.
    const QSize box = ui_.imageBox->size();
    const ProfileLine& l = measuring_.line;
    const QPointF at(x, y);
    const QPointF ends[] = {
        BoxPointOfFilePixel({l.Column1, l.Row1}, view_.Window, box.width(), box.height(), image_),
        BoxPointOfFilePixel({l.Column2, l.Row2}, view_.Window, box.width(), box.height(), image_)};
    // The grab radius is in box pixels, so it stays the same at any zoom.
    const double grab = 8;
    const double d1 = QLineF(at, ends[0]).length(), d2 = QLineF(at, ends[1]).length();
    if (std::min(d1, d2) > grab)
        return false;
    // The nearer end wins, and a tie goes to the first one. With d1 = 5 and d2 = 3, end 2 moves;
    // with both above 8, the press is left to other handlers.
    measuring_.movingEnd = d1 <= d2 ? 1 : 2;
    return true;
}

bool ImageFrame::LineEndMove(int x, int y) {
    if (measuring_.movingEnd == 0)
        return false;
    const image::FilePixel end =
        MeasuringLineEnd(x, y, view_.Window, ui_.imageBox->width(), ui_.imageBox->height(), image_);
    ProfileLine& l = measuring_.line;
    (measuring_.movingEnd == 1 ? l.Column1 : l.Column2) = end.Column;
    (measuring_.movingEnd == 1 ? l.Row1 : l.Row2) = end.Row;
    ui_.imageBox->update();
    return true;
}

bool ImageFrame::LineEndRelease(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton || measuring_.movingEnd == 0)
        return false;
    LineEndMove(x, y); // the end goes to the file pixel under the release
    measuring_.movingEnd = 0;
    // The profile is measured again only once the end is dropped, not on every move.
    MeasureProfile();
    return true;
}

void ImageFrame::RemoveMeasuringLine() {
    // A profile still being measured belongs to the line that goes.
    if (profileCancel_)
        *profileCancel_ = true;
    const bool wasShown = measuring_.shown;
    // Resetting the whole struct also clears dragging and movingEnd, so no later move or release
    // acts on the line that went.
    measuring_ = {};
    hoveredProfilePixel_.reset();
    // A repaint and the state signal are needed only if there was something on screen to take
    // away.
    if (wasShown) {
        ui_.imageBox->update();
        emit MeasureStateChanged();
    }
}

void ImageFrame::MeasureProfile() {
    if (!exact_)
        return;
    ProfilePanel* panel = ui_.profilePanel;
    // When the panel's parent is a dock widget, the dock is shown instead of the panel being
    // placed by hand.
    if (auto* dock = qobject_cast<QDockWidget*>(panel->parentWidget())) {
        // Docked by the main window along its bottom, beside the image rather than over it.
        panel->show();
        dock->show();
    } else if (!panel->isVisible()) {
        // First shown at the bottom right of the image area; then where it was left.
        if (!profilePanelPlaced_) {
            // The bottom-right position is passed through PushBackIntoArea with the frame's size
            // and AreaTop before the first show.
            panel->move(panels::PushBackIntoArea(
                QPoint(width() - panel->width(), height() - panel->height()), panel->size(), size(),
                AreaTop()));
            profilePanelPlaced_ = true;
        }
        panel->show();
        panel->raise();
    }
    // A profile of the previous line or settings is flagged before the new one starts. Its
    // callback then sees the flag and discards its result.
    if (profileCancel_)
        *profileCancel_ = true;
    hoveredProfilePixel_.reset(); // the chart is drawn anew
    emit MeasureStateChanged();
    const QString unmeasurable = view2d::UnmeasurableLineText(measuring_.line);
    // A line that cannot be measured gets its reason shown, and no worker or cancel flag is
    // started for it.
    if (!unmeasurable.isEmpty()) {
        panel->ShowNotMeasured(unmeasurable);
        return;
    }
    panel->ShowMeasuring();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    profileCancel_ = cancel;
    // The line, units, cutoff and width are copied now, so later edits on the window's thread
    // cannot change what the worker measures.
    const ProfileLine line = measuring_.line;
    ProfileUnits units = ProfileUnitsOf(image_);
    if (levelling_) {
        // The form is captured by value, so the worker evaluates the levelling in force when the
        // profile was asked for.
        units.Form = [form = levelling_->Form](std::int64_t column, std::int64_t row) {
            return form.At(double(column), double(row));
        };
        units.Levelling = measure::LevellingName(levelKind_);
    }
    const measure::FormKind levelling = levelling_ ? levelKind_ : measure::FormKind::None;
    const double cutoffMm = cutoffMm_;
    const int width = profileWidth_;
    // The old roughness goes at once, so AddProfileResult never pairs a new profile with old
    // figures.
    roughness_.reset();
    ++profilesInFlight_;
    workers_.start([this, reader = exact_, line, units, cancel, cutoffMm, levelling, width] {
        std::optional<Profile> profile =
            view2d::MeasureProfile(*reader, line, units, cancel.get(), width);
        std::optional<measure::RoughnessOutcome> roughness;
        // Roughness is skipped when no profile came or the job was cancelled mid-way.
        if (profile && !*cancel)
            roughness = measure::ProfileRoughness(*profile, cutoffMm);
        QMetaObject::invokeMethod(
            this,
            [this, reader, cancel, line, levelling, profile = std::move(profile),
             roughness = std::move(roughness)] {
                --profilesInFlight_;
                if (*cancel || reader != exact_)
                    return;
                roughness_ = roughness;
                if (profile) {
                    ui_.profilePanel->ShowProfile(*profile, roughness);
                    // AddProfileResult reads the panel's Shown profile, so it must come after
                    // ShowProfile.
                    AddProfileResult(line, levelling);
                } else {
                    ui_.profilePanel->ShowNotMeasured(
                        QStringLiteral("The profile could not be measured."));
                }
            },
            Qt::QueuedConnection);
    });
}

void ImageFrame::PaintMeasuringLine(QPainter& painter) {
    if (!measuring_.shown)
        return;
    const QSize box = ui_.imageBox->size();
    const ProfileLine& l = measuring_.line;
    const QPointF a =
        BoxPointOfFilePixel({l.Column1, l.Row1}, view_.Window, box.width(), box.height(), image_);
    const QPointF b =
        BoxPointOfFilePixel({l.Column2, l.Row2}, view_.Window, box.width(), box.height(), image_);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The band is drawn only when each point averages more than one pixel across the line.
    if (profileWidth_ > 1) {
        // The pixels each point is the mean of: a band from the first to the last pixel across
        // the line, its edges half a pixel beyond them (along the axis they step on).
        auto at = [&](const image::FilePixel& p) {
            return BoxPointOfFilePixel(p, view_.Window, box.width(), box.height(), image_);
        };
        // A line that steps more in columns than in rows averages across rows. From (0,0) to
        // (10,3), |10| >= |3|, so the band's edges move by one row.
        const bool acrossRows = std::llabs(l.Column2 - l.Column1) >= std::llabs(l.Row2 - l.Row1);
        auto edge = [&](image::FilePixel p, int outwards) {
            const QPointF centre = at(p);
            (acrossRows ? p.Row : p.Column) += outwards;
            // The edge point is the midpoint between a pixel's centre and its outward neighbour's
            // centre, which is half a pixel out.
            return (centre + at(p)) / 2;
        };
        const std::vector<image::FilePixel> first =
            AcrossPixels(l, {l.Column1, l.Row1}, profileWidth_);
        const std::vector<image::FilePixel> last =
            AcrossPixels(l, {l.Column2, l.Row2}, profileWidth_);
        if (first.size() > 1 && last.size() > 1) {
            const QPolygonF band{edge(first.front(), -1), edge(last.front(), -1),
                                 edge(last.back(), 1), edge(first.back(), 1)};
            painter.setPen(QPen(QColor(20, 20, 20), 1));
            painter.setBrush(QColor(255, 220, 0, 70));
            painter.drawPolygon(band);
            painter.setBrush(Qt::NoBrush);
        }
    }
    // A yellow line with a dark outline stays visible on any grey and any palette.
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    const QPointF along = b - a;
    const double length = std::hypot(along.x(), along.y());
    if (length > 0) {
        // The tick at each end is perpendicular to the line and 5 box pixels to each side. The
        // length guard avoids dividing by zero when both ends map to the same point.
        const QPointF across = QPointF(-along.y(), along.x()) * (5.0 / length);
        for (const QPointF& end : {a, b}) {
            path.moveTo(end - across);
            path.lineTo(end + across);
        }
    }
    // The 4-pixel dark pen goes first and the 2-pixel yellow one on top, leaving one dark pixel on
    // each side.
    painter.setPen(QPen(QColor(20, 20, 20), 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    painter.setPen(QPen(QColor(255, 220, 0), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    // The point the profile's chart is hovered at: a red ring on the line.
    if (hoveredProfilePixel_ && !measuring_.dragging && measuring_.movingEnd == 0) {
        const QPointF at = BoxPointOfFilePixel(*hoveredProfilePixel_, view_.Window, box.width(),
                                               box.height(), image_);
        painter.setPen(QPen(QColor(20, 20, 20), 4));
        painter.drawEllipse(at, 6, 6);
        painter.setPen(QPen(QColor(230, 30, 30), 2));
        painter.drawEllipse(at, 6, 6);
    }
    // save and restore keep the antialiasing, pens and brush from reaching whatever the image box
    // paints next.
    painter.restore();
}

} // namespace orvane::app

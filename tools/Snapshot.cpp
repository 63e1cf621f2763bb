/*
 * Drives the application's main window without showing it on screen and reports what it displays.
 * ParseSnapshotArguments turns command-line arguments into SnapshotOptions, returning an error
 * text or nothing. RunSnapshot records messages, answers the open, save-view and report dialogs
 * with callbacks, and keeps settings in a temporary file. It then opens the TIFF and replays the
 * requested steps in a fixed order as commands and synthetic mouse, wheel and key events, waiting
 * for background work after each. Finally it writes the optional saved view, report, PNG and JSON,
 * whose content the Report helpers gather from the frame, before clearing every callback.
 */
#include "tools/Snapshot.h"

#include "app/ColourBar.h"
#include "app/ColourRangeDialog.h"
#include "app/HistogramChart.h"
#include "app/ImageBox.h"
#include "app/ImageFrame.h"
#include "app/MainWindow.h"
#include "app/Messages.h"
#include "app/ProfilePanel.h"
#include "app/ResultsPanel.h"
#include "app/SaveViewDialog.h"
#include "app/Settings.h"
#include "app/WholeFile.h"
#include "panels/ColourMaps.h"
#include "view2d/ExactReadout.h"
#include "view3d/HeightSource.h"
#include "view3d/gl/SceneViewer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QWheelEvent>
#include <array>
#include <cmath>
#include <cstdio>

namespace orvane::tools {

using app::ImageFrame;
using app::MainWindow;

namespace {

// Succeeds only when QString::toInt accepts the whole text; on failure `out` is 0.
bool ParseInt(const QString& text, int& out) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

// "X,Y" or "X1,Y1,X2,Y2": exactly `count` whole numbers.
bool ParseInts(const QString& text, int count, QList<int>& out) {
    // Splits on every comma, so "4,5," has an empty last part that fails ParseInt. The count is
    // checked only after all parts parse, so "1,2,3" with a count of 2 fails.
    const QStringList parts = text.split(QLatin1Char(','));
    out.clear();
    for (const QString& part : parts) {
        int n = 0;
        if (!ParseInt(part, n))
            return false;
        out << n;
    }
    return out.size() == count;
}

// Runs the event loop five times, so that events posted while earlier ones are handled, such as
// layout and resize events, are also delivered before the caller goes on.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Makes the frame's client area exactly `size`, whatever the menu bar takes.
void SizeFrame(MainWindow& form, const QSize& size) {
    // The window's extra size is whatever it holds beyond the frame (menu bar, docks). For
    // example, a window of 800x640 around a frame of 800x600 gives an extra of 0x40, so a wanted
    // 1024x768 resizes the window to 1024x808. The loop retries because the extra can change after
    // a resize. It stops once the frame matches, or after five attempts with whatever size it has
    // reached.
    for (int attempt = 0; attempt < 5 && form.Frame().size() != size; ++attempt) {
        const QSize extra = form.size() - form.Frame().size();
        form.resize(size + extra);
        ProcessEvents();
    }
}

// `notches` wheel notches at `at` of the target, its centre by default.
void SendWheel(QWidget* target, int notches, std::optional<QPoint> at = std::nullopt,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // 120 is one standard wheel step in Qt's angle delta. The sign of `notches` picks the
    // direction, and zero sends nothing.
    const int delta = notches > 0 ? 120 : -120;
    for (int i = 0; i < std::abs(notches); ++i) {
        // The centre is recomputed for each notch, so it follows the target if an earlier notch
        // resized it.
        const QPointF where =
            at ? QPointF(*at) : QPointF(target->width() / 2.0, target->height() / 2.0);
        // Only a vertical angle delta is sent, with no pixel delta and no inversion.
        QWheelEvent event(where, target->mapToGlobal(where), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
        ProcessEvents();
    }
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The global position is mapped from the target-relative one. sendEvent delivers
    // synchronously, and the caller runs the event loop afterwards.
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

// A left click at box pixel `at`, then a pointer move there.
void SendPress(QWidget* box, QPoint at) {
    // The trailing move, with no buttons held, leaves the pointer at the clicked pixel after the
    // click ends.
    SendMouse(box, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(box, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    SendMouse(box, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    ProcessEvents();
}

// A key over the focused frame: a command's shortcut triggers the command, as the shortcut
// map would; any other key goes to the frame.
void PressKey(ImageFrame& frame, const QKeySequence& key) {
    // The first of the frame's own actions whose shortcuts contain the key takes it. A disabled
    // action still consumes the key: nothing triggers and nothing is sent to the frame.
    for (QAction* action : frame.actions()) {
        if (action->shortcuts().contains(key)) {
            if (action->isEnabled())
                action->trigger();
            ProcessEvents();
            return;
        }
    }
    // Only the first combination is sent; ParseSnapshotArguments accepts only single-key
    // sequences.
    const QKeyCombination combination = key[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(&frame, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(&frame, &release);
    ProcessEvents();
}

// The lookups and profiles run off the window's thread: wait for them.
void WaitForExactWork(const ImageFrame& frame) {
    // Up to ten minutes: levelling a large file reads all of it three times.
    for (int i = 0; i < 120000 && frame.ExactWorkPending(); ++i) {
        // Each pass handles events for at most 10 ms and then sleeps 5 ms, so 120000 passes last
        // at least 600 s. When the limit is reached, the function returns with the work still
        // pending and does not report it.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    ProcessEvents();
}

// Waits until the 3D camera has stopped moving (a wheel's motion ends a moment after its
// last notch), so that what is reported and pictured is the view at rest.
void WaitForRest(const view3d::SceneViewer* viewer) {
    QElapsedTimer clock;
    clock.start();
    // After 5 s of continued motion it gives up, and the report then describes a camera that is
    // still moving. Each pass sleeps and then processes events, which lets the motion advance.
    while (viewer->Renderer().InMotion() && clock.elapsed() < 5000) {
        QThread::msleep(5);
        QApplication::processEvents();
    }
    ProcessEvents();
}

QJsonValue Nullable(const std::optional<double>& value) {
    // An empty optional becomes JSON null.
    return value ? QJsonValue(*value) : QJsonValue();
}

QString SampleFormatName(image::SampleKind kind) {
    switch (kind) {
    case image::SampleKind::Signed:
        return QStringLiteral("signed");
    case image::SampleKind::Float:
        return QStringLiteral("float");
    case image::SampleKind::Unsigned:
        break;
    }
    // Reached for Unsigned and for any value the switch does not list.
    return QStringLiteral("unsigned");
}

// The declared no-data value: a number, "nan", or null.
QJsonValue NoDataReport(const image::ImageModel& m) {
    // Null when there is no text, when the text does not parse, or when the value is infinite. NaN
    // becomes the string "nan" because JSON has no NaN number.
    if (m.NoDataText.isEmpty())
        return QJsonValue();
    const auto declared = image::ParseNoDataText(m.NoDataText.toStdString());
    if (!declared)
        return QJsonValue();
    if (declared->IsNan)
        return QStringLiteral("nan");
    return std::isfinite(declared->Value) ? QJsonValue(declared->Value) : QJsonValue();
}

// "mm" for heights from a sample-value range, a file's own unit for its values, else null.
QJsonValue HeightUnitReport(const image::ImageModel& m) {
    // Without value-based levels, a non-empty ZMin..ZMax range means the heights come from that
    // range in mm; equal bounds mean no height unit. With value-based levels, the file's unit
    // string is used, or null when it is empty.
    if (!m.LevelsFromValues)
        return m.ZMin != m.ZMax ? QJsonValue(QStringLiteral("mm")) : QJsonValue();
    return m.HeightUnit.isEmpty() ? QJsonValue() : QJsonValue(m.HeightUnit);
}

// The pixel's size in the unit the file gives it.
QJsonValue PixelSizeReport(const image::ImageModel& m) {
    // A georeferenced pixel size takes precedence over the resolution. Units other than metre,
    // degree or the name "mm" give null. The name "mm" is tested first, so such a unit is reported
    // as "mm" whatever its kind.
    if (m.GeoPixel) {
        const image::GeoUnit& unit = m.GeoPixel->Unit;
        if (unit.Kind != image::UnitKind::Metre && unit.Kind != image::UnitKind::Degree &&
            unit.Name != QLatin1String("mm"))
            return QJsonValue();
        if (unit.Name == QLatin1String("mm")) // a user's calibration
            return QJsonObject{{"x", m.GeoPixel->X}, {"y", m.GeoPixel->Y}, {"unit", "mm"}};
        return QJsonObject{{"x", m.GeoPixel->X},
                           {"y", m.GeoPixel->Y},
                           {"unit", unit.Kind == image::UnitKind::Metre ? "m" : "deg"}};
    }
    // Otherwise the pixel size comes from the resolution: a square pixel, the same size on both
    // axes.
    if (!image::ResolutionKnown(m.Resolution))
        return QJsonValue();
    const double mm = image::MillimetresPerPixel(m.Resolution);
    return QJsonObject{{"x", mm}, {"y", mm}, {"unit", "mm"}};
}

// The exact sample of the last pointer position.
QJsonValue ExactReport(const ImageFrame& f) {
    const app::ExactReadoutState& r = f.ExactReadout();
    // Null when no image is open or when the last pointer position was off the image.
    if (!f.Image().HasImage() || !r.overImage)
        return QJsonValue();
    const image::ImageModel& m = f.Image();
    const bool value = r.sample.state == view2d::ExactSample::State::Value;
    const bool noData = r.sample.state == view2d::ExactSample::State::NoData;
    std::optional<double> height;
    // A height is computed only for a value sample; no-data and other states leave it null.
    if (value)
        height = view2d::ExactHeightMm(r.sample.sample, m, m.Photometric == 0);
    // The stored value as the file holds it (a declared no-data value too); NaN and the
    // infinities have no JSON number.
    const bool stored = (value || noData) && std::isfinite(r.sample.sample);
    const std::optional<double> levelled = f.LevelledReadout();
    // The levelled value is reported only when the levelling works in mm; otherwise it stays null
    // even if the frame has a levelled readout.
    const bool levelledMm = levelled && f.Levelled() && f.Levelled()->Millimetres;
    QJsonValue map;
    // "map" stays null unless the georeference yields a position for this pixel.
    if (const auto position =
            image::MapPositionOf(m.Georeference, double(r.pixel.Column), double(r.pixel.Row)))
        map = QJsonObject{{"x", position->X}, {"y", position->Y}, {"unit", position->Unit}};
    return QJsonObject{{"column", double(r.pixel.Column)},
                       {"row", double(r.pixel.Row)},
                       {"sample", stored ? QJsonValue(r.sample.sample) : QJsonValue()},
                       {"height_mm", Nullable(height)},
                       {"levelled_mm", levelledMm ? QJsonValue(*levelled) : QJsonValue()},
                       {"no_data", noData},
                       {"map", map}};
}

QString LevelKindName(measure::FormKind kind) {
    switch (kind) {
    case measure::FormKind::Plane:
        return QStringLiteral("plane");
    case measure::FormKind::ThreePoints:
        return QStringLiteral("points");
    case measure::FormKind::Poly2:
        return QStringLiteral("poly2");
    case measure::FormKind::Poly3:
        return QStringLiteral("poly3");
    case measure::FormKind::None:
        break;
    }
    return QStringLiteral("none");
}

// The levelling in force: its form's coefficients over file pixels and the residual's rms, in mm
// where the file gives heights, else in stored values.
QJsonValue LevelReport(const ImageFrame& f) {
    const std::optional<measure::Levelling>& l = f.Levelled();
    // The kind comes from the frame only while a levelling exists, else it is "none". With no
    // levelling, the other keys are still present as null, so both outcomes have the same shape.
    QJsonObject report{{"kind", LevelKindName(l ? f.LevellingKind() : measure::FormKind::None)}};
    if (!l) {
        report.insert("coefficients", QJsonValue());
        report.insert("residual_sq", QJsonValue());
        report.insert("unit", QJsonValue());
        return report;
    }
    QJsonArray coefficients;
    for (double c : l->Form.PixelCoefficients())
        coefficients.append(c);
    report.insert("coefficients", coefficients);
    // ResidualRms is stored under the key "residual_sq".
    report.insert("residual_sq", l->ResidualRms);
    report.insert("unit", l->Millimetres ? QJsonValue(QStringLiteral("mm")) : QJsonValue());
    return report;
}

QJsonValue ArealReport(const ImageFrame& f) {
    const std::optional<measure::ArealOutcome>& a = f.Areal();
    // Null when no areal rectangle has been measured.
    if (!a)
        return QJsonValue();
    const measure::PixelRect& r = a->Rect;
    QJsonObject report{{"from", QJsonArray{double(r.Column1), double(r.Row1)}},
                       {"to", QJsonArray{double(r.Column2), double(r.Row2)}},
                       {"area_mm2", Nullable(a->AreaMm2)},
                       {"unit", a->Millimetres ? QJsonValue(QStringLiteral("mm")) : QJsonValue()}};
    const std::optional<measure::ArealFigures>& fig = a->Figures;
    // `put` reads one double member through a pointer-to-member: `*fig.*field` unwraps the
    // optional and then selects the member. Every figure is null when the outcome has no figures.
    auto put = [&report, &fig](const char* name, double measure::ArealFigures::*field) {
        report.insert(QLatin1String(name), fig ? QJsonValue(*fig.*field) : QJsonValue());
    };
    put("sa", &measure::ArealFigures::Sa);
    put("sq", &measure::ArealFigures::Sq);
    put("sp", &measure::ArealFigures::Sp);
    put("sv", &measure::ArealFigures::Sv);
    put("sz", &measure::ArealFigures::Sz);
    // Ssk and Sku are optional within the figures, so they can be null even when figures exist.
    report.insert("ssk", fig ? Nullable(fig->Ssk) : QJsonValue());
    report.insert("sku", fig ? Nullable(fig->Sku) : QJsonValue());
    put("mean", &measure::ArealFigures::Mean);
    put("min", &measure::ArealFigures::Min);
    put("max", &measure::ArealFigures::Max);
    report.insert("valid", fig ? double(fig->Valid) : 0.0);
    // The count of no-data pixels is the rectangle's pixel count minus the valid ones. A 10x20
    // rectangle with 150 valid samples gives 50; with no figures, all 200 count.
    report.insert("no_data", double(r.Width() * r.Height() - (fig ? fig->Valid : 0)));
    return report;
}

QJsonValue RoughnessReport(const ImageFrame& f) {
    const auto& shown = f.Components().profilePanel->ShownRoughness();
    // Null when the panel shows no roughness, or shows one without figures.
    if (!shown || !shown->Figures)
        return QJsonValue();
    const measure::RoughnessFigures& r = *shown->Figures;
    return QJsonObject{{"lambda_c_mm", r.LambdaCMm},
                       {"automatic", r.Automatic},
                       {"ra", r.Ra},
                       {"rq", r.Rq},
                       {"rz", Nullable(r.Rz)},
                       {"rz_lengths", r.RzLengths},
                       {"rt", r.Rt},
                       {"rsk", r.Rsk},
                       {"rku", r.Rku},
                       {"rp", Nullable(r.Rp)},
                       {"rv", Nullable(r.Rv)}};
}

// The measuring line's profile as the panel shows it, every point.
QJsonValue ProfileReport(const ImageFrame& f) {
    const auto& shown = f.Components().profilePanel->Shown();
    // Null unless the measuring line is shown and the panel holds a profile.
    if (!f.Measuring().shown || !shown)
        return QJsonValue();
    const view2d::Profile& p = *shown;
    const view2d::ProfileLine& l = f.Measuring().line;
    QJsonArray points;
    // Each point is a compact array: [distance in px, column, row, stored sample or null, value or
    // null].
    for (const view2d::ProfilePoint& point : p.Points)
        points.append(QJsonArray{point.DistancePx, double(point.Column), double(point.Row),
                                 point.Sample ? QJsonValue(double(*point.Sample)) : QJsonValue(),
                                 Nullable(point.Value)});
    // The profile's Pa and Pq are reported under "ra" and "rq".
    const view2d::ProfileStatistics& s = p.Statistics;
    return QJsonObject{{"from", QJsonArray{double(l.Column1), double(l.Row1)}},
                       {"to", QJsonArray{double(l.Column2), double(l.Row2)}},
                       {"length_px", p.LengthPx},
                       {"length_mm", Nullable(p.LengthMm)},
                       {"dx_mm", Nullable(p.DxMm)},
                       {"dy_mm", Nullable(p.DyMm)},
                       {"dz_mm", Nullable(p.Dz)},
                       {"slope_deg", Nullable(p.SlopeDeg)},
                       {"min", Nullable(s.Min)},
                       {"max", Nullable(s.Max)},
                       {"mean", Nullable(s.Mean)},
                       {"ra", Nullable(s.Pa)},
                       {"rq", Nullable(s.Pq)},
                       {"pt", Nullable(s.Pt)},
                       {"missing", double(s.MissingPoints)},
                       {"width", p.Width},
                       {"roughness", RoughnessReport(f)},
                       {"points", points}};
}

// Frame times of an orbit: each move's and one at rest after the release.
struct OrbitTimings {
    // One time per pointer move during the drag.
    QList<double> motionFramesMs;
    // Empty when the orbit did not run.
    std::optional<double> restFrameMs;
};

double TimedFrame(view3d::SceneViewer* viewer) {
    // The wall-clock time of one RenderNow call, measured in nanoseconds and returned in
    // milliseconds.
    QElapsedTimer clock;
    clock.start();
    viewer->RenderNow();
    return double(clock.nsecsElapsed()) / 1e6;
}

// A left drag from the viewer's centre, `moves` steps of 8 pixels to the right, each frame
// drawn and finished before the next move; then the release and one frame at rest.
OrbitTimings Orbit(view3d::SceneViewer* viewer, int moves) {
    OrbitTimings timings;
    // With no moves, or with the viewer hidden (the 2D view), nothing is sent and both timings
    // stay empty.
    if (moves <= 0 || !viewer->isVisible())
        return timings;
    // This untimed frame keeps mesh building out of the first timed frame.
    viewer->RenderNow(); // the meshes built before the first timed frame
    const QPoint centre(viewer->width() / 2, viewer->height() / 2);
    SendMouse(viewer, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    QPoint at = centre;
    for (int i = 0; i < moves; ++i) {
        // For example, three moves on an 800x600 viewer press at (400,300), move to x 408, 416 and
        // 424, and release at (424,300).
        at += QPoint(8, 0);
        SendMouse(viewer, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        timings.motionFramesMs << TimedFrame(viewer);
    }
    SendMouse(viewer, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    // Timed after the release, so it is the first frame without the button held.
    timings.restFrameMs = TimedFrame(viewer);
    return timings;
}

QJsonValue Milliseconds(double ms) {
    // A negative time means not measured and becomes null; the absent rest frame is passed in as
    // -1 for this reason.
    return ms < 0 ? QJsonValue() : QJsonValue(ms);
}

QJsonObject TimingsReport(const app::OpenTimings& open, const OrbitTimings& orbit) {
    QJsonArray motion;
    for (double ms : orbit.motionFramesMs)
        motion.append(ms);
    return QJsonObject{{"open_ms", Milliseconds(open.OpenMs)},
                       {"read_ms", Milliseconds(open.ReadMs)},
                       {"motion_frames_ms", motion},
                       {"rest_frame_ms", Milliseconds(orbit.restFrameMs.value_or(-1))}};
}

// Where the lengths and heights come from: the file, the user's calibration, or nothing.
QJsonValue CalibrationReport(const image::ImageModel& m) {
    if (!m.HasImage())
        return QJsonValue();
    QJsonValue range;
    // The range is reported in two cases. Range-mapped samples without value levels and with a
    // non-empty range give [ZMin, ZMax]. Value levels with a non-identity stored-height mapping
    // give [Offset, Offset + Scale], so Offset 2 and Scale 0.5 give [2, 2.5]. Any other case
    // leaves it null.
    const bool rangeSamples = m.Samples.RangeMapped();
    if (rangeSamples && !m.LevelsFromValues && m.ZMin != m.ZMax) {
        range = QJsonArray{m.ZMin, m.ZMax};
    } else if (rangeSamples && m.LevelsFromValues && !m.StoredHeights.Identity()) {
        // The range as given: the mapping's ZMin and ZMin + (ZMax - ZMin).
        range = QJsonArray{m.StoredHeights.Offset, m.StoredHeights.Offset + m.StoredHeights.Scale};
    }
    // A user calibration outranks what the file gives; when neither applies the source is null.
    const auto source = [](bool user, bool known) {
        return user    ? QJsonValue(QStringLiteral("user"))
               : known ? QJsonValue(QStringLiteral("file"))
                       : QJsonValue();
    };
    return QJsonObject{
        {"x_mm", Nullable(m.MmPerPixelX())},
        {"y_mm", Nullable(m.MmPerPixelY())},
        {"height_unit", HeightUnitReport(m)},
        {"height_range_mm", range},
        {"lengths_source", source(m.LengthsCalibrated, m.MmPerPixelX().has_value())},
        {"heights_source", source(m.HeightsCalibrated, image::HeightBasisOf(m).Millimetres)}};
}

QJsonObject Report(const SnapshotOptions& options, const ImageFrame& f, const QStringList& messages,
                   const QList<int>& progress, const QString& hint) {
    // The sections that depend on an open image are null when none is open, so the keys are
    // present in every report.
    const app::FrameComponents& c = f.Components();
    const image::ImageModel& m = f.Image();
    // The label texts as shown. Bigtiff tells whether its label would be visible within the info
    // group, whatever the window itself shows.
    QJsonObject labels{
        {"File", c.fileLabel->text()}, {"Res", c.resolutionLabel->text()},
        {"Size", c.sizeLabel->text()}, {"Bigtiff", c.bigTiffLabel->isVisibleTo(c.infoGroup)},
        {"X", c.xLabel->text()},       {"Y", c.yLabel->text()},
        {"Z", c.zLabel->text()}};
    QJsonObject model{{"ImageWidth", double(m.ImageWidth)},
                      {"ImageHeight", double(m.ImageHeight)},
                      {"ColumnStep", double(m.ColumnStep)},
                      {"RowStep", double(m.RowStep)},
                      {"SpanWidth", double(m.SpanWidth)},
                      {"SpanHeight", double(m.SpanHeight)},
                      {"Resolution", double(m.Resolution)},
                      {"ZMin", m.ZMin},
                      {"ZMax", m.ZMax},
                      {"BitsPerSample", int(m.BitsPerSample)},
                      {"Photometric", int(m.Photometric)},
                      {"SampleFormat", SampleFormatName(m.Samples.kind)},
                      {"DataMin", Nullable(m.DataMin)},
                      {"DataMax", Nullable(m.DataMax)},
                      {"NoData", NoDataReport(m)},
                      {"HeightUnit", HeightUnitReport(m)},
                      {"PixelSize", PixelSizeReport(m)}};
    QJsonObject texts{{"ScannerSoftware", m.ScannerSoftware},
                      {"ScannerModel", m.ScannerModel},
                      {"AcquisitionDate", m.AcquisitionDate},
                      {"AcquisitionSetup", m.AcquisitionSetup},
                      {"AcquisitionInfo", m.AcquisitionInfo}};
    QJsonValue levels;
    if (m.HasImage()) {
        // fromRawData wraps the level bytes without copying them, and they stay owned by the model
        // for the hash. The SHA-256 fingerprints the rendered levels, so two runs can be compared
        // without writing out every byte.
        const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(m.Levels()),
                                                         qsizetype(m.LevelCount()));
        levels = QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    QJsonArray progressArray;
    for (int p : progress)
        progressArray.append(p);
    QJsonArray messageArray;
    // Inside this loop, `m` is a message and hides the model.
    for (const QString& m : messages)
        messageArray.append(m);

    const bool opened = m.HasImage();
    QJsonValue view, histogram, marker, scene;
    if (opened) {
        const QRect box = c.imageBox->geometry();
        const view2d::ViewWindow& w = f.View().Window;
        view = QJsonObject{{"ViewWidth", w.ViewWidth},
                           {"ViewHeight", w.ViewHeight},
                           {"ViewOffsetX", w.ViewOffsetX},
                           {"ViewOffsetY", w.ViewOffsetY},
                           {"full_resolution", f.FullResolutionShown()},
                           {"box", QJsonArray{box.x(), box.y(), box.width(), box.height()}}};
        const view3d::Scene& s = f.Scene();
        const auto& field = s.heightField;
        auto triple = [](const view3d::Vector4f& v) {
            return QJsonArray{double(v[0]), double(v[1]), double(v[2])};
        };
        scene = QJsonObject{
            {"xrange",
             QJsonArray{double(field.xSamplingScale.Min()), double(field.xSamplingScale.Max())}},
            {"yrange",
             QJsonArray{double(field.ySamplingScale.Min()), double(field.ySamplingScale.Max())}},
            {"xstep", double(field.xSamplingScale.Step())},
            {"ystep", double(field.ySamplingScale.Step())},
            {"zscale", view3d::ReliefExaggeration(f.Image(), field, double(field.scale.Z()))
                           .value_or(double(field.scale.Z()))},
            {"camera", triple(s.camera.AbsolutePosition())},
            {"target", triple(s.cameraTarget.AbsolutePosition())},
            {"constAttenuation", double(s.obliqueLight.ConstAttenuation())},
            {"texture", !field.material.texture.Disabled()}};
    }
    QJsonValue info;
    // Null unless the info panel would be visible within the frame; its text is reported one line
    // per element.
    if (c.infoPanel->isVisibleTo(&f)) {
        QJsonArray lines;
        for (const QString& line : c.infoText->toPlainText().split(QLatin1Char('\n')))
            lines.append(line);
        const QRect g = c.infoPanel->geometry();
        info = QJsonObject{{"lines", lines},
                           {"panel", QJsonArray{g.x(), g.y(), g.width(), g.height()}}};
    }
    QJsonValue colourBar;
    if (c.colourBarPanel->isVisibleTo(&f)) {
        QJsonArray ticks;
        for (const panels::ColourBarTick& tick : c.colourBar->Scale().Ticks)
            ticks.append(tick.Text);
        const QRect g = c.colourBarPanel->geometry();
        colourBar = QJsonObject{{"unit", c.colourBar->Scale().Unit},
                                {"ticks", ticks},
                                {"panel", QJsonArray{g.x(), g.y(), g.width(), g.height()}}};
    }
    const QList<double> bars = c.histogramChart->BarHeights();
    // Null when the chart has no bars.
    if (!bars.isEmpty()) {
        QJsonArray heights;
        for (double h : bars)
            heights.append(h);
        histogram = heights;
    }
    const QList<QPointF> markerPoints = c.histogramChart->MarkerPoints();
    // Only a marker of exactly three points is reported, as the x of its middle point; any other
    // count stays null.
    if (markerPoints.size() == 3)
        marker = markerPoints[1].x();

    // Only the file name is kept, so the report carries no directory.
    QJsonObject report{{"file", QFileInfo(options.tiff).fileName()},
                       {"opened", opened},
                       {"messages", messageArray},
                       {"labels", labels},
                       {"model", model},
                       {"texts", texts},
                       {"levels_sha256", levels},
                       {"progress", progressArray},
                       {"view", view},
                       {"histogram", histogram},
                       {"marker", marker},
                       {"scene", scene},
                       {"info", info},
                       {"palette", panels::PaletteName(f.Palette())},
                       {"colour_bar", colourBar},
                       {"calibration", CalibrationReport(m)}};
    QJsonValue colourRange;
    // Null unless the frame reports a colour range in force.
    if (const auto range = f.ColourRangeShown())
        colourRange = QJsonObject{{"kind", measure::ColourRangeName(range->kind)},
                                  {"low", range->low},
                                  {"high", range->high}};
    report.insert(QStringLiteral("colour_range"), colourRange);
    QJsonValue scaleBar;
    // Null unless a scale bar is shown.
    if (const std::optional<view2d::ScaleBar> bar = f.ShownScaleBar())
        scaleBar =
            QJsonObject{{"length", bar->length}, {"unit", bar->unit}, {"pixels", bar->pixels}};
    report.insert(QStringLiteral("scale_bar"), scaleBar);
    // Measuring, after the fields above.
    if (options.pointer)
        report.insert(QStringLiteral("exact"), ExactReport(f));
    report.insert(QStringLiteral("status"), f.StatusText());
    report.insert(QStringLiteral("status_hint"), hint);
    if (options.profile)
        report.insert(QStringLiteral("profile"), ProfileReport(f));
    // Reported for a named levelling and for a three-point levelling alike.
    if (!options.level.isEmpty() || options.levelPoints)
        report.insert(QStringLiteral("level"), LevelReport(f));
    if (options.area)
        report.insert(QStringLiteral("areal"), ArealReport(f));
    return report;
}

} // namespace

// Reads the arguments left to right. Options with a value take the next argument, and a missing
// value is an error. The first non-option argument is the TIFF, and a second one is an error.
// Returns the first error text, or nullopt when every argument is accepted and a TIFF was given.
// `o` is filled in place, so it may be partly set when an error is returned.
std::optional<QString> ParseSnapshotArguments(const QStringList& args, SnapshotOptions& o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Fails when the option is the last argument; otherwise it advances `i` past the value so
        // the loop does not read it again.
        auto value = [&](QString& out) -> bool {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == "--3d") {
            o.view3d = true;
        } else if (a == "--info") {
            o.info = true;
        } else if (a == "--colour-bar") {
            o.colourBar = true;
        } else if (a == "--scale-bar") {
            o.scaleBar = true;
        } else if (a == "--colour-range") {
            if (!value(v))
                return QStringLiteral("--colour-range needs full, data, auto or LOW,HIGH");
            if (v == "full" || v == "data" || v == "auto") {
                // The named kinds carry bounds of 0,0; only a LOW,HIGH pair parsed by
                // ParseManualRange carries its own bounds.
                o.colourRange = measure::ColourRange{v == "full"   ? measure::ColourRangeKind::Full
                                                     : v == "data" ? measure::ColourRangeKind::Data
                                                                   : measure::ColourRangeKind::Auto,
                                                     0, 0};
            } else if (const auto manual = app::ParseManualRange(v)) {
                o.colourRange = *manual;
            } else {
                return QStringLiteral(
                    "--colour-range needs full, data, auto or LOW,HIGH with HIGH above LOW");
            }
        } else if (a == "--no-timings") {
            o.timings = false;
        } else if (a == "--orbit") {
            int n = 0;
            // Zero is accepted and means no orbit, since Orbit returns at once for it.
            if (!value(v) || !ParseInt(v, n) || n < 0)
                return QStringLiteral("--orbit needs a number of moves");
            o.orbit = n;
        } else if (a == "--size") {
            // "1024x768" gives 1024 and 768. Only a lowercase x separates the numbers, and "1024x"
            // fails on its empty second part.
            const QStringList wh = value(v) ? v.split('x') : QStringList();
            int w = 0, h = 0;
            if (wh.size() != 2 || !ParseInt(wh[0], w) || !ParseInt(wh[1], h) || w < 1 || h < 1)
                return QStringLiteral("--size needs WxH");
            o.size = QSize(w, h);
        } else if (a == "--wheel") {
            int n = 0;
            // Any sign is accepted: the sign picks the wheel direction and zero sends nothing.
            if (!value(v) || !ParseInt(v, n))
                return QStringLiteral("--wheel needs a whole number");
            o.wheel = n;
        } else if (a == "--ctrl-wheel") {
            QList<int> n;
            if (!value(v) || !ParseInts(v, 3, n))
                return QStringLiteral("--ctrl-wheel needs X,Y,N");
            // X,Y is a box pixel and N is the number of notches.
            o.ctrlWheel = SnapshotOptions::CtrlWheel{QPoint(n[0], n[1]), n[2]};
        } else if (a == "--actual-pixels") {
            o.actualPixels = true;
        } else if (a == "--resolution" || a == "--zdepth") {
            int n = 0;
            if (!value(v) || !ParseInt(v, n))
                return a + QStringLiteral(" needs a whole number");
            (a == "--resolution" ? o.resolution : o.zdepth) = n;
        } else if (a == "--texture") {
            if (!value(o.texture))
                return QStringLiteral("--texture needs a picture file");
        } else if (a == "--palette") {
            // The palette is stored as given; parsing here only checks it.
            if (!value(o.palette) || !panels::ParsePalette(o.palette))
                return QStringLiteral("--palette needs grey, viridis, cividis or terrain");
        } else if (a == "--save-view") {
            if (!value(o.saveView))
                return QStringLiteral("--save-view needs a file name");
        } else if (a == "--report") {
            if (!value(o.report))
                return QStringLiteral("--report needs a file name");
        } else if (a == "--save-view-file-resolution") {
            o.saveViewFileResolution = true;
        } else if (a == "--press") {
            const QStringList xy = value(v) ? v.split(',') : QStringList();
            int x = 0, y = 0;
            if (xy.size() != 2 || !ParseInt(xy[0], x) || !ParseInt(xy[1], y))
                return QStringLiteral("--press needs X,Y");
            o.press = QPoint(x, y);
        } else if (a == "--keys") {
            if (!value(v))
                return QStringLiteral("--keys needs a list of keys");
            // Keys are separated by spaces and named in portable text, such as "Ctrl+L". A
            // sequence of more than one key, such as "Ctrl+L,Ctrl+K", has a count of 2 and is
            // rejected.
            for (const QString& name : v.split(' ', Qt::SkipEmptyParts)) {
                const QKeySequence key(name, QKeySequence::PortableText);
                if (key.count() != 1 || key[0].key() == Qt::Key_unknown)
                    return QStringLiteral("--keys: unknown key %1").arg(name);
                o.keys << key;
            }
        } else if (a == "--pointer" || a == "--profile") {
            const bool pointer = a == "--pointer";
            QList<int> n;
            if (!value(v) || !ParseInts(v, pointer ? 2 : 4, n))
                return a + (pointer ? QStringLiteral(" needs X,Y")
                                    : QStringLiteral(" needs X1,Y1,X2,Y2"));
            if (pointer)
                o.pointer = QPoint(n[0], n[1]);
            else
                o.profile = QLine(n[0], n[1], n[2], n[3]);
        } else if (a == "--calibrate") {
            QString why;
            if (!value(v))
                return QStringLiteral("--calibrate needs X_MM,Y_MM,Z");
            // On failure ParseCalibration fills `why`, which becomes the error text.
            o.calibration = image::ParseCalibration(v, &why);
            if (!o.calibration)
                return QStringLiteral("--calibrate: %1").arg(why);
        } else if (a == "--level") {
            if (!value(o.level) ||
                !QStringList{"none", "plane", "poly2", "poly3"}.contains(o.level))
                return QStringLiteral("--level needs none, plane, poly2 or poly3");
        } else if (a == "--level-points") {
            QList<int> n;
            if (!value(v) || !ParseInts(v, 6, n))
                return QStringLiteral("--level-points needs X1,Y1,X2,Y2,X3,Y3");
            o.levelPoints = QList<QPoint>{{n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}};
        } else if (a == "--area") {
            QList<int> n;
            if (!value(v) || !ParseInts(v, 4, n))
                return QStringLiteral("--area needs X1,Y1,X2,Y2");
            o.area = QLine(n[0], n[1], n[2], n[3]);
        } else if (a == "--profile-width") {
            int n = 0;
            // The width must lie from 1 to the frame's maximum profile width.
            if (!value(v) || !ParseInt(v, n) || n < 1 || n > app::ImageFrame::kMaxProfileWidthPx)
                return QStringLiteral("--profile-width needs a number of pixels from 1 to %1")
                    .arg(app::ImageFrame::kMaxProfileWidthPx);
            o.profileWidth = n;
        } else if (a == "--drag-end") {
            QList<int> n;
            if (!value(v) || !ParseInts(v, 4, n))
                return QStringLiteral("--drag-end needs X1,Y1,X2,Y2");
            o.dragEnd = QLine(n[0], n[1], n[2], n[3]);
        } else if (a == "--cutoff") {
            bool ok = false;
            // `!(mm >= 0)` rejects negatives and NaN, and isfinite rejects infinity. Zero is
            // accepted and asks for an automatic cutoff.
            const double mm = value(v) ? v.toDouble(&ok) : 0;
            if (!ok || !(mm >= 0) || !std::isfinite(mm))
                return QStringLiteral("--cutoff needs a length in mm (0: automatic)");
            o.cutoffMm = mm;
        } else if (a == "--png") {
            if (!value(o.png))
                return QStringLiteral("--png needs a file name");
        } else if (a == "--json") {
            if (!value(o.json))
                return QStringLiteral("--json needs a file name or -");
        } else if (a.startsWith("--")) {
            return QStringLiteral("unknown option ") + a;
        } else if (o.tiff.isEmpty()) {
            o.tiff = a;
        } else {
            return QStringLiteral("only one TIFF file can be given");
        }
    }
    // These checks run after the loop, once the order of the options no longer matters.
    if (o.tiff.isEmpty())
        return QStringLiteral("no TIFF file given");
    if (o.saveViewFileResolution && o.saveView.isEmpty())
        return QStringLiteral("--save-view-file-resolution needs --save-view");
    return std::nullopt;
}

int RunSnapshot(const SnapshotOptions& options) {
    QStringList messages;
    // Every message is recorded in order. The saves below compare the count before and after to
    // find failures.
    app::SetMessageRecorder(
        [&messages](app::MessageKind, const QString& text) { messages << text; });
    QList<int> progress;
    QString nextDialogAnswer;
    // The answer reads `nextDialogAnswer` when the dialog asks, so setting it before each command
    // chooses its file: the TIFF first, the texture later.
    app::OpenDialog::SetAnswer([&nextDialogAnswer](const app::OpenDialog&) {
        return std::optional<QString>(nextDialogAnswer);
    });

    // Settings of this run alone: a user's remembered choices never reach the report, and a
    // palette given here starts the window as a remembered choice would.
    QTemporaryDir settingsDir;
    // The temporary directory, with its settings file, lasts until this function returns; the
    // settings file is released again at the end.
    app::UseSettingsFile(settingsDir.filePath(QStringLiteral("settings.ini")));
    if (!options.palette.isEmpty())
        app::WriteSetting(app::kPaletteSettingKey,
                          panels::PaletteName(*panels::ParsePalette(options.palette)));
    // A calibration given here is the file's remembered one in this run's settings, as the
    // window's dialog leaves it.
    if (options.calibration)
        app::RememberCalibration(QFileInfo(options.tiff).absoluteFilePath(), *options.calibration);
    app::SaveViewDialog::SetAnswer([&options](const app::SaveViewDialog&) {
        // Every save-view dialog is answered with the absolute output path and the file-resolution
        // choice.
        return std::optional<app::SaveViewDialog::Choice>(
            {QFileInfo(options.saveView).absoluteFilePath(), options.saveViewFileResolution});
    });

    ImageFrame::SetReportAnswer([&options](const QString&) {
        return std::optional<QString>(QFileInfo(options.report).absoluteFilePath());
    });

    MainWindow form;
    // The window is shown, laid out and painted without appearing on screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    ProcessEvents();
    // Sized after showing and a round of events, so that the menu bar already takes its height.
    SizeFrame(form, options.size);
    ImageFrame& frame = form.Frame();
    // Records each percentage the frame shows while opening, in order.
    QObject::connect(&frame, &ImageFrame::ProgressShown, &frame,
                     [&progress](int percent) { progress << percent; });

    nextDialogAnswer = QFileInfo(options.tiff).absoluteFilePath();
    form.ChooseAndOpenFile();
    // WaitForMoreEvents blocks until an event arrives, so waiting for the read does not spin.
    while (frame.OpenInProgress()) // the read runs beside the event loop
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ProcessEvents();

    const app::FrameComponents& c = frame.Components();
    // The levelling first: every measurement after it is levelled. The Results panel it shows
    // docks below the frame, which is then sized back.
    if (!options.level.isEmpty()) {
        const QString& l = options.level;
        // "none" maps to FormKind::None.
        frame.SetLevelling(l == "plane"   ? measure::FormKind::Plane
                           : l == "poly2" ? measure::FormKind::Poly2
                           : l == "poly3" ? measure::FormKind::Poly3
                                          : measure::FormKind::None);
        WaitForExactWork(frame);
        SizeFrame(form, options.size);
    }
    if (options.levelPoints) {
        std::array<image::FilePixel, 3> pixels;
        // The box pixels become file pixels under the view at this moment, after any named
        // levelling and resizing.
        for (int i = 0; i < 3; ++i)
            pixels[std::size_t(i)] = frame.FilePixelAtBox((*options.levelPoints)[i]);
        frame.LevelThroughPixels(pixels);
        WaitForExactWork(frame);
        SizeFrame(form, options.size);
    }
    if (options.cutoffMm)
        frame.SetCutoffMm(*options.cutoffMm);
    if (options.colourRange) {
        frame.SetColourRange(*options.colourRange);
        WaitForExactWork(frame);
    }
    if (options.view3d)
        frame.ChooseView(true);
    // Zero notches send nothing.
    SendWheel(&frame, options.wheel);
    if (options.actualPixels)
        frame.ShowActualPixels();
    if (options.ctrlWheel)
        // To the frame under the box pixel, where a user's wheel over the box arrives.
        SendWheel(&frame, options.ctrlWheel->notches, c.imageBox->pos() + options.ctrlWheel->at,
                  Qt::ControlModifier);
    if (options.resolution)
        frame.SetResolutionPosition(*options.resolution);
    if (options.zdepth)
        frame.SetZDepthPosition(*options.zdepth);
    if (!options.texture.isEmpty()) {
        nextDialogAnswer = QFileInfo(options.texture).absoluteFilePath();
        form.ChooseTexture();
    }
    if (options.info)
        form.ShowTiffInfo();
    if (options.colourBar)
        form.ShowColourBar(true);
    // setChecked emits toggled, so whatever handles the action's toggling runs as for a user's
    // choice.
    if (options.scaleBar)
        form.Command(QStringLiteral("scaleBarAction"))->setChecked(true);
    if (options.press)
        SendPress(c.imageBox, *options.press);
    for (const QKeySequence& key : options.keys)
        PressKey(frame, key);
    ProcessEvents();
    if (options.pointer) {
        // A single move with no buttons held, then a wait for the exact sample lookup it starts.
        SendMouse(c.imageBox, QEvent::MouseMove, *options.pointer, Qt::NoButton, Qt::NoButton);
        WaitForExactWork(frame);
    }
    // A width of 0 means none was given. The width is set before the profile drag, so the line is
    // drawn with it.
    if (options.profileWidth)
        frame.SetProfileWidth(options.profileWidth);
    if (options.profile) {
        const QLine& line = *options.profile;
        // A right-button drag from p1 to p2 draws the measuring line.
        SendMouse(c.imageBox, QEvent::MouseButtonPress, line.p1(), Qt::RightButton,
                  Qt::RightButton);
        SendMouse(c.imageBox, QEvent::MouseMove, line.p2(), Qt::NoButton, Qt::RightButton);
        SendMouse(c.imageBox, QEvent::MouseButtonRelease, line.p2(), Qt::RightButton, Qt::NoButton);
        WaitForExactWork(frame);
        SizeFrame(form, options.size); // the profile's dock took height from the frame
    }
    if (options.dragEnd) {
        const QLine& drag = *options.dragEnd;
        // A left-button drag from p1 to p2; the wait lets any work it starts end before the
        // report.
        SendMouse(c.imageBox, QEvent::MouseButtonPress, drag.p1(), Qt::LeftButton, Qt::LeftButton);
        SendMouse(c.imageBox, QEvent::MouseMove, drag.p2(), Qt::NoButton, Qt::LeftButton);
        SendMouse(c.imageBox, QEvent::MouseButtonRelease, drag.p2(), Qt::LeftButton, Qt::NoButton);
        WaitForExactWork(frame);
    }
    if (options.area) {
        const QLine& line = *options.area;
        // A left-button drag with Shift held marks the areal rectangle from p1 to p2, whose dock
        // is then sized back like the profile's.
        SendMouse(c.imageBox, QEvent::MouseButtonPress, line.p1(), Qt::LeftButton, Qt::LeftButton,
                  Qt::ShiftModifier);
        SendMouse(c.imageBox, QEvent::MouseMove, line.p2(), Qt::NoButton, Qt::LeftButton,
                  Qt::ShiftModifier);
        SendMouse(c.imageBox, QEvent::MouseButtonRelease, line.p2(), Qt::LeftButton, Qt::NoButton,
                  Qt::ShiftModifier);
        WaitForExactWork(frame);
        SizeFrame(form, options.size);
    }
    // The camera rests before the orbit, so the motion frames start from a still view, and rests
    // again afterwards, so the report and picture show the final view.
    WaitForRest(c.sceneViewer);
    const OrbitTimings orbit = Orbit(c.sceneViewer, options.orbit);
    WaitForRest(c.sceneViewer);
    // A sample looked up under the last pointer position (a press moves it too) is in the
    // status bar before the outputs are written, however long its strip took.
    WaitForExactWork(frame);

    int status = 0;
    // A save fails when any message appears during it or when no file exists afterwards. The
    // status becomes 1, and the other outputs are still written.
    if (!options.saveView.isEmpty()) {
        const int before = int(messages.size());
        form.SaveViewAs();
        while (frame.SavingView()) // a save at file resolution ends off this thread
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (messages.size() != before || !QFileInfo::exists(options.saveView)) {
            std::fprintf(stderr, "orvane-snapshot: cannot write %s\n",
                         qPrintable(options.saveView));
            status = 1;
        }
    }
    QJsonValue reportWritten;
    if (!options.report.isEmpty()) {
        const int before = int(messages.size());
        form.ExportReport();
        while (frame.WritingReport())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (messages.size() != before || !QFileInfo::exists(options.report)) {
            std::fprintf(stderr, "orvane-snapshot: cannot write %s\n", qPrintable(options.report));
            status = 1;
        } else {
            // The written report's absolute path and page count go into the JSON under "report";
            // otherwise "report" is null.
            reportWritten = QJsonObject{{"file", QFileInfo(options.report).absoluteFilePath()},
                                        {"pages", frame.LastReportPages()}};
        }
    }
    // The outputs are written all or nothing: a full disk is a failure, not a short file.
    auto write = [&status](const QByteArray& bytes, const QString& fileName) {
        QString why;
        if (!app::WriteWholeFile(bytes, fileName, why)) {
            std::fprintf(stderr, "orvane-snapshot: cannot write %s: %s\n", qPrintable(fileName),
                         qPrintable(why));
            status = 1;
        }
    };
    if (!options.png.isEmpty()) {
        // The PNG is encoded in memory first, so the file is written whole by WriteWholeFile; an
        // encoding failure writes nothing.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (frame.grab().save(&buffer, "PNG")) {
            write(png, options.png);
        } else {
            std::fprintf(stderr, "orvane-snapshot: cannot encode %s\n", qPrintable(options.png));
            status = 1;
        }
    }
    if (!options.json.isEmpty()) {
        // The JSON is built after the saves, so it includes any messages they recorded.
        QJsonObject report = Report(options, frame, messages, progress, form.StatusHint());
        report.insert(QStringLiteral("report"), reportWritten);
        if (options.timings)
            report.insert("timings", TimingsReport(frame.LastOpenTimings(), orbit));
        const QByteArray json = QJsonDocument(report).toJson(QJsonDocument::Indented);
        // "-" writes to standard output; both a short write and a failed flush count as failures.
        if (options.json == "-") {
            if (std::fwrite(json.constData(), 1, size_t(json.size()), stdout) !=
                    size_t(json.size()) ||
                std::fflush(stdout) != 0) {
                std::fprintf(stderr, "orvane-snapshot: cannot write the report\n");
                status = 1;
            }
        } else {
            write(json, options.json);
        }
    }
    // The callbacks capture this function's locals by reference, so they are cleared before those
    // locals end. This also keeps a later run in the same process from reusing them.
    app::SetMessageRecorder({});
    app::OpenDialog::SetAnswer({});
    app::SaveViewDialog::SetAnswer({});
    ImageFrame::SetReportAnswer({});
    app::UseSettingsFile(QString());
    // Only failed outputs make the status 1; a file that failed to open shows only as "opened":
    // false in the JSON.
    return status;
}

} // namespace orvane::tools

// The colour range's wiring: its levels measured off the window's thread from the file's exact
// samples, then put on the 2D picture, the relief's colours, the colour bar and the histogram.
#include "app/HistogramChart.h"
#include "app/ImageBox.h"
#include "app/ImageFrame.h"
#include "image/Memory.h"
#include "measure/ColourRange.h"

#include <QMetaObject>

namespace orvane::app {

namespace {

// Heights from the measuring read's unit (millimetres or stored values, as the open file's
// HeightBasis says) to the one they are shown in, and back.
double ShownOfBasis(double height, const image::ImageModel& image, bool millimetres) {
    // With a millimetre basis, a height is divided by the display's millimetres per unit; stored
    // values pass unchanged. For example, with MmPerUnit 0.001, 0.005 mm is shown as 5.
    return millimetres ? height / measure::HeightDisplayOf(image).MmPerUnit : height;
}
// The inverse of ShownOfBasis: with MmPerUnit 0.001, a shown 5 becomes 0.005 mm.
double BasisOfShown(double height, const image::ImageModel& image, bool millimetres) {
    return millimetres ? height * measure::HeightDisplayOf(image).MmPerUnit : height;
}

} // namespace

QString ImageFrame::ColourRangeUnit() const {
    return measure::FullRangeOf(image_).Unit;
}

void ImageFrame::SetColourRange(const measure::ColourRange& range) {
    colourRange_ = range;
    ApplyColourRange();
}

// A Full kind, or a range that has not been measured yet, falls back to the image's full range, so
// any open image has ends to show.
std::optional<ImageFrame::ShownColourRange> ImageFrame::ColourRangeShown() const {
    if (!image_.HasImage())
        return std::nullopt;
    if (colourRange_.Kind == measure::ColourRangeKind::Full || !colourShown_) {
        const measure::FullRange full = measure::FullRangeOf(image_);
        return ShownColourRange{measure::ColourRangeKind::Full, full.Low, full.High};
    }
    return colourShown_;
}

void ImageFrame::ApplyColourRange() {
    // Earlier work is cancelled first, so only the newest request can reach the picture.
    CancelColourWork();
    // The earlier job stays cancelled even when no new one starts.
    if (!exact_ || !image_.HasImage() || view_.Loading)
        return;
    // Full needs no measuring: clearing the colour levels returns the picture to the image's own
    // levels.
    if (colourRange_.Kind == measure::ColourRangeKind::Full) {
        ShowColourLevels(image::LevelBuffer(), std::nullopt);
        return;
    }
    // The heights shown: less the levelling's form while one is shown, whose residual range is
    // already known for Data.
    const auto model = std::make_shared<const image::ImageModel>(measure::MeasuringModel(image_));
    // The model, source, levelling and range are copied here on the window's thread, so the worker
    // reads no member of the frame.
    const image::TiffSource source = exactSource_;
    const std::shared_ptr<const measure::Levelling> levelling =
        levelling_ ? std::make_shared<const measure::Levelling>(*levelling_) : nullptr;
    const measure::ColourRange range = colourRange_;
    // A range measured before for these heights is not measured again.
    std::optional<std::pair<double, double>> known;
    // Manual ends are converted from the shown unit to the measuring basis. Data uses the
    // levelling's residual extent, or the cached extent when there is no levelling. Auto uses its
    // cached ends. A cache that is still empty leaves known unset, and the worker measures.
    if (range.Kind == measure::ColourRangeKind::Manual)
        known = std::pair{BasisOfShown(range.Low, image_, heightBasis_.Millimetres),
                          BasisOfShown(range.High, image_, heightBasis_.Millimetres)};
    else if (range.Kind == measure::ColourRangeKind::Data && levelling)
        known = std::pair{levelling->ResidualMin, levelling->ResidualMax};
    else if (range.Kind == measure::ColourRangeKind::Data)
        known = measuredRanges_.data;
    else
        known = measuredRanges_.automatic;
    const bool inverted =
        !image_.LevelsFromValues && image_.Photometric == 0 && !heightBasis_.Millimetres;

    struct Outcome {
        image::LevelBuffer levels;
        double low = 0, high = 0;
        QString whyNone;
        std::optional<std::pair<double, double>> data; // the extent, when it was measured
    };
    // Each job has its own flag; colourCancel_ pointing at it marks the job as current, and
    // progress or results from any other flag are dropped.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    colourCancel_ = cancel;
    ++colourJobsInFlight_;
    emit BackgroundProgress(QStringLiteral("Colour range"), 0);
    workers_.start([this, cancel, model, source, levelling, range, known, inverted,
                    reader = exact_] {
        // Progress arrives on the worker thread, so each report is queued to the window's thread
        // and emitted only while the job is still current and not cancelled.
        const image::ProgressFunction progress = [this, cancel](int percent) {
            QMetaObject::invokeMethod(
                this,
                [this, cancel, percent] {
                    if (cancel == colourCancel_ && !*cancel)
                        emit BackgroundProgress(QStringLiteral("Colour range"), percent);
                },
                Qt::QueuedConnection);
        };
        auto outcome = std::make_shared<Outcome>();
        const measure::SurfaceForm* form = levelling ? &levelling->Form : nullptr;
        std::optional<std::pair<double, double>> span = known;
        // Without known ends, measuring takes the first half of the progress (0 to 50) and making
        // the levels takes the rest; with known ends, making the levels takes 0 to 100.
        const int rangeShare = span ? 0 : 50;
        if (!span) {
            const measure::HeightRangeOutcome measured = measure::MeasureHeightRange(
                source, *model, range.Kind, form, measure::ProgressShare(progress, 0, rangeShare),
                cancel.get());
            if (measured.Low && measured.High)
                span = std::pair{*measured.Low, *measured.High};
            // Least and Greatest are the whole extent, kept as the Data range for later jobs; Low
            // and High are the ends chosen for this kind.
            if (measured.Least && measured.Greatest)
                outcome->data = std::pair{*measured.Least, *measured.Greatest};
            else if (!measured.Cancelled)
                outcome->whyNone = measured.ReadFailed
                                       ? QStringLiteral("the file could not be read again")
                                       : QStringLiteral("no pixel has a value");
        }
        // Equal or reversed ends, such as 3.0 and 3.0, leave no spread to colour, so no levels are
        // made.
        if (span && span->second <= span->first)
            outcome->whyNone = QStringLiteral("every height is the same");
        if (span && outcome->whyNone.isEmpty() && !*cancel) {
            outcome->low = span->first;
            outcome->high = span->second;
            // One level byte per sample; a failed allocation becomes a message instead of a
            // picture.
            outcome->levels.reset(image::TryAllocate(std::size_t(model->LevelCount())));
            if (!outcome->levels)
                outcome->whyNone = QStringLiteral("not enough memory for its picture");
            else if (!measure::RangeLevels(
                         source, *model, form, span->first, span->second, inverted,
                         outcome->levels.get(),
                         measure::ProgressShare(progress, rangeShare, 100 - rangeShare),
                         cancel.get())) {
                // A failed or cancelled pass frees the partial buffer; after a cancel, whyNone
                // stays empty.
                outcome->levels.reset();
                if (!*cancel)
                    outcome->whyNone = QStringLiteral("the file could not be read again");
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, cancel, reader, levelling, outcome] {
                // The count drops for every finished job, including stale ones.
                --colourJobsInFlight_;
                // A result is stale when its job was cancelled or another file's reader has
                // replaced exact_.
                if (*cancel || reader != exact_)
                    return;
                colourCancel_.reset();
                emit BackgroundProgress(QString(), -1);
                // Kept for the next change of range on the same heights.
                if (outcome->data)
                    measuredRanges_.data = outcome->data;
                // Auto's ends are cached only if the frame's kind is still Auto when the result
                // arrives.
                if (outcome->levels && colourRange_.Kind == measure::ColourRangeKind::Auto)
                    measuredRanges_.automatic = std::pair{outcome->low, outcome->high};
                if (!outcome->levels) {
                    // The picture stays as it was, and says why.
                    ShowColourLevels(image::LevelBuffer(), std::nullopt);
                    colourMessage_ = QStringLiteral("Colour range: %1; the full range is shown.")
                                         .arg(outcome->whyNone);
                    emit StatusTextChanged(colourMessage_);
                    return;
                }
                colourMessage_.clear();
                // The ends go back to the shown unit for the colour bar and the range readout.
                const ShownColourRange shown{
                    colourRange_.Kind, ShownOfBasis(outcome->low, image_, heightBasis_.Millimetres),
                    ShownOfBasis(outcome->high, image_, heightBasis_.Millimetres)};
                ShowColourLevels(
                    std::move(outcome->levels), shown,
                    measure::RangeFractions(image_, levelling.get(), outcome->low, outcome->high));
            },
            Qt::QueuedConnection);
    });
}

// Clearing the pointer, as well as setting the flag, makes the job's queued callbacks see that it
// is no longer current.
void ImageFrame::CancelColourWork() {
    if (!colourCancel_)
        return;
    *colourCancel_ = true;
    colourCancel_.reset();
    emit BackgroundProgress(QString(), -1);
}

void ImageFrame::ShowColourLevels(image::LevelBuffer levels, std::optional<ShownColourRange> shown,
                                  image::ImageModel::LevelFractions fractions) {
    // With nothing shown and nothing to show, the repaint and the panel updates are skipped.
    if (!levels && !image_.ColourLevels && !colourShown_)
        return;
    image_.ColourLevels = std::move(levels);
    image_.ColourFractions = image_.ColourLevels
                                 ? std::optional<image::ImageModel::LevelFractions>(fractions)
                                 : std::nullopt;
    // A shown range is kept only alongside colour levels, so the full range is reported whenever
    // the levels are cleared.
    colourShown_ = image_.ColourLevels ? shown : std::nullopt;
    RefreshBitmap();
    ui_.imageBox->update();
    ShowRangeEnds();
    FillColourBar();
    UpdateHeightColours();
}

void ImageFrame::ShowRangeEnds() {
    if (!image_.ColourFractions) {
        ui_.histogramChart->ShowRangeEnds(std::nullopt);
        return;
    }
    // Fractions from 0 to 1 are scaled to the histogram's 0 to 255 axis; for example, 0.25 and
    // 0.75 become 63.75 and 191.25.
    ui_.histogramChart->ShowRangeEnds(
        std::pair{255 * image_.ColourFractions->Low, 255 * image_.ColourFractions->High});
}

} // namespace orvane::app

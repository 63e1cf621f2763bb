/*
 * Levels a surface and measures it by streaming the file's rows through accumulator passes run by
 * RunPass. A levelling is either a least-squares form (FitForm) or a plane through three sampled
 * pixels, followed in both cases by a residual pass that records rms, least and greatest residual.
 * LevelledLevels then maps residuals to grey levels between those bounds. MeasureAreal computes
 * areal figures over a rectangle in one histogram pass, or in a mean pass and then a moment pass.
 * An empty pass result counts as cancelled when the cancel flag is set.
 */
#include "measure/SurfacePasses.h"
#include "measure/PassRunner.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace orvane::measure {

namespace {

// Message for any pass that returns no result.
QString ReadFailedText() {
    return QStringLiteral("The file could not be read again.");
}

// The residual pass of a form: rms, least and greatest of height - form over every valid pixel.
LevellingOutcome MeasureResidual(const image::TiffSource& source, const image::ImageModel& model,
                                 const SurfaceForm& form, bool millimetres,
                                 const image::ProgressFunction& progress,
                                 const std::atomic<bool>* cancel) {
    LevellingOutcome outcome;
    // Rows of heights go through AddRow and partial passes are joined with Merge. form points to
    // the caller's form, which must outlive the pass.
    struct Pass {
        const SurfaceForm* form;
        Residual residual;
        void AddRow(std::int64_t row, std::int64_t firstColumn, const double* z,
                    std::int64_t count) {
            residual.AddRow(*form, row, firstColumn, z, count);
        }
        void Merge(const Pass& other) { residual.Merge(other.residual); }
    };
    // Covers every row of the file; the maker gives each new Pass the form and an empty Residual.
    const std::optional<Pass> pass = RunPass<Pass>(
        source, model, model.FileHeight,
        [&form] {
            return Pass{&form, Residual{}};
        },
        progress, cancel);
    // No result: Cancelled mirrors the flag, and the text is set either way.
    if (!pass) {
        outcome.Cancelled = cancel && *cancel;
        outcome.WhyNone = ReadFailedText();
        return outcome;
    }
    // With every pixel lacking a value there is nothing to level against.
    if (pass->residual.Points == 0) {
        outcome.WhyNone = QStringLiteral("No pixel of the file has a value.");
        return outcome;
    }
    // Heights near the largest double leave sums of squares (or the form itself) beyond it: no
    // number would be right, so there is no levelling.
    const bool finiteForm = std::all_of(form.Coefficients.begin(), form.Coefficients.end(),
                                        [](double c) { return std::isfinite(c); });
    // Checked after the pass, so a finite fit whose residual sums overflow is refused too.
    if (!finiteForm || !std::isfinite(pass->residual.Rms()) ||
        !std::isfinite(pass->residual.Max - pass->residual.Min)) {
        outcome.WhyNone = QStringLiteral("The heights are too large to level in double precision.");
        return outcome;
    }
    // Millimetres records the basis the heights were measured in. LevellingText, LevelledLevels
    // and LevelledSpanOf use it to rescale the form and residual bounds.
    Levelling levelling;
    levelling.Form = form;
    levelling.Millimetres = millimetres;
    levelling.ResidualRms = pass->residual.Rms();
    levelling.ResidualMin = pass->residual.Min;
    levelling.ResidualMax = pass->residual.Max;
    levelling.Points = pass->residual.Points;
    outcome.Levelled = levelling;
    return outcome;
}

// Six significant digits, as the Results table shows numbers.
QString Number(double value) {
    return QString::number(value, 'g', 6);
}

} // namespace

// Maps a sub-task's 0 to 100 % into [from, from + span]. With from 50 and span 50, 40 % reports 50
// + 40 * 50 / 100 = 70, with integer truncation. An empty callback stays empty, so callers need no
// check.
image::ProgressFunction ProgressShare(const image::ProgressFunction& progress, int from, int span) {
    if (!progress)
        return {};
    return [progress, from, span](int percent) { progress(from + percent * span / 100); };
}

// A value outside the enumeration gives an empty string.
QString LevellingName(FormKind kind) {
    switch (kind) {
    case FormKind::None:
        return QStringLiteral("none");
    case FormKind::Plane:
        return QStringLiteral("plane");
    case FormKind::ThreePoints:
        return QStringLiteral("plane through 3 points");
    case FormKind::Poly2:
        return QStringLiteral("polynomial of degree 2");
    case FormKind::Poly3:
        return QStringLiteral("polynomial of degree 3");
    }
    return QString();
}

// A fresh model holding the image's geometry and the fields that decide how samples become
// heights. Every member not copied here keeps a new ImageModel's default.
image::ImageModel MeasuringModel(const image::ImageModel& image) {
    image::ImageModel model;
    // The slice assignment copies only the ImageGeometry base part.
    static_cast<image::ImageGeometry&>(model) = image;
    model.Resolution = image.Resolution;
    model.ZMin = image.ZMin;
    model.ZMax = image.ZMax;
    model.BitsPerSample = image.BitsPerSample;
    model.Photometric = image.Photometric;
    model.Samples = image.Samples;
    model.LevelsFromValues = image.LevelsFromValues;
    model.NoData = image.NoData;
    model.NoDataText = image.NoDataText;
    model.DataMin = image.DataMin;
    model.DataMax = image.DataMax;
    model.HeightUnit = image.HeightUnit;
    model.MmPerHeightUnit = image.MmPerHeightUnit;
    model.StoredHeights = image.StoredHeights;
    model.GeoPixel = image.GeoPixel;
    return model;
}

// Value files show their own unit, scaled by MmPerHeightUnit when that is positive. Other files
// show "mm" when their heights are known in millimetres, and otherwise no unit with factor 1, i.e.
// heights as stored.
HeightDisplay HeightDisplayOf(const image::ImageModel& image) {
    if (image.LevelsFromValues)
        return image.MmPerHeightUnit > 0 ? HeightDisplay{image.HeightUnit, image.MmPerHeightUnit}
                                         : HeightDisplay{QString(), 1};
    return image::HeightBasisOf(image).Millimetres ? HeightDisplay{QStringLiteral("mm"), 1}
                                                   : HeightDisplay{QString(), 1};
}

QString LevellingText(FormKind kind, const std::optional<Levelling>& levelling,
                      const HeightDisplay& unit) {
    const QString name = QStringLiteral("Levelling: ") + LevellingName(kind);
    if (!levelling)
        return name;
    // Heights are measured in mm where known: shown in the display unit.
    const double scale = levelling->Millimetres ? 1.0 / unit.MmPerUnit : 1.0;
    const QString suffix = unit.Unit.isEmpty() ? QString() : QLatin1Char(' ') + unit.Unit;
    static const char* const kTerms[] = {"",     " x",   " y",    " x^2",  " xy",
                                         " y^2", " x^3", " x^2y", " xy^2", " y^3"};
    // Coefficients pair with kTerms in order (constant, x, y, x^2, xy, y^2, x^3, x^2y, xy^2, y^3),
    // and the loop stops at the shorter of the two. For heights in mm, scale is 1 / MmPerUnit:
    // with a display unit of 0.001 mm, 0.002 mm shows as 2.
    const std::vector<double> c = levelling->Form.PixelCoefficients();
    QString form = QStringLiteral("z =");
    for (std::size_t i = 0; i < c.size() && i < std::size(kTerms); ++i) {
        const double value = c[i] * scale;
        // The constant keeps its own sign; each later term prints its sign as an operator and then
        // its magnitude, so {1.5, -0.02} gives "z = 1.5 - 0.02 x".
        form += i == 0 ? QStringLiteral(" %1").arg(Number(value))
                       : QStringLiteral(" %1 %2%3")
                             .arg(value < 0 ? QStringLiteral("-") : QStringLiteral("+"),
                                  Number(std::fabs(value)), QLatin1String(kTerms[i]));
    }
    // The residual rms is scaled like the coefficients; Points is the count of pixels the residual
    // pass used.
    return name + QStringLiteral("   %1 (x = column, y = row in pixels from the top-left "
                                 "pixel; heights%2)\nresidual rms %3%4 over %5 pixels")
                      .arg(form, unit.Unit.isEmpty() ? QStringLiteral(" as stored")
                                                     : QStringLiteral(" in ") + unit.Unit)
                      .arg(Number(levelling->ResidualRms * scale), suffix)
                      .arg(levelling->Points);
}

// A heading line with the corners, the size in pixels, the area in mm2 when known and whether the
// area was levelled. Then comes either the reason there are no figures or two lines of figures.
QString ArealText(const ArealOutcome& areal, const HeightDisplay& unit) {
    const PixelRect& r = areal.Rect;
    QString text = QStringLiteral("Area (%1, %2) - (%3, %4), %5 x %6 pixels")
                       .arg(r.Column1)
                       .arg(r.Row1)
                       .arg(r.Column2)
                       .arg(r.Row2)
                       .arg(r.Width())
                       .arg(r.Height());
    if (areal.AreaMm2)
        text += QStringLiteral(", %1 mm2").arg(Number(*areal.AreaMm2));
    if (areal.Levelled)
        text += QStringLiteral(", levelled");
    // Checked before Figures: a failed read also leaves Figures empty and would otherwise read as
    // having no valued pixel.
    if (areal.ReadFailed)
        return text + QStringLiteral(": the file could not be read again");
    if (!areal.Figures)
        return text + QStringLiteral(": no pixel has a value");
    const ArealFigures& f = *areal.Figures;
    const double scale = areal.Millimetres ? 1.0 / unit.MmPerUnit : 1.0;
    const QString suffix = unit.Unit.isEmpty() ? QString() : QLatin1Char(' ') + unit.Unit;
    // Heights (Sa to Sz, mean, min, max) are scaled into the display unit and suffixed; Ssk and
    // Sku are ratios and print unscaled.
    auto h = [&](double v) { return Number(v * scale) + suffix; };
    // A flat surface has no skewness or kurtosis.
    auto Shape = [](const std::optional<double>& v) {
        return v ? Number(*v) : QStringLiteral("none (flat)");
    };
    text += QStringLiteral("\nSa %1   Sq %2   Sp %3   Sv %4   Sz %5   Ssk %6   Sku %7")
                .arg(h(f.Sa), h(f.Sq), h(f.Sp), h(f.Sv), h(f.Sz), Shape(f.Ssk), Shape(f.Sku));
    // Pixels without a value include those not read (Unread), as in the Results row.
    text += QStringLiteral("\nmean %1   min %2   max %3   %4 valid, %5 without a value")
                .arg(h(f.Mean), h(f.Min), h(f.Max))
                .arg(f.Valid)
                .arg(f.NoData + areal.Unread);
    return text;
}

FormOutcome FitForm(const image::TiffSource& source, const image::ImageModel& model, FormKind kind,
                    const image::ProgressFunction& progress, const std::atomic<bool>* cancel) {
    FormOutcome outcome;
    const bool millimetres = image::HeightBasisOf(model).Millimetres;
    // Heights far from zero would leave the sums with few digits for the form: the fit is taken
    // about a height near the data (the middle of the values' range), added back afterwards.
    const double reference =
        model.LevelsFromValues
            ? (model.DataMin && model.DataMax ? 0.5 * (*model.DataMin + *model.DataMax) : 0.0)
            : 0.0;
    // Example: DataMin 1000 and DataMax 1010 in a unit of 0.001 mm give reference 1005 and
    // referenceHeight 1.005 mm. A file that is not a value file, or lacks either bound, is fitted
    // about 0.
    const double referenceHeight =
        millimetres && model.LevelsFromValues ? reference * model.MmPerHeightUnit : reference;
    const std::optional<FormFit> fit = RunPass<FormFit>(
        source, model, model.FileHeight,
        [&] {
            // A non-finite reference falls back to 0, so the fit's sums stay finite.
            return FormFit(kind, model.FileWidth, model.FileHeight,
                           std::isfinite(referenceHeight) ? referenceHeight : 0.0);
        },
        progress, cancel);
    if (!fit) {
        outcome.Cancelled = cancel && *cancel;
        outcome.WhyNone = ReadFailedText();
        return outcome;
    }
    // Solve yields no form when the valid pixels leave its coefficients undetermined.
    outcome.Form = fit->Solve();
    if (!outcome.Form)
        outcome.WhyNone =
            QStringLiteral("The valid pixels do not determine a form of this degree.");
    return outcome;
}

LevellingOutcome FitLevelling(const image::TiffSource& source, const image::ImageModel& model,
                              FormKind kind, const image::ProgressFunction& progress,
                              const std::atomic<bool>* cancel) {
    // The fit takes the first half of the progress and the residual pass the second, so the bar
    // runs once from 0 to 100.
    const FormOutcome fitted = FitForm(source, model, kind, ProgressShare(progress, 0, 50), cancel);
    // A failed fit passes on its cancel flag and reason, and no residual pass is run.
    if (!fitted.Form) {
        LevellingOutcome outcome;
        outcome.Cancelled = fitted.Cancelled;
        outcome.WhyNone = fitted.WhyNone;
        return outcome;
    }
    return MeasureResidual(source, model, *fitted.Form, image::HeightBasisOf(model).Millimetres,
                           ProgressShare(progress, 50, 50), cancel);
}

LevellingOutcome LevelThroughPoints(const image::TiffSource& source, const image::ImageModel& model,
                                    image::SampleReader& reader,
                                    const std::array<image::FilePixel, 3>& pixels,
                                    const image::ProgressFunction& progress,
                                    const std::atomic<bool>* cancel) {
    LevellingOutcome outcome;
    const image::HeightBasis basis = image::HeightBasisOf(model);
    // Each point is (column, row, height), in file pixels and in the model's height basis.
    std::array<std::array<double, 3>, 3> points{};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Each chosen pixel is sampled directly through the reader, without a pass over the file.
        // A missing sample becomes NaN and is reported with its 1-based number.
        const image::StoredSample sample = reader.Sample(pixels[i].Column, pixels[i].Row);
        const double height = sample ? image::HeightOfValue(*sample, basis.Conversion)
                                     : std::numeric_limits<double>::quiet_NaN();
        if (!std::isfinite(height)) {
            outcome.WhyNone = QStringLiteral("Point %1 (%2, %3) has no value.")
                                  .arg(i + 1)
                                  .arg(pixels[i].Column)
                                  .arg(pixels[i].Row);
            return outcome;
        }
        points[i] = {double(pixels[i].Column), double(pixels[i].Row), height};
    }
    // None when the three points are collinear.
    const std::optional<SurfaceForm> form =
        PlaneThroughPoints(points, model.FileWidth, model.FileHeight);
    if (!form) {
        outcome.WhyNone = QStringLiteral("The three points lie on one line.");
        return outcome;
    }
    // The residual pass has the whole progress range, as it is the only pass here.
    return MeasureResidual(source, model, *form, basis.Millimetres, progress, cancel);
}

// Fills levels (LevelCount bytes) with each kept pixel's residual mapped between ResidualMin and
// ResidualMax, so the levelled picture spans the full grey range. The buffer is zeroed first.
// Returns true only when the read opened, reported no failure and was not cancelled.
bool LevelledLevels(const image::TiffSource& source, const image::ImageModel& model,
                    const Levelling& levelling, std::uint8_t* levels,
                    const image::ProgressFunction& progress, const std::atomic<bool>* cancel) {
    // Heights come for every ColumnStep-th column of the kept rows only: the reader skips the
    // rest where the file allows.
    struct Rows : image::HeightRows {
        const image::ImageModel* model;
        const Levelling* levelling;
        std::uint8_t* levels;
        // Stored samples of a min-is-white file without a height range are measured as they
        // are, while its own picture shows them inverted: the levelled one does the same.
        bool invert = false;
        void Row(std::int64_t row, std::int64_t firstColumn, const double* heights,
                 std::int64_t count) override {
            const image::ImageModel& m = *model;
            // Index: the kept row (row / RowStep) times the picture width plus the kept column.
            // E.g. RowStep 2, ColumnStep 4, ImageWidth 150, row 10 and firstColumn 8 give 5 * 150
            // + 2 = 752.
            std::uint8_t* out =
                levels + (row / m.RowStep) * m.ImageWidth + firstColumn / m.ColumnStep;
            const double low = levelling->ResidualMin, high = levelling->ResidualMax;
            for (std::int64_t i = 0; i < count; ++i) {
                // The form is evaluated at the file column of the i-th kept sample, not at i.
                const double column = double(firstColumn + i * m.ColumnStep);
                const double residual = heights[i] - levelling->Form.At(column, double(row));
                // Pixels without a value (NaN residual) are drawn at level 0.
                const std::uint8_t level =
                    std::isnan(residual) ? 0 : image::LevelOfValue(residual, low, high);
                out[i] = invert ? std::uint8_t(255 - level) : level;
            }
        }
    };
    // Each Rows the maker builds points to the caller's model, levelling and buffer, which must
    // outlive the read.
    const image::HeightRowsMaker maker = [&] {
        auto rows = std::make_unique<Rows>();
        rows->model = &model;
        rows->levelling = &levelling;
        rows->levels = levels;
        // Inverted only for min-is-white (Photometric 0) files without a height range whose
        // heights are not in mm.
        rows->invert = !model.LevelsFromValues && model.Photometric == 0 && !levelling.Millimetres;
        return std::unique_ptr<image::HeightRows>(std::move(rows));
    };
    std::fill(levels, levels + model.LevelCount(), std::uint8_t{0});
    const image::ReadResult read =
        image::ReadHeights(source, model, model, maker, progress, cancel);
    return !(cancel && *cancel) && read.opened && read.failure.isEmpty();
}

// The residual bounds in the unit of the model's ZMin. A value file measured in mm divides by
// MmPerHeightUnit, so -0.002 to 0.003 mm at 0.001 mm per unit gives -2 to 3; other cases keep the
// residuals as they are.
std::optional<image::ImageModel::HeightSpan> LevelledSpanOf(const image::ImageModel& model,
                                                            const Levelling& levelling) {
    // Heights in millimetres, or a value file's values as stored; ZMin is in a value file's own
    // unit. An 8- or 16-bit file without a height range has none to show.
    if (!model.LevelsFromValues && !levelling.Millimetres)
        return std::nullopt;
    const double perUnit =
        model.LevelsFromValues && levelling.Millimetres ? model.MmPerHeightUnit : 1.0;
    return image::ImageModel::HeightSpan{levelling.ResidualMin / perUnit,
                                         levelling.ResidualMax / perUnit};
}

// Orders the two corners and clamps each into the picture, so a drag from (900, 10) to (100, 300)
// on an 800-pixel-wide file gives columns 100 to 799. A zero width or height clamps to 0. Both
// corners belong to the rectangle.
PixelRect RectBetween(const image::FilePixel& a, const image::FilePixel& b, std::int64_t width,
                      std::int64_t height) {
    auto clampColumn = [width](std::int64_t c) {
        return std::clamp<std::int64_t>(c, 0, std::max<std::int64_t>(0, width - 1));
    };
    auto clampRow = [height](std::int64_t r) {
        return std::clamp<std::int64_t>(r, 0, std::max<std::int64_t>(0, height - 1));
    };
    PixelRect rect;
    rect.Column1 = clampColumn(std::min(a.Column, b.Column));
    rect.Column2 = clampColumn(std::max(a.Column, b.Column));
    rect.Row1 = clampRow(std::min(a.Row, b.Row));
    rect.Row2 = clampRow(std::max(a.Row, b.Row));
    return rect;
}

ArealOutcome MeasureAreal(const image::TiffSource& source, const image::ImageModel& model,
                          const PixelRect& rect, const SurfaceForm* form,
                          const image::ProgressFunction& progress,
                          const std::atomic<bool>* cancel) {
    ArealOutcome outcome;
    outcome.Rect = rect;
    outcome.Millimetres = image::HeightBasisOf(model).Millimetres;
    outcome.Levelled = form != nullptr;
    // Needs both pixel sizes; e.g. 100 x 50 pixels at 0.1 mm each gives 50 mm2.
    const std::optional<double> mmX = model.MmPerPixelX(), mmY = model.MmPerPixelY();
    if (mmX && mmY)
        outcome.AreaMm2 = double(rect.Width()) * double(rect.Height()) * *mmX * *mmY;
    // Rows are read up to and including Row2, and no further.
    const std::int64_t endRow = rect.Row2 + 1;
    const PixelRectangle rectangle{rect.Column1, rect.Row1, rect.Column2, rect.Row2};
    // 8- and 16-bit unsigned samples, their heights from a table, and nothing taken away: one
    // pass counting the stored values gives the same figures exactly.
    const image::HeightBasis basis = image::HeightBasisOf(model);
    // Only without a form: a count of stored values cannot take away a form that differs from
    // pixel to pixel.
    if (!form && basis.Conversion.table) {
        const std::optional<ArealHistogram> counts = RunPass<ArealHistogram, true>(
            source, model, endRow, [&] { return ArealHistogram(rectangle, model.Samples.bits); },
            progress, cancel);
        if (!counts) {
            outcome.Cancelled = cancel && *cancel;
            // A cancelled pass is not counted as a failed read.
            outcome.ReadFailed = !outcome.Cancelled;
            return outcome;
        }
        outcome.Figures = counts->Finish(*basis.Conversion.table);
        const std::int64_t counted =
            outcome.Figures ? outcome.Figures->Valid + outcome.Figures->NoData : 0;
        // Pixels of the rectangle the pass did not count: a 10 x 10 rectangle with 90 valid and 6
        // without a value leaves 4. With no figures the whole rectangle counts as unread.
        outcome.Unread = rect.Width() * rect.Height() - counted;
        return outcome;
    }
    // The mean comes first because the moment pass is built around it; each pass gets half of the
    // progress.
    const std::optional<ArealMeanPass> means = RunPass<ArealMeanPass>(
        source, model, endRow, [&] { return ArealMeanPass(rectangle, form); },
        ProgressShare(progress, 0, 50), cancel);
    if (!means) {
        outcome.Cancelled = cancel && *cancel;
        outcome.ReadFailed = !outcome.Cancelled;
        return outcome;
    }
    const std::optional<ArealMomentPass> moments = RunPass<ArealMomentPass>(
        source, model, endRow, [&] { return ArealMomentPass(rectangle, means->Mean(), form); },
        ProgressShare(progress, 50, 50), cancel);
    if (!moments) {
        outcome.Cancelled = cancel && *cancel;
        outcome.ReadFailed = !outcome.Cancelled;
        return outcome;
    }
    outcome.Figures = FinishAreal(*means, *moments);
    const std::int64_t counted = means->Valid() + means->NoData();
    // Unread is found as in the histogram path, from the mean pass's counts.
    outcome.Unread = rect.Width() * rect.Height() - counted;
    return outcome;
}

} // namespace orvane::measure

/*
 * Builds and runs a modal dialog that lets the user override an open image's pixel size and,
 * depending on the image's sample kind, either a height unit or a height range in millimetres,
 * then turns the fields into the text that image::ParseCalibration checks. Ask first defers to a
 * hook set by SetAnswer, which answers without opening any window when it is set. Otherwise Ask
 * fills the fields from the current calibration and re-parses the text on each edit of a line
 * field, enabling Ok and showing the parser's reason. After Ok it parses the same text again and
 * returns Cancelled, Reset or Calibrated.
 */
#include "app/CalibrationDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

namespace orvane::app {

namespace {

// A function-local static, so the hook is built on first use; an empty std::function means the
// real dialog is shown.
CalibrationDialog::Answer& AnswerHook() {
    static CalibrationDialog::Answer answer;
    return answer;
}

// The shortest decimal that reads back as the same double, so a stored 0.00258 is shown as
// "0.00258".
QString Shortest(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A size typed in micrometres, as millimetres; a text that is no number stays as it is, for the
// parser to refuse.
QString SizeInMm(const QString& typed, const QString& unit) {
    const QString text = typed.trimmed();
    // An empty field becomes "-" in the calibration text.
    if (text.isEmpty())
        return QStringLiteral("-");
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Millimetre values and texts that are not numbers pass through exactly as typed; for example
    // "abc" in um stays "abc", and "2.58" in mm stays "2.58".
    if (!ok || unit != QLatin1String("um"))
        return text;
    // Fifteen digits: what was typed, without the division's last-bit noise (2.58 um is
    // 0.00258 mm, not 0.0025800000000000003).
    return QString::number(value / 1000, 'g', 15);
}

} // namespace

// Example: x "2.58", y empty, unit "um", height unit "mm" and no range give "0.00258,-,mm"; with
// low "0" and high "5" the range replaces the unit and the text is "0.00258,-,0:5". One filled end
// is enough for the range to take over, giving for example "0:".
QString CalibrationFieldsText(const QString& x, const QString& y, const QString& unit,
                              const QString& heightUnit, const QString& low, const QString& high) {
    QString z = heightUnit.isEmpty() ? QStringLiteral("-") : heightUnit;
    if (!low.trimmed().isEmpty() || !high.trimmed().isEmpty())
        z = low.trimmed() + QLatin1Char(':') + high.trimmed();
    return SizeInMm(x, unit) + QLatin1Char(',') + SizeInMm(y, unit) + QLatin1Char(',') + z;
}

void CalibrationDialog::SetAnswer(Answer answer) {
    AnswerHook() = std::move(answer);
}

CalibrationDialog::Choice CalibrationDialog::Ask(QWidget* parent, const image::ImageModel& image,
                                                 const std::optional<image::Calibration>& current) {
    // When a hook is set, its Choice is returned as is and no widget is built.
    if (AnswerHook())
        return AnswerHook()();
    // A missing calibration is treated as a default-constructed one, so the fields start from
    // whatever that holds.
    const image::Calibration given = current.value_or(image::Calibration{});
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Calibration"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(new QLabel(QStringLiteral("Empty fields keep what the file says."), &dialog));

    auto* x = new QLineEdit(given.XMm ? Shortest(*given.XMm) : QString(), &dialog);
    auto* y = new QLineEdit(given.YMm ? Shortest(*given.YMm) : QString(), &dialog);
    auto* sizeUnit = new QComboBox(&dialog);
    sizeUnit->addItem(QStringLiteral("mm"), QStringLiteral("mm"));
    // The item data, not the shown micro sign, reaches CalibrationFieldsText: "um" is what
    // SizeInMm tests for.
    sizeUnit->addItem(QStringLiteral("\u00b5m"), QStringLiteral("um"));
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(x);
    sizes->addWidget(new QLabel(QStringLiteral("x"), &dialog));
    sizes->addWidget(y);
    sizes->addWidget(sizeUnit);
    form->addRow(QStringLiteral("Pixel size (X x Y):"), sizes);

    // Heights as the file's kind takes them: a unit for samples that are heights, a range for
    // unsigned 8- and 16-bit samples (both for those with a no-data value).
    const bool rangeSamples = image.Samples.RangeMapped();
    QComboBox* heightUnit = nullptr;
    QLineEdit* low = nullptr;
    QLineEdit* high = nullptr;
    if (rangeSamples) {
        low = new QLineEdit(given.HeightRangeMm ? Shortest(given.HeightRangeMm->first) : QString(),
                            &dialog);
        high = new QLineEdit(
            given.HeightRangeMm ? Shortest(given.HeightRangeMm->second) : QString(), &dialog);
        auto* range = new QHBoxLayout;
        range->addWidget(low);
        range->addWidget(new QLabel(QStringLiteral("to"), &dialog));
        range->addWidget(high);
        range->addWidget(new QLabel(QStringLiteral("mm"), &dialog));
        // The upper sample is 2^bits - 1: 255 for 8-bit samples and 65535 for 16-bit samples.
        form->addRow(
            QStringLiteral("Heights of samples 0 to %1:").arg((1u << image.Samples.bits) - 1),
            range);
    } else {
        heightUnit = new QComboBox(&dialog);
        // Empty item data makes CalibrationFieldsText write "-", keeping the file's unit.
        heightUnit->addItem(QStringLiteral("the file's"), QString());
        for (const char* unit : {"m", "mm", "um", "nm"})
            heightUnit->addItem(QString::fromLatin1(unit) == QLatin1String("um")
                                    ? QStringLiteral("\u00b5m")
                                    : QString::fromLatin1(unit),
                                QString::fromLatin1(unit));
        // findData gives -1 for a unit that is not listed; std::max turns that into item 0, "the
        // file's".
        heightUnit->setCurrentIndex(std::max(0, heightUnit->findData(given.HeightUnit)));
        form->addRow(QStringLiteral("Height unit:"), heightUnit);
    }
    auto* why = new QLabel(&dialog);
    form->addRow(why);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, &dialog);
    buttons->button(QDialogButtonBox::Reset)->setText(QStringLiteral("Use the File's"));
    form->addRow(buttons);
    // Reset and Ok both end in accept(), so this flag is the only record of which button closed
    // the dialog.
    bool reset = false;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, &dialog,
                     [&dialog, &reset] {
                         reset = true;
                         dialog.accept();
                     });
    // The widget pointers are captured by value; the height controls this image kind lacks are
    // null and contribute empty strings.
    const auto text = [=] {
        return CalibrationFieldsText(x->text(), y->text(), sizeUnit->currentData().toString(),
                                     heightUnit ? heightUnit->currentData().toString() : QString(),
                                     low ? low->text() : QString(),
                                     high ? high->text() : QString());
    };
    const auto check = [=] {
        QString reason;
        const bool valid = image::ParseCalibration(text(), &reason).has_value();
        why->setText(valid ? QString() : reason);
        buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
    };
    // The null entries are the height line edits, or the range edits, that this image kind does
    // not have.
    for (QLineEdit* edit : {x, y, low, high})
        if (edit)
            QObject::connect(edit, &QLineEdit::textChanged, &dialog, check);
    // Checked once before the dialog opens, so Ok starts disabled and the reason is shown when the
    // prefilled text does not parse.
    check();
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Reset ignores the fields and returns an empty calibration.
    if (reset)
        return {Outcome::Reset, {}};
    // Parsed again from the fields as they were at closing; a failure returns a default Choice,
    // which is Cancelled.
    const std::optional<image::Calibration> chosen = image::ParseCalibration(text());
    if (!chosen)
        return {};
    // A text that parses to an Empty() calibration, with every field left to the file, counts as
    // Reset.
    return {chosen->Empty() ? Outcome::Reset : Outcome::Calibrated, *chosen};
}

} // namespace orvane::app

/*
 * Builds the texts of an open's plain message boxes. Each names the file and, where the TIFF
 * library reported errors, appends them after a blank line.
 */
#include "image/OpenMessages.h"

namespace orvane::image {

namespace {

// An empty list adds nothing, so no blank lines trail the message; otherwise each error gets its
// own line.
QString Details(const QStringList& errors) {
    return errors.isEmpty() ? QString() : QStringLiteral("\n\n") + errors.join(QLatin1Char('\n'));
}

} // namespace

QString UnopenableMessage(const QString& fileName, const QStringList& errors) {
    return QStringLiteral("Can't open \"%1\": it is not a TIFF file the viewer can read.")
               .arg(fileName) +
           Details(errors);
}

QString ReadFailedMessage(const QString& fileName, const QString& failure) {
    // The two-argument arg fills both markers in one pass, so a "%2" inside a file name is not
    // replaced by the failure text.
    return QStringLiteral("Can't read \"%1\": %2").arg(fileName, failure);
}

QString NoRowReadMessage(const QString& fileName, const QStringList& errors) {
    return QStringLiteral("Can't open \"%1\": none of its rows could be read.").arg(fileName) +
           Details(errors);
}

QString SizingMessage(SizingOutcome outcome) {
    switch (outcome) {
    // Ok leaves the switch and reaches the empty return, as a value not listed here would.
    case SizingOutcome::Ok:
        break;
    case SizingOutcome::TooBig:
        return QStringLiteral("Can't open image, File too big!");
    case SizingOutcome::TooNarrow:
        return QStringLiteral("Can't open image, it is narrower than 4 pixels!");
    case SizingOutcome::TooLow:
        return QStringLiteral("Can't open image, no row is left after thinning!");
    }
    return QString();
}

QString UnreadableRowsMessage(std::int64_t unreadableRows, std::int64_t spanHeight,
                              const QString& fileName, const QStringList& errors) {
    // Each arg fills the lowest marker still left, so the counts go in before the file name, and a
    // marker inside the name stays as written.
    return QStringLiteral("%1 of the %2 rows of \"%3\" could not be read; "
                          "their pixels have no value and are left out of every figure.")
               .arg(unreadableRows)
               .arg(spanHeight)
               .arg(fileName) +
           Details(errors);
}

} // namespace orvane::image

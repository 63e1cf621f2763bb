// orvane-thumbnailer: a file manager's thumbnail of a height map, as a PNG.
#include "panels/ColourMaps.h"
#include "view2d/Thumbnail.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSaveFile>

#include <cstdio>

namespace {
// Prints the message under the program's name on standard error and hands back the exit status, so
// each failure path in main is a single return.
int Fail(const QString& text, int status) {
    std::fprintf(stderr, "orvane-thumbnailer: %s\n", qPrintable(text));
    return status;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-thumbnailer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a PNG thumbnail of a TIFF height map, in the viewer's grey "
                       "palette over the file's full height range."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption sizeOption(
        QStringList{QStringLiteral("s"), QStringLiteral("size")},
        QStringLiteral("The thumbnail's longer side in pixels (1 to %1).")
            .arg(orvane::view2d::kMaxThumbnailSide),
        QStringLiteral("SIZE"));
    parser.addOption(sizeOption);
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("The TIFF height map."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PNG to write."));
    parser.process(app); // --help and --version exit here; unknown options exit with status 1

    const QStringList files = parser.positionalArguments();
    bool sizeRead = false;
    // toInt clears sizeRead for text that is not a whole number, such as "12px" or an empty value
    // when -s is missing.
    const int side = parser.value(sizeOption).toInt(&sizeRead);
    // Bad usage exits with 2 and a file that cannot be read or written exits with 1: "-s 0", a
    // missing -s or a third file name all end here.
    if (!parser.isSet(sizeOption) || !sizeRead || side < 1 ||
        side > orvane::view2d::kMaxThumbnailSide || files.size() != 2)
        return Fail(QStringLiteral("usage: orvane-thumbnailer -s SIZE INPUT OUTPUT.png (SIZE 1 "
                                   "to %1)")
                        .arg(orvane::view2d::kMaxThumbnailSide),
                    2);

    using orvane::panels::Palette;
    // The grey palette's table colours the picture, which MakeThumbnail sizes so that its longer
    // side is side pixels, as the -s help text says.
    const orvane::view2d::Thumbnail thumbnail =
        orvane::view2d::MakeThumbnail(orvane::image::TiffSource::File(files[0]), side,
                                      orvane::panels::PaletteTable(Palette::Grey));
    // A null picture means no thumbnail could be made. The loader's messages, joined by spaces,
    // become the reason, with a fixed text when there are none.
    if (thumbnail.picture.isNull()) {
        const QString why = thumbnail.messages.isEmpty()
                                ? QStringLiteral("no picture could be made")
                                : thumbnail.messages.join(QLatin1Char(' '));
        return Fail(QStringLiteral("%1: %2").arg(files[0], why), 1);
    }
    // All or nothing: a file manager never finds half a thumbnail.
    QSaveFile out(files[1]);
    // QSaveFile writes to a temporary file and replaces the output only on commit. If opening or
    // saving fails, commit is never reached and the partial file is discarded when out is
    // destroyed.
    if (!out.open(QIODevice::WriteOnly) || !thumbnail.picture.save(&out, "PNG") || !out.commit())
        return Fail(QStringLiteral("%1: %2").arg(files[1], out.errorString()), 1);
    return 0;
}

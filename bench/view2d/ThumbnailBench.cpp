// A file manager's thumbnail (256 pixels) of a 20000 x 20000 16-bit file in the page cache: the
// time of the whole thumbnail (goal <= 1 s) against libtiff decoding only the strips that hold the
// rows it keeps in the same run, and the largest anonymous memory of the orvane-thumbnailer process
// (goal <= 64 MiB; the file's mapped pages are the page cache's, not the process's). Once
// uncompressed, once with Deflate (strips of 16 rows, as scanners write). Writes the files first
// (about 1 GB).
//     build/bench/view2d/bench_thumbnail THUMBNAILER [side [runs]]
#include "bench/BenchFiles.h"
#include "bench/BestTime.h"
#include "panels/ColourMaps.h"
#include "tools/ProcessMemory.h"
#include "tools/TiffWriter.h"
#include "view2d/Thumbnail.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orvane;

namespace {

using bench::BestSeconds;

bool BenchFile(const std::string& thumbnailer, const char* name, std::uint32_t side,
               std::uint16_t compression, int runs, const QString& path) {
    tools::TiffLayout layout;
    layout.width = layout.height = side;
    layout.bitsPerSample = 16;
    layout.rowsPerStrip = 16;
    layout.compression = compression;
    if (!bench::WriteScanLikeFile(path, layout, name))
        return false;
    const image::TiffSource source = image::TiffSource::File(path);
    const auto& grey = panels::PaletteTable(panels::Palette::Grey);
    const image::OpenedImage thinned =
        image::OpenWithoutWindow(source, view2d::ThumbnailOpenOptions(256));
    if (thinned.result.outcome != image::OpenOutcome::Shown) {
        std::printf("could not open the file\n");
        return false;
    }
    const std::vector<std::int64_t> keptRows =
        bench::RowsEvery(0, thinned.model.SpanHeight, thinned.model.RowStep);
    const double floorSeconds =
        BestSeconds(runs, [&] { bench::DecodeStripsHolding(path, keptRows); });
    const double thumbnailSeconds = BestSeconds(runs, [&] {
        if (view2d::MakeThumbnail(source, 256, grey).picture.isNull())
            std::printf("no thumbnail\n");
    });
    const tools::WatchedRun run =
        tools::RunWatchingMemory(thumbnailer, {"-s", "256", path.toStdString(),
                                               (path + QStringLiteral(".png")).toStdString()});
    std::printf("%u x %u 16-bit, %s, in the page cache (best of %d), kept 1:%lld:\n", side, side,
                name, runs, (long long)thinned.model.RowStep);
    std::printf("  %-28s %8.1f ms (goal <= 1000 ms) %s; libtiff's kept strips %8.1f ms, ratio "
                "%.2f\n",
                "256-pixel thumbnail", thumbnailSeconds * 1e3,
                thumbnailSeconds <= 1.0 ? "met" : "MISSED", floorSeconds * 1e3,
                thumbnailSeconds / floorSeconds);
    std::printf("  %-28s %8.1f MiB anonymous at most (goal <= 64 MiB) %s; %.1f MiB peak resident "
                "with the file's mapped pages\n",
                "orvane-thumbnailer", run.peakAnonymousMiB,
                run.status == 0 && run.peakAnonymousMiB <= 64 ? "met" : "MISSED",
                run.peakResidentMiB);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: bench_thumbnail THUMBNAILER [side [runs]]\n");
        return 2;
    }
    const std::uint32_t side = argc > 2 ? std::uint32_t(std::atoi(argv[2])) : 20000;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QTemporaryDir dir;
    const bool ok =
        BenchFile(argv[1], "uncompressed", side, 1, runs,
                  dir.filePath(QStringLiteral("plain.tif"))) &&
        BenchFile(argv[1], "Deflate", side, 8, runs, dir.filePath(QStringLiteral("deflate.tif")));
    return ok ? 0 : 1;
}

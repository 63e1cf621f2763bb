// orvane-thumbnailer as a file manager runs it: a PNG of the asked size, exit statuses, nothing
// written for a file it cannot read, and its memory bounded for a file whose full read is not.
#include "tools/ProcessMemory.h"
#include "tools/TiffWriter.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using orvane::tools::TiffLayout;

namespace {

// A sanitizer's shadow memory and quarantine are the process's anonymous memory too, though not
// the thumbnailer's: the bound holds for the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

orvane::tools::WatchedRun Thumbnailer(const std::vector<std::string>& arguments) {
    return orvane::tools::RunWatchingMemory(ORVANE_THUMBNAILER, arguments);
}

class ThumbnailerTool : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string Path(const char* name) const {
        return dir.filePath(QString::fromLatin1(name)).toStdString();
    }
    bool WriteRelief(const char* name, std::uint32_t width, std::uint32_t height,
                     std::uint16_t compression = 1, std::uint32_t rowsPerStrip = 16) {
        TiffLayout layout;
        layout.width = width;
        layout.height = height;
        layout.compression = compression;
        layout.rowsPerStrip = rowsPerStrip;
        return orvane::tools::WriteTiff(
            QString::fromStdString(Path(name)), layout,
            [](std::uint32_t x, std::uint32_t y, int) { return (x * 7 + y * 13) & 0xFFFF; });
    }
};

TEST_F(ThumbnailerTool, WritesAPngOfTheAskedSize) {
    ASSERT_TRUE(WriteRelief("relief.tif", 640, 480));
    EXPECT_EQ(Thumbnailer({"-s", "128", Path("relief.tif"), Path("relief.png")}).status, 0);
    QImage png;
    ASSERT_TRUE(png.load(QString::fromStdString(Path("relief.png")), "PNG"));
    EXPECT_EQ(png.size(), QSize(128, 96));
}

TEST_F(ThumbnailerTool, AFileItCannotReadGivesStatusOneAndNoOutput) {
    QFile text(QString::fromStdString(Path("text.tif")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("II*\0 and then nothing a TIFF needs");
    text.close();
    QFile(QString::fromStdString(Path("empty.tif"))).open(QIODevice::WriteOnly);
    for (const char* input : {"text.tif", "empty.tif", "missing.tif"}) {
        EXPECT_EQ(Thumbnailer({"-s", "128", Path(input), Path("out.png")}).status, 1) << input;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.png")))) << input;
    }
}

TEST_F(ThumbnailerTool, BadArgumentsGiveStatusTwo) {
    ASSERT_TRUE(WriteRelief("relief.tif", 64, 48));
    const std::vector<std::vector<std::string>> cases = {
        {Path("relief.tif"), Path("out.png")},               // no size
        {"-s", "0", Path("relief.tif"), Path("out.png")},    // too small
        {"-s", "2048", Path("relief.tif"), Path("out.png")}, // beyond the freedesktop sizes
        {"-s", "big", Path("relief.tif"), Path("out.png")},
        {"-s", "128", Path("relief.tif")}, // no output
    };
    for (const auto& arguments : cases) {
        EXPECT_EQ(Thumbnailer(arguments).status, 2) << arguments.size();
        EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("out.png"))));
    }
}

TEST_F(ThumbnailerTool, MemoryStaysBoundedForFilesLargerThanIt) {
    // 9000 x 9000 16-bit: the file's levels alone would take 77 MiB at full resolution, its
    // samples 154 MiB; once in strips of 16 rows, once as one Deflate strip of them all (which
    // compresses this pattern hardly at all: 154 MiB to decode from one stream).
    ASSERT_TRUE(WriteRelief("strips.tif", 9000, 9000));
    ASSERT_TRUE(WriteRelief("one-strip.tif", 9000, 9000, 8, 9000));
    for (const char* input : {"strips.tif", "one-strip.tif"}) {
        const orvane::tools::WatchedRun run =
            Thumbnailer({"-s", "256", Path(input), Path("out.png")});
        EXPECT_EQ(run.status, 0) << input;
        // The file's mapped pages are not the thumbnailer's memory: its anonymous memory is.
        EXPECT_GT(run.peakAnonymousMiB, 0.0) << input;
        if (!kSanitized) {
            EXPECT_LE(run.peakAnonymousMiB, 64.0) << input;
        }
    }
}

} // namespace

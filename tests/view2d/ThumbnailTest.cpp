// The file manager's thumbnail: its size, the colours of its pixels (each the mean of the kept
// pixels it covers, no-data in the viewer's colour), the thinned open it reads through, and the
// files that give none.
#include "view2d/Thumbnail.h"

#include "panels/ColourMaps.h"
#include "tools/TiffWriter.h"
#include "view2d/NoDataColour.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using namespace orvane;
using namespace orvane::view2d;
using orvane::tools::TiffLayout;

namespace {

const std::array<std::uint32_t, 256>& Grey() {
    return panels::PaletteTable(panels::Palette::Grey);
}

TEST(Thumbnail, SizeKeepsTheShapeAndNeverEnlarges) {
    struct Case {
        std::string name;
        std::int64_t width, height;
        int side;
        QSize expected;
    };
    const Case cases[] = {
        {"landscape", 400, 300, 256, {256, 192}},
        {"portrait", 300, 400, 256, {192, 256}},
        {"square", 500, 500, 128, {128, 128}},
        {"smaller than asked: kept as it is", 100, 80, 256, {100, 80}},
        {"shorter side rounded to the nearest", 1000, 333, 100, {100, 33}},
        {"a sliver keeps a pixel", 20000, 4, 256, {256, 1}},
        {"no pixels", 0, 0, 256, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbnailSize(c.width, c.height, c.side), c.expected) << c.name;
}

TEST(Thumbnail, EachPixelIsTheMeanColourOfTheKeptPixelsItCovers) {
    // 4 x 2 kept pixels into 2 x 1: each thumbnail pixel averages a 2 x 2 block.
    image::ImageModel model;
    model.ImageWidth = model.FileWidth = 4;
    model.ImageHeight = model.FileHeight = 2;
    model.SampleBuffer = image::AllocateLevels(8);
    const std::uint8_t levels[] = {10, 20, 200, 200, //
                                   30, 41, 200, 0};
    std::copy(std::begin(levels), std::end(levels), model.SampleBuffer.get());
    // The last pixel has no value: it counts as the no-data colour.
    model.NoDataMask.reset(new std::uint8_t[2 * image::MaskStride(4)]());
    model.NoDataMask[image::MaskStride(4) + 0] = 1 << 3;
    const QImage picture = ThumbnailPicture(model, Grey(), 2);
    ASSERT_EQ(picture.size(), QSize(2, 1));
    // (10 + 20 + 30 + 41) / 4 = 25.25: rounded to 25.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(25, 25, 25));
    // Three of 200 and one magenta (255, 0, 255): red and blue 213.75 -> 214, green 150.
    EXPECT_EQ(picture.pixel(1, 0), qRgb(214, 150, 214));
}

class ThumbnailFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(ThumbnailFiles, ALargeFileIsReadThinnedAndKeepsItsColours) {
    // 3000 x 2000, left half level 16, right half level 240 (16-bit high bytes).
    TiffLayout layout;
    layout.width = 3000;
    layout.height = 2000;
    layout.rowsPerStrip = 8;
    const QString path = Path("halves.tif");
    ASSERT_TRUE(tools::WriteTiff(path, layout, [](std::uint32_t x, std::uint32_t, int) {
        return x < 1500 ? 0x1000u : 0xF0FFu;
    }));
    const image::TiffSource source = image::TiffSource::File(path);
    // The open asks for about four kept pixels a thumbnail pixel, not the file's six million.
    const image::OpenedImage thinned = image::OpenWithoutWindow(source, ThumbnailOpenOptions(64));
    ASSERT_EQ(thinned.result.outcome, image::OpenOutcome::Shown);
    EXPECT_LE(thinned.model.LevelCount(), 128 * 128);
    EXPECT_GT(thinned.model.ColumnStep, 1);

    const Thumbnail thumbnail = MakeThumbnail(source, 64, Grey());
    ASSERT_FALSE(thumbnail.picture.isNull());
    EXPECT_EQ(thumbnail.picture.size(), QSize(64, 43));
    EXPECT_EQ(thumbnail.picture.pixel(0, 0), qRgb(16, 16, 16));
    EXPECT_EQ(thumbnail.picture.pixel(30, 42), qRgb(16, 16, 16));
    EXPECT_EQ(thumbnail.picture.pixel(33, 0), qRgb(240, 240, 240));
    EXPECT_EQ(thumbnail.picture.pixel(63, 42), qRgb(240, 240, 240));
}

TEST_F(ThumbnailFiles, PixelsWithoutDataAreTheViewersNoDataColour) {
    TiffLayout layout;
    layout.width = 200;
    layout.height = 100;
    layout.bitsPerSample = 32;
    layout.sampleFormat = 3;
    const QString path = Path("holes.tif");
    // The left half has no value; the right half rises from 0 to 1 across.
    ASSERT_TRUE(tools::WriteTiffValues(path, layout, [](std::uint32_t x, std::uint32_t) {
        return x < 100 ? std::numeric_limits<double>::quiet_NaN() : (x - 100) / 99.0;
    }));
    const Thumbnail thumbnail = MakeThumbnail(image::TiffSource::File(path), 100, Grey());
    ASSERT_EQ(thumbnail.picture.size(), QSize(100, 50));
    EXPECT_EQ(thumbnail.picture.pixel(0, 0), kNoDataColour);
    EXPECT_EQ(thumbnail.picture.pixel(49, 49), kNoDataColour);
    EXPECT_EQ(qRed(thumbnail.picture.pixel(50, 0)), qGreen(thumbnail.picture.pixel(50, 0)));
    EXPECT_GT(qRed(thumbnail.picture.pixel(99, 0)), 240);
}

TEST_F(ThumbnailFiles, AnElongatedFileIsOpenedWithMorePixelsRatherThanRefused) {
    // Thinned to a thumbnail's few pixels it would keep no column; the viewer opens it.
    TiffLayout layout;
    layout.width = 4;
    layout.height = 20000;
    const QString path = Path("sliver.tif");
    ASSERT_TRUE(
        tools::WriteTiff(path, layout, [](std::uint32_t, std::uint32_t, int) { return 0x8000u; }));
    const Thumbnail thumbnail = MakeThumbnail(image::TiffSource::File(path), 64, Grey());
    ASSERT_FALSE(thumbnail.picture.isNull()) << thumbnail.messages.join(' ').toStdString();
    EXPECT_EQ(thumbnail.picture.size(), QSize(1, 64));
    EXPECT_EQ(thumbnail.picture.pixel(0, 10), qRgb(128, 128, 128));
}

TEST_F(ThumbnailFiles, FilesTheViewerRefusesGiveNoPicture) {
    QFile text(Path("text.tif"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a TIFF at all");
    text.close();
    TiffLayout colour;
    colour.width = colour.height = 64;
    colour.bitsPerSample = 8;
    colour.samplesPerPixel = 3;
    colour.photometric = 2;
    ASSERT_TRUE(tools::WriteTiff(Path("colour.tif"), colour,
                                 [](std::uint32_t, std::uint32_t, int) { return 100u; }));
    for (const char* name : {"text.tif", "colour.tif", "missing.tif"}) {
        const Thumbnail thumbnail = MakeThumbnail(image::TiffSource::File(Path(name)), 64, Grey());
        EXPECT_TRUE(thumbnail.picture.isNull()) << name;
        EXPECT_FALSE(thumbnail.messages.isEmpty()) << name;
    }
}

} // namespace

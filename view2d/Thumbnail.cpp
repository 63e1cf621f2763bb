#include "view2d/Thumbnail.h"

#include "image/ValueMapping.h"
#include "view2d/NoDataColour.h"

#include <algorithm>

namespace orvane::view2d {

namespace {
// Kept pixels a thumbnail opens with at first: four per thumbnail pixel, at most a million (a
// 1024-pixel thumbnail keeps about one per pixel).
constexpr std::int64_t kFirstKeptPixels = 1LL << 20;
// A file so elongated that thinning it to the first budget leaves it without a column or row
// is tried again with more pixels, up to this many (8 MB of levels).
constexpr std::int64_t kMostKeptPixels = 8LL << 20;
// The reading threads' working buffers together (one thread's for a large strip or tile); a file
// whose smallest buffers pass it gets no thumbnail.
constexpr std::int64_t kThumbnailWorkingBytes = 16LL << 20;

std::int64_t FirstKeptPixels(int side) {
    const std::int64_t twice = 2 * std::int64_t(std::clamp(side, 1, kMaxThumbnailSide));
    return std::min(twice * twice, kFirstKeptPixels);
}
} // namespace

image::OpenOptions ThumbnailOpenOptions(int side) {
    image::OpenOptions options;
    options.maxKeptPixels = FirstKeptPixels(side);
    options.read.threads = 2;
    options.read.workingLimitBytes = kThumbnailWorkingBytes;
    options.read.preview = true;
    return options;
}

QSize ThumbnailSize(std::int64_t width, std::int64_t height, int side) {
    const std::int64_t longer = std::max(width, height);
    if (longer <= 0 || side <= 0)
        return {1, 1};
    const std::int64_t target = std::min<std::int64_t>(side, longer);
    // The shorter side rounded to the nearest pixel of the shape.
    auto shorter = [&](std::int64_t length) {
        return int(std::max<std::int64_t>(1, (length * target * 2 + longer) / (2 * longer)));
    };
    return width >= height ? QSize(int(target), shorter(height))
                           : QSize(shorter(width), int(target));
}

QImage ThumbnailPicture(const image::ImageModel& model,
                        const std::array<std::uint32_t, 256>& colours, int side) {
    const std::uint8_t* levels = model.PictureLevels();
    const std::int64_t keptWidth = model.ImageWidth, keptHeight = model.ImageHeight;
    if (!levels || keptWidth <= 0 || keptHeight <= 0)
        return {};
    // The file's shape: the kept pixels cover it up to the few columns that keep their count a
    // multiple of four.
    const QSize size = ThumbnailSize(model.FileWidth, model.FileHeight, side);
    QImage picture(size, QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    const int width = size.width(), height = size.height();
    // Thumbnail pixel x covers kept columns [x, x + 1) * keptWidth / width, at least one.
    auto span = [](int index, int count, std::int64_t kept) {
        const std::int64_t first = std::min(kept - 1, index * kept / count);
        return std::pair{first, std::max(first + 1, (index + 1) * kept / count)};
    };
    const std::uint8_t* mask = model.NoDataMask.get();
    const std::int64_t maskStride = image::MaskStride(keptWidth);
    for (int y = 0; y < height; ++y) {
        const auto [firstRow, endRow] = span(y, height, keptHeight);
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto [firstColumn, endColumn] = span(x, width, keptWidth);
            std::uint64_t red = 0, green = 0, blue = 0, count = 0;
            for (std::int64_t r = firstRow; r < endRow; ++r) {
                const std::uint8_t* row = levels + r * keptWidth;
                for (std::int64_t c = firstColumn; c < endColumn; ++c) {
                    const QRgb colour = mask && image::MaskBit(mask, maskStride, c, r)
                                            ? kNoDataColour
                                            : colours[row[c]];
                    red += std::uint64_t(qRed(colour));
                    green += std::uint64_t(qGreen(colour));
                    blue += std::uint64_t(qBlue(colour));
                    ++count;
                }
            }
            // Rounded to the nearest, so that an area of one colour keeps it exactly.
            line[x] = qRgb(int((red + count / 2) / count), int((green + count / 2) / count),
                           int((blue + count / 2) / count));
        }
    }
    return picture;
}

Thumbnail MakeThumbnail(const image::TiffSource& source, int side,
                        const std::array<std::uint32_t, 256>& colours) {
    Thumbnail thumbnail;
    image::OpenOptions options = ThumbnailOpenOptions(side);
    image::OpenedImage opened = image::OpenWithoutWindow(source, options);
    while (opened.result.outcome == image::OpenOutcome::NotSized &&
           options.maxKeptPixels < kMostKeptPixels) {
        options.maxKeptPixels = std::min(options.maxKeptPixels * 8, kMostKeptPixels);
        opened = image::OpenWithoutWindow(source, options);
    }
    thumbnail.messages = opened.messages;
    const image::ImageModel& model = opened.model;
    if (opened.result.outcome != image::OpenOutcome::Shown ||
        opened.result.read.unreadableRows >= model.SpanHeight)
        return thumbnail;
    thumbnail.picture = ThumbnailPicture(model, colours, side);
    return thumbnail;
}

} // namespace orvane::view2d

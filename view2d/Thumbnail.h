#pragma once

// A small picture of a height map for a file manager: the file opened as the viewer opens it,
// but thinned to a few times the thumbnail's pixels (so that only the rows and columns it needs
// are decoded), in the viewer's default palette and colour range, no-data pixels in the
// viewer's no-data colour.

#include "image/ImageModel.h"
#include "image/OpenImage.h"
#include "image/TiffSource.h"

#include <QImage>
#include <QSize>
#include <QStringList>

#include <array>
#include <cstdint>

namespace orvane::view2d {

// The largest side a thumbnail may be asked for (the freedesktop sizes end at 1024).
constexpr int kMaxThumbnailSide = 1024;

// The open of a thumbnail of at most `side` pixels a side: about twice the side kept each way,
// so that each thumbnail pixel is the mean of about four, read as a preview (only the strips
// holding kept rows) on two threads at most, their working buffers 16 MB together, so that
// memory stays bounded whatever the file.
image::OpenOptions ThumbnailOpenOptions(int side);

// The thumbnail's size for a file of width x height pixels: its shape, the longer side `side`,
// or the file's own size when that is smaller (never enlarged); at least 1 x 1.
QSize ThumbnailSize(std::int64_t width, std::int64_t height, int side);

// The kept pixels of `model` in a picture of ThumbnailSize of its file: each thumbnail pixel the
// mean colour of the kept pixels its area covers (at least one), in `colours` (index = level), a
// pixel without a value counting as kNoDataColour. A null image without levels or memory.
QImage ThumbnailPicture(const image::ImageModel& model,
                        const std::array<std::uint32_t, 256>& colours, int side);

struct Thumbnail {
    QImage picture;       // null when the file gave none
    QStringList messages; // what the viewer would have said (a refusal, an unreadable file)
};

// Opens `source` for a thumbnail of at most `side` pixels a side. A file the viewer refuses,
// or whose rows could not be read at all, gives no picture.
Thumbnail MakeThumbnail(const image::TiffSource& source, int side,
                        const std::array<std::uint32_t, 256>& colours);

} // namespace orvane::view2d

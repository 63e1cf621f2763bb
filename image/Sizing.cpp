/*
 * Picks the thinning of a file so its kept levels fit: row and column steps grow together until
 * the kept pixel count is within budget, a trial allocation succeeds and the kept width is at most
 * kMaxKeptWidth, then the spans are cut to whole steps. AllocateLevels and TrialAllocator apply
 * the same byte limit, so sizing tests what the real allocation will later ask for.
 */
#include "image/Sizing.h"

namespace orvane::image {

namespace {
// w x h > limit without overflow: file dimensions reach 2^32 - 1 each.
bool ProductExceeds(std::int64_t w, std::int64_t h, std::int64_t limit) {
    // Dividing the limit avoids forming the product: with limit 400,000,000 and h = 5000, limit /
    // h is 80000, so w = 100000 exceeds it; a zero height never does.
    return h != 0 && w > limit / h;
}
} // namespace

SizingResult SizeImage(std::uint32_t fileWidth, std::uint32_t fileHeight,
                       const std::function<bool(std::int64_t bytes)>& tryAllocate,
                       std::int64_t maxKeptPixels) {
    SizingResult result;
    ImageGeometry& g = result.geometry;
    g.FileWidth = g.SpanWidth = g.ImageWidth = fileWidth;
    g.FileHeight = g.SpanHeight = g.ImageHeight = fileHeight;
    if (fileWidth < 4) {
        result.outcome = SizingOutcome::TooNarrow;
        return result;
    }
    if (fileHeight == 0) {
        result.outcome = SizingOutcome::TooLow;
        return result;
    }
    // Both steps always grow by one together, and the kept sizes divide the untrimmed spans with
    // truncation: 1003 file columns at step 2 keep 501.
    auto thinOnceMore = [&g] {
        ++g.RowStep;
        ++g.ColumnStep;
        g.ImageWidth = g.SpanWidth / g.ColumnStep;
        g.ImageHeight = g.SpanHeight / g.RowStep;
    };

    while (ProductExceeds(g.ImageWidth, g.ImageHeight, maxKeptPixels))
        thinOnceMore();

    bool allocated = false;
    for (int attempt = 0; attempt < kAllocationAttempts && !allocated; ++attempt) {
        allocated = g.LevelCount() > 0 && tryAllocate(g.LevelCount());
        if (!allocated)
            thinOnceMore();
    }
    if (!allocated) {
        result.outcome = SizingOutcome::TooBig;
        return result;
    }

    while (g.ImageWidth > kMaxKeptWidth)
        thinOnceMore();
    // Every kept column is shown: a measuring tool hides no measured point to suit a picture's
    // row alignment (the pictures that need one pad their own rows).
    g.SpanWidth = g.ImageWidth * g.ColumnStep;
    // Spans shrink to whole steps, so 501 kept columns at step 2 give a span of 1002, and the
    // file's last column, which no kept column covers, falls outside it.
    g.SpanHeight = g.ImageHeight * g.RowStep;
    // Width thinning can leave a short file with no row: a 100000 x 1 file reaches step 4 for
    // 25000 kept columns and 0 kept rows, so it is TooLow.
    if (g.ImageWidth == 0)
        result.outcome = SizingOutcome::TooNarrow;
    else if (g.ImageHeight == 0)
        result.outcome = SizingOutcome::TooLow;
    return result;
}

LevelBuffer AllocateLevels(std::int64_t bytes, std::int64_t limitBytes) {
    if (bytes <= 0 || (limitBytes > 0 && bytes > limitBytes))
        return nullptr;
    return LevelBuffer(TryAllocate(static_cast<std::size_t>(bytes)));
}

std::function<bool(std::int64_t)> TrialAllocator(std::int64_t limitBytes) {
    return
        [limitBytes](std::int64_t bytes) { return AllocateLevels(bytes, limitBytes) != nullptr; };
}

} // namespace orvane::image

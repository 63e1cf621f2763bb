// Broken and hostile files through the whole open path without a window: each
// gives a defined outcome (a message, or levels), never a crash, a hang or an
// allocation beyond the sizing rules. Run under ASan/UBSan in CI.
#include "image/OpenImage.h"
#include "image/Sizing.h"
#include "tests/support/TiffSurgery.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

using namespace orvane::image;
using namespace orvane::test;
using orvane::tools::TiffLayout;

// 64 x 48, 16-bit, 6 uncompressed strips of 8 rows: level (x, y) = (x + y) & 0xFF.
constexpr std::uint32_t kWidth = 64, kHeight = 48, kRowsPerStrip = 8;

// The sample is a 16-bit value whose high byte is (x + y) & 0xFF, the level the checks below
// expect back; for x = 40, y = 30 it is 70 << 8 = 17920. The third argument is ignored.
std::uint32_t Diagonal(std::uint32_t x, std::uint32_t y, int) {
    return ((x + y) & 0xFF) << 8;
}

// Every table case starts from this layout; fields left unset keep TiffLayout's defaults, and With
// and MinIsWhite change single fields on a fresh copy.
TiffLayout Base() {
    TiffLayout layout;
    layout.width = kWidth;
    layout.height = kHeight;
    layout.rowsPerStrip = kRowsPerStrip;
    return layout;
}

QByteArray Good() {
    return TiffBytes(Base(), Diagonal);
}

// Changing the layout before the bytes are built gives a file that is consistent in itself, unlike
// Patched, which edits one tag afterwards; a plain function pointer lets capture-free lambdas sit
// in the constant table.
QByteArray With(void (*change)(TiffLayout&)) {
    TiffLayout layout = Base();
    change(layout);
    return TiffBytes(layout, Diagonal);
}

// The default argument is evaluated at each call, so every patch starts from a new intact file; a
// tag that cannot be set fails the test, but the unpatched bytes are still returned and opened.
QByteArray Patched(std::uint16_t tag, std::uint32_t value, QByteArray bytes = Good()) {
    EXPECT_TRUE(surgery::SetTagValues(bytes, tag, value)) << "tag " << tag;
    return bytes;
}

// With the directory moved before the pixel data, cutting from the end removes only strip bytes.
// Each strip holds 8 rows of 64 two-byte samples, 1024 bytes, so CutTail(1) damages rows 40 to 47,
// CutTail(1536) loses rows 32 to 47, and CutTail(6144) removes all six strips.
QByteArray CutTail(int bytes) {
    const QByteArray whole = surgery::DirectoryFirst(Good());
    return whole.left(whole.size() - bytes);
}

// What one case must produce; messages and firstMessageStart are checked only when non-empty, and
// the size, lost-row and pixel fields only when the outcome is Read.
struct Expected {
    OpenOutcome outcome;
    QStringList messages;            // exact texts (rejections)
    QString firstMessageStart;       // or: how the only message starts
    std::int64_t keptWidth = kWidth; // for Read: buffer size
    std::int64_t keptHeight = kHeight;
    std::int64_t unreadableRows = 0; // for Read: rows counted as lost
    std::int64_t goodKeptRows = -1;  // for Read: leading kept rows that hold the diagonal
};

struct Case {
    const char* name;
    QByteArray (*make)();
    Expected expected;
};

// Used as firstMessageStart and matched with startsWith, so any detail after this text does not
// matter.
const QString kUnopenable = QStringLiteral("Can't open \"case.tif\": it is not a TIFF file");
constexpr auto Read = OpenOutcome::Shown;
constexpr auto Rejected = OpenOutcome::Rejected;
constexpr auto NotSized = OpenOutcome::NotSized;
constexpr auto Unopenable = OpenOutcome::Unopenable;
constexpr auto NotRead = OpenOutcome::NotRead; // not a row could be read
const QString kNoRow = QStringLiteral("Can't open \"case.tif\": none of its rows could be read.");

// Each row names the damage and what the open must then show; for example, cutting one byte leaves
// 40 good rows and counts 8 as lost.
const Case kCases[] = {
    {"intact file", Good, {Read, {}, {}, kWidth, kHeight, 0, kHeight}},
    {"directory first, intact",
     [] { return surgery::DirectoryFirst(Good()); },
     {Read, {}, {}, kWidth, kHeight, 0, kHeight}},
    // Truncated at several points.
    {"empty file", [] { return QByteArray(); }, {Unopenable, {}, kUnopenable}},
    {"header only", [] { return Good().left(8); }, {Unopenable, {}, kUnopenable}},
    {"cut inside the directory",
     [] { return surgery::DirectoryFirst(Good()).left(40); },
     {Unopenable, {}, kUnopenable}},
    {"cut one byte into the last strip",
     [] { return CutTail(1); },
     {Read, {}, "8 of the 48 rows of \"case.tif\" could not be read", kWidth, kHeight, 8, 40}},
    {"cut one and a half strips",
     [] { return CutTail(1024 + 512); },
     {Read, {}, "16 of the 48 rows", kWidth, kHeight, 16, 32}},
    {"all pixel data cut", [] { return CutTail(6 * 1024); }, {NotRead, {}, kNoRow}},
    // Header damage.
    {"wrong byte-order mark",
     [] {
         // A TIFF file must begin with "II" or "MM"; any other pair makes it unopenable.
         auto b = Good();
         b[0] = b[1] = 'X';
         return b;
     },
     {Unopenable, {}, kUnopenable}},
    {"directory offset beyond the end",
     [] {
         // The first directory offset points 100 bytes past the end of the file.
         auto b = Good();
         surgery::SetFirstIfd(b, std::uint32_t(b.size()) + 100);
         return b;
     },
     {Unopenable, {}, kUnopenable}},
    {"directory chain looping to itself",
     [] {
         // The first directory's next-directory field is set to its own offset; the expected plain
         // read means the open must stop at that one directory instead of following the loop.
         auto b = Good();
         surgery::PutU32(b, surgery::NextIfdField(b), surgery::FirstIfd(b));
         return b;
     },
     {Read, {}, {}, kWidth, kHeight, 0, kHeight}},
    {"zero width", [] { return Patched(TIFFTAG_IMAGEWIDTH, 0); }, {Unopenable, {}, kUnopenable}},
    {"zero height", [] { return Patched(TIFFTAG_IMAGELENGTH, 0); }, {Unopenable, {}, kUnopenable}},
    {"width 1",
     [] { return With([](TiffLayout& s) { s.width = 1; }); },
     {NotSized, {"Can't open image, it is narrower than 4 pixels!"}, {}}},
    {"width 3",
     [] { return With([](TiffLayout& s) { s.width = 3; }); },
     {NotSized, {"Can't open image, it is narrower than 4 pixels!"}, {}}},
    {"width 5 keeps every column",
     [] { return With([](TiffLayout& s) { s.width = 5; }); },
     {Read, {}, {}, 5, kHeight, 0, kHeight}},
    {"height 1",
     [] { return With([](TiffLayout& s) { s.height = 1; }); },
     {Read, {}, {}, kWidth, 1, 0, 1}},
    {"strip offsets past the end",
     [] { return Patched(TIFFTAG_STRIPOFFSETS, std::uint32_t(Good().size()) + 4096); },
     {NotRead, {}, kNoRow}},
    {"strip byte counts past the end",
     [] { return Patched(TIFFTAG_STRIPBYTECOUNTS, 0xFFFF); },
     {NotRead, {}, kNoRow}},
    // Data the viewer cannot show as heights.
    {"compression unknown to the library",
     [] { return Patched(TIFFTAG_COMPRESSION, 60000); },
     {Rejected, {"Compression not supported!"}, {}}},
    {"12 bits per sample",
     [] { return With([](TiffLayout& s) { s.bitsPerSample = 12; }); },
     {Rejected, {"Not a 8/16 bit file!"}, {}}},
    {"16-bit floating point",
     [] {
         // As the expected message states, only 32- and 64-bit floating point are accepted, so a
         // 16-bit float is refused.
         return With([](TiffLayout& s) {
             s.bitsPerSample = 16;
             s.sampleFormat = SAMPLEFORMAT_IEEEFP;
         });
     },
     {Rejected, {"Not a 32/64 bit floating-point file!"}, {}}},
    {"complex integers",
     [] { return With([](TiffLayout& s) { s.sampleFormat = SAMPLEFORMAT_COMPLEXINT; }); },
     {Rejected, {"Not an integer or floating-point file!"}, {}}},
    {"16-bit explicitly unsigned",
     [] { return With([](TiffLayout& s) { s.sampleFormat = SAMPLEFORMAT_UINT; }); },
     {Read, {}, {}, kWidth, kHeight, 0, kHeight}},
    {"planar configuration 2 with one sample",
     [] { return With([](TiffLayout& s) { s.planar = PLANARCONFIG_SEPARATE; }); },
     {Read, {}, {}, kWidth, kHeight, 0, kHeight}},
};

// Each test gets its own temporary directory, deleted with the fixture, so every case can write
// the same file name.
class MalformedFile : public ::testing::TestWithParam<Case> {
protected:
    QTemporaryDir dir;

    // The file is named case.tif because the expected messages quote that name; a failed write is
    // recorded, but the open still runs and reports its own outcome.
    OpenedImage Open(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("case.tif"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        return OpenWithoutWindow(TiffSource::File(path));
    }
};

TEST_P(MalformedFile, HasItsDefinedOutcome) {
    const Case& c = GetParam();
    const Expected& e = c.expected;
    const OpenedImage image = Open(c.make());
    // The outcome is checked first and stops the test on a mismatch, printing the messages that
    // explain the actual outcome.
    ASSERT_EQ(image.result.outcome, e.outcome) << image.messages.join(" | ").toStdString();
    if (!e.messages.isEmpty()) {
        EXPECT_EQ(image.messages, e.messages);
    }
    if (!e.firstMessageStart.isEmpty()) {
        // A prefix expectation also demands that exactly one message was produced.
        ASSERT_EQ(image.messages.size(), 1) << image.messages.join(" | ").toStdString();
        EXPECT_TRUE(image.messages[0].startsWith(e.firstMessageStart))
            << image.messages[0].toStdString();
    }
    // Any outcome other than Read must leave no sample buffer, and nothing more is checked.
    if (e.outcome != Read) {
        EXPECT_FALSE(image.model.SampleBuffer);
        return;
    }
    // A read with no expected message must warn about nothing.
    if (e.firstMessageStart.isEmpty()) {
        EXPECT_TRUE(image.messages.isEmpty()) << image.messages.join(" | ").toStdString();
    }
    ASSERT_TRUE(image.model.SampleBuffer);
    ASSERT_EQ(image.model.ImageWidth, e.keptWidth);
    ASSERT_EQ(image.model.ImageHeight, e.keptHeight);
    EXPECT_EQ(image.result.read.unreadableRows, e.unreadableRows);
    // Every kept pixel is checked: rows before goodKeptRows hold the diagonal level and later rows
    // must be 0. For "cut one byte into the last strip", rows 0 to 39 hold (x + y) & 0xFF and rows
    // 40 to 47 are all zero.
    for (std::int64_t y = 0; y < e.keptHeight; ++y)
        for (std::int64_t x = 0; x < e.keptWidth; ++x) {
            const int expected = y < e.goodKeptRows ? int((x + y) & 0xFF) : 0;
            ASSERT_EQ(image.model.SampleBuffer.get()[y * e.keptWidth + x], expected)
                << x << "," << y;
        }
}

// The viewer opens paths and the fuzzer memory blocks: both must take the same
// road to the same result.
TEST_P(MalformedFile, MemoryBlockGivesTheSameResultAsTheFile) {
    const QByteArray bytes = GetParam().make();
    const OpenedImage fromFile = Open(bytes);
    const OpenedImage fromMemory = OpenWithoutWindow(TiffSource::Memory(
        reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
    ASSERT_EQ(fromMemory.result.outcome, fromFile.result.outcome);
    QStringList fileMessages = fromFile.messages;
    // Renaming the quoted file name to "memory" makes the two lists comparable, so the memory
    // source must quote that name.
    fileMessages.replaceInStrings(QStringLiteral("\"case.tif\""), QStringLiteral("\"memory\""));
    // The library names its input in its own details; compare the first lines.
    auto firstLines = [](QStringList messages) {
        for (QString& m : messages)
            m = m.section(QLatin1Char('\n'), 0, 0);
        return messages;
    };
    EXPECT_EQ(firstLines(fromMemory.messages), firstLines(fileMessages));
    EXPECT_EQ(fromMemory.result.read.unreadableRows, fromFile.result.read.unreadableRows);
    // Both opens must keep a buffer or neither; when they do, all ImageWidth x ImageHeight levels
    // must agree, with the size taken from the file's model.
    ASSERT_EQ(bool(fromMemory.model.SampleBuffer), bool(fromFile.model.SampleBuffer));
    if (fromFile.model.SampleBuffer) {
        const std::size_t count =
            std::size_t(fromFile.model.ImageWidth * fromFile.model.ImageHeight);
        EXPECT_TRUE(std::equal(fromFile.model.SampleBuffer.get(),
                               fromFile.model.SampleBuffer.get() + count,
                               fromMemory.model.SampleBuffer.get()));
    }
}

// A min-is-white file's levels are inverted after the read, all but those of
// rows that could not be read: they stay level 0 and have no value.
struct LostRowsCase {
    const char* name;
    QByteArray (*make)();
    std::int64_t firstLost, endLost; // the lost rows; -1: some, unknown which
};

// The same diagonal file marked min-is-white, whose shown levels are 255 minus the stored level; a
// compression can be chosen so that coded data can be damaged.
QByteArray MinIsWhite(std::uint16_t compression = COMPRESSION_NONE) {
    TiffLayout layout = Base();
    layout.photometric = PHOTOMETRIC_MINISWHITE;
    layout.compression = compression;
    return TiffBytes(layout, Diagonal);
}

const LostRowsCase kLostRows[] = {
    {"a strip in the middle outside the file",
     [] {
         // Strip 2, which holds rows 16 to 23, is pointed at the file's end, so exactly those rows
         // are lost.
         QByteArray b = MinIsWhite();
         EXPECT_TRUE(surgery::SetTagValue(b, TIFFTAG_STRIPOFFSETS, 2, std::uint32_t(b.size())));
         return b;
     },
     16, 24},
    {"the last strip and a half cut off",
     [] {
         // The same cut as CutTail(1536), here on a min-is-white file: rows 32 to 47 are lost.
         const QByteArray b = surgery::DirectoryFirst(MinIsWhite());
         return b.left(b.size() - 1024 - 512);
     },
     32, 48},
    {"every strip outside the file",
     [] {
         // Every strip points at the end of the file, so no row is read and the file is refused.
         QByteArray b = MinIsWhite();
         EXPECT_TRUE(surgery::SetTagValues(b, TIFFTAG_STRIPOFFSETS, std::uint32_t(b.size())));
         return b;
     },
     0, 48},
    {"garbage inside an LZW strip",
     [] {
         // Eight 0xFF bytes are written 20 bytes into strip 2's coded data; which rows fail
         // depends on the decoder, so the case gives -1 and the lost rows are found by their
         // level.
         QByteArray b = MinIsWhite(COMPRESSION_LZW);
         const std::uint32_t at = *surgery::TagValue(b, TIFFTAG_STRIPOFFSETS, 2);
         for (int i = 0; i < 8; ++i)
             b[at + 20 + i] = char(0xFF);
         return b;
     },
     -1, -1},
};

TEST(MinIsWhite, LostRowsStayAtLevelZero) {
    QTemporaryDir dir;
    for (const LostRowsCase& c : kLostRows) {
        const QString path = dir.filePath(QStringLiteral("white.tif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.make());
        file.close();
        const OpenedImage image = OpenWithoutWindow(TiffSource::File(path));
        // With every row lost the file has nothing to show and must be refused.
        if (c.firstLost == 0 && c.endLost == kHeight) { // not a row to show: refused
            EXPECT_EQ(image.result.outcome, OpenOutcome::NotRead) << c.name;
            continue;
        }
        ASSERT_EQ(image.result.outcome, OpenOutcome::Shown) << c.name;
        ASSERT_EQ(image.model.ImageHeight, kHeight) << c.name;
        EXPECT_GT(image.result.read.unreadableRows, 0) << c.name;
        // The file's levels never reach 255, so no inverted row is 0.
        std::int64_t lostRows = 0;
        for (std::int64_t y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = image.model.SampleBuffer.get() + y * kWidth;
            // Known lost rows come from the case; otherwise a row counts as lost when its first
            // level is 0, which the inversion never gives a read row.
            const bool lost = c.firstLost >= 0 ? y >= c.firstLost && y < c.endLost : row[0] == 0;
            lostRows += lost;
            for (std::int64_t x = 0; x < kWidth; ++x)
                ASSERT_EQ(row[x], lost ? 0 : 255 - int((x + y) & 0xFF))
                    << c.name << ": " << x << "," << y;
        }
        // The rows found lost must match the count the read reported.
        EXPECT_EQ(lostRows, image.result.read.unreadableRows) << c.name;
    }
}

// Test names may hold only letters, digits and underscores, so every other character of a case
// name becomes '_'; the cast keeps isalnum from seeing a negative char.
INSTANTIATE_TEST_SUITE_P(Table, MalformedFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

} // namespace

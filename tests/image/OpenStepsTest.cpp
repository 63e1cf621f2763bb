// The order of an open's window steps: a file refused before its read touches nothing of the
// image that is open; a read that cannot run leaves no image and says so.
#include "image/OpenImage.h"
#include "tests/support/TiffSurgery.h"

#include <gtest/gtest.h>

namespace {

using namespace orvane::image;
using orvane::test::TiffBytes;
using orvane::tools::TiffLayout;

class RecordedSteps : public OpenSteps {
public:
    QStringList calls;
    std::optional<ReadResult> readOutcome; // replaces the real read when set

    void ShowMessage(MessageKind, const QString& text) override { calls << "message: " + text; }
    void Prepare(const QString&) override { calls << "Prepare"; }
    void ShowBigTiffMarker(bool) override { calls << "ShowBigTiffMarker"; }
    void ShowFileLabels(const QString&, const QString&, const QString&) override {
        calls << "ShowFileLabels";
    }
    void BeginRead() override { calls << "BeginRead"; }
    ReadResult RunRead(const ReadJob& read) override {
        calls << "RunRead";
        return readOutcome ? *readOutcome : read(nullptr);
    }
    void EndRead() override { calls << "EndRead"; }
    void KeepOpenImage() override { calls << "KeepOpenImage"; }
    bool Display() override {
        calls << "Display";
        return true;
    }
    void PrepareRelief() override { calls << "PrepareRelief"; }
    void Finish() override { calls << "Finish"; }
    void ImageLost() override { calls << "ImageLost"; }
};

QByteArray Flat(TiffLayout layout) {
    return TiffBytes(layout, [](std::uint32_t, std::uint32_t, int) { return 100u; });
}

TiffSource Source(const QByteArray& bytes) {
    return TiffSource::Memory(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              std::size_t(bytes.size()));
}

TiffLayout Small(std::uint32_t width = 16, std::uint32_t height = 8) {
    TiffLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitsPerSample = 8;
    return layout;
}

TEST(OpenSteps, RefusedFilesLeaveTheOpenModelAndCallNoWindowStep) {
    const QByteArray good = Flat(Small());
    RecordedSteps steps;
    ImageModel model;
    ASSERT_EQ(OpenImage(Source(good), model, steps).outcome, OpenOutcome::Shown);
    const std::uint8_t* levels = model.Levels();

    TiffLayout rgb = Small();
    rgb.samplesPerPixel = 3;
    rgb.photometric = 2;
    rgb.bigTiff = true;
    const QByteArray refused[] = {QByteArray("not a TIFF"), Flat(rgb), Flat(Small(3, 8))};
    for (const QByteArray& bytes : refused) {
        steps.calls.clear();
        const OpenResult result = OpenImage(Source(bytes), model, steps);
        EXPECT_NE(result.outcome, OpenOutcome::Shown);
        ASSERT_FALSE(steps.calls.isEmpty());
        for (const QString& call : steps.calls)
            EXPECT_TRUE(call.startsWith("message: ")) << call.toStdString();
        EXPECT_EQ(model.Levels(), levels);
        EXPECT_EQ(model.ImageWidth, 16);
        EXPECT_EQ(model.BitsPerSample, 8);
    }
}

TEST(OpenSteps, AcceptedFileGoesThroughEveryStepInOrder) {
    RecordedSteps steps;
    ImageModel model;
    OpenImage(Source(Flat(Small())), model, steps);
    EXPECT_EQ(steps.calls,
              QStringList({"BeginRead", "RunRead", "EndRead", "Prepare", "ShowBigTiffMarker",
                           "ShowFileLabels", "Display", "PrepareRelief", "Finish"}));
}

// A read that could not open the file, that stopped on a failure of its own (memory), or that
// could not read a single row ends the open with the image that was open still there, and says
// why: a truncated file never replaces a good image with a flat one.
TEST(OpenSteps, ReadWithoutARowLeavesTheOpenImage) {
    const QByteArray bytes = Flat(Small());
    ReadResult notOpened;
    notOpened.unreadableRows = 8;
    notOpened.errors = QStringList{"TIFFOpen: gone"};
    ReadResult outOfMemory;
    outOfMemory.opened = true;
    outOfMemory.unreadableRows = 8;
    outOfMemory.failure = QStringLiteral("Not enough memory to read the file.");
    ReadResult everyRowLost;
    everyRowLost.opened = true;
    everyRowLost.unreadableRows = 8;
    everyRowLost.lostKeptRows = {RowRange{0, 8}};
    everyRowLost.errors = QStringList{"TIFFReadEncodedStrip: Read error"};
    const std::pair<ReadResult, QString> cases[] = {
        {notOpened, "TIFFOpen: gone"},
        {outOfMemory, "Can't read \"memory\": Not enough memory to read the file."},
        {everyRowLost, "Can't open \"memory\": none of its rows could be read."},
    };
    for (const auto& [read, said] : cases) {
        SCOPED_TRACE(said.toStdString());
        RecordedSteps steps;
        ImageModel model;
        ASSERT_EQ(OpenImage(Source(Flat(Small(20, 4))), model, steps).outcome, OpenOutcome::Shown);
        const std::uint8_t* levels = model.Levels();
        steps.calls.clear();
        steps.readOutcome = read;
        const OpenResult result = OpenImage(Source(bytes), model, steps);
        EXPECT_EQ(result.outcome, OpenOutcome::NotRead);
        EXPECT_EQ(model.Levels(), levels);
        EXPECT_EQ(model.ImageWidth, 20);
        EXPECT_EQ(steps.calls, QStringList({"BeginRead", "RunRead", "EndRead", "KeepOpenImage",
                                            steps.calls.last()}));
        ASSERT_TRUE(steps.calls.last().startsWith("message: "));
        EXPECT_TRUE(steps.calls.last().contains(said)) << steps.calls.last().toStdString();
    }
}

// Rows that could not be read have no value: marked in the mask (made for them in a file that
// declares no no-data value), counted, and left at level 0, which the histogram leaves out.
TEST(OpenSteps, LostRowsHaveNoValue) {
    ReadResult someLost;
    someLost.opened = true;
    someLost.unreadableRows = 3;
    someLost.lostKeptRows = {RowRange{2, 4}, RowRange{7, 8}};
    RecordedSteps steps;
    steps.readOutcome = someLost;
    ImageModel model;
    const OpenResult result = OpenImage(Source(Flat(Small(13, 8))), model, steps);
    ASSERT_EQ(result.outcome, OpenOutcome::Shown);
    EXPECT_EQ(model.NoDataPixels, 3 * 13);
    for (std::int64_t row = 0; row < 8; ++row)
        for (std::int64_t column = 0; column < 13; ++column)
            EXPECT_EQ(model.NoDataAt(column, row), row == 2 || row == 3 || row == 7)
                << column << "," << row;
    EXPECT_TRUE(steps.calls.last().contains("have no value")) << steps.calls.last().toStdString();
}

// The pixel size comes from XResolution in the unit ResolutionUnit names: inches (2, also the
// default) or centimetres (3); a resolution without a unit (1) gives no lengths at all.
TEST(OpenSteps, ResolutionUnitGivesThePixelSize) {
    const struct {
        std::uint16_t unit;
        std::optional<double> mmPerPixel;
    } cases[] = {{2, 25.4 / 200}, {3, 10.0 / 200}, {1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        TiffLayout layout = Small();
        layout.xResolution = 200.0f;
        layout.resolutionUnit = c.unit;
        const QByteArray bytes = Flat(layout);
        const OpenedImage opened = OpenWithoutWindow(Source(bytes));
        ASSERT_EQ(opened.result.outcome, OpenOutcome::Shown);
        const std::optional<double> mm = opened.model.MmPerPixelX();
        ASSERT_EQ(mm.has_value(), c.mmPerPixel.has_value());
        if (mm) {
            EXPECT_NEAR(*mm, *c.mmPerPixel, 1e-9);
        }
    }
}

} // namespace

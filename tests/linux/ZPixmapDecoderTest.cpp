/*
 * Tests how ZPixmapDecoder turns raw ZPixmap rows into 32-bit images with an opaque alpha byte.
 * The cases cover 32-bit words in both byte orders, 16-bit masked channels widened to eight bits,
 * and padding skipped at each row's end. Short data, a zero width, an 8-bit layout and a zero
 * scanline pad must each give no image. pixelAt reads the output back one pixel at a time.
 */
#include "linux/ZPixmapDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using lv::platform::ScreenImage;
using lv::platform::ZPixmapDecoder;

namespace {

// Reads the four bytes of pixel (x, y) as one native-order word; for (1, 0) with a stride of 8
// that is byte offset 4.
std::uint32_t pixelAt(const ScreenImage& image, int x, int y)
{
    std::uint32_t value = 0;
    // memcpy is used because the pixel's offset need not be suitably aligned for a direct uint32
    // read.
    std::memcpy(&value, image.pixels.constData() + y * image.stride + x * 4, sizeof value);
    return value;
}

TEST(ZPixmapDecoder, ReadsThirtyTwoBitPixelsInEitherByteOrder)
{
    // Two pixels, red and a grey-blue, as 0x00RRGGBB words.
    const std::vector<std::uint8_t> lsbFirst{0x00, 0x00, 0xFF, 0x00, 0x30, 0x20, 0x10, 0x00};
    const std::vector<std::uint8_t> msbFirst{0x00, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30};
    // The default Format is what the first decode uses; only the byte order is switched before the
    // second.
    ZPixmapDecoder::Format format;

    const auto lsb = ZPixmapDecoder::decode(lsbFirst.data(), lsbFirst.size(), 2, 1, format);
    format.mostSignificantByteFirst = true;
    const auto msb = ZPixmapDecoder::decode(msbFirst.data(), msbFirst.size(), 2, 1, format);

    // Both byte orders must give the same image: two pixels of 4 bytes each make a stride of 8,
    // and each word gains 0xFF as its top byte.
    for (const auto& image : {lsb, msb}) {
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 2);
        EXPECT_EQ(image->stride, 8);
        EXPECT_EQ(pixelAt(*image, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(pixelAt(*image, 1, 0), 0xFF102030u);
    }
}

TEST(ZPixmapDecoder, WidensSixteenBitChannels)
{
    // RGB565: pure red, pure green, pure blue, and the smallest non-zero blue (1/31).
    const std::vector<std::uint8_t> data{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0x01, 0x00};
    const ZPixmapDecoder::Format format{.bitsPerPixel = 16,
                                        .scanlinePad = 32,
                                        .mostSignificantByteFirst = false,
                                        .redMask = 0xF800,
                                        .greenMask = 0x07E0,
                                        .blueMask = 0x001F};
    const auto image = ZPixmapDecoder::decode(data.data(), data.size(), 4, 1, format);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelAt(*image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(pixelAt(*image, 1, 0), 0xFF00FF00u);
    EXPECT_EQ(pixelAt(*image, 2, 0), 0xFF0000FFu);
    // A 5-bit blue of 1 out of 31, scaled to 255, comes to about 8.2, so the widened channel is 8.
    EXPECT_EQ(pixelAt(*image, 3, 0), 0xFF000008u);
}

TEST(ZPixmapDecoder, SkipsRowPadding)
{
    // 24 bits per pixel, rows padded to 32 bits: one pixel per row takes 4 bytes, the last unused.
    const std::vector<std::uint8_t> data{0x03, 0x02, 0x01, 0xEE, 0x06, 0x05, 0x04, 0xEE};
    // Only the depth and pad are set; the masks are the defaults. One 3-byte pixel padded to 32
    // bits is 4 bytes per row, so two rows fill the 8 bytes.
    const ZPixmapDecoder::Format format{.bitsPerPixel = 24, .scanlinePad = 32};
    const auto image = ZPixmapDecoder::decode(data.data(), data.size(), 1, 2, format);
    ASSERT_TRUE(image);
    EXPECT_EQ(pixelAt(*image, 0, 0), 0xFF010203u);
    EXPECT_EQ(pixelAt(*image, 0, 1), 0xFF040506u);
}

TEST(ZPixmapDecoder, RefusesShortDataAndUnknownLayouts)
{
    // Seven zero bytes: one short of a 2x1 image at 4 bytes a pixel, but enough for 1x1.
    const std::vector<std::uint8_t> data(7, 0);
    const ZPixmapDecoder::Format thirtyTwo;
    EXPECT_FALSE(ZPixmapDecoder::decode(data.data(), data.size(), 2, 1, thirtyTwo));
    EXPECT_FALSE(ZPixmapDecoder::decode(data.data(), data.size(), 0, 1, thirtyTwo));
    EXPECT_FALSE(ZPixmapDecoder::decode(data.data(), data.size(), 1, 1, {.bitsPerPixel = 8, .scanlinePad = 8}));
    EXPECT_FALSE(ZPixmapDecoder::decode(data.data(), data.size(), 1, 1, {.bitsPerPixel = 32, .scanlinePad = 0}));
    // A 1x1 image needs 4 bytes, so the 3 extra bytes are accepted.
    EXPECT_TRUE(ZPixmapDecoder::decode(data.data(), data.size(), 1, 1, thirtyTwo));
}

} // namespace

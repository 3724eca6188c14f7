/*
 * Converts a raw ZPixmap capture of 16, 24 or 32 bits per pixel into a ScreenImage of opaque
 * 32-bit ARGB pixels. decode() rejects unreadable layouts and buffers short of a padded scanline
 * per row. It then assembles each pixel from its bytes in the format's byte order and pulls red,
 * green and blue out through one Channel per mask.
 */
#include "linux/ZPixmapDecoder.h"

#include "linux/LinuxLog.h"

#include <QtGlobal>

#include <bit>
#include <cstring>

namespace lv::platform {
namespace {

// Larger than any root window X11 allows (coordinates are 16-bit).
constexpr int maxSide = 32768;

// Reads one channel under its mask and widens or narrows it to 8 bits.
class Channel {
public:
    // The shift is the mask's lowest set bit and the width its set-bit count; a zero mask keeps
    // the shift at 0 rather than 32.
    explicit Channel(std::uint32_t mask)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0), m_bits(std::popcount(mask))
    {
    }

    std::uint32_t read(std::uint32_t pixel) const
    {
        if (m_bits == 0)
            return 0;
        const std::uint32_t value = (pixel & m_mask) >> m_shift;
        // Wide channels keep their top 8 bits: a 10-bit 1023 shifted right by 2 gives 255.
        if (m_bits >= 8)
            return value >> (m_bits - 8);
        // Narrow channels scale so full reads 255: 5-bit 16 gives 16*255/31 = 131.
        return value * 255u / ((1u << m_bits) - 1u);
    }

private:
    std::uint32_t m_mask;
    int m_shift;
    int m_bits;
};

} // namespace

std::optional<ScreenImage> ZPixmapDecoder::decode(const std::uint8_t* data, std::size_t length, int width, int height,
                                                  const Format& format)
{
    const int bpp = format.bitsPerPixel;
    if (bpp != 16 && bpp != 24 && bpp != 32) {
        qCWarning(lvLinux, "%d bits per pixel is not a screen-capture layout this program reads", bpp);
        return std::nullopt;
    }
    if (format.scanlinePad <= 0 || format.scanlinePad % 8 != 0) {
        qCWarning(lvLinux, "screen-capture scanline pad of %d bits is not a whole number of bytes", format.scanlinePad);
        return std::nullopt;
    }
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return std::nullopt;

    const std::size_t rowBits = std::size_t(width) * std::size_t(bpp);
    const std::size_t pad = std::size_t(format.scanlinePad);
    // Row bits round up to the pad, then become bytes: 3 pixels at 24 bpp with a 32-bit pad give
    // 72 bits, rounded to 96, so 12 bytes.
    const std::size_t sourceStride = (rowBits + pad - 1) / pad * pad / 8;
    // Dividing rather than multiplying keeps the check free of overflow.
    if (length / sourceStride < std::size_t(height)) {
        qCWarning(lvLinux, "screen capture of %zu bytes of pixels, %zu needed", length,
                  sourceStride * std::size_t(height));
        return std::nullopt;
    }

    const Channel red(format.redMask), green(format.greenMask), blue(format.blueMask);
    const int bytesPerPixel = bpp / 8;
    ScreenImage image{.width = width, .height = height, .stride = width * 4, .pixels = {}};
    image.pixels.resize(qsizetype(image.stride) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = data + std::size_t(y) * sourceStride;
        char* out = image.pixels.data() + qsizetype(y) * image.stride;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * bytesPerPixel;
            std::uint32_t pixel = 0;
            for (int b = 0; b < bytesPerPixel; ++b) {
                // Most-significant-byte-first puts the first byte highest: bytes 0x12 0x34 at 16
                // bpp make 0x1234, otherwise 0x3412.
                const int shift = format.mostSignificantByteFirst ? 8 * (bytesPerPixel - 1 - b) : 8 * b;
                pixel |= std::uint32_t(p[b]) << shift;
            }
            const std::uint32_t argb = 0xFF000000u | red.read(pixel) << 16 | green.read(pixel) << 8 | blue.read(pixel);
            std::memcpy(out + qsizetype(x) * 4, &argb, sizeof argb);
        }
    }
    return image;
}

} // namespace lv::platform

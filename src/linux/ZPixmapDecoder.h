#pragma once

#include "platform/Displays.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace lv::platform {

// Turns the pixels of an X11 GetImage reply in Z-pixmap format into an opaque ARGB32 picture.
class ZPixmapDecoder {
public:
    // How the server lays out the pixels: from the connection setup's pixmap format of the root
    // window's depth, its image byte order, and the root visual's channel masks.
    struct Format {
        int bitsPerPixel = 32;
        // Every row is padded to a multiple of this many bits.
        int scanlinePad = 32;
        bool mostSignificantByteFirst = false;
        std::uint32_t redMask = 0x00FF0000;
        std::uint32_t greenMask = 0x0000FF00;
        std::uint32_t blueMask = 0x000000FF;
    };

    // None when the format is one this decoder does not read (16, 24 and 32 bits per pixel are read)
    // or the data is shorter than width by height pixels need.
    static std::optional<ScreenImage> decode(const std::uint8_t* data, std::size_t length, int width, int height,
                                             const Format& format);
};

} // namespace lv::platform

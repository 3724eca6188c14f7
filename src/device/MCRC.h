#pragma once

#include <cstdint>

// The checksum of the vendor's USB request packets and firmware images: CRC-16/X-25 (reflected
// polynomial 0x1021, initial value 0xFFFF, final exclusive-or 0xFFFF).
class MCRC {
public:
    // The CRC of the first `dataLength` bytes at `data`; no bytes give 0.
    static std::uint16_t getCRCWithData(const void* data, std::uint32_t dataLength);
};

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// A span of bytes inside a buffer: the first byte's index and the number of bytes.
struct MHIDRange {
    std::size_t location = 0;
    std::size_t length = 0;
};

// Readers of the byte buffers that cross the device link: input reports, device answers, requests.
class MHIDData {
public:
    // The bytes of `range` that lie inside `data`, read as one big-endian number (the byte at the
    // location most significant); only the low 32 bits of a longer range count. Empty data, an empty
    // range or a location at or past the end gives 0.
    static std::int32_t getNumFromData(QByteArrayView data, MHIDRange range);
    // Each byte as "0x%02x " in order; empty text for empty data, none for no data. The flag and the
    // tip are kept for callers that pass them and are not used.
    static std::optional<QString> stringWithData(const QByteArray* data, bool showLog, const QString& msgTip);
};

// The 16-bit value with its two bytes exchanged: a little-endian field is the swap of its big-endian
// reading.
constexpr std::uint16_t MReq_Swap16(std::uint16_t value) { return std::uint16_t((value >> 8) | (value << 8)); }

namespace lv {

// A version as the device reports it, major and minor, shown as major + minor / 100 with two
// decimals (1, 5 gives "1.05"; 1, 100 gives "2.00"), whatever the locale.
QString versionText(std::uint8_t major, std::uint8_t minor);

} // namespace lv

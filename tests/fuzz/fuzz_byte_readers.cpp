// The byte readers on any buffer and any range: the first 16 bytes give the range's location and
// length, the rest is the buffer. Each reading is checked against a plain reference.
#include "device/MHIDInterfaceDefine.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

std::size_t take(const std::uint8_t* data)
{
    std::uint64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return std::size_t(value);
}

std::uint32_t reference(const std::uint8_t* bytes, std::size_t size, std::size_t location, std::size_t length)
{
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < length && location < size && i < size - location; ++i)
        number = (number << 8) | bytes[location + i];
    return number;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 16)
        return 0;
    const MHIDRange range{take(data), take(data + 8)};
    const std::uint8_t* bytes = data + 16;
    const std::size_t count = size - 16;
    const QByteArray buffer(reinterpret_cast<const char*>(bytes), qsizetype(count));

    if (std::uint32_t(MHIDData::getNumFromData(buffer, range)) != reference(bytes, count, range.location, range.length))
        __builtin_trap();
    const MHIDRange small{range.location % (count + 1), range.length % 8};
    if (std::uint32_t(MHIDData::getNumFromData(buffer, small)) != reference(bytes, count, small.location, small.length))
        __builtin_trap();
    const std::optional<QString> text = MHIDData::stringWithData(&buffer, false, {});
    if (!text || text->size() != qsizetype(count * 5))
        __builtin_trap();
    return 0;
}

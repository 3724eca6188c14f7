/*
 * Checks a binary property list before libplist parses it. run reads the 32-byte trailer for the
 * offset and reference widths, the object count, the root and the offset table's position, and
 * bounds them against the file. It then measures the root. measure walks references depth first
 * and memoises each object's extent in m_measured, so a shared object is walked once while its
 * expanded node count is still added at every place that refers to it. Dictionary keys go through
 * checkKey. span, objectOffset and readNumber do the byte reading, each after its caller has
 * checked the bounds.
 */
#include "common/core/PlistBinaryGuard.h"

#include <algorithm>
#include <cstring>

namespace lv {
namespace {

constexpr std::uint64_t kHeaderSize = 8; // "bplist00"
constexpr std::uint64_t kTrailerSize = 32;
constexpr unsigned char kArray = 0xA0;
constexpr unsigned char kSet = 0xC0;
constexpr unsigned char kDictionary = 0xD0;
constexpr unsigned char kInteger = 0x10;
constexpr unsigned char kUtf16String = 0x60;

Error damaged(const char* what) { return Error{QStringLiteral("binary property list: %1").arg(QLatin1String(what))}; }

} // namespace

Result<void> PlistBinaryGuard::check(const QByteArray& bytes, int maxDepth, qsizetype maxNodes)
{
    return PlistBinaryGuard(bytes, maxDepth, maxNodes).run();
}

// Big-endian unsigned numbers of any width; wider than eight bytes keeps the low eight, as libplist does.
std::uint64_t PlistBinaryGuard::readNumber(std::uint64_t offset, std::uint64_t width) const
{
    // A width of 10 skips 2 bytes and folds bytes offset+2 to offset+9 into the value.
    const std::uint64_t skipped = width > 8 ? width - 8 : 0;
    std::uint64_t value = 0;
    for (std::uint64_t i = offset + skipped; i < offset + width; ++i)
        value = (value << 8) | m_data[i];
    return value;
}

Result<void> PlistBinaryGuard::run()
{
    // The 8-byte header plus the 32-byte trailer means anything under 40 bytes is refused.
    if (m_size < kHeaderSize + kTrailerSize || std::memcmp(m_data, "bplist00", kHeaderSize) != 0)
        return damaged("no header or trailer");
    const std::uint64_t trailer = m_size - kTrailerSize;
    // Trailer layout as read here: byte 6 is the offset width, byte 7 the reference width, bytes 8
    // to 15 the object count, 16 to 23 the root and 24 to 31 the offset table's position.
    m_offsetWidth = m_data[trailer + 6];
    m_referenceWidth = m_data[trailer + 7];
    m_objectCount = readNumber(trailer + 8, 8);
    const std::uint64_t root = readNumber(trailer + 16, 8);
    m_offsetTable = readNumber(trailer + 24, 8);
    if (m_objectCount == 0 || m_offsetWidth == 0 || m_referenceWidth == 0 || root >= m_objectCount)
        return damaged("trailer out of range");
    // Dividing instead of multiplying avoids overflow: with 20 bytes between the table and the
    // trailer and an offset width of 2, at most 10 objects fit.
    if (m_offsetTable < kHeaderSize || m_offsetTable >= trailer
        || m_objectCount > (trailer - m_offsetTable) / m_offsetWidth)
        return damaged("offset table out of bounds");
    // A shared object may be reached deeper than where it was first measured: the root's extent
    // is the one that counts.
    const Result<Extent> extent = measure(root, 1);
    if (!extent)
        return Error{extent.error()};
    // Depth counts containers only: a root array holding an array of integers has depth 2, and a
    // root integer has depth 0.
    if (extent->depth > m_maxDepth)
        return Error{QStringLiteral("binary property list: nested deeper than %1 levels").arg(m_maxDepth)};
    return {};
}

std::uint64_t PlistBinaryGuard::objectOffset(std::uint64_t object) const
{
    return readNumber(m_offsetTable + object * m_offsetWidth, m_offsetWidth);
}

// The element count in the low half of a marker, or in the integer object that follows it.
std::optional<PlistBinaryGuard::Span> PlistBinaryGuard::span(std::uint64_t offset) const
{
    // A low nibble of 0x0F means the count follows as an integer object, whose low nibble is the
    // log2 of its byte width. A marker of 0x11 gives 2 bytes.
    Span result{std::uint64_t(m_data[offset] & 0x0F), offset + 1};
    if (result.count != 0x0F)
        return result;
    // The integer's marker and its bytes must both lie before the offset table.
    if (result.start >= m_offsetTable || (m_data[result.start] & 0xF0) != kInteger)
        return std::nullopt;
    const std::uint64_t width = std::uint64_t(1) << (m_data[result.start] & 0x0F);
    if (width > m_offsetTable - result.start - 1)
        return std::nullopt;
    result.count = readNumber(result.start + 1, width);
    result.start += 1 + width;
    return result;
}

Result<PlistBinaryGuard::Extent> PlistBinaryGuard::measure(std::uint64_t object, int level)
{
    // try_emplace leaves an empty entry while the object is being walked. Meeting an empty entry
    // again means a cycle, and meeting a filled one returns its result without walking it again.
    auto [entry, inserted] = m_measured.try_emplace(object);
    if (!inserted) {
        if (!entry->second)
            return damaged("object refers to itself");
        return *entry->second;
    }
    // This bounds distinct objects; the check at 404 bounds the expanded count, which can grow
    // much faster.
    if (m_measured.size() > std::size_t(m_maxNodes))
        return Error{QStringLiteral("binary property list: more than %1 objects").arg(m_maxNodes)};

    const std::uint64_t offset = objectOffset(object);
    if (offset >= m_offsetTable)
        return damaged("object offset out of bounds");
    const unsigned char type = m_data[offset] & 0xF0;
    // Anything that is not a container counts as one node with no depth.
    Extent extent{0, 1};
    if (type == kArray || type == kSet || type == kDictionary) {
        // Checked before descending, so the recursion's stack depth stays bounded however the
        // references nest.
        if (level > m_maxDepth)
            return Error{QStringLiteral("binary property list: nested deeper than %1 levels").arg(m_maxDepth)};
        const std::optional<Span> elements = span(offset);
        if (!elements)
            return damaged("container size out of bounds");
        // This compares the count with the free reference slots rather than multiplying count by
        // perEntry. With 10 bytes of room and 2-byte references there are 5 slots, so a dictionary
        // may hold at most 2 entries.
        const std::uint64_t room = (m_offsetTable - elements->start) / m_referenceWidth;
        const std::uint64_t perEntry = type == kDictionary ? 2 : 1;
        if (elements->count > room / perEntry)
            return damaged("container references out of bounds");
        int deepest = 0;
        // A dictionary lists all its key references first and then all its value references, which
        // is why only i below the count is a key.
        for (std::uint64_t i = 0; i < elements->count * perEntry; ++i) {
            const std::uint64_t child = readNumber(elements->start + i * m_referenceWidth, m_referenceWidth);
            if (child >= m_objectCount)
                return damaged("reference out of range");
            if (type == kDictionary && i < elements->count) {
                if (const Result<void> key = checkKey(child); !key)
                    return Error{key.error()};
            }
            Result<Extent> inner = measure(child, level + 1);
            if (!inner)
                return inner;
            deepest = std::max(deepest, inner->depth);
            extent.nodes += inner->nodes;
            // Checked after every child, so an exponential fan-out stops as soon as it crosses the
            // limit.
            if (extent.nodes > m_maxNodes)
                return Error{
                    QStringLiteral("binary property list: more than %1 objects once expanded").arg(m_maxNodes)};
        }
        extent.depth = deepest + 1;
    }
    // Replaces the in-progress marker; on an error return the marker stays, but run then stops.
    m_measured[object] = extent;
    return extent;
}

Result<void> PlistBinaryGuard::checkKey(std::uint64_t object)
{
    if (m_checkedKeys.contains(object))
        return {};
    const std::uint64_t offset = objectOffset(object);
    if (offset >= m_offsetTable)
        return damaged("object offset out of bounds");
    // Only UTF-16 keys are inspected here; keys of other types pass.
    if ((m_data[offset] & 0xF0) == kUtf16String) {
        const std::optional<Span> units = span(offset);
        if (!units || units->count > (m_offsetTable - units->start) / 2)
            return damaged("string out of bounds");
        for (std::uint64_t i = 0; i < units->count; ++i) {
            // A NUL is a code unit whose two bytes are both zero.
            if (m_data[units->start + 2 * i] == 0 && m_data[units->start + 2 * i + 1] == 0)
                return damaged("dictionary key with a NUL character");
        }
    }
    m_checkedKeys.insert(object);
    return {};
}

} // namespace lv

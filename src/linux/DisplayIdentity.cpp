/*
 * Works out a display's identity from plain data: a stable hash of the connector name, a prefix
 * test for laptop panels, and the monitor name read from the descriptors of a base EDID block.
 * Nothing here touches the system, so each result depends only on its argument.
 */
#include "linux/DisplayIdentity.h"

#include <array>

namespace lv::platform {
namespace {

constexpr int edidBlockSize = 128;
constexpr int firstDescriptor = 54;
constexpr int descriptorSize = 18;
constexpr int descriptorCount = 4;
constexpr unsigned char monitorNameTag = 0xFC;
// A descriptor holds at most 13 characters, ended early by a line feed.
constexpr int descriptorTextOffset = 5;

bool hasEdidHeader(const QByteArray& edid)
{
    static constexpr std::array<unsigned char, 8> header{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    // This runs only after the size check, so the first eight bytes exist.
    for (int i = 0; i < int(header.size()); ++i) {
        if (static_cast<unsigned char>(edid[i]) != header[i])
            return false;
    }
    return true;
}

} // namespace

std::uint32_t DisplayIdentity::displayId(const QString& connector)
{
    std::uint32_t hash = 0x811C9DC5u;
    // For example, an empty connector skips the loop and keeps 0x811C9DC5 as its id.
    for (const char byte : connector.toUtf8()) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 0x01000193u;
    }
    return hash == 0 ? 1 : hash;
}

bool DisplayIdentity::isBuiltinConnector(const QString& connector)
{
    for (const char* prefix : {"eDP", "LVDS", "DSI"}) {
        if (connector.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString DisplayIdentity::monitorName(const QByteArray& edid)
{
    if (edid.size() < edidBlockSize || !hasEdidHeader(edid))
        return {};
    for (int d = 0; d < descriptorCount; ++d) {
        // The four descriptors start at bytes 54, 72, 90 and 108 and are 18 bytes long each, so
        // all of them lie inside the 128-byte block.
        const int at = firstDescriptor + d * descriptorSize;
        // A display descriptor starts with a zero pixel clock (two bytes) and a zero byte.
        if (edid[at] != 0 || edid[at + 1] != 0 || edid[at + 2] != 0
            || static_cast<unsigned char>(edid[at + 3]) != monitorNameTag)
            continue;
        QString name;
        // The text runs from offset 5 to offset 17 of the descriptor, which is 13 bytes.
        for (int i = at + descriptorTextOffset; i < at + descriptorSize; ++i) {
            const auto c = static_cast<unsigned char>(edid[i]);
            if (c == '\n')
                break;
            // A non-printable byte is skipped without ending the name, and trimmed removes the
            // space padding around it.
            if (c >= 0x20 && c < 0x7F)
                name.append(QLatin1Char(char(c)));
        }
        // The first name descriptor wins, and later ones are not read; a descriptor holding only
        // spaces gives an empty name.
        return name.trimmed();
    }
    return {};
}

} // namespace lv::platform

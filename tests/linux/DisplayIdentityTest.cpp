/*
 * Tests DisplayIdentity: a display id is the FNV-1a 32-bit hash of the connector name; eDP, LVDS
 * and DSI connectors, in either letter case and with or without a dash, count as built-in panels;
 * and monitorName reads the name descriptor (tag 0xFC) from a 128-byte EDID base block, giving an
 * empty name when the header is wrong, the block is short or no name descriptor exists.
 */
#include "linux/DisplayIdentity.h"

#include <gtest/gtest.h>

#include <cstring>

using lv::platform::DisplayIdentity;

namespace {

TEST(DisplayIdentity, IdIsTheFnv1aHashOfTheConnectorName)
{
    // Published FNV-1a 32-bit test vectors.
    EXPECT_EQ(DisplayIdentity::displayId(QString()), 0x811C9DC5u);
    EXPECT_EQ(DisplayIdentity::displayId(QStringLiteral("a")), 0xE40C292Cu);
    EXPECT_EQ(DisplayIdentity::displayId(QStringLiteral("foobar")), 0xBF9CF968u);
    // Neighbouring connector names must not collide.
    EXPECT_NE(DisplayIdentity::displayId(QStringLiteral("DP-1")), DisplayIdentity::displayId(QStringLiteral("DP-2")));
}

TEST(DisplayIdentity, BuiltinConnectorsAreLaptopPanels)
{
    struct Case {
        const char* connector;
        bool builtin;
    };
    for (const Case& c : {Case{"eDP-1", true}, Case{"eDP1", true}, Case{"LVDS-1", true}, Case{"LVDS1", true},
                          Case{"DSI-1", true}, Case{"edp-2", true}, Case{"DP-1", false}, Case{"HDMI-A-1", false},
                          Case{"DVI-I-1", false}, Case{"VGA-1", false}, Case{"", false}}) {
        EXPECT_EQ(DisplayIdentity::isBuiltinConnector(QString::fromLatin1(c.connector)), c.builtin) << c.connector;
    }
}

// A base EDID block: the fixed header, zeros elsewhere, and the given 18-byte descriptors from byte 54.
QByteArray edidWith(std::initializer_list<QByteArray> descriptors)
{
    // A full 128-byte base block; descriptors land at bytes 54, 72, 90 and 108, so at most four
    // fit.
    QByteArray edid(128, '\0');
    const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(edid.data(), header, sizeof header);
    int at = 54;
    for (const QByteArray& d : descriptors) {
        // Each descriptor is 18 bytes, so replace keeps the block at 128 bytes.
        edid.replace(at, 18, d);
        at += 18;
    }
    return edid;
}

// Display descriptor: 00 00 00 <tag> 00, then 13 bytes of text.
QByteArray descriptor(unsigned char tag, const char* text13)
{
    QByteArray d("\x00\x00\x00", 3);
    // 3 zero bytes, the tag, 1 zero byte and 13 text bytes: 18 in all.
    d.append(char(tag)).append('\0').append(text13, 13);
    return d;
}

TEST(DisplayIdentity, MonitorNameComesFromTheNameDescriptor)
{
    // A detailed timing (non-zero pixel clock), the serial number (0xFF), then the name (0xFC).
    QByteArray timing(18, '\x11');
    // The name sits third, after a timing and a serial descriptor, and its trailing "\n  " is
    // dropped, giving "DELL U2415".
    const QByteArray edid = edidWith({timing, descriptor(0xFF, "ABC123456789\n"), descriptor(0xFC, "DELL U2415\n  ")});
    EXPECT_EQ(DisplayIdentity::monitorName(edid), QStringLiteral("DELL U2415"));

    // All 13 characters used: no line feed.
    EXPECT_EQ(DisplayIdentity::monitorName(edidWith({descriptor(0xFC, "ABCDEFGHIJKLM")})),
              QStringLiteral("ABCDEFGHIJKLM"));
}

TEST(DisplayIdentity, MonitorNameIsEmptyForBlocksWithoutOne)
{
    const QByteArray named = edidWith({descriptor(0xFC, "Panel\n       ")});
    QByteArray badHeader = named;
    // Breaks the fixed 8-byte header while the name descriptor stays intact.
    badHeader[1] = 0x00;

    // Tag 0xFE holds text that is not the monitor name.
    EXPECT_EQ(DisplayIdentity::monitorName(edidWith({descriptor(0xFE, "Other text\n  ")})), QString());
    EXPECT_EQ(DisplayIdentity::monitorName(badHeader), QString());
    // One byte short of a full block.
    EXPECT_EQ(DisplayIdentity::monitorName(named.left(127)), QString());
    EXPECT_EQ(DisplayIdentity::monitorName(QByteArray()), QString());
    EXPECT_EQ(DisplayIdentity::monitorName(named), QStringLiteral("Panel"));
}

} // namespace

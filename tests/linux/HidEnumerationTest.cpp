/*
 * Tests two HID helpers. groupHidEnumeration folds hidapi-style rows, one per top-level
 * collection, into one interface per device path, keeping every usage pair. hidWriteBuffer builds
 * the bytes handed to a write, with the report id in byte zero.
 */
#include "linux/HidEnumeration.h"

#include <gtest/gtest.h>

namespace lv::platform {
namespace {

TEST(HidEnumeration, GroupsRowsIntoInterfacesWithTheirUsagePairs)
{
    // As hidapi lists them: one row per top-level collection, two collections on hidraw2.
    const std::vector<HidEnumerationRow> rows{
        {"/dev/hidraw2", 65520, 517, "KT205 (F3)", 0xFF0A, 0x01, 0x01},
        {"/dev/hidraw3", 65520, 517, "KT205 (F3)", 0x0D, 0x02, 0x01},
        {"/dev/hidraw2", 65520, 517, "KT205 (F3)", 0x0D, 0x02, 0x01},
        {"/dev/hidraw7", 65520, 544, "KT220", 0xFF0A, 0x01, 0x02},
        {"/dev/hidraw9", 65520, 600, "", 0x01, 0x02, 0x03},
    };
    // Trace: five rows give four interfaces. Both hidraw2 rows merge into the first interface,
    // whose primary page is taken from its first row, 0xFF0A. The interfaces keep the order in
    // which each path first appears.
    const std::vector<HidInterfaceInfo> interfaces = groupHidEnumeration(rows);
    ASSERT_EQ(interfaces.size(), 4u);

    EXPECT_EQ(interfaces[0].path, "/dev/hidraw2");
    EXPECT_EQ(interfaces[0].vendorId, 65520);
    EXPECT_EQ(interfaces[0].productId, 517);
    EXPECT_EQ(interfaces[0].product, "KT205 (F3)");
    EXPECT_EQ(interfaces[0].primaryUsagePage, 0xFF0A);
    EXPECT_EQ(interfaces[0].usagePairs, (std::vector<HidUsagePair>{{0xFF0A, 0x01}, {0x0D, 0x02}}));
    EXPECT_EQ(interfaces[0].transport, HidTransport::Usb);

    EXPECT_EQ(interfaces[1].path, "/dev/hidraw3");
    EXPECT_EQ(interfaces[1].primaryUsagePage, 0x0D);
    EXPECT_EQ(interfaces[1].usagePairs, (std::vector<HidUsagePair>{{0x0D, 0x02}}));

    EXPECT_EQ(interfaces[2].transport, HidTransport::Bluetooth);
    EXPECT_EQ(interfaces[3].transport, HidTransport::Unknown);
    EXPECT_TRUE(groupHidEnumeration({}).empty());
}

TEST(HidEnumeration, WriteBufferCarriesTheReportIdInByteZero)
{
    const QByteArray usb = QByteArray::fromHex("FD89FFFF0001");
    EXPECT_EQ(hidWriteBuffer(0, usb), usb);
    // With a nonzero id, byte zero is overwritten, not prepended: 00 becomes 06 and the length
    // stays 8.
    EXPECT_EQ(hidWriteBuffer(6, QByteArray::fromHex("0001000002010301")), QByteArray::fromHex("0601000002010301"));
    // Empty data with a nonzero id gives the id alone, while with id 0 it stays empty.
    EXPECT_EQ(hidWriteBuffer(6, QByteArray()), QByteArray::fromHex("06"));
    EXPECT_TRUE(hidWriteBuffer(0, QByteArray()).isEmpty());
}

} // namespace
} // namespace lv::platform

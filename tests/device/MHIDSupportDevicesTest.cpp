/*
 * Loads the MHIDSupportDevices property list from the main bundle and checks the device table
 * against what the request and connect code relies on. SetUp turns every array entry into an
 * MHIDDevice, and find returns the first device that matches a predicate. The cases check unique
 * names and ids, that every key is a declared field, interface report lengths, that each connect
 * path has at least one entry, and the Torla application and bootloader entries.
 */
#include "common/core/Bundle.h"
#include "device/MHIDDevice.h"
#include "device/MHIDDeviceRef.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

struct MHIDSupportDevicesTest : ::testing::Test {
    void SetUp() override
    {
        // A failed ASSERT in SetUp stops that case before its body runs.
        list = lv::Bundle::main().plist("MHIDSupportDevices");
        ASSERT_TRUE(list) << "the device list did not load from " << qPrintable(lv::Bundle::main().root());
        ASSERT_TRUE(list->isArray());
        devices = lv::objectArrayWithValue<MHIDDevice>(*list);
        // Equal sizes show that objectArrayWithValue dropped no entry.
        ASSERT_EQ(devices.size(), list->toArray().size()) << "every entry is a dictionary";
    }

    // Searches in list order and returns the first match, or null when nothing matches.
    template <class Predicate>
    std::shared_ptr<MHIDDevice> find(Predicate predicate) const
    {
        for (const auto& device : devices) {
            if (predicate(*device))
                return device;
        }
        return nullptr;
    }

    std::optional<lv::Value> list;
    std::vector<std::shared_ptr<MHIDDevice>> devices;
};

TEST_F(MHIDSupportDevicesTest, KeysAreUniqueAndMatchTheIds)
{
    QSet<QString> models;
    QSet<QString> keys;
    for (const auto& device : devices) {
        // vpID must be the vendor and product ids in decimal joined by a dash, such as 65520-513.
        EXPECT_EQ(device->vpID, QString::asprintf("%d-%d", device->vendorID, device->productID))
            << qPrintable(device->modelName);
        EXPECT_FALSE(device->modelName.isEmpty());
        EXPECT_FALSE(device->displayName.isEmpty());
        EXPECT_FALSE(models.contains(device->modelName)) << qPrintable(device->modelName);
        EXPECT_FALSE(keys.contains(device->vpID)) << qPrintable(device->vpID);
        // Model names must pass isSafeName, as well as being unique and not empty.
        EXPECT_TRUE(lv::Bundle::isSafeName(device->modelName)) << qPrintable(device->modelName);
        models.insert(device->modelName);
        keys.insert(device->vpID);
    }
}

TEST_F(MHIDSupportDevicesTest, EveryKeyIsAPropertyName)
{
    // Gathers the declared field names of a type into a set.
    const auto names = [](const lv::FieldTable& table) {
        QSet<QString> set;
        for (const auto& field : table.fields())
            set.insert(field.name);
        return set;
    };
    const QSet<QString> deviceKeys = names(MHIDDevice::fields());
    const QSet<QString> interfaceKeys = names(MHIDDeviceRef::fields());
    // Any key in an entry that is not a declared MHIDDevice field fails here.
    for (const lv::Value& entry : list->toArray()) {
        for (const auto& [key, value] : entry.toDictionary())
            EXPECT_TRUE(deviceKeys.contains(key)) << qPrintable(key);
        // Interface entries are checked against MHIDDeviceRef's own fields.
        for (const lv::Value& deviceRef : entry["deviceRefs"].toArray()) {
            for (const auto& [key, value] : deviceRef.toDictionary())
                EXPECT_TRUE(interfaceKeys.contains(key)) << qPrintable(key);
        }
    }
}

TEST_F(MHIDSupportDevicesTest, InterfacesThatTakeRequestsHoldAFirmwarePacketAndEveryAnswer)
{
    for (const auto& device : devices) {
        ASSERT_FALSE(device->deviceRefs.empty()) << qPrintable(device->modelName);
        for (const auto& deviceRef : device->deviceRefs) {
            if (!deviceRef->needNoConnect) {
                // 1048 is the size of a full firmware data packet: 14 header bytes, 1032 payload
                // bytes and 2 verify bytes.
                EXPECT_GE(deviceRef->reportLength, 1048) << qPrintable(device->modelName);
            }
        }
    }
}

// Each find asks for at least one entry on a given connect path: USB with tilt, USB without tilt
// on the new connect, old connect whose send and receive commands are both 0x0004B002, USB
// only-connect, several interfaces with a last one that needs no connect, BLE only-connect, and a
// first interface with a usage-page check.
TEST_F(MHIDSupportDevicesTest, EveryRoadOfTheConnectSequenceHasAModel)
{
    const auto usb = [](const MHIDDevice& d) { return d.mTransport == lv::Transport::Usb; };
    EXPECT_TRUE(find([&](const MHIDDevice& d) { return usb(d) && d.tilt && !d.onlyConnect; }));
    EXPECT_TRUE(find([&](const MHIDDevice& d) { return usb(d) && !d.tilt && !d.onlyConnect && !d.isOldConnect; }));
    EXPECT_TRUE(find([&](const MHIDDevice& d) {
        return usb(d) && d.isOldConnect && d.connectCMD == 0x0004B002 && d.connectRecCMD == 0x0004B002;
    }));
    EXPECT_TRUE(find([&](const MHIDDevice& d) { return usb(d) && d.onlyConnect; }));
    EXPECT_TRUE(find(
        [&](const MHIDDevice& d) { return usb(d) && d.deviceRefs.size() > 1 && d.deviceRefs.back()->needNoConnect; }));
    EXPECT_TRUE(find([](const MHIDDevice& d) { return d.mTransport == lv::Transport::Ble && d.onlyConnect; }));
    EXPECT_TRUE(find([](const MHIDDevice& d) {
        return d.deviceRefs.front()->needCheckDeviceUsage && d.deviceRefs.front()->deviceUsagePage != 0;
    }));
}

TEST_F(MHIDSupportDevicesTest, TorlaPenDisplayWithItsBootLoader)
{
    // The Torla application and bootloader entries are told apart by transport and found by a
    // substring of the display name.
    const auto application =
        find([](const MHIDDevice& d) { return d.mTransport == lv::Transport::Usb && d.displayName.contains("Torla"); });
    ASSERT_TRUE(application);
    EXPECT_FALSE(application->screenName.isEmpty());
    const auto bootLoader = find([](const MHIDDevice& d) {
        return d.mTransport == lv::Transport::UsbBootLoader && d.displayName.contains("Torla");
    });
    ASSERT_TRUE(bootLoader);
    ASSERT_EQ(bootLoader->deviceRefs.size(), 1u);
    EXPECT_TRUE(bootLoader->deviceRefs.front()->needNoConnect);
    EXPECT_GE(bootLoader->deviceRefs.front()->reportLength, 64);
}

} // namespace

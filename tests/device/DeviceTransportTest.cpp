/*
 * Checks the rules that depend only on the transport number of the device list: which HID bus it
 * means, whether the device is identified after a delay, and whether it starts in a boot loader.
 * It also checks how the device is flashed and which request follows connecting. Numbers 0 to 2
 * each have their own rules. Other numbers, as 3, -1 and 1000 show, map to an unknown bus and drop
 * every report and answer.
 */
#include "DeviceTestSupport.h"

#include "device/DeviceTransport.h"

#include <gtest/gtest.h>

namespace {

using lv::DeviceTransport;
using lv::FlashRoute;
using lv::ReportRoute;
using lv::platform::HidTransport;

// What each transport number of the device list means beyond its reports and requests.
TEST(DeviceTransport, EachTransportNumberHasItsOwnRules)
{
    const struct {
        std::int64_t number;
        HidTransport bus;
        bool identifiedLater;
        bool startsInBootLoader;
        FlashRoute flash;
        QByteArray afterConnect;
    } cases[] = {
        {0, HidTransport::Usb, false, false, FlashRoute::VendorRequests, {}},
        // The base-information request: report-id byte 00, command 03, 00, length 0, check byte 03.
        {1, HidTransport::Bluetooth, true, false, FlashRoute::None, hexBytes("00 03 00 00 00 03")},
        {2, HidTransport::Usb, false, true, FlashRoute::TorlaBootLoader, {}},
        {3, HidTransport::Unknown, false, false, FlashRoute::None, {}},
        {-1, HidTransport::Unknown, false, false, FlashRoute::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Only number 1 is identified later, first after 3 seconds and then every second. Only it
        // sends a request after connect, and that request goes on report id 6.
        const DeviceTransport& transport = DeviceTransport::forKind(lv::Transport(c.number));
        EXPECT_EQ(transport.bus(), c.bus);
        const std::optional<lv::DelayedIdentification> later = transport.delayedIdentification();
        ASSERT_EQ(later.has_value(), c.identifiedLater);
        if (later) {
            EXPECT_EQ(later->first, lv::platform::seconds(3.0));
            EXPECT_EQ(later->repeatAfter, lv::platform::seconds(1.0));
        }
        EXPECT_EQ(transport.startsInBootLoader(), c.startsInBootLoader);
        EXPECT_EQ(transport.flashRoute(), c.flash);
        const DeviceTransport::Req next = transport.requestAfterConnect();
        EXPECT_EQ(next ? next->req_data : QByteArray(), c.afterConnect);
        if (next) {
            EXPECT_EQ(next->rid, 6);
        }
    }
}

// A number the device list does not define is no transport: nothing it sends is taken.
TEST(DeviceTransport, AnUnknownNumberTakesNoReport)
{
    const QByteArray pen = withZerosTo(hexBytes("02 A1 10 00 20 00 30 00"), 10);
    const QByteArray answer = withZerosTo(hexBytes("FC 89 FF FF 00 06 00 06 00 00 01 01 01 0B 00 03"), 64);
    for (const std::int64_t number : {3, -1, 1000}) {
        const DeviceTransport& transport = DeviceTransport::forKind(lv::Transport(number));
        // Each report id, including 0xFC which USB answers carry, is tried with each device
        // system, and all are dropped.
        for (const std::uint32_t id : {2u, 4u, 5u, 9u, 0xFCu}) {
            for (const std::int32_t system : {-1, 0, 1}) {
                EXPECT_EQ(transport.routeOf({id, pen, system, false, std::nullopt}), ReportRoute::Dropped)
                    << number << " id " << id << " system " << system;
            }
        }
        // This answer holds a reset command and result 3 in the places a USB answer is read from,
        // so the refusal comes from the transport number alone.
        EXPECT_FALSE(transport.readAnswer(answer, false)) << number;
    }
}

} // namespace

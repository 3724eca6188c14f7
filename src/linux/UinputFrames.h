#pragma once

#include <linux/input.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lv::platform {

// The three virtual devices synthetic input is written to.
enum class UinputDevice { Pen, Mouse, Keyboard };

// A device's place in arrays that hold something per device.
constexpr std::size_t deviceIndex(UinputDevice device) { return static_cast<std::size_t>(device); }

// One input_event to write to one of the virtual devices.
struct UinputWrite {
    UinputDevice device;
    std::uint16_t type;
    std::uint16_t code;
    std::int32_t value;

    bool operator==(const UinputWrite&) const = default;
};

// The input_events one synthetic event makes, gathered per device in room kept from event to event,
// so each device's frames go out with one write() straight from here. Their times stay 0, which the
// kernel fills in. An event writes to each device in one run, so the devices in the order of their
// first input_event give back the order the input_events were made in.
class UinputFrames {
public:
    // Per device: far more than one event makes (a dozen at most).
    static constexpr std::size_t kCapacity = 32;

    void clear()
    {
        m_counts = {};
        m_deviceCount = 0;
        m_overflowed = false;
    }

    // An input_event beyond the room is dropped, and overflowed() tells.
    void push(UinputDevice device, std::uint16_t type, std::uint16_t code, std::int32_t value)
    {
        const auto index = static_cast<std::size_t>(device);
        std::size_t& count = m_counts[index];
        if (count == kCapacity) {
            m_overflowed = true;
            return;
        }
        if (count == 0)
            m_devices[m_deviceCount++] = device;
        input_event& event = m_frames[index][count++];
        event.type = type;
        event.code = code;
        event.value = value;
    }
    void sync(UinputDevice device) { push(device, EV_SYN, SYN_REPORT, 0); }
    // Room for up to `count` more input_events of the device, for a frame written in place; added()
    // then counts the ones written. None, and overflowed() tells, when they would not fit.
    input_event* room(UinputDevice device, std::size_t count)
    {
        const auto index = static_cast<std::size_t>(device);
        const std::size_t held = m_counts[index];
        if (kCapacity - held < count) {
            m_overflowed = true;
            return nullptr;
        }
        if (held == 0)
            m_devices[m_deviceCount++] = device;
        return &m_frames[index][held];
    }
    void added(UinputDevice device, std::size_t count) { m_counts[static_cast<std::size_t>(device)] += count; }

    // The devices written to, in the order of their first input_event.
    std::span<const UinputDevice> devices() const { return {m_devices.data(), m_deviceCount}; }
    std::span<const input_event> frames(UinputDevice device) const
    {
        const auto index = static_cast<std::size_t>(device);
        return {m_frames[index].data(), m_counts[index]};
    }
    bool overflowed() const { return m_overflowed; }

    // The input_events in the order they were made.
    void appendTo(std::vector<UinputWrite>& writes) const;

private:
    std::array<std::array<input_event, kCapacity>, 3> m_frames{};
    std::array<std::size_t, 3> m_counts{};
    std::array<UinputDevice, 3> m_devices{};
    std::size_t m_deviceCount = 0;
    bool m_overflowed = false;
};

} // namespace lv::platform

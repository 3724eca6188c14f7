#pragma once

#include "platform/Hid.h"

#include <atomic>

// The system's object for one matched HID interface: its backend id and the properties it arrived
// with. The handler keeps every one it made for the process's life, so a record that still holds the
// handle after the removal reads a closed device, never freed memory (one small object per plug-in).
class LVHIDSystemDevice {
public:
    LVHIDSystemDevice(lv::platform::Hid& backend, lv::platform::HidInterfaceId id, lv::platform::HidInterfaceInfo info);

    lv::platform::Hid& backend() const { return m_backend; }
    lv::platform::HidInterfaceId id() const { return m_id; }
    const lv::platform::HidInterfaceInfo& info() const { return m_info; }

    bool isOpen() const { return m_open.load(); }
    void close() { m_open.store(false); }

private:
    lv::platform::Hid& m_backend;
    const lv::platform::HidInterfaceId m_id;
    const lv::platform::HidInterfaceInfo m_info;
    std::atomic<bool> m_open{true};
};

/*
 * Runs a dedicated thread, started in the constructor, that reads input reports from one hidapi
 * device and passes each to the callback. Stopping sets an atomic flag and joins the thread.
 */
#include "platform/linux/HidReader.h"

#include <QtGlobal>

#include <hidapi.h>

#include <vector>

namespace lv::platform {
namespace {

// How long a read waits before it looks at the stop flag again.
constexpr int kPollMs = 100;

} // namespace

HidReader::HidReader(hid_device* device, std::function<void(QByteArrayView)> onReport)
    : m_device(device), m_onReport(std::move(onReport)), m_thread([this] { run(); })
{
}

HidReader::~HidReader()
{
    // Destroying a running reader blocks until its thread has seen the flag.
    stop();
}

void HidReader::stop()
{
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void HidReader::run()
{
    std::vector<unsigned char> buffer(kMaxReportLength);
    while (!m_stop.load()) {
        // Each read waits at most kPollMs, so stop() waits roughly 100 ms plus one callback at
        // worst; a result of 0 is a timeout and delivers nothing.
        const int read = hid_read_timeout(m_device, buffer.data(), buffer.size(), kPollMs);
        if (read < 0) {
            if (!m_stop.load()) {
                const wchar_t* error = hid_error(m_device);
                qWarning("HID: reading an interface failed: %ls", error ? error : L"unknown error");
            }
            return;
        }
        if (read > 0)
            m_onReport(QByteArrayView(reinterpret_cast<const char*>(buffer.data()), read));
    }
}

} // namespace lv::platform

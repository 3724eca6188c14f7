#pragma once

#include <QByteArrayView>

#include <atomic>
#include <functional>
#include <thread>

struct hid_device_;
typedef struct hid_device_ hid_device;

namespace lv::platform {

// One thread reading whole input reports from an open interface and handing each to `onReport` (on
// the reader thread). A failed read ends it with a log line: the removal notice follows an unplug.
// Stopping joins the thread, so the device may be closed right after.
class HidReader {
public:
    // The kernel passes no input report longer than this.
    static constexpr int kMaxReportLength = 16384;

    // `onReport` sees the reader's own buffer, valid until it returns.
    HidReader(hid_device* device, std::function<void(QByteArrayView)> onReport);
    ~HidReader();
    HidReader(const HidReader&) = delete;
    HidReader& operator=(const HidReader&) = delete;

    void stop();

private:
    void run();

    hid_device* m_device;
    std::function<void(QByteArrayView)> m_onReport;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace lv::platform

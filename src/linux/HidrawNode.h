#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QSocketNotifier;

namespace lv::platform {

// One open hidraw node, or anything else that keeps report boundaries (a SOCK_SEQPACKET socket in the
// tests): its input reports read on the main thread's event loop as soon as the node is readable, and
// its output reports written from any thread.
//
// Each wake-up reads every report waiting, one read(2) per report, until the node has none left, and
// hands each on in that same turn: no thread and no queue between the node and the engine. Writes and
// the close share one lock, which reading never takes, so a write racing the close finds the node
// closed, never a descriptor number reused by someone else.
class HidrawNode {
public:
    // The kernel passes no input report longer than this.
    static constexpr int kMaxReportLength = 16384;

    struct Hooks {
        // One input report, whole. The array is the node's own and is reused for the next report: a
        // receiver keeping a copy makes the next read take a new block. Main thread.
        std::function<void(const QByteArray& report)> report;
        // Reading stopped for good: the node failed (unplugged) or its other end closed. Told once,
        // after the last report and after the one log line. Main thread.
        std::function<void()> readingEnded;
    };

    // Takes `fd` (open, non-blocking) and starts reading it; `name` names it in log lines. The hooks
    // may close the node but not destroy it. Main thread.
    HidrawNode(int fd, QString name, Hooks hooks);
    // Closes it. Main thread.
    ~HidrawNode();
    HidrawNode(const HidrawNode&) = delete;
    HidrawNode& operator=(const HidrawNode&) = delete;

    // Writes one output report, report id in byte 0: HidStatus Success, NoDevice once closed, or Error
    // when the node refuses it or takes only part (logged once for a run of the same failure). Any
    // thread.
    std::int32_t write(QByteArrayView report);
    // Stops reading and closes the descriptor, once a write in progress has returned; further calls
    // do nothing. Main thread.
    void close();
    bool isReading() const { return m_reading; }
    const QString& name() const { return m_name; }

private:
    void readReady();
    void endReading(const QString& why);

    const QString m_name;
    const Hooks m_hooks;
    // Written on the main thread under m_writeMutex; read there without it, elsewhere with it.
    int m_fd;
    std::mutex m_writeMutex;
    // The errno of the last write when it failed, 0 after one that worked. Under m_writeMutex.
    int m_writeFailure = 0;
    bool m_reading = true;
    QByteArray m_buffer;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace lv::platform

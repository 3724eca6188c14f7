#include "linux/HidrawNode.h"

#include "linux/LinuxLog.h"
#include "platform/Hid.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace lv::platform {

HidrawNode::HidrawNode(int fd, QString name, Hooks hooks)
    : m_name(std::move(name))
    , m_hooks(std::move(hooks))
    , m_fd(fd)
    , m_notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
{
    // The buffer keeps its block from report to report.
    m_buffer.reserve(kMaxReportLength);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readReady(); });
}

HidrawNode::~HidrawNode() { close(); }

std::int32_t HidrawNode::write(QByteArrayView report)
{
    const std::lock_guard lock(m_writeMutex);
    if (m_fd < 0)
        return HidStatus::NoDevice;
    ssize_t written = 0;
    do
        written = ::write(m_fd, report.data(), std::size_t(report.size()));
    while (written < 0 && errno == EINTR);
    if (written == report.size()) {
        m_writeFailure = 0;
        return HidStatus::Success;
    }
    // A short write has no errno of its own; EMSGSIZE says what happened.
    const int failure = written < 0 ? errno : EMSGSIZE;
    // The same failure again (a sender going on after an unplug) is not logged again until a write works.
    if (std::exchange(m_writeFailure, failure) != failure) {
        qCWarning(lvLinux, "writing a report of %lld bytes to %s failed: %s", static_cast<long long>(report.size()),
                  qPrintable(m_name), qPrintable(qt_error_string(failure)));
    }
    return HidStatus::Error;
}

void HidrawNode::close()
{
    m_reading = false;
    // Off the event loop before the descriptor goes, so the loop never polls a closed number.
    m_notifier->setEnabled(false);
    int fd = -1;
    {
        const std::lock_guard lock(m_writeMutex);
        fd = std::exchange(m_fd, -1);
    }
    if (fd >= 0 && ::close(fd) != 0)
        qCWarning(lvLinux, "closing %s failed: %s", qPrintable(m_name), qPrintable(qt_error_string(errno)));
}

void HidrawNode::readReady()
{
    while (m_reading) {
        // Within the reserved block unless a receiver kept the last report.
        m_buffer.resize(kMaxReportLength);
        const ssize_t read = ::read(m_fd, m_buffer.data(), std::size_t(kMaxReportLength));
        if (read > 0) {
            m_buffer.resize(qsizetype(read));
            m_hooks.report(m_buffer);
        } else if (read == 0) {
            endReading(QStringLiteral("the node was closed"));
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return;
        } else if (errno != EINTR) {
            endReading(qt_error_string(errno));
        }
    }
}

void HidrawNode::endReading(const QString& why)
{
    qCWarning(lvLinux, "reading %s stopped: %s", qPrintable(m_name), qPrintable(why));
    m_reading = false;
    m_notifier->setEnabled(false);
    if (m_hooks.readingEnded)
        m_hooks.readingEnded();
}

} // namespace lv::platform

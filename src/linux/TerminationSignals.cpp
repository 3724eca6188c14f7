#include "linux/TerminationSignals.h"

#include "linux/LinuxLog.h"
#include "platform/SavesInFlight.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace lv::platform {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};
// The write end, read by the handler; -1 while no object is installed.
volatile std::sig_atomic_t gWriteEnd = -1;

void onSignal(int number)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full socket already holds a wake-up; the signal is not lost for the quit it asks.
    [[maybe_unused]] const ssize_t written = ::write(gWriteEnd, &byte, 1);
    SavesInFlight::quitInOrder(number);
    errno = savedErrno;
}

// Whether the program was started with the hangup ignored (nohup): it is meant to outlive its terminal.
bool hangupIgnored()
{
    struct sigaction current {};
    return ::sigaction(SIGHUP, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Installs `handler` for every signal; false, with a log line, when one could not take it.
bool installHandler(void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kSignals) {
        if (number == SIGHUP && hangupIgnored())
            continue;
        if (::sigaction(number, &action, nullptr) != 0) {
            qCWarning(lvLinux, "signal %d will end the program abruptly: sigaction failed: %s", number,
                      std::strerror(errno));
            return false;
        }
    }
    return true;
}

void endAfterSavesOnSignal(int number) { SavesInFlight::endProgram(number); }

} // namespace

void TerminationSignals::endAfterSaves() { installHandler(endAfterSavesOnSignal); }

TerminationSignals::TerminationSignals(std::function<void(int)> received) : m_received(std::move(received))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets) != 0) {
        qCWarning(lvLinux, "SIGTERM, SIGINT and SIGHUP will end the program abruptly: socketpair failed: %s",
                  std::strerror(errno));
        return;
    }
    gWriteEnd = m_sockets[0];
    m_notifier = std::make_unique<QSocketNotifier>(m_sockets[1], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });
    m_installed = installHandler(onSignal);
}

TerminationSignals::~TerminationSignals()
{
    endAfterSaves();
    gWriteEnd = -1;
    m_notifier.reset();
    for (const int socket : m_sockets) {
        if (socket >= 0)
            ::close(socket);
    }
}

void TerminationSignals::readSignals()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    while ((count = ::read(m_sockets[1], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            m_received(numbers[i]);
    }
}

} // namespace lv::platform

#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lv::platform {

// Turns SIGTERM, SIGINT and SIGHUP (a closed terminal) into a call on the main thread, which quits the
// program in order: the handler only writes the signal's number into a socket pair, which the event loop
// reads, and starts the bound of the end (SavesInFlight). One object per process; when it goes, the
// signals end the program again as endAfterSaves() has them do. A SIGHUP the program was started to
// ignore (nohup) stays ignored.
class TerminationSignals : public QObject {
public:
    // Until an object exists, the signals end the program at once with their default action, but never
    // while a save has its file aside: then they end it as soon as the save is done.
    static void endAfterSaves();

    // `received` is called with the signal's number, on the main thread.
    explicit TerminationSignals(std::function<void(int)> received);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // False, with a log line, when the handlers could not be installed.
    bool installed() const { return m_installed; }

private:
    void readSignals();

    std::function<void(int)> m_received;
    int m_sockets[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

} // namespace lv::platform

#pragma once

#include "support/HangGuard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace lv::test {

// Runs the Qt event loop of this thread until done() holds, for what sockets, timers and other threads
// deliver there; false when kHangGuard ran out first. done() is asked between turns, so it may run other
// queues the delivered work posted to.
template <class Done>
bool waitFor(Done done)
{
    const QDeadlineTimer deadline(kHangGuard);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

} // namespace lv::test

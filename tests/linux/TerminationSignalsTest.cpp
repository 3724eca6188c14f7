#include "linux/TerminationSignals.h"
#include "support/HangGuard.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <csignal>
#include <vector>

namespace {

using lv::platform::TerminationSignals;

TEST(TerminationSignalsTest, EachSignalReachesTheEventLoopInOrder)
{
    std::vector<int> received;
    QEventLoop loop;
    const TerminationSignals handlers([&](int number) {
        received.push_back(number);
        if (received.size() == 2)
            loop.quit();
    });
    ASSERT_TRUE(handlers.installed());
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    EXPECT_TRUE(received.empty()) << "nothing is called from the handler itself";
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(lv::test::kHangGuard);
    loop.exec();
    EXPECT_EQ(received, (std::vector<int>{SIGTERM, SIGINT}));
}

} // namespace

#pragma once

#include "platform/SingleInstance.h"

namespace lv::platform {

// A session name as the test sets it: who owns it, and whether a show request gets through. A test
// plays a later launch reaching this owner with requestShow().
class FakeSingleInstance final : public SingleInstance {
public:
    Claim claim(std::function<void()> showRequested) override;
    bool askFirstToShow() override;

    // Delivers a show request to the owner; false when this process does not own the name.
    bool requestShow();

    // What claim() answers.
    Claim answer = Claim::First;
    // What askFirstToShow() answers.
    bool showReachesFirst = true;
    int claims = 0;
    int showRequestsSent = 0;

private:
    std::function<void()> m_showRequested;
};

} // namespace lv::platform

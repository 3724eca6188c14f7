/*
 * Counts claims and show requests, and keeps the owner's show callback so a test can deliver a
 * later launch's request.
 */
#include "platform/fake/FakeSingleInstance.h"

namespace lv::platform {

SingleInstance::Claim FakeSingleInstance::claim(std::function<void()> showRequested)
{
    ++claims;
    // Only an owner receives show requests.
    if (answer == Claim::First)
        m_showRequested = std::move(showRequested);
    return answer;
}

bool FakeSingleInstance::askFirstToShow()
{
    ++showRequestsSent;
    return showReachesFirst;
}

bool FakeSingleInstance::requestShow()
{
    if (!m_showRequested)
        return false;
    m_showRequested();
    return true;
}

} // namespace lv::platform

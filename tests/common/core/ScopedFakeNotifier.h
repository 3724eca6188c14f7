#pragma once

#include "platform/Services.h"
#include "platform/fake/FakeDistributedNotifier.h"

// Installs a fake session notifier for the lifetime of a test and puts the previous services back.
class ScopedFakeNotifier {
public:
    ScopedFakeNotifier()
    {
        lv::platform::Services::Set set = lv::platform::Services::installed();
        set.distributedNotifier = &m_fake;
        m_previous = lv::platform::Services::install(set);
    }
    ~ScopedFakeNotifier() { lv::platform::Services::install(m_previous); }
    ScopedFakeNotifier(const ScopedFakeNotifier&) = delete;
    ScopedFakeNotifier& operator=(const ScopedFakeNotifier&) = delete;

    lv::platform::FakeDistributedNotifier& fake() { return m_fake; }

private:
    lv::platform::FakeDistributedNotifier m_fake;
    lv::platform::Services::Set m_previous;
};

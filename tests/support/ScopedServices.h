#pragma once

#include "platform/Services.h"

namespace lv::test {

// Installs services in place of those installed now (the fakes, most often) for one test and puts those
// back afterwards. Declare it after the services it installs, so it goes first.
class ScopedServices {
public:
    explicit ScopedServices(const platform::Services::Set& set) : m_previous(platform::Services::install(set)) {}
    ~ScopedServices() { platform::Services::install(m_previous); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;

private:
    platform::Services::Set m_previous;
};

} // namespace lv::test

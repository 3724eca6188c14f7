#pragma once

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace lv::test {

// Whether code may run with no descriptor left. Under the sanitizers it may not: the undefined-behaviour
// checks of a virtual call test through a pipe whether the object's memory is readable, and report a
// fault of their own when no pipe can be made.
#if defined(LORVAN_SANITIZED)
inline constexpr bool kDescriptorsMayRunOut = false;
#else
inline constexpr bool kDescriptorsMayRunOut = true;
#endif

// Takes every file descriptor the process may still open, so the next open fails with EMFILE: a real
// passing fault that makes a good file unreadable, also for root, whom no file mode stops.
class NoFreeDescriptors {
public:
    NoFreeDescriptors()
    {
        // A modest limit first, so a machine allowing millions of descriptors is not asked for them all.
        constexpr rlim_t kModestLimit = 1024;
        m_restore = ::getrlimit(RLIMIT_NOFILE, &m_limit) == 0;
        if (m_restore && m_limit.rlim_cur > kModestLimit) {
            rlimit modest = m_limit;
            modest.rlim_cur = kModestLimit;
            ::setrlimit(RLIMIT_NOFILE, &modest);
        }
        for (;;) {
            const int fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                m_exhausted = errno == EMFILE;
                return;
            }
            m_taken.push_back(fd);
        }
    }
    ~NoFreeDescriptors()
    {
        for (const int fd : m_taken)
            ::close(fd);
        if (m_restore)
            ::setrlimit(RLIMIT_NOFILE, &m_limit);
    }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

    // Whether the process's limit was reached (and not, say, memory).
    bool exhausted() const { return m_exhausted; }

private:
    std::vector<int> m_taken;
    rlimit m_limit{};
    bool m_restore = false;
    bool m_exhausted = false;
};

} // namespace lv::test

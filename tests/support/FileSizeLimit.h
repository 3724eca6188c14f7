#pragma once

#include <csignal>

#include <sys/resource.h>

namespace lv::test {

// Lets no file of this process grow past `bytes` while it lives: a write beyond fails with EFBIG, as on
// a full disk, also for root and for code that writes through a library the test cannot reach into.
// The signal such a write raises is ignored meanwhile, so the write only fails. Whatever the test prints
// to a file in that time may be lost: check outcomes after the limit is gone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_restore = ::getrlimit(RLIMIT_FSIZE, &m_limit) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (m_restore) {
            rlimit lowered = m_limit;
            lowered.rlim_cur = bytes;
            m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
        }
    }
    ~FileSizeLimit()
    {
        if (m_restore)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_limit{};
    bool m_restore = false;
    bool m_active = false;
    void (*m_previousHandler)(int) = SIG_DFL;
};

} // namespace lv::test

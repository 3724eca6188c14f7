#pragma once

#include "platform/FileAside.h"
#include "support/HangGuard.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

namespace lv::test {

// A disk that holds the next call of a kind until the test lets it go, so the test catches a save or a
// read in the middle of its work, whatever the machine's speed. Each call then goes to the real disk; a
// call nobody lets go goes on after the hang guard, so a failed test still ends.
class HeldDisk final : public lv::platform::FileAside::Disk {
public:
    using Cause = lv::platform::FileAside::Cause;
    // Creating a file: the file aside of a save, or a scratch copy. Renaming: only a save's file aside.
    enum class Call { Create, Rename };

    void holdNext(Call call)
    {
        const std::lock_guard lock(m_mutex);
        m_holds[index(call)] = Hold{.armed = true};
    }
    // Whether the call held has come, within the hang guard.
    bool waitUntilHeld(Call call)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHangGuard, [&] { return m_holds[index(call)].reached; });
    }
    void letGo(Call call)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_holds[index(call)].letGo = true;
        }
        m_changed.notify_all();
    }

    std::optional<Cause> create(QFile& file, const QString& path) override
    {
        hold(Call::Create);
        return Disk::create(file, path);
    }
    std::optional<Cause> rename(const QString& from, const QString& to) override
    {
        hold(Call::Rename);
        return Disk::rename(from, to);
    }

private:
    struct Hold {
        bool armed = false;
        bool reached = false;
        bool letGo = false;
    };
    static std::size_t index(Call call) { return call == Call::Create ? 0 : 1; }

    void hold(Call call)
    {
        std::unique_lock lock(m_mutex);
        Hold& held = m_holds[index(call)];
        if (!std::exchange(held.armed, false))
            return;
        held.reached = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, kHangGuard, [&] { return held.letGo; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::array<Hold, 2> m_holds{};
};

} // namespace lv::test

#pragma once

#include "platform/Scheduler.h"

#include <memory>
#include <utility>

namespace lv::platform {

// The one way a scheduled task, a completion or a stored callback asks whether the object it belongs
// to still lives: wrap it with whileAlive(owner, fn). The wrapper calls fn(*owner, arguments...) while
// the owner lives and does nothing once it is gone. The owner is named by a weak pointer:
// - an object owned through std::shared_ptr passes weak_from_this(); the call holds it, so a task on a
//   worker thread keeps it whole until the task returns;
// - any other object keeps a LifeToken member and passes token.weak(this). The token's end waits for
//   calls running on other threads; a call on the ending thread itself (one that destroys its own
//   owner) is not waited for and must not touch the owner afterwards.
// A lambda capturing a raw `this` is never handed to a queue, an HTTP client, a dialog or any other
// object that may call it later.
template <class Owner, class Fn, class... Args>
bool callIfAlive(const std::weak_ptr<Owner>& owner, Fn&& fn, Args&&... args);

template <class Owner, class Fn>
auto whileAlive(std::weak_ptr<Owner> owner, Fn fn)
{
    return [owner = std::move(owner), fn = std::move(fn)](auto&&... args) {
        callIfAlive(owner, fn, std::forward<decltype(args)>(args)...);
    };
}

// The life of an object not owned through std::shared_ptr. Declare it as the owner's last member, so
// it ends first and no call is inside the owner while its other members go.
class LifeToken {
public:
    LifeToken() = default;
    ~LifeToken();
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;

    // A weak pointer to the owner that expires when this token ends.
    template <class Owner>
    std::weak_ptr<Owner> weak(Owner* owner) const
    {
        return std::shared_ptr<Owner>(m_life, owner);
    }

private:
    std::shared_ptr<const char> m_life = std::make_shared<const char>();
};

// A call in progress on this thread, so that a token ended from inside it does not wait for itself.
// It names the hold the call keeps on its owner, in the caller's frame, rather than copying it: taking
// part in every call through a queue, it costs no reference count of its own.
class RunningCall {
public:
    template <class Owner>
    explicit RunningCall(const std::shared_ptr<Owner>& hold)
        : m_hold(&hold), m_holds(&holdsOwner<Owner>), m_outer(s_innermost)
    {
        s_innermost = this;
    }
    ~RunningCall() { s_innermost = m_outer; }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

    // How many calls on this thread hold the owner that `life` belongs to.
    static long countOnThisThread(const std::weak_ptr<const void>& life);

private:
    template <class Owner>
    static bool holdsOwner(const void* hold, const std::weak_ptr<const void>& life)
    {
        const auto& owner = *static_cast<const std::shared_ptr<Owner>*>(hold);
        return !owner.owner_before(life) && !life.owner_before(owner);
    }
    // The innermost call running on this thread.
    static thread_local constinit const RunningCall* s_innermost;

    // The caller's hold, which outlives this record.
    const void* m_hold;
    bool (*m_holds)(const void* hold, const std::weak_ptr<const void>& life);
    const RunningCall* m_outer;
};

// Runs fn(*owner, args...) now if the owner lives; false when it is gone.
template <class Owner, class Fn, class... Args>
bool callIfAlive(const std::weak_ptr<Owner>& owner, Fn&& fn, Args&&... args)
{
    const std::shared_ptr<Owner> alive = owner.lock();
    if (!alive)
        return false;
    const RunningCall running(alive);
    std::forward<Fn>(fn)(*alive, std::forward<Args>(args)...);
    return true;
}

// whileAlive for a task on a worker queue whose owner has to end on the thread of `home` (one that owns
// sockets, timers or requests of the main thread): the hold the call takes is let go on `home`, so an
// owner whose other holders all let go during the call still ends there. `home` outlives the task.
template <class Owner, class Fn>
auto whileAliveEndingOn(TaskQueue& home, std::weak_ptr<Owner> owner, Fn fn)
{
    return [&home, owner = std::move(owner), fn = std::move(fn)](auto&&... args) {
        std::shared_ptr<Owner> alive = owner.lock();
        if (!alive)
            return;
        {
            const RunningCall running(alive);
            fn(*alive, std::forward<decltype(args)>(args)...);
        }
        home.async([hold = std::move(alive)]() mutable { hold.reset(); });
    };
}

} // namespace lv::platform

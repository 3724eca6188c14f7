#pragma once

#include "common/core/CoreLog.h"
#include "common/core/LVNotification.h"
#include "common/core/SameText.h"
#include "platform/ShortLock.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace lv {

// The registrations of one notification centre. A post walks a snapshot of the list without holding
// the lock, so observers may add, remove and post from inside a call. The list is copied only when
// a registration changes, which keeps the per-report post free of allocations. `Filter` is what a
// registration holds to pick its senders; its default value picks every sender.
template <class Filter>
class ObserverRegistry {
public:
    void add(LVObserver* observer, LVSelector selector, const QString& name, const Filter& filter)
    {
        if (!observer || !selector) {
            qCWarning(lvCore, "notification observer for \"%s\" not added: no observer or no selector",
                      qUtf8Printable(name));
            return;
        }
        auto registration = std::make_shared<Registration>(observer, std::move(selector), name, filter);
        const std::lock_guard lock(m_lock);
        auto list = std::make_shared<List>(*m_list);
        list->push_back(std::move(registration));
        m_list = std::move(list);
    }

    void remove(LVObserver* observer)
    {
        removeIf([observer](const Registration& r) { return r.observer == observer; });
    }

    // An empty name or a default filter matches every registration of the observer.
    void remove(LVObserver* observer, const QString& name, const Filter& filter)
    {
        removeIf([&](const Registration& r) {
            return r.observer == observer && (name.isEmpty() || r.name == name)
                && (filter == Filter{} || r.filter == filter);
        });
    }

    // Calls every live registration whose name and filter accept the notification from `sender`.
    void post(const LVNotification& notification, const Filter& sender) const
    {
        std::shared_ptr<const List> snapshot;
        {
            const std::lock_guard lock(m_lock);
            snapshot = m_list;
        }
        for (const auto& r : *snapshot) {
            // Checked per call: an observer removed by an earlier call of this same post is skipped.
            if (r->removed.load())
                continue;
            if (!r->name.isEmpty() && !sameText(r->name, notification.name))
                continue;
            if (!(r->filter == Filter{}) && !(r->filter == sender))
                continue;
            r->selector(notification);
        }
    }

private:
    struct Registration {
        Registration(LVObserver* o, LVSelector s, const QString& n, const Filter& f)
            : observer(o), selector(std::move(s)), name(n), filter(f)
        {
        }
        LVObserver* const observer;
        const LVSelector selector;
        const QString name;
        const Filter filter;
        std::atomic<bool> removed{false};
    };
    using List = std::vector<std::shared_ptr<Registration>>;

    template <class Predicate>
    void removeIf(Predicate matches)
    {
        const std::lock_guard lock(m_lock);
        // Every observer leaves both centres when destroyed, mostly with nothing registered: that
        // must not copy the list.
        if (std::none_of(m_list->begin(), m_list->end(), [&](const auto& r) { return matches(*r); }))
            return;
        auto list = std::make_shared<List>();
        list->reserve(m_list->size());
        for (const auto& r : *m_list) {
            if (matches(*r))
                r->removed.store(true);
            else
                list->push_back(r);
        }
        m_list = std::move(list);
    }

    mutable platform::ShortLock m_lock;
    std::shared_ptr<const List> m_list = std::make_shared<const List>();
};

} // namespace lv

#pragma once

#include "common/core/CoreLog.h"
#include "common/core/LVNotification.h"
#include "common/core/SameText.h"
#include "platform/ShortLock.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace lv {

// The registrations of one notification centre. A post walks the list without holding the lock, so
// observers may add, remove and post from inside a call: a change makes a new list, and the list it
// replaces stays until no post walks any list (posts count themselves in), which spares each post a
// share of its list. The list is copied only when a registration changes, which keeps the per-report
// post free of allocations. `Filter` is what a registration holds to pick its senders; its default
// value picks every sender.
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
        {
            const std::lock_guard lock(m_lock);
            Registrations all = m_owned->all;
            all.push_back(std::move(registration));
            replaceLocked(List::indexed(std::move(all)));
        }
        reclaimIfIdle();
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
        const Walk walk(*this);
        for (const Registration* r : walk.list->registrationsFor(notification.name)) {
            // Checked per call: an observer removed by an earlier call of this same post is skipped.
            if (r->removed.load())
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
    using Registrations = std::vector<std::shared_ptr<Registration>>;

    // The registrations, and the ones a post of each name calls: those of the name and those of every
    // name (no name), in the order they were added. Sorted out when a registration comes or goes, so a
    // post finds its registrations by one look-up of its name instead of matching every registration
    // against it: the settings window's pages register for the language and the screens, and each
    // tablet report is posted past them.
    struct List {
        struct Named {
            QString name;
            std::vector<const Registration*> registrations;
        };

        // One pass in the order of adding: a name seen for the first time starts with the registrations
        // of every name before it, and each later one joins the lists it belongs to.
        static std::unique_ptr<List> indexed(Registrations registrations)
        {
            auto list = std::make_unique<List>();
            list->all = std::move(registrations);
            for (const auto& r : list->all) {
                if (r->name.isEmpty()) {
                    list->ofEveryName.push_back(r.get());
                    for (Named& named : list->byName)
                        named.registrations.push_back(r.get());
                    continue;
                }
                auto found = std::find_if(list->byName.begin(), list->byName.end(),
                                          [&](const Named& named) { return sameText(named.name, r->name); });
                if (found == list->byName.end())
                    found = list->byName.insert(found, Named{r->name, list->ofEveryName});
                found->registrations.push_back(r.get());
            }
            return list;
        }

        const std::vector<const Registration*>& registrationsFor(const QString& name) const
        {
            for (const Named& named : byName) {
                if (sameText(named.name, name))
                    return named.registrations;
            }
            return ofEveryName;
        }

        // Owns the registrations the other members name.
        Registrations all;
        std::vector<Named> byName;
        std::vector<const Registration*> ofEveryName;
    };

    // A post, counted in for as long as it walks the list it found.
    struct Walk {
        explicit Walk(const ObserverRegistry& registry) : registry(registry)
        {
            registry.m_walks.fetch_add(1);
            list = registry.m_current.load();
        }
        ~Walk()
        {
            if (registry.m_walks.fetch_sub(1) == 1 && registry.m_hasReplaced.load())
                registry.reclaimIfIdle();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        const ObserverRegistry& registry;
        const List* list = nullptr;
    };

    template <class Predicate>
    void removeIf(Predicate matches)
    {
        {
            const std::lock_guard lock(m_lock);
            // Every observer leaves both centres when destroyed, mostly with nothing registered: that
            // must not copy the list.
            if (std::none_of(m_owned->all.begin(), m_owned->all.end(), [&](const auto& r) { return matches(*r); }))
                return;
            Registrations kept;
            kept.reserve(m_owned->all.size());
            for (const auto& r : m_owned->all) {
                if (matches(*r))
                    r->removed.store(true);
                else
                    kept.push_back(r);
            }
            replaceLocked(List::indexed(std::move(kept)));
        }
        reclaimIfIdle();
    }

    // Posts that start from now on walk the new list; one walking the old list goes on with it.
    void replaceLocked(std::unique_ptr<List> list)
    {
        m_replaced.push_back(std::move(m_owned));
        m_owned = std::move(list);
        m_current.store(m_owned.get());
        m_hasReplaced.store(true);
    }

    // Lets the replaced lists go once no post walks one. A post counted in after the check found the
    // current list, which stays. The registrations go outside the lock: what an observer's call
    // captured may add or remove registrations as it goes.
    void reclaimIfIdle() const
    {
        std::vector<std::unique_ptr<List>> released;
        {
            const std::lock_guard lock(m_lock);
            if (m_walks.load() != 0)
                return;
            released.swap(m_replaced);
            m_hasReplaced.store(false);
        }
    }

    mutable platform::ShortLock m_lock;
    // The current list, owned here and read by posts through m_current without the lock.
    std::unique_ptr<List> m_owned = std::make_unique<List>();
    std::atomic<const List*> m_current{m_owned.get()};
    mutable std::vector<std::unique_ptr<List>> m_replaced;
    mutable std::atomic<bool> m_hasReplaced{false};
    mutable std::atomic<std::size_t> m_walks{0};
};

} // namespace lv

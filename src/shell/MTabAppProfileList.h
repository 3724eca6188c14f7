#pragma once

#include "common/core/ObjectMapper.h"
#include "prefs/MPrefKJJModel.h"

#include <concepts>
#include <cstdint>
#include <memory>

// A page's own list of per-application profiles, whatever kind of profile it holds (express keys or pen
// buttons): the very list object of the settings document, so a removal here is a removal there.
class MTabAppProfileList {
public:
    // No list.
    MTabAppProfileList() = default;
    template <class Profile>
    requires std::derived_from<Profile, MPrefKJJModel>
    explicit MTabAppProfileList(lv::SharedList<Profile> list)
        : m_list(std::make_shared<Holder<Profile>>(std::move(list)))
    {
    }

    bool isNull() const { return !m_list || !m_list->exists(); }
    std::int64_t count() const { return m_list ? m_list->count() : 0; }
    // The profile at `index`; none outside the list.
    std::shared_ptr<MPrefKJJModel> at(std::int64_t index) const;
    // Takes the profile at `index` out of the document's list; nothing outside the list.
    void removeAt(std::int64_t index);

private:
    struct Erased {
        virtual ~Erased() = default;
        virtual bool exists() const = 0;
        virtual std::int64_t count() const = 0;
        virtual std::shared_ptr<MPrefKJJModel> at(std::int64_t index) const = 0;
        virtual void removeAt(std::int64_t index) = 0;
    };
    template <class Profile>
    struct Holder final : Erased {
        explicit Holder(lv::SharedList<Profile> l) : list(std::move(l)) {}
        bool exists() const override { return list != nullptr; }
        std::int64_t count() const override { return list ? std::int64_t(list->size()) : 0; }
        std::shared_ptr<MPrefKJJModel> at(std::int64_t index) const override { return (*list)[std::size_t(index)]; }
        void removeAt(std::int64_t index) override { list->erase(list->begin() + index); }
        lv::SharedList<Profile> list;
    };

    std::shared_ptr<Erased> m_list;
};

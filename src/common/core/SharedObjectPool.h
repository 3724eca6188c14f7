#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace lv {

// Hands out shared objects that no one else holds any more, so a value made per report and passed on
// as a shared pointer costs no allocation once the pool is warm. Up to `Kept` objects are kept; when
// all are still held, a new one is made and not kept. What a reused object held before is left in it:
// the caller fills it anew. One thread.
template <class T, std::size_t Kept>
class SharedObjectPool {
public:
    std::shared_ptr<T> acquire()
    {
        for (const std::shared_ptr<T>& object : m_objects) {
            if (object.use_count() == 1)
                return object;
        }
        auto object = std::make_shared<T>();
        if (m_objects.size() < Kept)
            m_objects.push_back(object);
        return object;
    }

private:
    std::vector<std::shared_ptr<T>> m_objects;
};

} // namespace lv

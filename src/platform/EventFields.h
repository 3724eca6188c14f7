#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

namespace lv::platform {

// The numbered fields of one synthetic event: a map from field number to value kept in place, ordered
// by number, so an event is made, copied and posted without touching the heap. Reads like the
// std::map it stands for; kCapacity is above the count of field numbers the vocabulary has.
class EventFields {
public:
    using key_type = std::uint32_t;
    using mapped_type = double;
    using value_type = std::pair<key_type, mapped_type>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using size_type = std::size_t;

    static constexpr size_type kCapacity = 16;

    EventFields() = default;
    // A number given twice keeps its first value, as std::map does.
    EventFields(std::initializer_list<value_type> fields);
    // Fields written out as a std::map elsewhere (expectations in tests, older callers).
    EventFields(const std::map<key_type, mapped_type>& fields);

    // Adds the field as 0 when absent; std::length_error when a new number finds the map full. Fields
    // are mostly set in the order of their numbers, and every sample sets several: a new last one
    // is appended here, without a search or a call.
    mapped_type& operator[](key_type key)
    {
        if (m_size < kCapacity && (m_size == 0 || m_fields[m_size - 1].first < key)) {
            m_fields[m_size] = {key, 0.0};
            return m_fields[m_size++].second;
        }
        return findOrInsert(key);
    }
    // std::out_of_range when absent.
    mapped_type& at(key_type key);
    const mapped_type& at(key_type key) const;
    iterator find(key_type key);
    // A scan: an event has a handful of fields, fewer than a binary search pays off for.
    const_iterator find(key_type key) const
    {
        for (const_iterator field = begin(); field != end(); ++field) {
            if (field->first >= key)
                return field->first == key ? field : end();
        }
        return end();
    }
    bool contains(key_type key) const { return find(key) != end(); }
    size_type count(key_type key) const { return contains(key) ? 1 : 0; }

    iterator begin() { return m_fields.data(); }
    iterator end() { return m_fields.data() + m_size; }
    const_iterator begin() const { return m_fields.data(); }
    const_iterator end() const { return m_fields.data() + m_size; }
    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }

    bool operator==(const EventFields& other) const;

private:
    // The first field whose number is not below the key.
    iterator lowerBound(key_type key);
    void insert(const value_type& field);
    mapped_type& findOrInsert(key_type key);

    std::array<value_type, kCapacity> m_fields{};
    size_type m_size = 0;
};

} // namespace lv::platform

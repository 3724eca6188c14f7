#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <utility>

namespace lv::platform {

// The numbered fields of one synthetic event: a map from field number to value kept in place, ordered
// by number, so an event is made, copied and posted without touching the heap. Reads like the
// std::map it stands for; kCapacity is above the count of field numbers the vocabulary has. The room
// past the fields held is left as it is, so making or copying an event costs only the fields it has,
// and the numbers the vocabulary uses are found through a table of positions rather than a scan.
class EventFields {
public:
    using key_type = std::uint32_t;
    using mapped_type = double;
    using value_type = std::pair<key_type, mapped_type>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using size_type = std::size_t;

    static constexpr size_type kCapacity = 16;
    // Numbers below this are found through their position; the vocabulary's numbers all are.
    static constexpr key_type kIndexedNumbers = 40;

    EventFields() = default;
    // A number given twice keeps its first value, as std::map does.
    EventFields(std::initializer_list<value_type> fields);
    // Fields written out as a std::map elsewhere (expectations in tests, older callers).
    EventFields(const std::map<key_type, mapped_type>& fields);
    EventFields(const EventFields& other) { copyFrom(other); }
    EventFields& operator=(const EventFields& other)
    {
        if (this != &other)
            copyFrom(other);
        return *this;
    }
    ~EventFields() = default;

    // Adds the field as 0 when absent; std::length_error when a new number finds the map full. Fields
    // are mostly set in the order of their numbers, and every sample sets several: a new last one
    // is appended here, without a search or a call.
    mapped_type& operator[](key_type key)
    {
        if (key >= m_appendFrom && m_size < kCapacity) {
            if (key < kIndexedNumbers)
                m_positions[key] = static_cast<std::uint8_t>(m_size);
            m_appendFrom = std::uint64_t(key) + 1;
            return std::construct_at(data() + m_size++, key, 0.0)->second;
        }
        return findOrInsert(key);
    }
    // std::out_of_range when absent.
    mapped_type& at(key_type key);
    const mapped_type& at(key_type key) const;
    iterator find(key_type key) { return data() + (std::as_const(*this).find(key) - data()); }
    const_iterator find(key_type key) const
    {
        if (key < kIndexedNumbers) {
            // A position is only ever stale for a number no longer held.
            const size_type at = m_positions[key];
            return at < m_size && data()[at].first == key ? data() + at : end();
        }
        // Numbers past the table sort after every one in it.
        for (const_iterator field = end(); field != begin(); --field) {
            if ((field - 1)->first <= key)
                return (field - 1)->first == key ? field - 1 : end();
        }
        return end();
    }
    bool contains(key_type key) const { return find(key) != end(); }
    size_type count(key_type key) const { return contains(key) ? 1 : 0; }

    iterator begin() { return data(); }
    iterator end() { return data() + m_size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_size; }
    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear()
    {
        m_size = 0;
        m_appendFrom = 0;
    }

    bool operator==(const EventFields& other) const;

private:
    value_type* data() { return std::launder(reinterpret_cast<value_type*>(m_storage.data())); }
    const value_type* data() const { return std::launder(reinterpret_cast<const value_type*>(m_storage.data())); }
    void copyFrom(const EventFields& other);
    // The first field whose number is not below the key.
    iterator lowerBound(key_type key);
    void insert(const value_type& field);
    mapped_type& findOrInsert(key_type key);

    // Fields live from the start of the storage up to m_size; the rest is never read.
    alignas(value_type) std::array<std::byte, kCapacity * sizeof(value_type)> m_storage;
    size_type m_size = 0;
    // The smallest number that would go after every field held.
    std::uint64_t m_appendFrom = 0;
    // Where each number below kIndexedNumbers was last put; checked against the field found there.
    std::array<std::uint8_t, kIndexedNumbers> m_positions{};
};

} // namespace lv::platform

/*
 * Slow paths of the in-place field map: inserting a number below the last one held, copying,
 * checked lookup and comparison. An insert shifts the later fields up one slot and rewrites their
 * places in the position table, so find() still answers by position.
 */
#include "platform/EventFields.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lv::platform {

EventFields::EventFields(std::initializer_list<value_type> fields)
{
    for (const value_type& field : fields)
        insert(field);
}

// A std::map yields its numbers in rising order, so each field takes operator[]'s append path.
EventFields::EventFields(const std::map<key_type, mapped_type>& fields)
{
    for (const auto& [key, value] : fields)
        insert({key, value});
}

EventFields::mapped_type& EventFields::findOrInsert(key_type key)
{
    const iterator found = lowerBound(key);
    if (found != end() && found->first == key)
        return found->second;
    if (m_size == kCapacity)
        throw std::length_error("event fields: no room for field " + std::to_string(key));
    // The fields from here on move one place up, and so do their positions.
    for (iterator field = end(); field != found; --field)
        std::construct_at(field, *(field - 1));
    std::construct_at(found, key, 0.0);
    // The key lies below m_appendFrom here, so m_appendFrom needs no change.
    ++m_size;
    // With 2, 5 and 9 held, inserting 4 moves 9 and 5 to slots 3 and 2 and builds 4 in slot 1; the
    // positions of 4, 5 and 9 become 1, 2 and 3.
    for (iterator field = found; field != end(); ++field) {
        if (field->first < kIndexedNumbers)
            m_positions[field->first] = static_cast<std::uint8_t>(field - begin());
    }
    return found->second;
}

void EventFields::copyFrom(const EventFields& other)
{
    m_size = other.m_size;
    m_appendFrom = other.m_appendFrom;
    // Only the fields held are copied into the raw storage. The position table is copied whole,
    // and find() rejects its stale entries.
    std::uninitialized_copy(other.begin(), other.end(), begin());
    m_positions = other.m_positions;
}

EventFields::mapped_type& EventFields::at(key_type key)
{
    const iterator found = find(key);
    if (found == end())
        throw std::out_of_range("event fields: no field " + std::to_string(key));
    return found->second;
}

const EventFields::mapped_type& EventFields::at(key_type key) const
{
    const const_iterator found = find(key);
    if (found == end())
        throw std::out_of_range("event fields: no field " + std::to_string(key));
    return found->second;
}

bool EventFields::operator==(const EventFields& other) const
{
    // The position tables are not compared.
    return std::equal(begin(), end(), other.begin(), other.end());
}

EventFields::iterator EventFields::lowerBound(key_type key)
{
    return std::find_if(begin(), end(), [key](const value_type& field) { return field.first >= key; });
}

void EventFields::insert(const value_type& field)
{
    if (!contains(field.first))
        (*this)[field.first] = field.second;
}

} // namespace lv::platform

/*
 * Walks a class's field table to turn an object into a dictionary, to write it over an earlier
 * dictionary, or to set its fields from one.
 */
#include "common/core/ObjectMapper.h"

#include <algorithm>

namespace lv {

FieldTable& FieldTable::skip(const QString& name)
{
    // This removes every field of that name. Because add calls it first, each name appears at most
    // once in the table.
    std::erase_if(m_fields, [&](const Field& field) { return field.name == name; });
    return *this;
}

Dictionary Mappable::toDictionary() const
{
    Dictionary dictionary;
    for (const FieldTable::Field& field : fieldTable().fields()) {
        // A field whose encoder gives nothing, such as an empty optional or a null object, gets no
        // key.
        if (std::optional<Value> value = field.read(*this))
            dictionary.insert_or_assign(field.name, std::move(*value));
    }
    return dictionary;
}

Dictionary Mappable::toDictionaryOver(const Dictionary& previous) const
{
    // Starting from a copy keeps the keys this class does not map.
    Dictionary dictionary = previous;
    for (const FieldTable::Field& field : fieldTable().fields()) {
        const auto before = previous.find(field.name);
        // A key missing from the earlier dictionary is passed as a default Value.
        std::optional<Value> value = field.readOver(*this, before == previous.end() ? Value() : before->second);
        if (value)
            dictionary.insert_or_assign(field.name, std::move(*value));
        else
            dictionary.erase(field.name);
    }
    return dictionary;
}

void Mappable::setValuesWithDictionary(const Dictionary& dictionary)
{
    for (const FieldTable::Field& field : fieldTable().fields()) {
        auto found = dictionary.find(field.name);
        // A field with no key in the dictionary keeps its value; the field's own writer decides
        // whether a present value is taken.
        if (found != dictionary.end())
            field.write(*this, found->second);
    }
}

} // namespace lv

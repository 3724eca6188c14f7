/*
 * Converts a libplist node tree into a Value tree. convert creates a converter holding the depth
 * limit and converts the root. convertNode switches on the node type and hands arrays and
 * dictionaries to convertArray and convertDictionary, which recurse one level deeper. Each failure
 * records its message in m_error through fail and returns nullopt, which every caller passes
 * straight up, so convert reports the failure that stopped the walk.
 */
#include "common/core/PlistTreeConverter.h"

#include "common/core/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

namespace lv {
namespace {

// Longer strings or data could not be cast to qsizetype without turning negative.
constexpr uint64_t kMaxLength = uint64_t(std::numeric_limits<qsizetype>::max());

// The dictionary iterator and each key libplist hands out are released with std::free.
struct DictIterDeleter {
    void operator()(plist_dict_iter iter) const { std::free(iter); }
};

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

} // namespace

Result<Value> PlistTreeConverter::convert(plist_t root, int maxDepth)
{
    PlistTreeConverter converter(maxDepth);
    std::optional<Value> value = converter.convertNode(root, 0);
    if (!value)
        return Error{QStringLiteral("property list: %1").arg(converter.m_error)};
    return std::move(*value);
}

std::nullopt_t PlistTreeConverter::fail(const QString& message)
{
    m_error = message;
    return std::nullopt;
}

std::optional<Value> PlistTreeConverter::convertNode(plist_t node, int depth)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(static_cast<std::int64_t>(u));
    }
    case PLIST_UID: {
        uint64_t u = 0;
        plist_get_uid_val(node, &u);
        return Value(static_cast<std::int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_DATE: {
        // libplist hands out whole seconds and unsigned microseconds; a date less than a second
        // before the reference date loses its sign on the way.
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Microseconds apply away from zero: seconds -3 with 500000 microseconds gives -3.5, and
        // seconds 3 gives 3.5.
        const double fraction = microseconds / 1e6;
        return Value(seconds < 0 ? seconds - fraction : seconds + fraction);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        // A null pointer or an oversized length is refused before any bytes are read.
        if (!text || length > kMaxLength)
            return fail(QStringLiteral("a string without text"));
        // libplist ends strings at a NUL in some paths and not in others; ending them there always
        // makes a string read back as it was written.
        return Value(textFromUtf8(QByteArrayView(text, qsizetype(qstrnlen(text, std::size_t(length))))));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        // A null pointer is accepted only with length zero, which yields an empty byte array.
        if (length > kMaxLength || (!bytes && length > 0))
            return fail(QStringLiteral("data without bytes"));
        return Value(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_ARRAY:
        return convertArray(node, depth);
    case PLIST_DICT:
        return convertDictionary(node, depth);
    // Key nodes and nodes with no type are not values and fall through to the failure.
    case PLIST_KEY:
    case PLIST_NONE:
        break;
    }
    return fail(QStringLiteral("a node of no known type"));
}

std::optional<Value> PlistTreeConverter::convertArray(plist_t node, int depth)
{
    // The root is at depth 0. With a maxDepth of 1, a root array is converted, but an array inside
    // it, at depth 1, fails.
    if (depth >= m_maxDepth)
        return fail(QStringLiteral("nested deeper than %1 levels").arg(m_maxDepth));
    const uint32_t size = plist_array_get_size(node);
    Array array;
    array.reserve(size);
    for (uint32_t i = 0; i < size; ++i) {
        plist_t item = plist_array_get_item(node, i);
        // The failing index goes into the message.
        if (!item)
            return fail(QStringLiteral("array element %1 missing").arg(i));
        std::optional<Value> element = convertNode(item, depth + 1);
        if (!element)
            return std::nullopt;
        array.push_back(std::move(*element));
    }
    return Value(std::move(array));
}

// A key given twice keeps its last value.
std::optional<Value> PlistTreeConverter::convertDictionary(plist_t node, int depth)
{
    if (depth >= m_maxDepth)
        return fail(QStringLiteral("nested deeper than %1 levels").arg(m_maxDepth));
    plist_dict_iter rawIter = nullptr;
    plist_dict_new_iter(node, &rawIter);
    // Owning the iterator frees it on every return path, including the failures inside the loop.
    const std::unique_ptr<void, DictIterDeleter> iter(rawIter);
    if (!iter)
        return fail(QStringLiteral("cannot walk a dictionary"));
    Dictionary dictionary;
    // The loop asks for exactly as many entries as libplist reports, one next_item call each.
    const uint32_t size = plist_dict_get_size(node);
    for (uint32_t i = 0; i < size; ++i) {
        char* rawKey = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter.get(), &rawKey, &item);
        // Owning the key frees it at the end of each pass and on the failure returns.
        const std::unique_ptr<char, FreeDeleter> key(rawKey);
        if (!key || !item)
            return fail(QStringLiteral("dictionary entry %1 missing").arg(i));
        std::optional<Value> member = convertNode(item, depth + 1);
        if (!member)
            return std::nullopt;
        // The key is decoded as UTF-8 up to its terminating NUL.
        dictionary.insert_or_assign(textFromUtf8(key.get()), std::move(*member));
    }
    return Value(std::move(dictionary));
}

} // namespace lv

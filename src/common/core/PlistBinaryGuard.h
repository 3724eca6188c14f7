#pragma once

#include "common/core/Result.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace lv {

// libplist reads binary property lists recursively and expands every object reference into a copy
// of its own, so a chain of references overflows the stack and a few hundred bytes of shared
// references make millions of nodes. This walk over the object table bounds the nesting and the
// size of the expanded tree before libplist is called. Tables or references out of bounds and
// cycles, which libplist refuses as well, are refused here already. So are dictionary keys with a
// U+0000 in them, on which libplist's own key accessor fails an assertion and aborts.
class PlistBinaryGuard {
public:
    static Result<void> check(const QByteArray& bytes, int maxDepth, qsizetype maxNodes);

private:
    struct Extent {
        int depth = 0;       // nested containers, the object included
        qsizetype nodes = 0; // objects once every reference is expanded
    };

    PlistBinaryGuard(const QByteArray& bytes, int maxDepth, qsizetype maxNodes)
        : m_data(reinterpret_cast<const unsigned char*>(bytes.constData()))
        , m_size(bytes.size())
        , m_maxDepth(maxDepth)
        , m_maxNodes(maxNodes)
    {
    }

    struct Span {
        std::uint64_t count = 0; // elements, as the marker or the size object after it says
        std::uint64_t start = 0; // where the elements begin
    };

    Result<void> run();
    Result<Extent> measure(std::uint64_t object, int level);
    Result<void> checkKey(std::uint64_t object);
    std::optional<Span> span(std::uint64_t offset) const;
    std::uint64_t objectOffset(std::uint64_t object) const;
    std::uint64_t readNumber(std::uint64_t offset, std::uint64_t width) const;

    const unsigned char* m_data;
    std::uint64_t m_size;
    int m_maxDepth;
    qsizetype m_maxNodes;
    std::uint64_t m_offsetWidth = 0;
    std::uint64_t m_referenceWidth = 0;
    std::uint64_t m_objectCount = 0;
    std::uint64_t m_offsetTable = 0;
    // Objects measured so far; an entry without a result is still being measured.
    std::unordered_map<std::uint64_t, std::optional<Extent>> m_measured;
    std::unordered_set<std::uint64_t> m_checkedKeys;
};

} // namespace lv

#pragma once

#include <QString>

namespace lv {

// Whether two texts share their characters: one is a copy of the other, as names and model codes
// handed along from report to report mostly are. Such texts are equal without comparing them.
inline bool sharesCharacters(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

// Whether two texts are equal, answered at once when they share their characters. Always inlined: every
// report asks it in several places, and once it has many callers the optimiser would call it instead.
[[gnu::always_inline]] inline bool sameText(const QString& a, const QString& b)
{
    return sharesCharacters(a, b) || a == b;
}

} // namespace lv

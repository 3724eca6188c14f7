#pragma once

#include "common/core/Bundle.h"

namespace lv::test {

// Makes `root` the main bundle while it lives, then puts the previous one back.
class ScopedMainBundle {
public:
    explicit ScopedMainBundle(const QString& root) : m_previous(Bundle::main().root()) { Bundle::setMain(root); }
    ~ScopedMainBundle() { Bundle::setMain(m_previous); }
    ScopedMainBundle(const ScopedMainBundle&) = delete;
    ScopedMainBundle& operator=(const ScopedMainBundle&) = delete;

private:
    QString m_previous;
};

} // namespace lv::test

#pragma once

#include "common/core/PropertyList.h"
#include "common/core/Value.h"
#include "support/ScopedMainBundle.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace lv::test {

// An empty bundle made the main one while it lives; files are added by name.
class TemporaryBundle {
public:
    TemporaryBundle() : m_main(m_dir.path()) {}

    // <folder>/<name>.plist holding `value`.
    void write(const QString& folder, const QString& name, const Value& value)
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(folder));
        ASSERT_TRUE(PropertyList::writeFile(m_dir.path() + u'/' + folder + u'/' + name + ".plist", value));
    }

private:
    QTemporaryDir m_dir;
    ScopedMainBundle m_main;
};

} // namespace lv::test

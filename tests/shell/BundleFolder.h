#pragma once

#include "common/core/PropertyList.h"
#include "common/core/Value.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace lv::test {

// An empty bundle folder in a temporary directory, filled with property lists by name.
class BundleFolder {
public:
    BundleFolder() { EXPECT_TRUE(m_dir.isValid()); }

    QString root() const { return m_dir.path(); }

    void writePlist(const QString& name, const Value& value) const
    {
        ASSERT_TRUE(QDir(root()).mkpath(QStringLiteral("plist")));
        const Result<void> written = PropertyList::writeFile(root() + "/plist/" + name + ".plist", value);
        ASSERT_TRUE(written) << written.error().toStdString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace lv::test

#pragma once

#include "support/SourceTree.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The fixture desktop entries of desktop-entries/applications, made the only installed ones: GLib
// reads XDG_DATA_DIRS and XDG_DATA_HOME once per process, so every test that reaches GIO calls
// useFixtureDataDirs() before it does.
namespace fixtures {

inline QString dataDir() { return lv::test::testsSourceFolder() + QStringLiteral("/linux/desktop-entries"); }

inline QString entryPath(const QString& relative) { return dataDir() + QStringLiteral("/applications/") + relative; }

inline void useFixtureDataDirs()
{
    // An empty folder for the user's own entries, so the machine's do not leak in.
    static QTemporaryDir userDataHome;
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(userDataHome.path()));
}

} // namespace fixtures

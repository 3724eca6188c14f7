#pragma once

#include "linux/ProcessTable.h"
#include "linux/WindowList.h"
#include "platform/Workspace.h"

#include <vector>

namespace lv::platform {

// Finds the desktop entry a process or window belongs to. Linux keeps no record of it, so the
// evidence is tried from the strongest to the weakest:
// 1. the entry GIO launched that very process from;
// 2. the window's class hints against an entry's StartupWMClass, then against its id without
//    ".desktop" ("org.gnome.Calculator"), then against the last part of that id ("calculator");
// 3. the process's program against an entry's Exec program: the same file, then the same file name.
// Equal candidates go to the entry listed first. Class hints and names compare case-insensitively.
class ApplicationMatcher {
public:
    explicit ApplicationMatcher(std::vector<DesktopEntry> entries);

    // The entry, or none; either argument may be missing.
    const DesktopEntry* match(const ProcessInfo* process, const WindowOwner* window) const;
    const DesktopEntry* entryWithId(const QString& id) const;

private:
    struct Candidate {
        DesktopEntry entry;
        QString wmClass;
        QString idStem;
        QString idLastPart;
        // The Exec program's file, resolved through PATH and symbolic links; empty when not found.
        QString programPath;
        QString programName;
    };

    const DesktopEntry* byWindow(const WindowOwner& window) const;
    const DesktopEntry* byProgram(const ProcessInfo& process) const;

    std::vector<Candidate> m_candidates;
};

} // namespace lv::platform

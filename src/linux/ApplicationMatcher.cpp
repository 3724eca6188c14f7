/*
 * Matches a process or window to a desktop entry. The constructor works out, once per entry, the
 * names and paths that each kind of evidence is compared against, so match only compares strings.
 * Match tries the launch record, then the window's class hints, then the program. Every pointer it
 * returns points into the matcher's own candidates, so it stays valid only as long as the matcher
 * does.
 */
#include "linux/ApplicationMatcher.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace lv::platform {
namespace {

const QString desktopSuffix = QStringLiteral(".desktop");

// An empty name never matches, so an entry without a StartupWMClass and a window without a class
// hint cannot pair up through two empty strings.
bool sameName(const QString& a, const QString& b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }

bool matchesClass(const QString& name, const WindowOwner& window)
{
    return sameName(name, window.className) || sameName(name, window.instanceName);
}

QString resolvedProgram(const QString& executable)
{
    if (executable.isEmpty())
        return {};
    // A bare program name is looked up on PATH. canonicalFilePath then follows symbolic links and
    // gives empty when the file does not exist, so an Exec program that cannot be found leaves
    // programPath empty.
    const QString found = QFileInfo(executable).isAbsolute() ? executable : QStandardPaths::findExecutable(executable);
    return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
}

} // namespace

ApplicationMatcher::ApplicationMatcher(std::vector<DesktopEntry> entries)
{
    m_candidates.reserve(entries.size());
    for (DesktopEntry& entry : entries) {
        Candidate c;
        // For example, the id "org.gnome.Calculator.desktop" gives the stem "org.gnome.Calculator"
        // and the last part "Calculator"; an id with no dots gives the whole stem as its last
        // part.
        c.idStem = entry.id.endsWith(desktopSuffix) ? entry.id.chopped(desktopSuffix.size()) : entry.id;
        c.idLastPart = c.idStem.section(QLatin1Char('.'), -1);
        c.wmClass = entry.startupWMClass;
        c.programPath = resolvedProgram(entry.executable);
        // The name is taken from the Exec text as written, not resolved, so a program missing from
        // PATH can still match by name.
        c.programName = QFileInfo(entry.executable).fileName();
        c.entry = std::move(entry);
        m_candidates.push_back(std::move(c));
    }
}

const DesktopEntry* ApplicationMatcher::match(const ProcessInfo* process, const WindowOwner* window) const
{
    // The recorded launch counts only when it names this very pid; a process whose record belongs
    // to another pid falls through to the weaker evidence.
    if (process && !process->launchedDesktopFile.isEmpty() && process->launchedDesktopFilePid == process->pid) {
        for (const Candidate& c : m_candidates) {
            if (c.entry.path == process->launchedDesktopFile)
                return &c.entry;
        }
    }
    if (window) {
        if (const DesktopEntry* entry = byWindow(*window))
            return entry;
    }
    // With neither argument given, the result is nullptr.
    return process ? byProgram(*process) : nullptr;
}

const DesktopEntry* ApplicationMatcher::entryWithId(const QString& id) const
{
    for (const Candidate& c : m_candidates) {
        if (c.entry.id == id)
            return &c.entry;
    }
    return nullptr;
}

const DesktopEntry* ApplicationMatcher::byWindow(const WindowOwner& window) const
{
    // Each kind of hint is tried on every entry before the next, weaker kind.
    for (const QString Candidate::*name : {&Candidate::wmClass, &Candidate::idStem, &Candidate::idLastPart}) {
        for (const Candidate& c : m_candidates) {
            if (matchesClass(c.*name, window))
                return &c.entry;
        }
    }
    return nullptr;
}

const DesktopEntry* ApplicationMatcher::byProgram(const ProcessInfo& process) const
{
    // Both sides are canonical paths, so a process started through a symbolic link matches an
    // entry whose Exec names the link's target.
    const QString path =
        process.executablePath.isEmpty() ? QString() : QFileInfo(process.executablePath).canonicalFilePath();
    if (!path.isEmpty()) {
        for (const Candidate& c : m_candidates) {
            if (c.programPath == path)
                return &c.entry;
        }
    }
    // The name fallback tries both the executable's file name and argv[0]'s file name; either one
    // equal to the Exec name, ignoring case, is enough.
    const QString exeName = QFileInfo(process.executablePath).fileName();
    const QString argName = QFileInfo(process.argv0).fileName();
    for (const Candidate& c : m_candidates) {
        if (sameName(c.programName, exeName) || sameName(c.programName, argName))
            return &c.entry;
    }
    return nullptr;
}

} // namespace lv::platform

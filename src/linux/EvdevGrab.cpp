/*
 * Holds the kernel event nodes of one interface for exclusive use through HidrawSystem and
 * remembers the nodes that could not be held. m_held maps each held node to its handle. m_failed
 * maps each failed node to the errno of its last try. A node sits in at most one of the two maps.
 */
#include "linux/EvdevGrab.h"

#include "linux/HidrawSystem.h"
#include "linux/LinuxLog.h"

#include <QtGlobal>

#include <utility>

namespace lv::platform {

EvdevGrab::EvdevGrab(HidrawSystem& system, QString owner) : m_system(system), m_owner(std::move(owner)) {}

EvdevGrab::~EvdevGrab()
{
    // Releasing through m_system is why `system` must outlive the grab; failures need no cleanup.
    for (const auto& [node, handle] : m_held)
        m_system.releaseEventNode(handle);
}

void EvdevGrab::holdAll(const QStringList& nodes)
{
    for (const QString& node : nodes) {
        if (m_held.contains(node))
            continue;
        // A result of zero or more is a handle; a negative result is read as minus the errno.
        const int handle = m_system.grabEventNode(node);
        if (handle >= 0) {
            m_held[node] = handle;
            // erase returns 1 only for a node that failed before, so a first-time success logs
            // nothing.
            if (m_failed.erase(node) != 0)
                qCInfo(lvLinux, "%s of %s is held for exclusive use now", qPrintable(node), qPrintable(m_owner));
            continue;
        }
        const auto [failure, first] = m_failed.try_emplace(node, -handle);
        failure->second = -handle;
        if (first) {
            qCWarning(lvLinux,
                      "cannot hold %s of %s for exclusive use: %s; the kernel's driver moves the pointer as "
                      "well until it can be held",
                      qPrintable(node), qPrintable(m_owner), qPrintable(qt_error_string(-handle)));
        }
    }
}

void EvdevGrab::forget(const QString& node)
{
    const auto held = m_held.find(node);
    if (held != m_held.end()) {
        m_system.releaseEventNode(held->second);
        m_held.erase(held);
    }
    m_failed.erase(node);
}

QStringList EvdevGrab::heldNodes() const
{
    QStringList nodes;
    for (const auto& [node, handle] : m_held)
        nodes << node;
    return nodes;
}

QStringList EvdevGrab::inaccessibleNodes() const
{
    QStringList nodes;
    for (const auto& [node, error] : m_failed) {
        if (isAccessError(error))
            nodes << node;
    }
    return nodes;
}

} // namespace lv::platform

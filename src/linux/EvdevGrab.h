#pragma once

#include <QString>
#include <QStringList>

#include <map>

namespace lv::platform {

class HidrawSystem;

// The kernel event nodes of one open tablet interface, held for exclusive use (EVIOCGRAB) so that the
// kernel's own driver does not move the pointer as well; released on destruction. A node that cannot be
// held is warned about once, however often it is tried again, and a later try that holds it says so
// in one info line. Main thread.
class EvdevGrab {
public:
    // `owner` names the interface in log lines; `system` outlives the grab.
    EvdevGrab(HidrawSystem& system, QString owner);
    ~EvdevGrab();
    EvdevGrab(const EvdevGrab&) = delete;
    EvdevGrab& operator=(const EvdevGrab&) = delete;

    // Holds each of `nodes` not held yet.
    void holdAll(const QStringList& nodes);
    // A node that went away: its hold is released and its failures forgotten.
    void forget(const QString& node);

    QStringList heldNodes() const;
    // The nodes whose last try failed for lack of the right to open them.
    QStringList inaccessibleNodes() const;

private:
    HidrawSystem& m_system;
    const QString m_owner;
    // Node to the handle that holds it.
    std::map<QString, int> m_held;
    // Node to the errno of its last failed try.
    std::map<QString, int> m_failed;
};

} // namespace lv::platform

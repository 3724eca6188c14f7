#pragma once

#include "platform/Permissions.h"

namespace lv::platform {

// The rights of the simulation when its events can only be logged: writing the log needs no right,
// so the input engine posts and the road shows in the log. Help pages are the real permissions'.
class LoggedPostingPermissions final : public Permissions {
public:
    explicit LoggedPostingPermissions(Permissions& permissions) : m_permissions(permissions) {}

    bool canPostEvents() const override { return true; }
    TabletAccess tabletAccess() const override { return m_permissions.tabletAccess(); }
    bool openAccessHelp(AccessTopic topic) override { return m_permissions.openAccessHelp(topic); }

private:
    Permissions& m_permissions;
};

} // namespace lv::platform

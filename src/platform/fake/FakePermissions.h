#pragma once

#include "platform/Permissions.h"

#include <vector>

namespace lv::platform {

// Rights as the test sets them; the help pages asked for are recorded.
class FakePermissions final : public Permissions {
public:
    bool canPostEvents() const override { return postEvents; }
    TabletAccess tabletAccess() const override { return m_tabletAccess; }
    bool openAccessHelp(AccessTopic topic) override;

    void setTabletAccess(TabletAccess access) { m_tabletAccess = std::move(access); }

    bool postEvents = true;
    // What openAccessHelp() returns.
    bool helpOpens = true;
    std::vector<AccessTopic> openedTopics;

private:
    TabletAccess m_tabletAccess;
};

} // namespace lv::platform

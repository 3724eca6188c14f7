#pragma once

#include "platform/Permissions.h"

#include <vector>

namespace lv::platform {

// Rights as the test sets them; the help pages asked for are recorded.
class FakePermissions final : public Permissions {
public:
    bool canPostEvents() const override { return postEvents; }
    bool openAccessHelp(AccessTopic topic) override;

    bool postEvents = true;
    // What openAccessHelp() returns.
    bool helpOpens = true;
    std::vector<AccessTopic> openedTopics;
};

} // namespace lv::platform

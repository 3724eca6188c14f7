/*
 * Records each help topic asked for and answers with the test's setting.
 */
#include "platform/fake/FakePermissions.h"

namespace lv::platform {

bool FakePermissions::openAccessHelp(AccessTopic topic)
{
    openedTopics.push_back(topic);
    return helpOpens;
}

} // namespace lv::platform

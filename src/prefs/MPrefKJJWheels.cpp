/*
 * Maps the list of wheel groups and hands out one group by a checked index.
 */
#include "prefs/MPrefKJJWheels.h"

const lv::FieldTable& MPrefKJJWheels::fields()
{
    static const lv::FieldTable table = lv::FieldTable().add("wheelGroup", &MPrefKJJWheels::wheelGroup);
    return table;
}

std::shared_ptr<MPrefKJJWheel> MPrefKJJWheels::wheelAtIndex(std::int64_t index) const
{
    // The negative check comes before the unsigned cast, so −1 cannot wrap into a huge index.
    // Without a list the result is also none.
    if (!wheelGroup || index < 0 || std::uint64_t(index) >= wheelGroup->size())
        return nullptr;
    return (*wheelGroup)[std::size_t(index)];
}

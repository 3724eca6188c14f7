/*
 * Flattens the per-device frames into writes, devices taken in first-write order, which restores
 * the order events were made.
 */
#include "linux/UinputFrames.h"

namespace lv::platform {

void UinputFrames::appendTo(std::vector<UinputWrite>& writes) const
{
    for (const UinputDevice device : devices()) {
        for (const input_event& event : frames(device))
            writes.push_back({device, event.type, event.code, event.value});
    }
}

} // namespace lv::platform

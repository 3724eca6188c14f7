#pragma once

#include "platform/EventSink.h"

namespace lv::platform {

// Stands in for the virtual input devices until they exist: reads the pointer and the double-click
// interval from the desktop and logs every event instead of posting it.
class DesktopPointerEventSink final : public EventSink {
public:
    bool post(const SyntheticEvent& event) override;
    QPointF pointerLocationInRoot() const override;
    Duration doubleClickInterval() const override;
};

} // namespace lv::platform
